#!/usr/bin/env bash
# movie.sh FRAME_DIR OUT.mkv: the lantern movie, 3 s at 10 frames a second with a soft chord,
# encoded single-threaded and bit-exact so that two runs give the same bytes.
set -euo pipefail
frames=$1
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox -D -R -V1 -n -r 44100 -c 2 -b 16 "$work/chord.wav" \
  synth 3 sine 220 sine 277.18 fade q 0.2 3 0.8 vol 0.3
ffmpeg -nostdin -hide_banner -loglevel error -y -threads 1 -fflags +bitexact \
  -framerate 10 -i "$frames/frame%03d.png" -i "$work/chord.wav" \
  -map 0:v -map 1:a -c:v mpeg4 -q:v 4 -pix_fmt yuv420p -g 10 \
  -c:a libvorbis -q:a 2 -ac 2 -ar 44100 -t 3 \
  -flags +bitexact -fflags +bitexact -threads 1 -map_metadata -1 "$out"
