#!/usr/bin/env bash
# sounds.sh OUT_DIR: synthesises every sound of the demo with sox and encodes it with oggenc.
# sox runs without dither and with its repeatable noise seed (-D -R), and every Ogg stream
# gets a fixed serial number, so two runs give the same bytes.
set -euo pipefail
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/sound/bgm" "$out/sound/env" "$out/sound/se" "$out/voice" "$out/system"

SOX=(sox -D -R -V1)
serial=1000

# tone SECONDS OUT.wav RATE CHANNELS FREQUENCY...: soft sine notes mixed into one chord.
tone() {
  local seconds=$1 file=$2 rate=$3 channels=$4
  shift 4
  local parts=() i=0
  for freq in "$@"; do
    "${SOX[@]}" -n -r "$rate" -c "$channels" -b 16 "$work/part$i.wav" \
      synth "$seconds" sine "$freq" fade q 0.02 "$seconds" 0.05 vol 0.2
    parts+=("$work/part$i.wav")
    i=$((i + 1))
  done
  if [ ${#parts[@]} -eq 1 ]; then mv "${parts[0]}" "$file"; else "${SOX[@]}" -m "${parts[@]}" "$file"; fi
}

# encode IN.wav OUT.ogg [COMMENT...]: one fixed serial per file, in call order.
encode() {
  local in=$1 ogg=$2
  shift 2
  local comments=()
  for c in "$@"; do comments+=(-c "$c"); done
  serial=$((serial + 1))
  oggenc -Q -q 2 -s "$serial" "${comments[@]}" -o "$ogg" "$in"
}

# progression OUT.wav SECONDS_EACH CHORD...: chords ("f1,f2,f3") one after another.
progression() {
  local file=$1 each=$2
  shift 2
  local pieces=() n=0
  for chord in "$@"; do
    IFS=, read -r -a notes <<<"$chord"
    tone "$each" "$work/chord$n.wav" 44100 2 "${notes[@]}"
    pieces+=("$work/chord$n.wav")
    n=$((n + 1))
  done
  "${SOX[@]}" "${pieces[@]}" "$file"
}

C=261.63,329.63,392.00
F=349.23,440.00,523.25
G=392.00,493.88,587.33
Am=220.00,261.63,329.63
Dm=293.66,349.23,440.00
Em=329.63,392.00,493.88
# A chord heard only after the loop end: a wrong seam plays it.
Bb=233.08,293.66,349.23

# Title: 2 s of intro, the looped part up to 13 s (sample 573300), then a chord outside the loop.
progression "$work/title.wav" 1 "$C" "$G" "$Am" "$F" "$C" "$G" "$Am" "$Em" "$F" "$C" "$Dm" "$G" "$C" "$Bb"
encode "$work/title.wav" "$out/sound/bgm/title.ogg" LoopStart=88200 LoopEnd=573300

# Town: 20 s, looping from 4 s to 18 s.
progression "$work/town.wav" 2 "$F" "$G" "$Em" "$Am" "$Dm" "$G" "$C" "$F" "$G" "$C"
encode "$work/town.wav" "$out/sound/bgm/town.ogg" LoopStart=176400 LoopEnd=793800

# Night: 6 s, short enough to be held whole and looped whole.
progression "$work/night.wav" 2 "$Am" "$Em" "$Am"
encode "$work/night.wav" "$out/sound/bgm/night.ogg"

# Rain: 5 s of filtered noise.
"${SOX[@]}" -n -r 44100 -c 2 -b 16 "$work/rain.wav" synth 5 pinknoise lowpass 2500 vol 0.3 fade q 0.3 5 0.3
encode "$work/rain.wav" "$out/sound/env/rain.ogg"

# Effects, each a short figure.
"${SOX[@]}" -n -r 44100 -c 2 -b 16 "$work/door.wav" synth 0.5 brownnoise lowpass 600 vol 0.5 fade q 0.01 0.5 0.3
encode "$work/door.wav" "$out/sound/se/door.ogg"
"${SOX[@]}" -n -r 44100 -c 2 -b 16 "$work/step.wav" synth 0.15 brownnoise lowpass 400 vol 0.6 fade q 0.005 0.15 0.1
encode "$work/step.wav" "$out/sound/se/step.ogg"
tone 0.08 "$work/se_hover.wav" 44100 2 1318.51
encode "$work/se_hover.wav" "$out/sound/se/se_hover.ogg"
tone 0.2 "$work/se_decide.wav" 44100 2 880.00 1318.51
encode "$work/se_decide.wav" "$out/sound/se/se_decide.ogg"
tone 0.2 "$work/se_cancel.wav" 44100 2 440.00 415.30
encode "$work/se_cancel.wav" "$out/sound/se/se_cancel.ogg"

# The voice: 1.5 s, mono at 22.05 kHz, a rising and falling hum standing in for speech.
"${SOX[@]}" -n -r 22050 -c 1 -b 16 "$work/mina01.wav" synth 1.5 sine 220-330 tremolo 6 60 vol 0.4 fade q 0.05 1.5 0.2
encode "$work/mina01.wav" "$out/voice/mina01.ogg"

# The bell of the "sound" command.
"${SOX[@]}" -n -r 44100 -c 2 -b 16 "$work/bell.wav" synth 1.2 sine 1046.5 fade q 0.005 1.2 1.1 vol 0.4
encode "$work/bell.wav" "$out/system/bell.ogg"
