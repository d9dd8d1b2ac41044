#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Installs the Debian package in a fresh Debian 12 (a debootstrap chroot under the build
# folder, removed afterwards) and checks it as a user meets it: apt pulls in only runtime
# packages, the desktop files pass Debian's validators, man shows both pages, the package's
# autopkgtest (debian/tests/first-start) passes, and remove and purge leave nothing of ours.
#   check-package.sh [<package.deb>]     (default: what scripts/package.sh built into
#                                         build/package/ or $PACKAGE_DIR)
# Needs root and Debian's archive: $MIRROR, or the mirror that this machine's apt sources name
# (scripts/apt-sources.sh reads both of apt's forms).
set -Eeuo pipefail
# A failure under set -e names the command and its line on the last line of output.
trap 's=("${PIPESTATUS[@]}"); echo "${0##*/}: line $LINENO: $BASH_COMMAND: exit ${s[*]}" >&2' ERR
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/apt-sources.sh
. "$top/scripts/apt-sources.sh"

if [ "$(id -u)" -ne 0 ]; then
  echo "check-package.sh needs root (debootstrap, chroot)" >&2
  exit 77
fi
# First, as the tools below come from it (dpkg-parsechangelog, debootstrap).
bash "$top/scripts/install-deps.sh"

arch=$(dpkg --print-architecture)
debian_version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
package_dir=${PACKAGE_DIR:-$top/build/package}
deb=$(realpath "${1:-$package_dir/orvanta_${debian_version}_${arch}.deb}")
work=${CHECK_DIR:-$package_dir/check}
root=$work/root
[ -f "$deb" ] || { echo "no package $deb (scripts/package.sh builds it)" >&2; exit 1; }

# This machine's Debian mirror, so that the chroot takes the way its apt takes: $MIRROR, or
# what the apt sources under $APT_DIR (default /etc/apt) name, in either of apt's forms.
apt_dir=${APT_DIR:-/etc/apt}
mirror=${MIRROR:-$(debian_archive_uri "$apt_dir" bookworm)}
mirror=${mirror:-http://deb.debian.org/debian}
mirror=${mirror%/}
# The security archive as the sources name it; else beside the archive, where Debian's
# mirrors keep it; else none (debootstrap's own sources have none either).
security=${SECURITY_MIRROR:-$(debian_archive_uri "$apt_dir" bookworm-security)}
if [ -z "$security" ] && [[ $mirror == */debian ]]; then security=${mirror%/debian}/debian-security; fi

step() { printf '== %s (%d s)\n' "$*" "$SECONDS"; }
fail() { echo "FAILED: $*" >&2; exit 1; }
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "$@"; }
apt_in_root() { in_root apt-get -y -q -o Acquire::Retries=3 -o Dpkg::Use-Pty=0 "$@"; }
mounted=()
cleanup() {
  local m
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  # Nothing of the chroot is kept: the next check starts from a fresh system again.
  [ -n "${KEEP_CHROOT:-}" ] || rm -rf --one-file-system "$work"
}
trap cleanup EXIT
rm -rf --one-file-system "$work"
mkdir -p "$work"

step "debootstrap bookworm from $mirror${security:+ (security: $security)}"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log" >&2; fail "debootstrap"; }
for m in proc dev/shm dev/pts; do
  mkdir -p "$root/$m"
  case $m in
    proc) mount -t proc proc "$root/proc" ;;
    dev/shm) mount -t tmpfs shm "$root/dev/shm" ;;
    dev/pts) mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts" ;;
  esac
  mounted+=("$root/$m")
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
# No services started in the chroot.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
{
  echo "deb $mirror bookworm main"
  echo "deb $mirror bookworm-updates main"
  [ -z "$security" ] || echo "deb $security bookworm-security main"
} >"$root/etc/apt/sources.list"
apt_in_root update >/dev/null

step "apt install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root dpkg-query -W -f '${Package}\n' | sort >"$work/before.txt"
apt_in_root install "/tmp/$(basename "$deb")" >"$work/install.log" 2>&1 ||
  { tail -30 "$work/install.log" >&2; fail "apt install"; }
in_root dpkg-query -W -f '${Package}\n' | sort >"$work/after.txt"
comm -13 "$work/before.txt" "$work/after.txt" >"$work/pulled.txt"
echo "$(wc -l <"$work/pulled.txt") packages installed: $(tr '\n' ' ' <"$work/pulled.txt")"
# Compilers, headers, build and test tools have no place in a user's install (Mesa's
# runtime libllvm, which draws without a GPU, is no compiler).
tools=$(grep -E -x -e '(gcc|g\+\+|cpp|clang|llvm|binutils|make|cmake|ninja-build|dpkg-dev)(-[0-9.]+)?' \
  -e '.*-dev|.*-dev-tools|lib.*-dev-bin|build-essential|debhelper|lintian' \
  -e 'xvfb|xauth|openbox|xdotool|x11-utils|imagemagick.*|appstream|desktop-file-utils|qt6-.*-dev.*' \
  "$work/pulled.txt" || true)
[ -z "$tools" ] || fail "apt install brought build or test tools: $tools"

step "the checking tools"
apt_in_root install --no-install-recommends desktop-file-utils appstream man-db locales \
  xvfb xdotool >"$work/tools.log" 2>&1 || { tail -30 "$work/tools.log" >&2; fail "tools"; }
echo 'ja_JP.UTF-8 UTF-8' >"$root/etc/locale.gen"
in_root locale-gen >/dev/null

step "the installed desktop entry and metainfo"
entry=/usr/share/applications/org.orvanta.Orvanta.desktop
out=$(in_root desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
# Offline: the homepage and the screenshots' addresses are not fetched.
in_root appstreamcli validate --pedantic --no-net /usr/share/metainfo/org.orvanta.Orvanta.metainfo.xml ||
  fail "appstreamcli validate"

step "man orvanta, in English and in Japanese"
page=$(in_root env MANWIDTH=80 man -P cat orvanta 2>&1) || fail "man orvanta: $page"
grep -q 'world clock with nine cities' <<<"$page" || fail "man orvanta shows: $(head -5 <<<"$page")"
page=$(in_root env LANG=ja_JP.UTF-8 MANWIDTH=80 man -P cat orvanta 2>&1) || fail "man under ja_JP: $page"
grep -q '世界地図と九つの都市の時刻を表示する時計' <<<"$page" ||
  fail "LANG=ja_JP.UTF-8 man orvanta shows: $(head -5 <<<"$page")"

# The package's own autopkgtest: --version, the first-run window from the menu entry's Exec
# line under Xvfb, and status 0 on SIGTERM.
step "debian/tests/first-start"
cp "$top/debian/tests/first-start" "$root/tmp/first-start"
mkdir -p "$root/tmp/autopkgtest"
in_root env AUTOPKGTEST_TMP=/tmp/autopkgtest sh /tmp/first-start || fail "debian/tests/first-start"

# Anything that names the program outside what the user made (the settings under /tmp/autopkgtest)
# and the logs: files, folders, and the caches that name it (desktop database, icon theme's
# cache, dpkg's records). The pages that man formatted for the reader above are man-db's
# cache of what was read, which its daily job clears after a week, not the package's.
ours() {
  find "$root" -xdev \( -path "$root/proc" -o -path "$root/tmp" -o -path "$root/var/log" \
    -o -path "$root/var/cache/apt" -o -path "$root/var/lib/apt/lists" \) -prune -o \
    -iname '*orvanta*' ! -path "$root/var/cache/man/cat1/orvanta.1.gz" \
    ! -path "$root/var/cache/man/ja/cat1/orvanta.1.gz" -print
  grep -rlsa -i orvanta "$root/usr/share/applications" "$root/usr/share/icons" \
    "$root/var/lib/dpkg" "$root/etc" || true
}
in_root dpkg -L orvanta >"$work/files.txt"
# The same look finds the installed package: it can see what a removal would leave.
grep -q "$root/usr/bin/orvanta$" <(ours) || fail "the look for what is left misses the installed program"
step "apt remove orvanta"
apt_in_root remove orvanta >"$work/remove.log" 2>&1 || { tail -20 "$work/remove.log" >&2; fail "apt remove"; }
left=$(ours)
[ -z "$left" ] || fail "left after apt remove: $left"
! in_root dpkg-query -W orvanta >/dev/null 2>&1 || fail "dpkg still knows orvanta after the remove"
# The package has no configuration files, so the remove left nothing for a purge; the purge
# of an installed package must leave nothing either.
step "apt install again, then apt purge orvanta"
apt_in_root install "/tmp/$(basename "$deb")" >"$work/install-again.log" 2>&1 ||
  { tail -20 "$work/install-again.log" >&2; fail "apt install again"; }
apt_in_root purge orvanta >"$work/purge.log" 2>&1 || { tail -20 "$work/purge.log" >&2; fail "apt purge"; }
left=$(ours)
[ -z "$left" ] || fail "left after apt purge: $left"
! in_root dpkg-query -W orvanta >/dev/null 2>&1 || fail "dpkg still knows orvanta after the purge"
echo "package checked in a fresh Debian 12: $(wc -l <"$work/files.txt") paths installed, none left, in $SECONDS s"
