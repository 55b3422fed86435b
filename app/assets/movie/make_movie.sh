#!/usr/bin/env bash
# Makes the intro movie from the drawn frames: 960 x 1712 (twice the 480 x 856 design
# size, so it stays sharp on a 1080-wide screen), about 4 s, H.264 (main profile,
# yuv420p) in MP4 with the index at the front, which GStreamer and the phones' players
# start at once. A few frames become a slideshow with cross-fades; many frames play as an
# animation spread over the same time. The frames are converted with the BT.601 matrix
# in limited (TV) range and the stream is tagged so: left untagged, a player guesses
# BT.709 for a movie this size and the coral plays lighter and yellower. BT.601, not
# BT.709: Qt 6.4's player draws BT.709 video with its green lifted by about 20 of 255.
# usage: make_movie.sh FRAMES_DIR OUT.mp4 [SECONDS]
set -euo pipefail
frames_dir=${1:?usage: make_movie.sh FRAMES_DIR OUT.mp4 [SECONDS]}
out=${2:?usage: make_movie.sh FRAMES_DIR OUT.mp4 [SECONDS]}
total=${3:-4}
W=960 H=1712 FPS=30 FADE=0.5
command -v ffmpeg >/dev/null || { echo "make_movie: error: ffmpeg not found" >&2; exit 1; }

mapfile -t frames < <(find "$frames_dir" -maxdepth 1 -name '*.png' | sort -V)
n=${#frames[@]}
if [ "$n" -eq 0 ]; then
  echo "make_movie: error: no frames (*.png) in $frames_dir" >&2
  exit 1
fi
# Nothing to do when the movie is newer than its frames, their folder (a frame added or
# removed) and this recipe.
if [ -f "$out" ] && [ -z "$(find "$frames_dir" -maxdepth 1 -name '*.png' -newer "$out")" ] &&
   [ "$out" -nt "$frames_dir" ] && [ "$out" -nt "$0" ]; then
  echo "make_movie: $(basename "$out") up to date"
  exit 0
fi
mkdir -p "$(dirname "$out")"
tmp="$out.tmp.mp4"
trap 'rm -f "$tmp"; rm -rf "$out.seq"' EXIT
fit="scale=$W:$H:force_original_aspect_ratio=decrease,pad=$W:$H:(ow-iw)/2:(oh-ih)/2:white,setsar=1"
fit+=",scale=out_color_matrix=bt601:out_range=tv,format=yuv420p"
encode=(-c:v libx264 -profile:v main -preset medium -crf 22 -pix_fmt yuv420p
        -colorspace smpte170m -color_primaries smpte170m -color_trc smpte170m -color_range tv
        -movflags +faststart -an -map_metadata -1 -fflags +bitexact -threads 2)

if [ "$n" -le 8 ]; then
  # Slideshow: each frame held, neighbours cross-faded.
  seg=$(awk -v t="$total" -v n="$n" -v f="$FADE" 'BEGIN{print (t + (n-1)*f)/n}')
  inputs=()
  filter=""
  for i in "${!frames[@]}"; do
    inputs+=(-loop 1 -framerate "$FPS" -t "$seg" -i "${frames[$i]}")
    filter+="[$i:v]$fit[v$i];"
  done
  last="v0"
  for ((i = 1; i < n; i++)); do
    offset=$(awk -v s="$seg" -v f="$FADE" -v i="$i" 'BEGIN{print i*(s-f)}')
    filter+="[$last][v$i]xfade=transition=fade:duration=$FADE:offset=$offset[x$i];"
    last="x$i"
  done
  filter+="[$last]null[out]"
  ffmpeg -nostdin -v error -y "${inputs[@]}" -filter_complex "$filter" -map "[out]" \
      -t "$total" -r "$FPS" "${encode[@]}" "$tmp"
else
  # Animation: the frames in order, spread evenly over the movie.
  mkdir -p "$out.seq"
  for i in "${!frames[@]}"; do
    ln -sf "$(readlink -f "${frames[$i]}")" "$(printf '%s/%05d.png' "$out.seq" "$i")"
  done
  # Encoded at the frames' own rate (no repeated frames) within 10 to 30 per second.
  rate=$(awk -v t="$total" -v n="$n" 'BEGIN{print n/t}')
  out_rate=$(awk -v r="$rate" 'BEGIN{if (r<10) r=10; if (r>30) r=30; print r}')
  ffmpeg -nostdin -v error -y -framerate "$rate" -i "$out.seq/%05d.png" -vf "$fit" \
      -r "$out_rate" "${encode[@]}" "$tmp"
fi
mv "$tmp" "$out"
echo "make_movie: $(basename "$out"): $n frames, ${total} s, ${W}x${H}, $(stat -c %s "$out") bytes"
