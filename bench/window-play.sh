#!/usr/bin/env bash
# The windowed game's frame time, start-up and peak memory in the play
# scene at 1280x720 on whatever GL the machine gives (Mesa's software
# renderer on a machine without a GPU): through the menus into a job, then
# eight seconds at full throttle, with all cores and again on two.
#
#   bench/window-play.sh [BUILD_DIR] [RUNS]     (defaults: build, 3)
#
# Runs alternate between the two core sets, so a neighbour's load falls on
# both alike; each line is one run, the last two lines the medians.
# Extra environment (LP_NUM_THREADS=..., HAULAGE_FRAME_PROFILE=1) passes through.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
runs=${2:-3}
game="$build/app/haulage"
[ -x "$game" ] || { echo "no game at $game (build it first)" >&2; exit 2; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

run() {
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$data" "$@" \
        "$game" --script "$here/window-play.json" --size 1280x720 --fps 2>/dev/null | grep "^median"
}

declare -a all two
for ((i = 0; i < runs; ++i)); do
    a=$(run); echo "$a" | sed 's/^/all cores: /'; all+=("$(echo "$a" | grep '^median frame')")
    b=$(run taskset -c 0,1); echo "$b" | sed 's/^/two cores: /'; two+=("$(echo "$b" | grep '^median frame')")
done

# Median of each figure over the runs: frame ms, first frame ms, peak MB.
summary() {
    local label=$1; shift
    printf '%s\n' "$@" | awk -v label="$label" '
        { f[NR] = $3; s[NR] = $10; m[NR] = $16 }
        function med(a, n,   i, j, t) {
            for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        END { printf "%s median of %d runs: frame %.2f ms, first frame %.0f ms, peak memory %.0f MB\n",
                     label, NR, med(f, NR), med(s, NR), med(m, NR) }'
}
summary "all cores" "${all[@]}"
summary "two cores" "${two[@]}"
