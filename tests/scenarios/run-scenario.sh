#!/usr/bin/env bash
# run-scenario.sh BIN_DIR SCENARIO: runs one scenario with pqv-host --script against a pqv31400-server of
# its own (demo data in a temporary folder, a free loopback port), and stops the server afterwards. A line
# "# pqv-host: OPTIONS" in the scenario gives the host further options (for instance --fixed-branch), a line
# "# pqv31400-server: OPTIONS" the server (for instance --web-link-base URL).
# The host runs in the temporary folder, so that the files a scenario saves under relative names go there.
set -euo pipefail
bin=$(cd "$1" && pwd)
scenario=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
source "$(dirname "$0")/../../scripts/lib/demo.sh"
work=$(mktemp -d)
cleanup() {
    pqv_server_stop
    rm -rf "$work"
}
trap cleanup EXIT

pqv_demo_init "$work" "$bin"
read -r -a server_options <<<"$(sed -n 's/^# pqv31400-server: //p' "$scenario" | head -n 1)"
pqv_server_start "$work" "$bin" "${server_options[@]}"
read -r -a host_options <<<"$(sed -n 's/^# pqv-host: //p' "$scenario" | head -n 1)"
cd "$work"
pqv_host "$work" "$bin" "${host_options[@]}" --script "$scenario"
