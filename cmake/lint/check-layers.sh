#!/usr/bin/env bash
# The layering rule, as far as includes show it. Bottom up:
#   app/src/base      Qt Core only, and nothing of the app's other libraries
#   app/src/platform  no Qt Quick or QML, nothing of the core or the UI; its
#                     api/ names no backend (desktop/ and fake/ build on api/)
#   app/src/core      no Qt Quick or QML, nothing of the UI
#   server/, tools/   of the app's libraries only base/ (their tests aside)
#   server/src/http   the protocol layer: nothing of the server's routes
#   check-layers.sh <source dir>
set -euo pipefail
cd "$1"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
    echo "check-layers: $1 is not a git work tree; cannot list the sources" >&2
    exit 1
}

# The C++ files git knows of (and new ones not ignored) under the given folders.
sources() {
    git ls-files -z --cached --others --exclude-standard -- "$@" |
        while IFS= read -r -d '' f; do
            [[ -f $f && $f =~ \.(h|cpp)$ ]] && printf '%s\n' "$f"
        done
}

inc='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
quick="(QtQuick|QtQml|QtQuickControls2)[/>]|QQuick|QQml|QJS"
ui="theme/|view/|ui/"
core="appdata/|manager/|net/|utils/|core/"
failed=0
checked=0

# rule <description> <pattern> <folders...>
rule() {
    local what=$1 pattern=$2
    shift 2
    local files
    mapfile -t files < <(sources "$@")
    if [[ ${#files[@]} -eq 0 ]]; then
        echo "check-layers: no files found under $*" >&2
        failed=1
        return
    fi
    checked=$((checked + ${#files[@]}))
    if grep -nE "$inc($pattern)" "${files[@]}"; then
        echo "check-layers: the lines above $what" >&2
        failed=1
    fi
}

rule "pull Qt Gui, Qt Quick or another of the app's libraries into base" \
    "Qt(Gui|Quick|Qml|Sql|Network|Multimedia|DBus)[/>]|$quick|platform/|$ui|$core" 'app/src/base/*'
rule "pull Qt Quick, QML, the core or the UI into the platform layer" \
    "$quick|$ui|$core" 'app/src/platform/*'
rule "name a backend in the platform interfaces" "platform/(desktop|fake)/" 'app/src/platform/api/*'
rule "pull Qt Quick, QML or the UI into the core" "$quick|$ui" 'app/src/core/*'
# Their tests may drive the app's own client against them.
rule "reach into the app's libraries other than base" \
    "platform/|$ui|$core" 'server/*' 'tools/*' ':!:*/tests/*'

# The HTTP layer includes only its own headers and Qt's: the routes build on
# it through HttpHandler, never the other way round.
while IFS= read -r f; do
    checked=$((checked + 1))
    while IFS= read -r header; do
        [[ -f server/src/http/$header || $header == http/* ]] && continue
        echo "$f: includes \"$header\", which is not part of the HTTP layer" >&2
        failed=1
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$f")
done < <(sources 'server/src/http/*')

[[ $failed -eq 0 ]] || exit 1
echo "check-layers: $checked files keep to the layers"
