#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Builds the Debian source package and the binary packages into build/package/ (or
# $PACKAGE_DIR), tests included unless DEB_BUILD_OPTIONS holds nocheck, and runs lintian on
# them together.
#   package.sh                  the packages, then lintian
#   package.sh --check-version  only that debian/changelog and the metainfo's newest release
#                               agree with the version in CMakeLists.txt
set -Eeuo pipefail
# A failure under set -e names the command and its line on the last line of output.
trap 's=("${PIPESTATUS[@]}"); echo "${0##*/}: line $LINENO: $BASH_COMMAND: exit ${s[*]}" >&2' ERR
top=$(cd "$(dirname "$0")/.." && pwd)
out=${PACKAGE_DIR:-$top/build/package}

# The version has one source, the project() line; the changelog's upstream part and the
# metainfo's newest release must say the same.
version=$(sed -n 's/^project(orvanta VERSION \([0-9.]*\) .*/\1/p' "$top/CMakeLists.txt")
# The version check reads with sed and grep alone (no tool that install-deps.sh brings), so
# that it runs anywhere, inside the package's own build too: the first line of the changelog
# is "orvanta (VERSION) DISTRIBUTION; urgency=...".
debian_version=$(sed -n '1s/^orvanta (\([^)]*\)).*/\1/p' "$top/debian/changelog")
release=$(grep -m1 -o '<release version="[^"]*"' "$top/data/orvanta.metainfo.xml.in" |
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

# Before any other tool, as they come from it (dpkg-parsechangelog is dpkg-dev's).
bash "$top/scripts/install-deps.sh"

# The upstream tarball holds what git tracks but debian/, as a release publishes it, and
# comes out byte for byte the same from the same files: names sorted, owned by root, dated
# by the changelog's entry.
rm -rf "$out"
mkdir -p "$out/src"
orig=$out/src/orvanta_$version.orig.tar.xz
stamp=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Timestamp)
(cd "$top" && git ls-files -z -- . ':!:debian/') |
  tar -C "$top" --null -T - --sort=name --owner=0 --group=0 --numeric-owner --mode=go-w \
    --mtime="@$stamp" --format=gnu --transform="s|^|orvanta-$version/|" -cf - |
  xz -T1 -6 >"$orig"
src=$out/src/orvanta-$version
tar -C "$out/src" -xf "$orig"
(cd "$top" && git ls-files -z -- debian/ | tar --null -T - -cf -) | tar -x -C "$src"

# The source package (3.0 (quilt): the tarball and debian/) and the binary packages.
# All cores, unless DEB_BUILD_OPTIONS names its own parallel=N, which dpkg-buildpackage takes.
jobs=(-J"$(nproc)")
[[ " ${DEB_BUILD_OPTIONS:-} " != *" parallel="* ]] || jobs=()
(cd "$src" && dpkg-buildpackage -us -uc "${jobs[@]}")
arch=$(dpkg --print-architecture)
mv "$out"/src/*.deb "$out"/src/*.changes "$out"/src/*.buildinfo "$out"/src/*.dsc \
  "$out"/src/*.debian.tar.* "$orig" "$out/"
deb=$out/orvanta_${debian_version}_${arch}.deb
[ -f "$deb" ] || { echo "no $deb" >&2; exit 1; }

# The X11 platform's interface is Qt's private one: the package must ask for the very Qt
# release it was built against, as Qt's runtime names it.
abi=$(dpkg-query -W -f '${Provides}' libqt6core6 | grep -o 'qt6-base-abi (= [^)]*)')
dpkg-deb -f "$deb" Depends | grep -qF "$abi" ||
  { echo "$deb does not depend on $abi: $(dpkg-deb -f "$deb" Depends)" >&2; exit 1; }

# The source package and the binary ones together. Every error and warning fails, but for
# the one that a first upload always has: no bug of Debian's to close (an upload to the
# archive would close its ITP bug).
lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs \
  "$out/orvanta_${debian_version}_${arch}.changes"
echo "built $out/orvanta_${debian_version}.dsc and $deb"
