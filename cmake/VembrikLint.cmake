# The lint label: the committed C++ style, qmllint and the layering rule run as
# tests, so that the tools are used, not only present. Both find their files themselves (git at test
# time, the QML modules' own file lists), so new files are covered without
# editing anything here.
#   vembrik_add_lint_tests()   after every add_subdirectory of the project

find_program(VEMBRIK_CLANG_FORMAT NAMES clang-format-14 clang-format)

# qmllint over one QML module's files, with the import paths and resource maps
# that Qt's own <target>_qmllint target passes. qmllint exits non-zero on any
# message of level warning (.qmllint.ini raises unqualified access and unused
# imports to that level).
function(vembrik_add_qmllint_test target)
    get_target_property(output_dir ${target} QT_QML_MODULE_OUTPUT_DIRECTORY)
    get_target_property(target_path ${target} QT_QML_MODULE_TARGET_PATH)
    # The folder above the module's own, where qmllint finds it and its siblings by URI.
    string(REGEX REPLACE "/${target_path}$" "" base_dir "${output_dir}")
    set(extra "$<TARGET_PROPERTY:${target},QT_QML_IMPORT_PATH>")
    set(qrcs "$<TARGET_PROPERTY:${target},_qt_generated_qrc_files>")
    add_test(NAME lint_qml_${target}
        COMMAND $<TARGET_FILE:Qt6::qmllint> --bare
            "$<$<BOOL:${extra}>:-I;$<JOIN:${extra},;-I;>>"
            -I ${base_dir}
            -I ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_QML}
            "$<$<BOOL:${qrcs}>:--resource;$<JOIN:${qrcs},;--resource;>>"
            "$<TARGET_PROPERTY:${target},QT_QML_LINT_FILES>"
        COMMAND_EXPAND_LISTS
        WORKING_DIRECTORY $<TARGET_PROPERTY:${target},SOURCE_DIR>)
    set_tests_properties(lint_qml_${target} PROPERTIES LABELS lint TIMEOUT 120
        FAIL_REGULAR_EXPRESSION "Warning: ")
endfunction()

# Every target of a directory and the directories below it.
function(_vembrik_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _vembrik_targets_below(${sub} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(vembrik_add_lint_tests)
    add_test(NAME lint_format
        COMMAND ${CMAKE_SOURCE_DIR}/cmake/lint/check-format.sh ${VEMBRIK_CLANG_FORMAT}
            ${CMAKE_SOURCE_DIR})
    set_tests_properties(lint_format PROPERTIES LABELS lint TIMEOUT 120)
    add_test(NAME lint_layers COMMAND ${CMAKE_SOURCE_DIR}/cmake/lint/check-layers.sh
        ${CMAKE_SOURCE_DIR})
    set_tests_properties(lint_layers PROPERTIES LABELS lint TIMEOUT 60)
    # CMake reads every preset, the phones' too, and fails on a broken one.
    add_test(NAME lint_presets COMMAND ${CMAKE_COMMAND} --list-presets=all
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(lint_presets PROPERTIES LABELS lint TIMEOUT 60)

    # Every QML module the default build makes: those left out of it (the benchmarks')
    # have no generated type information to lint against after a plain build.
    _vembrik_targets_below(${CMAKE_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(files ${target} QT_QML_LINT_FILES)
        get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
        if(files AND NOT excluded)
            vembrik_add_qmllint_test(${target})
        endif()
    endforeach()
endfunction()
