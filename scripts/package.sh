#!/usr/bin/env bash
# package.sh [OUT_DIR]: builds the Debian packages with CPack into OUT_DIR (default: dist/), from a release
# build of their own in build-package/:
#   pqv31400-server_VERSION_ARCH.deb  the application server, its systemd unit, configuration and docs
#   pqv-host_VERSION_ARCH.deb         the desktop host with both screen modules, a desktop entry and an icon
# Install them with apt (sudo apt install ./dist/pqv31400-server_*.deb); see docs/operations.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/dist}" && cd "${1:-$root/dist}" && pwd)
"$root/scripts/build.sh" "$root/build-package" -DCMAKE_BUILD_TYPE=Release -DPQV_BUILD_TESTS=OFF
cpack --config "$root/build-package/CPackConfig.cmake" -G DEB -B "$out"
rm -rf "$out/_CPack_Packages"
ls -1 "$out"/*.deb
