#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what lands there: the three
# programs, the app's asset folders next to it, the desktop entry, icons,
# metainfo and the server's unit; then starts the installed app offscreen and
# checks from its log that it read every asset from where it was installed.
#   check-install.sh <cmake> <build dir>
set -euo pipefail
cmake=$1
build=$(cd "$2" && pwd)

work=$(mktemp -d)
app_pid=
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

# What the install takes from the build tree must be made by the targets that
# scripts/run builds, so that an install right after it finds everything. Files
# that ninja makes are checked; folders filled by a stamp and what configure
# writes are not ninja's to tell.
if [[ -f $build/build.ninja ]] && command -v ninja >/dev/null; then
    # Every node the three targets reach, as ninja's graph labels them.
    made=$(ninja -C "$build" -t graph vembrik vembrik-server coursebuilder |
        sed -n 's/.*label="\([^"]*\)".*/\1/p')
    while IFS= read -r path; do
        rel=${path#"$build"/}
        [[ $rel == "$path" ]] && continue # a source file
        case $rel in app/vembrik | server/vembrik-server | tools/coursebuilder/coursebuilder) continue ;; esac
        ninja -C "$build" -t query "$rel" >/dev/null 2>&1 || continue
        grep -qxF "$rel" <<<"$made" ||
            fail "the install takes $rel, which the run build (vembrik vembrik-server coursebuilder) does not make"
    done < <(grep -ho 'FILES "[^"]*"' -r --include=cmake_install.cmake "$build" | sed 's/^FILES "//; s/"$//')
fi

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" > "$work/install.log" ||
    { cat "$work/install.log"; fail "cmake --install failed"; }
appdir=$prefix/lib/vembrik

# Only the programs and their data; no libraries, headers or tests.
tops=$(cd "$prefix" && ls | tr '\n' ' ')
[[ $tops == "bin lib share " ]] || fail "unexpected top-level folders: $tops"
[[ $(cd "$prefix/lib" && ls | tr '\n' ' ') == "systemd vembrik " ]] ||
    fail "unexpected folders in lib/: $(ls "$prefix/lib")"

for program in vembrik vembrik-server coursebuilder; do
    [[ -x $prefix/bin/$program ]] || fail "bin/$program is missing or not executable"
done
[[ -L $prefix/bin/vembrik && $(readlink "$prefix/bin/vembrik") == ../lib/vembrik/vembrik ]] ||
    fail "bin/vembrik is not the link ../lib/vembrik/vembrik"
[[ -f $appdir/vembrik && ! -L $appdir/vembrik ]] || fail "lib/vembrik/vembrik is missing"

# The asset folders, file for file as the build puts them next to the built app.
folders=(atlas image atlascat sound movie 1x/atlas 1x/image 1x/atlascat)
for dir in "${folders[@]}"; do
    [[ -n $(ls -A "$appdir/$dir" 2>/dev/null) ]] || fail "lib/vembrik/$dir is missing or empty"
done
if ! diff <(cd "$build/app" && find "${folders[@]}" -type f | sort) \
          <(cd "$appdir" && find "${folders[@]}" -type f | sort); then
    fail "the installed asset folders differ from the built ones"
fi

share=$prefix/share
desktop=$share/applications/net.plendix.vembrik.desktop
[[ -f $desktop ]] || fail "no desktop entry"
[[ -f $share/metainfo/net.plendix.vembrik.metainfo.xml ]] || fail "no metainfo"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[[ -x $prefix/bin/$exec_name ]] || fail "the desktop entry runs $exec_name, not installed in bin/"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/$icon.png
    [[ -f $png ]] || fail "no ${size}x${size} icon $icon.png"
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
    [[ $dims == "${size}x${size}" ]] || fail "$png is $dims, not ${size}x${size}"
done
[[ -f $share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "no scalable icon $icon.svg"

unit=$prefix/lib/systemd/system/vembrik-server@.service
[[ -f $unit ]] || fail "no systemd unit vembrik-server@.service"
grep -q "^ExecStart=$prefix/bin/vembrik-server " "$unit" ||
    fail "the unit does not start $prefix/bin/vembrik-server: $(grep ^ExecStart= "$unit")"

"$prefix/bin/vembrik-server" --help > /dev/null || fail "vembrik-server --help failed"
"$prefix/bin/coursebuilder" --help > /dev/null || fail "coursebuilder --help failed"

# Start the installed app through its link, on a content server that is not
# there (port 1 refuses), in a storage and config of its own. Once the remote
# settings file has failed, the pictures and sounds have been loaded.
cat > "$work/settings.json" <<JSON
{ "siteFtp": "http://127.0.0.1:1/content/", "remoteUrl": "http://127.0.0.1:1/10" }
JSON
log=$work/app.log
(
    cd "$work"
    export VEMBRIK_SETTINGS=$work/settings.json HOME=$work/home XDG_CONFIG_HOME=$work/config \
        XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache QT_QPA_PLATFORM=offscreen \
        QT_LOGGING_RULES="vembrik.assets.debug=true"
    exec "$prefix/bin/vembrik" --storage "$work/storage"
) > "$log" 2>&1 &
app_pid=$!
for _ in $(seq 1 600); do
    grep -q "settings/settings.json" "$log" && break
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if ! kill -0 "$app_pid" 2>/dev/null; then
    cat "$log"
    app_pid=
    fail "the installed app exited early"
fi
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=

# The desktop's 405-wide window reads the 1 px picture set.
problems=$(grep -E "missing asset|empty asset folder|unreadable|did not load|pictures missing|no picture named|Failed to get image" "$log" || true)
if [[ -n $problems ]] || ! grep -q "settings/settings.json" "$log" ||
   ! grep -q "vembrik.app: started" "$log" ||
   ! grep -q "folder index \"$appdir/1x/image/index.xml\"" "$log"; then
    cat "$log"
    fail "the installed app did not start cleanly with its assets from $appdir"
fi
echo "check-install: installed into a fresh prefix; the app started and read its assets from lib/vembrik"
