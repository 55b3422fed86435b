# Writes the unit for the given binary and checks it: systemd-analyze verify must
# say nothing, and the sandbox must keep its exposure level (systemd-analyze
# security: shown as 0.0 locked down to 10.0 open, given here in tenths) at or under
# the threshold.
#   cmake -DIN=<unit.in> -DOUT=<unit> -DVEMBRIK_SERVER_BIN=<binary>
#         -DSYSTEMD_ANALYZE=<systemd-analyze> -P verify-unit.cmake
set(EXPOSURE_THRESHOLD 20)
if(NOT EXISTS "${SYSTEMD_ANALYZE}")
    message(FATAL_ERROR "no systemd-analyze (package systemd, see scripts/install-deps)")
endif()
configure_file("${IN}" "${OUT}" @ONLY)

execute_process(COMMAND "${SYSTEMD_ANALYZE}" verify --man=no "${OUT}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "systemd-analyze verify (exit ${rc}):\n${out}")
endif()

execute_process(COMMAND "${SYSTEMD_ANALYZE}" security --offline=yes --no-pager
        --threshold=${EXPOSURE_THRESHOLD} "${OUT}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX MATCH "Overall exposure level[^\n]*" level "${out}")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "sandbox exposure over ${EXPOSURE_THRESHOLD} tenths (exit ${rc}):\n${out}")
endif()
message(STATUS "${level}")
