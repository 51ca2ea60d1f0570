#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   scripts/test.sh              the normal build
#   scripts/test.sh --sanitize   the whole suite built with ASan and UBSan
#   scripts/test.sh --tsan       the GL and end-to-end suites built with ThreadSanitizer (but
#                                their 500-frame soak test, too slow there), then a 200-frame
#                                soak of the tool: frames rendered while the control is drawn
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

build_dir="$root/build"
tsan=false
for argument in "$@"; do
  [[ "$argument" == "--sanitize" ]] && build_dir="$root/build-sanitize"
  if [[ "$argument" == "--tsan" ]]; then
    build_dir="$root/build-tsan"
    tsan=true
  fi
done

"$root/scripts/build.sh" "$@"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/sanitizer/lsan.supp}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
if ! $tsan; then
  ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$(nproc)"
  exit
fi

# Any report fails the test or the soak that met it.
export TSAN_OPTIONS="${TSAN_OPTIONS:-suppressions=$root/tests/sanitizer/tsan.supp halt_on_error=1}"
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$(nproc)" -L "gl|e2e" \
  -E '^Soak\.'
"$build_dir/vtpl-host" soak --frames 200 --report-every 50 --frame-size 320x180 \
  --control-size 250x150
