#!/usr/bin/env bash
# Every tracked C++ file is laid out as the project's .clang-format says (clang-format 14, Debian's).
# Usage: check_format.sh SOURCE_DIR CLANG_FORMAT
# Exit 77 (a skip) where the tree is not a git checkout, since only tracked files are checked.
set -euo pipefail
cd "$1"
clang_format="$2"
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "check_format: not a git checkout; nothing to check"
  exit 77
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if "$clang_format" --dry-run -Werror "${files[@]}"; then
  echo "check_format: ${#files[@]} files are clean"
  exit 0
fi
echo "check_format: the files above drifted from .clang-format; run: $clang_format -i FILE" >&2
exit 1
