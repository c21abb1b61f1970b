#!/usr/bin/env bash
# Installs what the build needs from Debian's packages (only what is missing),
# then configures and builds the given preset. Usage: scripts/setup.sh PRESET
set -euo pipefail
preset=${1:-release}
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(build-essential cmake pkg-config libbullet-dev libsqlite3-dev nlohmann-json3-dev
          libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libimgui-dev libstb-dev
          libgl1-mesa-dev libgles-dev libegl-dev fonts-wqy-microhei)
"$here/scripts/apt-install" "${packages[@]}"

cd "$here"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
