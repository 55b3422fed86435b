#!/usr/bin/env bash
# Every C++ source and header of the tree must match the committed .clang-format.
# The files come from git at test time (tracked ones plus new ones not yet added,
# minus the ignored), so a new file is checked without editing this list.
#   check-format.sh <clang-format> <source dir>
set -euo pipefail
clang_format=$1
src=$2

if ! command -v "$clang_format" >/dev/null; then
    echo "check-format: no clang-format ($clang_format); scripts/install-deps installs it" >&2
    exit 1
fi
# Other versions format differently: the style is clang-format 14's.
version=$("$clang_format" --version)
if [[ $version != *"version 14."* ]]; then
    echo "check-format: need clang-format 14, found: $version" >&2
    exit 1
fi

cd "$src"
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "check-format: $src is not a git work tree; cannot list the sources" >&2
    exit 1
fi

files=()
while IFS= read -r -d '' f; do
    # A tracked file deleted in the work tree is not there to check.
    [[ -f $f ]] && files+=("$f")
done < <(git ls-files -z --cached --others --exclude-standard -- \
    '*.cpp' '*.h' '*.hpp' '*.cc' '*.cxx' '*.mm')

if [[ ${#files[@]} -eq 0 ]]; then
    echo "check-format: no C++ files found under $src" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files"
# Reports each misformatted line as an error; fix with: clang-format-14 -i <file>
exec "$clang_format" --dry-run -Werror --style=file "${files[@]}"
