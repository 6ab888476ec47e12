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
source scripts/lib/demo.sh

usage() {
    echo "Uso: ./run.sh [--screenshot ARQUIVO.png]" >&2
    exit 2
}
screenshot=""
case "${1:-}" in
"") ;;
--screenshot)
    [ -n "${2:-}" ] || usage
    screenshot=$(realpath -m "$2")
    ;;
*) usage ;;
esac

if [ -z "$screenshot" ] && ! pqv_has_display; then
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

pqv_demo_init "$var" "$bin"
trap pqv_server_stop EXIT
pqv_server_start "$var" "$bin"
echo "Servidor de aplicação em 127.0.0.1:$PQV_SERVER_PORT (registro em $var/server.log)."

if [ -n "$screenshot" ]; then
    QT_QPA_PLATFORM=offscreen pqv_host "$var" "$bin" --open --screenshot "$screenshot"
    echo "Tela gravada em $screenshot."
else
    pqv_host "$var" "$bin" --open
fi
