#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# What the Debian package's files say about the installed program, which the build cannot
# write into them: the package's autopkgtest and the package check find the desktop entry and
# the metainfo under the application id that CMakeLists.txt sets, and every Files: pattern of
# debian/copyright still names a file of the source tree.
#   package_facts.sh <source dir> <application id>
set -euo pipefail
src=$1
id=$2
fail() { echo "$*" >&2; exit 1; }

# The installed paths that the checks of the installed package open.
checks=("$src/debian/tests/first-start" "$src/scripts/check-package.sh")
for file in "${checks[@]}"; do
  mapfile -t paths < <(grep -ohE '/usr/share/(applications|metainfo)/[^ "'\'']+' "$file")
  ((${#paths[@]})) || fail "${file#"$src/"} names no installed desktop entry or metainfo"
  for path in "${paths[@]}"; do
    case $path in
      "/usr/share/applications/$id.desktop" | "/usr/share/metainfo/$id.metainfo.xml") ;;
      *) fail "${file#"$src/"} opens $path, but the application id is $id" ;;
    esac
  done
done

# A pattern is matched against the paths from the top, and its * takes slashes too, as in
# the copyright format.
mapfile -t files < <(cd "$src" && find . -path ./.git -prune -o -type f -printf '%P\n')
mapfile -t patterns < <(sed -n 's/^Files: *//p' "$src/debian/copyright" | tr ' ' '\n' | sed '/^$/d')
((${#patterns[@]})) || fail "debian/copyright has no Files: paragraph"
for pattern in "${patterns[@]}"; do
  found=""
  for f in "${files[@]}"; do
    # shellcheck disable=SC2053 # the pattern is a glob on purpose
    if [[ $f == $pattern ]]; then
      found=1
      break
    fi
  done
  [ -n "$found" ] || fail "debian/copyright's Files: $pattern names no file of the source tree"
done
echo "the package's checks name $id; ${#patterns[@]} copyright patterns name files"
