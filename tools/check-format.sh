#!/usr/bin/env bash
# Fails when a tracked C++ source differs from what clang-format makes of it with the committed
# .clang-format, and names the files. Run from anywhere: tools/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
fix=${1:-}
# The sources git tracks; outside a checkout, every source under the project's own folders. The
# generated lower-case table is written by tools/gen_lower_table.py, not by hand.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests bench fuzz tools res -name '*.cpp' -o -name '*.h' | sort)
fi
if [ "$fix" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
differ=()
for f in "${files[@]}"; do
  clang-format "$f" | cmp -s - "$f" || differ+=("$f")
done
if [ ${#differ[@]} -gt 0 ]; then
  echo "These files differ from clang-format's output (tools/check-format.sh --fix formats them):" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
