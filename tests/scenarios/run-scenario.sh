#!/usr/bin/env bash
# run-scenario.sh BIN_DIR SCENARIO: runs one scenario with pqv-host --script against a pqv31400-server of
# its own (demo data in a temporary folder, a free loopback port), and stops the server afterwards.
set -euo pipefail
bin=$1
scenario=$2
work=$(mktemp -d)
server_pid=""
cleanup() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

"$bin/pqv-host" --init-demo --settings "$work/pqv-host.conf"
"$bin/pqv31400-server" --db "sqlite:$work/store.db" --init-demo --demo-size 300 --init-only \
    --host-settings "$work/pqv-host.conf" 2>"$work/init.log"
"$bin/pqv31400-server" --db "sqlite:$work/store.db" --listen 127.0.0.1:0 --threads 2 2>"$work/server.log" &
server_pid=$!
port=""
for _ in $(seq 1 200); do
    port=$(grep -o 'em 127\.0\.0\.1:[0-9]*' "$work/server.log" 2>/dev/null | head -n 1 | cut -d: -f2 || true)
    [ -n "$port" ] && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; exit 1; }
    sleep 0.05
done
[ -n "$port" ] || { echo "pqv31400-server did not start" >&2; cat "$work/server.log" >&2; exit 1; }

"$bin/pqv-host" --settings "$work/pqv-host.conf" --server-port "$port" --script "$scenario"
