#!/usr/bin/env bash
# Builds everything and shows the Waveform scope at work: vtpl-host renders its built-in test
# frame (colour bars over a grey ramp) with the scope control attached and writes the frame, the
# rendered output and the control's picture into out/demo/; then it renders the same frame with
# the scope screened into its lower-right quarter, and last renders a short generated clip with
# its scope and luma figures. Extra arguments go to the first vtpl-host run
# (for example --set waveformMode=RGB).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out="$root/out/demo"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
echo "Building (this takes a minute the first time)..."
if ! "$root/scripts/build.sh" >"$log" 2>&1; then
  cat "$log"
  echo "demo: the build failed" >&2
  exit 1
fi
"$root/build/vtpl-host" demo -o "$out" "$@" >/dev/null
# The test frame is 1280 x 720; positions are frame pixels from its centre, x right and y up, so
# (0, 0) to (640, -360) is the lower-right quarter.
"$root/build/vtpl-host" render "$out/test-frame.png" -o "$out/render-to-layer.png" \
  --set blendType=Screen --set scopePositionTL=0,0 --set scopePositionBR=640,-360 \
  --set renderToLayerShowGuidelines=true --set renderToLayerShowStandardColorBars=true
# A short clip of the test frame fading up to 130 %: its scope, frame by frame, and the luma
# figures that show super-white appearing in its later frames.
"$root/build/vtpl-host" test-clip -o "$out/test-clip.mkv" --frames 50 --frame-size 640x360 >/dev/null
"$root/build/vtpl-host" render "$out/test-clip.mkv" -o "$out/clip-output.mkv" \
  --control "$out/clip-scope.mkv" --qc "$out/clip-levels.csv" 2>"$out/clip-render.log"
cat <<TEXT
The pictures are in $out:
  test-frame.png       the built-in test frame: nine 75 % colour bars over a grey ramp
  output.png           the frame rendered through the effect (unchanged without a blend)
  scope.png            the scope control the editor shows in the effect's panel
  render-to-layer.png  the frame with the scope screened into its lower-right quarter
  test-clip.mkv        a 2-second clip of the test frame fading up to 130 % (FFV1, Rec. 709)
  clip-output.mkv      the clip rendered through the effect
  clip-scope.mkv       the scope control of every frame of the clip
  clip-levels.csv      each frame's luma range in IRE and its share of pixels above 100 IRE;
                       the clip's summary, last:
$(tail -n 1 "$out/clip-levels.csv")
TEXT
