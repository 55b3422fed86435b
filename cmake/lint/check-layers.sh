#!/usr/bin/env bash
# The layering rule, as far as includes show it: the core (app/src/core) and the
# platform layer (app/src/platform) never include Qt Quick or QML, nor the UI's
# own headers (theme/, view/); the UI builds on them, not the other way round.
#   check-layers.sh <source dir>
set -euo pipefail
cd "$1"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
    echo "check-layers: $1 is not a git work tree; cannot list the sources" >&2
    exit 1
}

files=()
while IFS= read -r -d '' f; do
    [[ -f $f ]] && files+=("$f")
done < <(git ls-files -z --cached --others --exclude-standard -- \
    'app/src/core/*' 'app/src/platform/*')
[[ ${#files[@]} -gt 0 ]] || { echo "check-layers: no core or platform files found" >&2; exit 1; }

pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]((QtQuick|QtQml|QtQuickControls2)[/>]|QQuick|QQml|QJS|(theme|view|ui)/)'
if grep -nE "$pattern" "${files[@]}"; then
    echo "check-layers: the lines above pull Qt Quick, QML or the UI into the core or the platform layer" >&2
    exit 1
fi
echo "check-layers: ${#files[@]} core and platform files include no Qt Quick, QML or UI headers"
