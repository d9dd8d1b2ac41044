#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# The mirror that scripts/check-package.sh builds its fresh Debian from, read out of apt
# source layouts as Debian machines have them: each case is a folder standing in for
# /etc/apt, with the archive's and the security archive's URI that must come out of it.
set -Eeuo pipefail
# A failure under set -e names the command and its line on the last line of output.
trap 's=("${PIPESTATUS[@]}"); echo "${0##*/}: line $LINENO: $BASH_COMMAND: exit ${s[*]}" >&2' ERR
top=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=scripts/apt-sources.sh
. "$top/scripts/apt-sources.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

failed=0 cases=0
# layout NAME MAIN SECURITY, with the files on standard input as "== path" headers each
# followed by that file's lines.
layout() {
  local dir=$tmp/$1 path="" line got_main got_security
  mkdir -p "$dir/sources.list.d"
  while IFS= read -r line; do
    if [[ $line == "== "* ]]; then
      path=$dir/${line#== }
      : >"$path"
    else
      printf '%s\n' "$line" >>"$path"
    fi
  done
  got_main=$(debian_archive_uri "$dir" bookworm)
  got_security=$(debian_archive_uri "$dir" bookworm-security)
  cases=$((cases + 1))
  if [ "$got_main" != "$2" ] || [ "$got_security" != "$3" ]; then
    echo "FAIL $1: got '$got_main' '$got_security', want '$2' '$3'"
    failed=$((failed + 1))
  fi
}

layout classic http://deb.debian.org/debian http://deb.debian.org/debian-security <<'L'
== sources.list
deb http://deb.debian.org/debian bookworm main
deb http://deb.debian.org/debian-security bookworm-security main
deb http://deb.debian.org/debian bookworm-updates main
L

# What debootstrap leaves: one line, no security entry.
layout debootstrap http://deb.debian.org/debian "" <<'L'
== sources.list
deb http://deb.debian.org/debian bookworm main
L

# As Debian 12's installer writes it, with a non-default mirror, deb-src and comments.
layout installer http://ftp.jp.debian.org/debian http://security.debian.org/debian-security <<'L'
== sources.list
#

# deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_ - Official amd64 DVD Binary-1]/ bookworm contrib main

deb http://ftp.jp.debian.org/debian/ bookworm main non-free-firmware
deb-src http://ftp.jp.debian.org/debian/ bookworm main non-free-firmware

deb http://security.debian.org/debian-security bookworm-security main non-free-firmware
deb-src http://security.debian.org/debian-security bookworm-security main non-free-firmware
L

layout deb822 http://deb.debian.org/debian http://deb.debian.org/debian-security <<'L'
== sources.list.d/debian.sources
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
L

# Both forms: apt reads sources.list first.
layout both http://ftp.de.debian.org/debian http://deb.debian.org/debian-security <<'L'
== sources.list
# deb http://deb.debian.org/debian bookworm main
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://ftp.de.debian.org/debian bookworm main contrib
== sources.list.d/debian.sources
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
L

# Other repositories before and beside Debian's, one of them naming the same suite and main,
# entries switched off, a source-only stanza, a key block in Signed-By, a mirror through a
# cache, a stanza that lists two URIs.
layout extras http://apt-cache.example:3142/deb.debian.org/debian http://mirror.example.net/debian-security <<'L'
== sources.list
deb [signed-by=/usr/share/keyrings/example.gpg] https://repo.example.com/apt bookworm main
deb https://download.example.com/linux/debian bookworm stable
== sources.list.d/00-off.sources
Types: deb
URIs: http://disabled.example.org/debian
Suites: bookworm bookworm-security
Components: main
Enabled: no
== sources.list.d/10-src.sources
Types: deb-src
URIs: http://src.example.org/debian
Suites: bookworm bookworm-security
Components: main
== sources.list.d/20-node.sources
Types: deb
URIs: https://deb.example.com/node_20.x
Suites: nodistro
Components: main
Architectures: amd64
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 URIs: http://inside-the-key.example/debian
 Suites: bookworm
 -----END PGP PUBLIC KEY BLOCK-----
== sources.list.d/debian.sources
# The archive through a local cache.
Types: deb deb-src
URIs: http://apt-cache.example:3142/deb.debian.org/debian/
Suites: bookworm bookworm-updates
Components: main non-free-firmware
enabled: yes

Types: deb
URIs: http://mirror.example.net/debian-security http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
== sources.list.d/google.list.disabled
deb http://disabled.example.org/debian bookworm main
L

# Another release only, contrib only: nothing to take.
layout other-suite "" "" <<'L'
== sources.list
deb http://deb.debian.org/debian bullseye main
deb http://deb.debian.org/debian bookworm contrib
L

layout empty "" "" <<'L'
L

# No sources.list.d at all.
mkdir -p "$tmp/nothing"
cases=$((cases + 1))
got=$(debian_archive_uri "$tmp/nothing" bookworm)
[ -z "$got" ] || { echo "FAIL nothing: got '$got'"; failed=$((failed + 1)); }

echo "$((cases - failed)) passed, $failed failed"
exit $((failed > 0))
