#!/usr/bin/env bash
# Runs the system on its embedded default, on this machine: installs what is missing, builds, creates the
# demo databases and the host's settings on first use (under var/), starts pqv31400-server on a free
# loopback port and pqv-host connected to it with the survey screen open; the server stops when the
# host quits.
#
#   ./run.sh                      open the desktop window
#   ./run.sh --screenshot FILE    draw the open screen offscreen into a PNG and stop
set -euo pipefail
cd "$(dirname "$0")"

screenshot=""
if [ "${1:-}" = "--screenshot" ]; then
    [ -n "${2:-}" ] || { echo "Uso: ./run.sh [--screenshot ARQUIVO.png]" >&2; exit 2; }
    screenshot=$(realpath -m "$2")
elif [ -n "${1:-}" ]; then
    echo "Uso: ./run.sh [--screenshot ARQUIVO.png]" >&2
    exit 2
fi

if [ -z "$screenshot" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'MSG'
Não há tela gráfica (DISPLAY vazio). Para abrir a janela sem monitor, use um servidor X virtual:
    xvfb-run -a ./run.sh
ou grave a tela num PNG:
    ./run.sh --screenshot tela.png
MSG
    exit 1
fi

scripts/install-deps.sh
scripts/build.sh build
bin=build/bin
var=var
mkdir -p "$var"
settings=$var/pqv-host.conf

if [ ! -f "$settings" ] || [ ! -f "$var/pqv-local.db" ] || [ ! -f "$var/store.db" ]; then
    echo "Criando os bancos de demonstração em $var/ ..."
    "$bin/pqv-host" --init-demo --settings "$settings"
    "$bin/pqv31400-server" --db "sqlite:$var/store.db" --init-demo --init-only --host-settings "$settings"
fi

server_pid=""
stop_server() {
    if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
        kill "$server_pid"
        wait "$server_pid" 2>/dev/null || true
    fi
}
trap stop_server EXIT

log=$var/server.log
: >"$log"
"$bin/pqv31400-server" --db "sqlite:$var/store.db" --listen 127.0.0.1:0 2>>"$log" &
server_pid=$!
port=""
for _ in $(seq 1 200); do
    port=$(grep -o 'em 127\.0\.0\.1:[0-9]*' "$log" | head -n 1 | cut -d: -f2 || true)
    [ -n "$port" ] && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$log" >&2; exit 1; }
    sleep 0.05
done
[ -n "$port" ] || { echo "O servidor de aplicação não iniciou; veja $log." >&2; exit 1; }
echo "Servidor de aplicação em 127.0.0.1:$port (registro em $log)."

if [ -n "$screenshot" ]; then
    QT_QPA_PLATFORM=offscreen "$bin/pqv-host" --settings "$settings" --server-port "$port" --open \
        --screenshot "$screenshot"
    echo "Tela gravada em $screenshot."
else
    "$bin/pqv-host" --settings "$settings" --server-port "$port" --open
fi
