# shellcheck shell=bash
# Pieces for running the system on its embedded default, sourced by run.sh and scripts/screenshots.sh:
#
#   pqv_demo_init DIR BIN     the demo settings and databases in DIR, made when missing (safe to repeat)
#   pqv_server_start DIR BIN [OPTIONS...]
#                             starts pqv31400-server on a free loopback port over DIR/server.db, with
#                             further server options if given; sets PQV_SERVER_PID and PQV_SERVER_PORT
#                             once it serves
#   pqv_server_stop           stops that server (by its process id) and waits for it
#   pqv_host DIR BIN [opts]   runs pqv-host with DIR's settings, connected to that server
#   pqv_has_display           true when there is a screen to open windows on
#
# BIN is the folder of the built programs (BUILD_DIR/bin).

pqv_demo_init() {
    local dir=$1 bin=$2
    mkdir -p "$dir"
    local settings=$dir/pqv-host.conf
    # The host writes what its settings file lacks and makes the local database when it is missing.
    if [ ! -f "$settings" ] || [ ! -f "$dir/pqv-local.db" ]; then
        "$bin/pqv-host" --settings "$settings" --init-demo >/dev/null
    fi
    # The server's schema and demo data, and the operator's session secret in the host's settings.
    "$bin/pqv31400-server" --db "sqlite:$dir/server.db" --init-demo --init-only --host-settings "$settings" \
        >"$dir/server-init.log" 2>&1 || {
        cat "$dir/server-init.log" >&2
        return 1
    }
}

pqv_server_start() {
    local dir=$1 bin=$2
    shift 2
    local log=$dir/server.log
    : >"$log"
    "$bin/pqv31400-server" --db "sqlite:$dir/server.db" --listen 127.0.0.1:0 "$@" 2>"$log" &
    PQV_SERVER_PID=$!
    PQV_SERVER_PORT=
    local _
    for _ in $(seq 1 200); do
        PQV_SERVER_PORT=$(sed -n 's/.*servindo .* em 127\.0\.0\.1:\([0-9][0-9]*\).*/\1/p' "$log" | head -n 1)
        [ -n "$PQV_SERVER_PORT" ] && return 0
        if ! kill -0 "$PQV_SERVER_PID" 2>/dev/null; then
            cat "$log" >&2
            PQV_SERVER_PID=
            return 1
        fi
        sleep 0.05
    done
    echo "O servidor de aplicação não ficou pronto (veja $log)." >&2
    pqv_server_stop
    return 1
}

pqv_server_stop() {
    if [ -n "${PQV_SERVER_PID:-}" ] && kill -0 "$PQV_SERVER_PID" 2>/dev/null; then
        kill "$PQV_SERVER_PID"
        wait "$PQV_SERVER_PID" 2>/dev/null || true
    fi
    PQV_SERVER_PID=
}

pqv_host() {
    local dir=$1 bin=$2
    shift 2
    "$bin/pqv-host" --settings "$dir/pqv-host.conf" --server-host 127.0.0.1 --server-port "$PQV_SERVER_PORT" "$@"
}

pqv_has_display() {
    [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-}" = offscreen ]
}
