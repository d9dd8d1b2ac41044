#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Installs the build into scratch prefixes as the README does, checks the menu entry's Exec
# for each, then runs the README's uninstall and checks that it removed exactly what the
# install laid out.
#   install_layout.sh <build dir> <source dir> <application id>
set -euo pipefail
build=$1
src=$2
id=$3
scratch=$(mktemp -d)
manifest=$build/install_manifest.txt
# The user's own manifest of a real install is kept.
[ -e "$manifest" ] && cp -p "$manifest" "$scratch/manifest.kept"
restore() {
  if [ -e "$scratch/manifest.kept" ]; then cp -p "$scratch/manifest.kept" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$scratch"
}
trap restore EXIT

fail() { echo "$*" >&2; exit 1; }

# The loader reads an empty or relative RPATH/RUNPATH entry from the current folder, so that a
# start from a folder holding a library of the same name would load that one.
no_relative_search_path() { # <executable>
  local paths entry
  paths=$(readelf -d "$1" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p')
  [ -n "$paths" ] || return 0
  [[ ":$paths:" != *::* ]] || fail "$1 searches the current folder for libraries: [$paths]"
  local IFS=:
  for entry in $paths; do
    case $entry in
      /* | '$ORIGIN'*) ;;
      *) fail "$1 searches a relative folder for libraries: [$paths]" ;;
    esac
  done
}

check_prefix() { # <prefix> <expected Exec line> [DESTDIR]
  local prefix=$1 want=$2 dest=${3:-}
  local root=$dest$prefix
  mkdir -p "$root/share/applications"
  touch "$root/share/applications/someone-else.desktop" # not ours: must survive
  DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >/dev/null
  local entry=$root/share/applications/$id.desktop
  [ -f "$entry" ] || fail "no desktop entry under $root"
  local got
  got=$(grep '^Exec=' "$entry")
  [ "$got" = "$want" ] || fail "prefix $prefix: $got, want $want"
  "$src/tests/install/validate_desktop_entry.sh" "$entry"
  [ -x "$root/bin/orvanta" ] || fail "no program under $root/bin"
  no_relative_search_path "$root/bin/orvanta"
  [ -f "$root/share/man/man1/orvanta.1" ] || fail "no manual page under $root"
  [ -f "$root/share/man/ja/man1/orvanta.1" ] || fail "no Japanese manual page under $root"
  [ -f "$root/share/orvanta/map1.jpg" ] || fail "no data folder under $root"
  [ -f "$root/share/doc/orvanta/LICENSE" ] || fail "no licence under $root/share/doc/orvanta"
  # The manifest names the installed paths, without DESTDIR.
  grep -qxF "$prefix/share/applications/$id.desktop" "$manifest" ||
    fail "the desktop entry is not in the install manifest"
  local twice
  twice=$(sort "$manifest" | uniq -d)
  [ -z "$twice" ] || fail "installed more than once: $twice"

  # The README's uninstall (under DESTDIR, as a package's staging folder would be cleared).
  sed "s|^|$dest|" "$manifest" | xargs -d '\n' rm -f --
  rmdir "$root/share/orvanta" "$root/share/doc/orvanta"
  local left
  left=$(find "$root" -type f ! -name someone-else.desktop)
  [ -z "$left" ] || fail "left after the uninstall: $left"
  [ -f "$root/share/applications/someone-else.desktop" ] || fail "the uninstall removed a file not its own"
}

# The build tree's programs, started from any folder, search no relative one.
no_relative_search_path "$build/bin/orvanta"

# A prefix outside the system's: the program by its absolute path.
check_prefix "$scratch/home/.local" "Exec=$scratch/home/.local/bin/orvanta"
# A path that needs quoting in the desktop entry, with the key-file escapes on top.
check_prefix "$scratch/my \$apps" "Exec=\"$scratch/my \\\\\$apps/bin/orvanta\""
# The system's prefixes are on every PATH: the program by name (as a package installs it).
check_prefix /usr "Exec=orvanta" "$scratch/package"
check_prefix /usr/local "Exec=orvanta" "$scratch/package"
echo "install and uninstall laid out and removed the same files"
