#!/usr/bin/env bash
# screenshots.sh [BUILD_DIR]: draws the desktop's windows into docs/screenshots/ without a display.
#
# It sets up the demo databases and settings in a scratch folder, starts the application server on a
# free loopback port, draws the host's main window with the survey screen open (the Qt offscreen
# platform), and stops the server. BUILD_DIR defaults to build/ and is built when the programs are not
# there yet.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bin=$build/bin
out=$root/docs/screenshots

if [ ! -x "$bin/pqv-host" ] || [ ! -x "$bin/pqv31400-server" ]; then
    "$root/scripts/build.sh" "$build"
fi
mkdir -p "$out"

work=$(mktemp -d)
server_pid=
cleanup() {
    if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
        kill "$server_pid"
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

settings=$work/pqv-host.conf
"$bin/pqv-host" --settings "$settings" --init-demo >/dev/null
"$bin/pqv31400-server" --db "sqlite:$work/server.db" --init-demo --init-only --host-settings "$settings" \
    >/dev/null

# The server takes a free port and says which once it is ready.
"$bin/pqv31400-server" --db "sqlite:$work/server.db" --listen 127.0.0.1:0 2>"$work/server.log" &
server_pid=$!
port=
for _ in $(seq 1 100); do
    port=$(sed -n 's/.*servindo .* em 127\.0\.0\.1:\([0-9][0-9]*\).*/\1/p' "$work/server.log" | head -n 1)
    [ -n "$port" ] && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; exit 1; }
    sleep 0.1
done
[ -n "$port" ] || { echo "screenshots.sh: o servidor não ficou pronto." >&2; cat "$work/server.log" >&2; exit 1; }

shoot() { # shoot FILE [pqv-host options...]
    local file=$1
    shift
    QT_QPA_PLATFORM=offscreen "$bin/pqv-host" --settings "$settings" --server-port "$port" \
        --screenshot "$out/$file" "$@"
    echo "$out/$file"
}

shoot main-window.png
shoot main-window-survey.png --open
