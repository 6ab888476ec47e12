#!/usr/bin/env bash
# Installs what is missing, builds, and runs the system on its embedded default.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh build
echo "Built. The desktop host is not part of the build yet; the data-set library and its tests are."
echo "Run ./test.sh to run the test suite."
