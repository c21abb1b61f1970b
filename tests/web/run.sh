#!/usr/bin/env bash
# The browser test: builds the game for the browser (scripts/web
# --build-only), serves it on 127.0.0.1 and drives it in Debian's Chromium,
# headless on its software rasteriser, as a phone held both ways (touch,
# density 3), then runs a scenario script in the page. Screenshots and the
# measures go to build/web-test (the references are tests/web/references).
#
#   tests/web/run.sh [--no-build] [--update-references]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=1
args=()
for a in "$@"; do
  case "$a" in
    --no-build) build=0 ;;
    *) args+=("$a") ;;
  esac
done
[ "$build" = 1 ] && "$here/scripts/web" --build-only

# Debian's Chromium, driven over its DevTools pipe by the test's own few
# lines of node (tests/web/cdp.cjs): nothing is fetched but Debian packages.
"$here/scripts/apt-install" chromium
command -v node >/dev/null || "$here/scripts/apt-install" nodejs

out=$here/build/web-test
mkdir -p "$out"
# A port nobody holds, unless one is asked for.
port=${HAULAGE_WEB_TEST_PORT:-$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')}
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$here/build/web/site" >"$out/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done
node "$here/tests/web/phone.cjs" "http://127.0.0.1:$port/" "$out" \
  "$here/tests/web/references" "${args[@]}"
