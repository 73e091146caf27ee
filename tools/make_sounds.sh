#!/usr/bin/env bash
# Makes the game's sounds (content/audio/*.ogg) from nothing but sox's synthesiser: blips, chimes, buzzes,
# noise bursts and pitch sweeps with envelopes. Every file is mono, 22050 Hz, peaking at -3 dBFS or lower.
# Vorbis quality 1 (about 25 kbit/s here) for the sustained sounds; the short ones built on a sharp attack
# (clicks, blips, shots, hits, the fuse's crackle) keep quality 4, where a lower one smears the attack and
# lifts the peak, and saves next to nothing: their files are mostly the codec's headers.
# Usage: tools/make_sounds.sh [--stats]   (--stats also prints each file's length, peak and RMS level)
# Needs sox (tools/install-deps.sh tools).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/content/audio"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

rate=22050
# -R: sox's own random numbers start from the same seed, so noise comes out the same on every run.
sx() { sox -R -V1 "$@"; }
# A synthesised piece: tone NAME SECONDS SYNTH-ARGS... [-- EFFECTS...]
tone() {
  local name="$1" seconds="$2"
  shift 2
  local synth=() effects=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do synth+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  effects=("$@")
  sx -n -r "$rate" -c 1 -b 16 "$work/$name.wav" synth "$seconds" "${synth[@]}" "${effects[@]}"
}
# Mixes pieces, each optionally delayed: mix OUT PIECE[@DELAY]...
mix() {
  local name="$1"
  shift
  local inputs=()
  for p in "$@"; do
    local piece="${p%@*}" delay="0"
    [ "$piece" != "$p" ] && delay="${p#*@}"
    sx "$work/$piece.wav" "$work/$piece-d.wav" pad "$delay"
    inputs+=("$work/$piece-d.wav")
  done
  if [ ${#inputs[@]} -eq 1 ]; then
    cp "${inputs[0]}" "$work/$name.wav"
  else
    sx -m "${inputs[@]}" "$work/$name.wav"
  fi
}
sustained=1
sharp=4
# Writes the final clip, normalised to PEAK dBFS, at a Vorbis QUALITY: finish NAME PIECE PEAK QUALITY
finish() {
  sx "$work/$2.wav" -C "$4" "$out/$1.ogg" norm "$3"
}

# ---- Pickups: a bright square blip sweeping up; the stack's is a double blip ------------------------------
tone pickup 0.09 square 1150:1900 -- fade q 0.004 0.09 0.05 lowpass 6000
finish Pickup pickup -6 "$sharp"
tone stackA 0.07 square 1000:1500 -- fade q 0.003 0.07 0.03 lowpass 6000
tone stackB 0.12 square 1500:2300 -- fade q 0.003 0.12 0.07 lowpass 6000
mix stack stackA stackB@0.07
finish PickupStack stack -5 "$sharp"

# ---- Gates: a rising three-note chime for a good gate, a falling dull tone for a bad one ------------------
tone gc1 0.45 sine 1047 sine 2094 -- remix 1,2 fade q 0.005 0.45 0.4
tone gc2 0.45 sine 1319 sine 2638 -- remix 1,2 fade q 0.005 0.45 0.4
tone gc3 0.6 sine 1568 sine 3136 -- remix 1,2 fade q 0.005 0.6 0.55
mix gateGood gc1 gc2@0.07 gc3@0.14
finish GateGood gateGood -4 "$sustained"
tone gb1 0.4 square 330:190 -- lowpass 700 fade q 0.01 0.4 0.3
tone gb2 0.4 sine 165:95 -- fade q 0.01 0.4 0.3
mix gateBad gb1 gb2
finish GateBad gateBad -4 "$sustained"

# ---- Losses: a low buzz whenever sticks are lost ---------------------------------------------------------
tone buzz 0.26 sawtooth 140 sawtooth 147 -- remix 1,2 lowpass 1400 tremolo 28 60 fade q 0.005 0.26 0.1
finish StickLoss buzz -6 "$sustained"

# ---- Hazards: the mine's thud, a bullet's hit and the guard's shot ---------------------------------------
tone mineNoise 0.55 brownnoise -- lowpass 500 fade q 0.002 0.55 0.5
tone mineBoom 0.55 sine 110:38 -- fade q 0.002 0.55 0.5
mix mine mineNoise mineBoom
finish MineThud mine -3 "$sustained"
tone hitNoise 0.16 pinknoise -- lowpass 1300 fade q 0.002 0.16 0.14
tone hitBody 0.16 sine 230:90 -- fade q 0.002 0.16 0.14
mix hit hitNoise hitBody
finish BulletHit hit -5 "$sharp"
tone shot 0.2 whitenoise -- highpass 700 lowpass 5000 fade q 0.001 0.2 0.18
finish GunShot shot -7 "$sharp"

# ---- The thrown stick's fuse: a short crackling hiss while it flies (the door's blast covers its tail) ----
tone fuse 0.5 whitenoise -- highpass 3500 tremolo 17 55 fade q 0.01 0.5 0.2
finish FuseHiss fuse -12 "$sharp"

# ---- The vault's lit fuses: a crackling hiss over a low rumble, looped under the wait for the first blast ----
# (barely faded at its ends, so the loop does not click)
tone burnHiss 1.5 whitenoise -- highpass 3000 tremolo 23 60 fade q 0.01 1.5 0.01
tone burnCrackle 1.5 pinknoise -- highpass 1200 lowpass 6000 tremolo 6 80 fade q 0.01 1.5 0.01 gain -4
tone burnRumble 1.5 brownnoise -- lowpass 160 fade q 0.01 1.5 0.01 gain -2
mix burn burnHiss burnCrackle burnRumble
finish FuseBurn burn -9 "$sustained"

# ---- The door's blast ------------------------------------------------------------------------------------
tone doorNoise 1.2 brownnoise -- lowpass 900 fade q 0.003 1.2 1.1
tone doorCrack 0.35 whitenoise -- lowpass 3500 fade q 0.001 0.35 0.33
tone doorBoom 1.2 sine 90:28 -- fade q 0.003 1.2 1.1
mix door doorNoise doorCrack doorBoom
finish DoorBlast door -3 "$sustained"

# ---- The vault's chain: each blast deeper-bodied and topped by a higher note, so the chain climbs ---------
notes=(523 659 784 988 1319)
for k in 1 2 3 4 5; do
  len=$(echo "0.8 + 0.1 * $k" | bc -l)
  tail=$(echo "$len - 0.1" | bc -l)
  low=$((60 + 12 * k))
  cut=$((500 + 150 * k))
  tone vn$k "$len" brownnoise -- lowpass "$cut" fade q 0.003 "$len" "$tail"
  tone vb$k "$len" sine "$low:26" -- fade q 0.003 "$len" "$tail"
  tone vt$k 0.5 sine "${notes[$((k - 1))]}" sine "$((2 * ${notes[$((k - 1))]}))" -- remix 1,2 fade q 0.01 0.5 0.45 gain -8
  mix vault$k vn$k vb$k vt$k@0.05
  finish "VaultBlast$k" "vault$k" -3 "$sustained"
done

# ---- The end screens: a win jingle climbing to the octave, a loss sting falling away ---------------------
jn=(523 659 784 1047)
for i in 0 1 2 3; do
  len=0.16
  [ $i -eq 3 ] && len=0.6
  tone wj$i "$len" square "${jn[$i]}" sine "$((2 * ${jn[$i]}))" -- remix 1,2 lowpass 4000 fade q 0.005 "$len" "$(echo "$len * 0.6" | bc -l)"
done
mix win wj0 wj1@0.13 wj2@0.26 wj3@0.39
finish WinJingle win -4 "$sustained"
ln=(392 330 262)
for i in 0 1 2; do
  len=0.25
  [ $i -eq 2 ] && len=0.7
  tone ls$i "$len" sawtooth "${ln[$i]}" -- lowpass 1500 fade q 0.01 "$len" "$(echo "$len * 0.5" | bc -l)"
done
tone lsLow 0.7 sine 131:98 -- fade q 0.01 0.7 0.5
mix lose ls0 ls1@0.22 ls2@0.44 lsLow@0.44
finish LoseSting lose -4 "$sustained"

# ---- The crowd's cheer at the win: a swell of voices (band-passed noise, wavering) and two whistles ---------
tone cheerLow 1.5 pinknoise -- sinc 300-1800 tremolo 5 35 fade q 0.2 1.5 0.8
tone cheerHigh 1.5 pinknoise -- sinc 900-3200 tremolo 7 45 fade q 0.25 1.5 0.7 gain -5
tone whistle1 0.5 sine 1800:2600 -- fade q 0.05 0.5 0.2 gain -10
tone whistle2 0.6 sine 2100:1500 -- fade q 0.05 0.6 0.3 gain -12
mix cheer cheerLow cheerHigh whistle1@0.2 whistle2@0.8
finish Cheer cheer -5 "$sustained"

# ---- Buttons ---------------------------------------------------------------------------------------------
tone click 0.035 square 2100 -- lowpass 5000 fade q 0.001 0.035 0.03
finish Click click -10 "$sharp"

# ---- The music: four bars at 125 beats a minute (an eighth note is 0.24 s, 5292 samples), looping ---------
# Am F C G: a plucked bass on each beat, an arpeggio in eighths, a kick on the beats and a hat between.
# Every note is its own slot of whole samples that fades to silence before the slot ends, and the tracks
# are joined slot after slot, so the last sample leads into the first with no jump: the loop has no seam.
eighth=0.24
beat=0.48
chords=("-24 -12 -9 -5 0" "-28 -16 -12 -9 -4" "-21 -9 -5 -2 3" "-26 -14 -10 -7 -2")
arp=(1 2 3 4 3 2 3 4)
bass=() arps=() kicks=() hats=()
tone kick "$beat" sine 120:40 -- fade q 0.002 "$beat" 0.4 gain -2
tone hat "$eighth" whitenoise -- highpass 6000 fade q 0.001 0.07 0.06 pad 0 0.17 gain -14
tone rest "$eighth" sine 0 -- gain -100
for bar in 0 1 2 3; do
  read -r -a notes <<<"${chords[$bar]}"
  for b in 0 1 2 3; do
    name="bass$bar$b"
    tone "$name" "$beat" pluck "%${notes[0]}" -- lowpass 900 fade q 0.004 "$beat" 0.27 gain -3
    bass+=("$work/$name.wav")
    kicks+=("$work/kick.wav")
    hats+=("$work/rest.wav" "$work/hat.wav")
  done
  for e in 0 1 2 3 4 5 6 7; do
    name="arp$bar$e"
    tone "$name" "$eighth" pluck "%${notes[${arp[$e]}]}" -- fade q 0.003 "$eighth" 0.14 gain -9
    arps+=("$work/$name.wav")
  done
done
sx "${bass[@]}" "$work/bassTrack.wav"
sx "${arps[@]}" "$work/arpTrack.wav"
sx "${kicks[@]}" "$work/kickTrack.wav"
sx "${hats[@]}" "$work/hatTrack.wav"
sx -m -v 1 "$work/bassTrack.wav" -v 1 "$work/arpTrack.wav" -v 1 "$work/kickTrack.wav" -v 1 "$work/hatTrack.wav" \
  "$work/musicBars.wav"
# The file starts 10 ms before the first downbeat (its last 10 ms come first): the loop point then lies in
# the notes' silent tails, where the codec's small errors are inaudible, not on an attack.
loop=$(soxi -s "$work/musicBars.wav")
lead=220
sx "$work/musicBars.wav" "$work/musicLead.wav" trim "$((loop - lead))s"
sx "$work/musicBars.wav" "$work/musicBody.wav" trim 0 "$((loop - lead))s"
sx "$work/musicLead.wav" "$work/musicBody.wav" "$work/music.wav"
finish Music music -6 "$sustained"

if [ "${1:-}" = "--stats" ]; then
  for f in "$out"/*.ogg; do
    printf '%-14s' "$(basename "$f" .ogg)"
    sox "$f" -n stat 2>&1 | awk -F: '/Length|Maximum amplitude|Minimum amplitude|RMS +amplitude/ {gsub(/ +/, " ", $2); printf "%s=%s ", $1, $2} END {print ""}' |
      sed 's/  */ /g'
  done
fi
