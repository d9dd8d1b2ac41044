#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Checks every tracked C++ file against the committed .clang-format and names the files that
# differ; exits 1 if there is any. With --fix, formats them in place instead. Tables aligned
# by hand stand between "// clang-format off" and "// clang-format on".
set -Eeuo pipefail
# A failure under set -e names the command and its line on the last line of output.
trap 's=("${PIPESTATUS[@]}"); echo "${0##*/}: line $LINENO: $BASH_COMMAND: exit ${s[*]}" >&2' ERR
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
{ command -v clang-format && command -v git; } >/dev/null || bash "$top/scripts/install-deps.sh"

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  clang-format -i --style=file -- "${files[@]}"
  exit 0
fi

unformatted=()
for f in "${files[@]}"; do
  if ! clang-format --style=file --dry-run --Werror -- "$f" >/dev/null 2>&1; then
    unformatted+=("$f")
  fi
done
if ((${#unformatted[@]})); then
  printf 'not formatted as .clang-format says (scripts/check-format.sh --fix):\n' >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "all ${#files[@]} C++ files formatted"
