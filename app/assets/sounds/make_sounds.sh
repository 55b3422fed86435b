#!/usr/bin/env bash
# Synthesises the quiz's sound effects with sox, as 16-bit mono WAV: the format both
# QSoundEffect (low latency) and QMediaPlayer play, with no encoder delay at the start.
#   right_answer_eff: a rising two-note chime (A5 then E6, bell-like decay)
#   wrong_answer_eff: a soft low double buzz (two filtered 140 Hz pulses)
# usage: make_sounds.sh OUT_DIR
set -euo pipefail
out=${1:?usage: make_sounds.sh OUT_DIR}
command -v sox >/dev/null || { echo "make_sounds: error: sox not found" >&2; exit 1; }
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fmt=(-r 44100 -c 1 -b 16)

# A chime note: fundamental plus a quiet octave, fast attack, logarithmic decay.
note() { # freq seconds delay file
  sox -n "${fmt[@]}" "$tmp/$4" synth "$2" sine "$1" sine "$(awk "BEGIN{print $1*2}")" \
      remix 1v0.8,2v0.2 fade q 0.004 "$2" "$(awk "BEGIN{print $2-0.01}")" pad "$3"
}
note 880 0.30 0 n1.wav
note 1318.5 0.45 0.11 n2.wav
sox -m "$tmp/n1.wav" "$tmp/n2.wav" "${fmt[@]}" "$tmp/right.wav" norm -4
mv "$tmp/right.wav" "$out/right_answer_eff.wav"

# A buzz pulse: square wave softened by a low-pass, short rounded edges.
sox -n "${fmt[@]}" "$tmp/b.wav" synth 0.13 square 140 lowpass 700 lowpass 700 \
    fade h 0.015 0.13 0.04
sox -n "${fmt[@]}" "$tmp/gap.wav" trim 0 0.07
sox "$tmp/b.wav" "$tmp/gap.wav" "$tmp/b.wav" "${fmt[@]}" "$tmp/wrong.wav" norm -6
mv "$tmp/wrong.wav" "$out/wrong_answer_eff.wav"
echo "make_sounds: right_answer_eff.wav $(soxi -D "$out/right_answer_eff.wav") s," \
     "wrong_answer_eff.wav $(soxi -D "$out/wrong_answer_eff.wav") s"
