# Crops an SVG to part of its drawing by rewriting the root element's size and
# viewBox, so that the desktop icon is drawn from the app's logo, not a copy of it.
#   cmake -DIN=<svg> -DOUT=<svg> -DVIEWBOX="<x> <y> <w> <h>" -DSIZE=<n> -P crop-svg.cmake
file(READ "${IN}" svg)
string(REGEX MATCH "<svg[^>]*>" root "${svg}")
if(NOT root MATCHES " width=\"[^\"]*\"" OR NOT root MATCHES " height=\"[^\"]*\""
        OR NOT root MATCHES " viewBox=\"[^\"]*\"")
    message(FATAL_ERROR "${IN}: the svg element has no width, height and viewBox to crop")
endif()
string(REGEX REPLACE " width=\"[^\"]*\"" " width=\"${SIZE}\"" cropped "${root}")
string(REGEX REPLACE " height=\"[^\"]*\"" " height=\"${SIZE}\"" cropped "${cropped}")
string(REGEX REPLACE " viewBox=\"[^\"]*\"" " viewBox=\"${VIEWBOX}\"" cropped "${cropped}")
string(REPLACE "${root}" "${cropped}" svg "${svg}")
file(WRITE "${OUT}" "${svg}")
