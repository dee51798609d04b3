#!/usr/bin/env bash
# Fails when a C++ file of the project differs from .clang-format; lists the files that do.
# `scripts/check-format.sh --fix` formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
differing=()
for file in "${files[@]}"; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || differing+=("$file")
done
if [ ${#differing[@]} -gt 0 ]; then
    echo "check-format: these files differ from .clang-format (scripts/check-format.sh --fix):"
    printf '  %s\n' "${differing[@]}"
    exit 1
fi
echo "check-format: ${#files[@]} files follow .clang-format"
