#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Builds the Debian package from a clean copy of the tracked files into build/package/ (or
# $PACKAGE_DIR), tests included unless DEB_BUILD_OPTIONS holds nocheck, and runs lintian on it.
#   package.sh                  the package, then lintian
#   package.sh --check-version  only that debian/changelog and the metainfo's newest release
#                               agree with the version in CMakeLists.txt
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${PACKAGE_DIR:-$top/build/package}

# The version has one source, the project() line; the changelog's upstream part and the
# metainfo's newest release must say the same.
version=$(sed -n 's/^project(orvanta VERSION \([0-9.]*\) .*/\1/p' "$top/CMakeLists.txt")
debian_version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
release=$(grep -m1 -o '<release version="[^"]*"' "$top/data/org.orvanta.Orvanta.metainfo.xml" |
  cut -d'"' -f2)
[ -n "$version" ] || { echo "no version in CMakeLists.txt's project()" >&2; exit 1; }
if [ "${debian_version%-*}" != "$version" ]; then
  echo "debian/changelog says $debian_version, CMakeLists.txt $version" >&2
  exit 1
fi
if [ "$release" != "$version" ]; then
  echo "the metainfo's newest release is $release, CMakeLists.txt says $version" >&2
  exit 1
fi
if [ "${1:-}" = --check-version ]; then
  echo "version $version, package $debian_version"
  exit 0
fi

bash "$top/scripts/install-deps.sh"

# Only what git tracks, as a source package would hold it: no build folders, no leftovers.
src=$out/src/orvanta-$version
rm -rf "$out"
mkdir -p "$src"
(cd "$top" && git ls-files -z | tar --null -T - -cf -) | tar -x -C "$src"

(cd "$src" && dpkg-buildpackage -b -us -uc -J"$(nproc)")
arch=$(dpkg --print-architecture)
mv "$out"/src/*.deb "$out"/src/*.changes "$out"/src/*.buildinfo "$out/"
deb=$out/orvanta_${debian_version}_${arch}.deb
[ -f "$deb" ] || { echo "no $deb" >&2; exit 1; }

# Every error and warning fails, but for the one that a first upload always has: no bug of
# Debian's to close (an upload to the archive would close its ITP bug).
lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs \
  "$out/orvanta_${debian_version}_${arch}.changes"
echo "built $deb"
