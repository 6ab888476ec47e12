#!/usr/bin/env bash
# screenshots.sh [BUILD_DIR]: draws the desktop's windows into docs/screenshots/ without a display.
#
# It sets up the demo databases and settings in a scratch folder, starts the application server on a
# free loopback port, draws the host's main window (empty, and with the survey screen open) on the Qt
# offscreen platform, and stops the server. BUILD_DIR defaults to build/ and is built when the programs
# are not there yet.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bin=$build/bin
out=$root/docs/screenshots
# shellcheck source=lib/demo.sh
source "$root/scripts/lib/demo.sh"

if [ ! -x "$bin/pqv-host" ] || [ ! -x "$bin/pqv31400-server" ]; then
    "$root/scripts/build.sh" "$build"
fi
mkdir -p "$out"

work=$(mktemp -d)
cleanup() {
    pqv_server_stop
    rm -rf "$work"
}
trap cleanup EXIT

pqv_demo_init "$work" "$bin"
# Links to the customers' page start with this address (the link dialog's picture).
pqv_server_start "$work" "$bin" --web-link-base https://pesquisa.example.com.br

shoot() { # shoot FILE [pqv-host options...]
    local file=$1
    shift
    QT_QPA_PLATFORM=offscreen pqv_host "$work" "$bin" --screenshot "$out/$file" "$@" 2>"$work/host.log" || {
        cat "$work/host.log" >&2
        return 1
    }
    echo "$out/$file"
}

shoot main-window.png
if "$bin/pqv-host" --help 2>/dev/null | grep -q -- --screenshot-script; then
    # The screen and the dialogs it opens, reached by the steps of screenshots.steps.
    sed "s|@OUT@|$out|g" "$root/scripts/screenshots.steps" >"$work/screenshots.steps"
    QT_QPA_PLATFORM=offscreen pqv_host "$work" "$bin" --screenshot-script "$work/screenshots.steps"
    # The survey results screen: its counts, and their chart.
    sed "s|@OUT@|$out|g" "$root/scripts/screenshots-results.steps" >"$work/screenshots-results.steps"
    QT_QPA_PLATFORM=offscreen pqv_host "$work" "$bin" --open-results \
        --screenshot-script "$work/screenshots-results.steps"
    # The printed report's first page (pdftoppm, poppler-utils); the PDF itself is not kept.
    if [ -f "$out/report-resultados.pdf" ]; then
        pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$out/report-resultados.pdf" "$out/report-resultados"
        rm -f "$out/report-resultados.pdf"
        echo "$out/report-resultados.png"
    fi
else
    shoot main-window-survey.png --open
fi
