#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Installs every Debian package that building, running and testing Orvanta needs.
# Packages already present are skipped, so a second run costs only a dpkg query. The list is
# in groups by what each is for; the README names the groups.
set -Eeuo pipefail
# A failure under set -e names the command and its line on the last line of output.
trap 's=("${PIPESTATUS[@]}"); echo "${0##*/}: line $LINENO: $BASH_COMMAND: exit ${s[*]}" >&2' ERR

packages=(
  # Building: the compiler, CMake, Qt and the libraries the program links, and what draws the
  # maps and icons at build time.
  build-essential       # C++20 compiler and make
  cmake
  ninja-build
  qt6-base-dev          # Qt 6 Core, Gui, Widgets, Test and their CMake files
  qt6-base-dev-tools    # moc, rcc, uic
  qt6-base-private-dev  # the X11 platform's interface: a second start's launcher timestamp reaches the toolkit
  libqt6gui6            # platform plugins (xcb, offscreen) and the JPEG image plugin
  libgl-dev             # Qt6Gui's CMake package asks for the OpenGL headers
  libglib2.0-dev        # GLib's key-file API, in which the settings file is kept
  pkg-config            # finds GLib for CMake
  libnova-dev           # the sun's place, for the night side shaded on the map
  libicu-dev            # ICU's Japanese names of the world's zones, for the custom cities' name search
  libfontconfig-dev     # the font configuration is read on a thread of its own at start
  libxcb1-dev           # the window manager's close read from X11's events; the end of a startup notification; bench/figures.sh's map_watch
  librsvg2-bin          # rsvg-convert: the icon's sizes drawn from its SVG at build time
  fonts-dejavu-core     # DejaVu Sans Bold: the map tool draws the hour labels from its file

  # Running: fonts, texts and zone rules the program uses as a user's machine has them.
  fonts-ipafont-gothic  # Japanese Gothic faces that stand in for the Windows Gothic font
  fontconfig
  qt6-translations-l10n # Qt's own texts in Japanese (qtbase_ja: context menus, command line)
  tzdata                # real zone rules, so the tests can run the computer clock through a DST change

  # Testing on real desktops: X and Wayland servers, window managers, buses, validators.
  xvfb                  # headless X server, for looking at real windows
  xauth
  desktop-file-utils    # desktop-file-validate, run by the tests on the desktop entry
  appstream             # appstreamcli, run by the tests on the metainfo
  groff-base            # the tests read the manual page with every warning on
  man-db                # man: the tests show the manual pages as a user's man does
  openbox               # a window manager that draws frames, for screenshots and placement
  xdotool               # drives the windows in scripts/screenshots.sh
  x11-utils             # xwininfo: where the window manager put a window's frame
  imagemagick           # import: the screenshots
  wmctrl                # the tests close the window through the window manager, as its title bar does
  libsm-dev             # the tests' own session manager (XSMP) ...
  libice-dev            # ... and the connection it listens on
  weston                # a headless Wayland compositor for the tests
  qt6-wayland           # Qt's Wayland platform, for the tests under weston
  mutter                # GNOME's window manager: the test that a second start raises the first
  dbus-daemon           # dbus-run-session: a private session bus for the input method and mutter tests
  dbus-bin              # dbus-send, dbus-update-activation-environment
  libglib2.0-bin        # gsettings: the input method's kana mode in the test's own home
  at-spi2-core          # the accessibility bus, through which a test chooses options
  python3-pyatspi       # ... and the client that sends the options' actions over it
  qt6ct                 # a platform theme with its own font: the windows must keep the design's
  qt6-gtk-platformtheme # GTK's platform theme (gtk3), the same test under GTK's font

  # Input methods: the dialog tests type in kana through real ones.
  ibus                  # ibus-daemon
  ibus-anthy            # ... in its kana mode, as Japanese users type
  fcitx5                # the same through fcitx5
  fcitx5-anthy
  fcitx5-frontend-qt6   # fcitx5's input context plugin for Qt 6

  # Code checks: the fuzz build and the format check.
  clang                 # the fuzz build (libFuzzer targets under fuzz/)
  libclang-rt-14-dev    # clang's libFuzzer and sanitizer runtimes
  clang-format          # scripts/check-format.sh checks the C++ files against .clang-format

  # Packaging: the Debian package's build and its checks.
  git                   # scripts/package.sh takes the tracked files for the source package
  debhelper             # the Debian package's build (dh, with CMake)
  dpkg-dev              # dpkg-buildpackage, dpkg-parsechangelog
  lintian               # scripts/package.sh checks the packages against Debian's policy
  debootstrap           # scripts/check-package.sh installs the package in a fresh Debian 12
)

# --list: the names alone, for the test that holds debian/control to this list.
if [ "${1:-}" = --list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "install-deps.sh: not root and no sudo: run it as root" >&2; exit 1; }
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -qq
  # Through env: sudo would drop the variable from the environment it passes on.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
