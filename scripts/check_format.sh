#!/usr/bin/env bash
# Checks that every C and C++ source follows the committed .clang-format;
# prints the files that differ (clang-format -i FILE rewrites one).
# Usage: check_format.sh [CLANG_FORMAT]
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${1:-clang-format}

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h' '*.hpp')
else
    mapfile -t files < <(find . -path ./build\* -prune -o -path '*/node_modules' -prune -o \
        \( -name '*.c' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print | sed 's|^\./||' | sort)
fi
differ=()
for f in "${files[@]}"; do
    "$clang_format" --dry-run -Werror "$f" >/dev/null 2>&1 || differ+=("$f")
done
if [ ${#differ[@]} -gt 0 ]; then
    echo "not in the committed .clang-format (clang-format -i FILE):"
    printf '  %s\n' "${differ[@]}"
    exit 1
fi
echo "clang-format: ${#files[@]} C and C++ files as committed"
