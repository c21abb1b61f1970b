#!/usr/bin/env bash
# The windowed game's frame time, start-up and peak memory at 1280x720 on
# whatever GL the machine gives (Mesa's software renderer on a machine
# without a GPU), screen by screen: the garage's home page, the mode choice,
# the city map, the intro camera show, driving on the road (the autopilot
# at the wheel, routed round every trigger but its goal), the job panel,
# the pause page and the truck showroom. Frames of start-up and of scene
# loads are counted apart, so they weigh on no screen. With all cores and
# again on two.
#
#   bench/window-play.sh [BUILD_DIR] [RUNS]     (defaults: build, 3)
#
# Runs alternate between the two core sets, so a neighbour's load falls on
# both alike; each run prints its lines, then per core set the medians over
# the runs of each screen's median and p95 frame.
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
    rm -rf "$data/haulage"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$data" "$@" \
        "$game" --script "$here/window-play.json" --size 1280x720 --fps 2>/dev/null | grep -E "^(median|screen|[0-9]+ passed)" || true
}

all=""
two=""
for ((i = 0; i < runs; ++i)); do
    a=$(run); echo "$a" | sed 's/^/all cores: /'; all+="$a"$'\n'
    b=$(run taskset -c 0,1); echo "$b" | sed 's/^/two cores: /'; two+="$b"$'\n'
done

# Medians over the runs: the whole run's frame, first frame and peak memory,
# then each screen's median and p95 frame.
summary() {
    printf '%s' "$2" | awk -v label="$1" '
        function med(a, n,   i, j, t) {
            for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        /^median frame/ { ++n; f[n] = $3; s[n] = $10; m[n] = $16 }
        /^screen / && !/ phases:/ {
            name = $2; sub(":", "", name)
            if (!(name in count)) order[++screens] = name
            k = ++count[name]; mid[name, k] = $4; p95[name, k] = $7; frames[name] += $13
        }
        END {
            printf "%s median of %d runs: frame %.2f ms, first frame %.0f ms, peak memory %.0f MB\n",
                   label, n, med(f, n), med(s, n), med(m, n)
            for (i = 1; i <= screens; ++i) {
                name = order[i]; k = count[name]
                for (j = 1; j <= k; ++j) { a[j] = mid[name, j]; b[j] = p95[name, j] }
                ma = med(a, k); mb = med(b, k)
                printf "%s   %-12s median %6.2f ms  p95 %6.2f ms  (%d frames in %d runs)\n", label, name, ma, mb, frames[name], k
            }
        }'
}
summary "all cores" "$all"
summary "two cores" "$two"
