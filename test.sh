#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
build=${PQV_BUILD_DIR:-build}
scripts/build.sh "$build" -DPQV_WERROR=ON "$@"
cd "$build"
ctest --output-on-failure -j "${PQV_JOBS:-$(nproc)}" --timeout 300
