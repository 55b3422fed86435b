# Each screenshot the metainfo names must be in the repository's screenshot
# folder under the same name (that folder is what gets published).
#   cmake -DMETAINFO=<xml> -DSCREENSHOTS=<dir> -P check-screenshots.cmake
file(READ "${METAINFO}" xml)
string(REGEX MATCHALL "<image[^>]*>[^<]+</image>" images "${xml}")
if(NOT images)
    message(FATAL_ERROR "${METAINFO}: no screenshot images")
endif()
foreach(image IN LISTS images)
    string(REGEX REPLACE "<image[^>]*>([^<]+)</image>" "\\1" url "${image}")
    get_filename_component(name "${url}" NAME)
    if(NOT EXISTS "${SCREENSHOTS}/${name}")
        message(FATAL_ERROR "${METAINFO}: ${url} has no ${name} in ${SCREENSHOTS}")
    endif()
    message(STATUS "${url}: ${SCREENSHOTS}/${name}")
endforeach()
