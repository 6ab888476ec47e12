#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, test and run. Safe to run again:
# it installs only what is missing and does nothing when everything is there.
#   scripts/install-deps.sh          what the build, the tests and the programs need
#   scripts/install-deps.sh --fuzz   that and clang with its sanitizer and libFuzzer runtime (scripts/fuzz.sh)
set -euo pipefail

packages=(
    build-essential cmake g++ clang-format pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    libmsgpack-cxx-dev libasio-dev
    libsqlite3-dev sqlite3
    libpqxx-dev libpq-dev postgresql
    libsodium-dev
    libssl-dev
    clang libclang-rt-14-dev
    qt6-base-dev qt6-translations-l10n libgl-dev xvfb xauth fonts-dejavu-core
    libxlsxwriter-dev python3-openpyxl qt6-charts-dev libqt6opengl6-dev
    libboost-dev libqrencode-dev libzbar-dev
    chromium chromium-driver python3-selenium poppler-utils
    haproxy prometheus lintian dpkg-dev fakeroot
)
if [ "${1:-}" = "--fuzz" ]; then
    packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing Debian packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Root or sudo is needed to install: ${missing[*]}" >&2; exit 1; }
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
