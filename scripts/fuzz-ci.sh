#!/usr/bin/env bash
# Builds the fuzz targets with clang (preset fuzz) and runs each on its seeds
# for a short time. A crash, a sanitizer report or a leak fails the step.
# Usage: scripts/fuzz-ci.sh [SECONDS_PER_TARGET]
set -euo pipefail
seconds=${1:-25}
here=$(cd "$(dirname "$0")/.." && pwd)

# clang and its libFuzzer runtime (Debian 12 names).
packages=(clang libclang-rt-14-dev)
"$here/scripts/apt-install" "${packages[@]}"

cd "$here"
targets=(scene_fuzz script_fuzz settings_fuzz prefs_fuzz)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]}"

# New finds go to a scratch folder; the committed seeds stay as they are.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  echo "== $t: ${seconds}s on fuzz/corpus/$t"
  if ! TMPDIR=/dev/shm build/fuzz/fuzz/"$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$work/" "$work/$t" "fuzz/corpus/$t" 2>"$work/$t.log"; then
    failed=$((failed + 1))
    tail -60 "$work/$t.log"
    for a in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
      [ -e "$a" ] && { echo "input $a:"; head -c 2000 "$a" | od -c | head -40; }
    done
  else
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$work/$t.log" | sed "s/^/$t /"
  fi
done
echo "fuzz: $(( ${#targets[@]} - failed )) passed, $failed failed"
[ "$failed" -eq 0 ]
