#!/usr/bin/env bash
# A whole clip through vtpl-host: decoding, rendering through the effect, the scope control and
# FFV1 encoding, without and with the control, next to the outside reference's waveform filter
# on the same clip in the same run. The clip is made once: testsrc2 patterns, H.264 4:2:0,
# Rec. 709 limited range.
#   bench/clip_bench.sh [--seconds N] [--size WxH] [--folder DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=10
size=1920x1080
folder="$root/out/bench"
while (($# > 0)); do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --size) size="$2"; shift 2 ;;
    --folder) folder="$2"; shift 2 ;;
    *) echo "usage: bench/clip_bench.sh [--seconds N] [--size WxH] [--folder DIR]" >&2; exit 2 ;;
  esac
done
mkdir -p "$folder"
clip="$folder/clip-$size-${seconds}s.mp4"
if [[ ! -f "$clip" ]]; then
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=$size:rate=25" -t "$seconds" -pix_fmt yuv420p \
    -c:v libx264 -crf 18 -colorspace bt709 -color_primaries bt709 -color_trc bt709 \
    -color_range tv "$clip"
fi
frames=$((seconds * 25))
echo "Clip: $clip ($size, $frames frames, H.264 4:2:0)"

# The summary line vtpl-host prints at the end holds frames per second and the time shares.
run_host() {
  local name="$1"
  shift
  local log="$folder/$name.log"
  "$root/build/vtpl-host" render "$clip" -o "$folder/$name.mkv" "$@" 2>"$log"
  printf '%-34s %s\n' "$name" "$(grep -E '^vtpl-host: [0-9]+ frames in' "$log" | sed 's/^vtpl-host: //')"
}
run_host "vtpl-host, no control"
run_host "vtpl-host, control 500x300" --control "$folder/scope.mkv"

# The reference's waveform filter, decoding included, its output dropped and then encoded too.
time_ffmpeg() {
  local name="$1"
  shift
  local start end
  start=$(date +%s.%N)
  ffmpeg -v error -y -i "$clip" -vf waveform "$@"
  end=$(date +%s.%N)
  awk -v n="$name" -v f="$frames" -v s="$start" -v e="$end" \
    'BEGIN { printf "%-34s %d frames in %.1f s (%.1f frames/s)\n", n, f, e - s, f / (e - s) }'
}
time_ffmpeg "ffmpeg waveform, output dropped" -f null -
time_ffmpeg "ffmpeg waveform, FFV1 output" -c:v ffv1 "$folder/ffmpeg-waveform.mkv"
