#!/usr/bin/env bash
# run-doc-examples.sh BIN_DIR DOC: runs every ```host-scenario example of the document with
# run-scenario.sh (each against a server of its own); fails when one fails or when there is none.
set -euo pipefail
bin=$1
doc=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v dir="$work" '
    /^```host-scenario/ { n++; file = sprintf("%s/exemplo-%d.scenario", dir, n); open = 1; next }
    open && /^```/ { open = 0; close(file); next }
    open { print > file }
' "$doc"
shopt -s nullglob
examples=("$work"/exemplo-*.scenario)
if [ ${#examples[@]} -eq 0 ]; then
    echo "nenhum exemplo host-scenario em $doc" >&2
    exit 1
fi
for example in "${examples[@]}"; do
    "$(dirname "$0")/run-scenario.sh" "$bin" "$example"
done
