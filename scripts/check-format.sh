#!/usr/bin/env bash
# Fails when a C++ file of the tree is not formatted with the committed .clang-format, or when a source
# file of a folder with a README.md is not named in it (scripts/check-readme-files.py).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 1; }
bad=()
while IFS= read -r file; do
    clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || bad+=("$file")
done < <(git ls-files '*.cpp' '*.h')
if [ ${#bad[@]} -gt 0 ]; then
    printf 'Not formatted with .clang-format (run clang-format -i):\n' >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
scripts/check-readme-files.py
