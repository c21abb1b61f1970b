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

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
missing=()
for p in chromium npm; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# A node from elsewhere brings its own npm.
if [ ${#missing[@]} -gt 0 ] && ! { [ "${missing[*]}" = npm ] && command -v npm >/dev/null; }; then
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

out=$here/build/web-test
driver=$out/driver
mkdir -p "$driver"
if [ ! -d "$driver/node_modules/puppeteer-core" ]; then
  # puppeteer-core only, at the version the test was written against (it runs
  # on Debian's node 18 and up): the browser is Debian's, nothing else is fetched.
  (cd "$driver" && { [ -f package.json ] || echo '{"private": true}' >package.json; } &&
   PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error puppeteer-core@24.43.1)
fi

# A port nobody holds, unless one is asked for.
port=${HAULAGE_WEB_TEST_PORT:-$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')}
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$here/build/web/site" >"$out/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done
NODE_PATH=$driver/node_modules node "$here/tests/web/phone.cjs" "http://127.0.0.1:$port/" "$out" \
  "$here/tests/web/references" "${args[@]}"
