#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Installs every Debian package that building, running and testing Orvanta needs.
# Packages already present are skipped, so a second run costs only a dpkg query.
set -euo pipefail

packages=(
  build-essential       # C++20 compiler and make
  cmake
  ninja-build
  qt6-base-dev          # Qt 6 Core, Gui, Widgets, Test and their CMake files
  qt6-base-dev-tools    # moc, rcc, uic
  qt6-base-private-dev  # the X11 platform's interface: a second start's launcher timestamp reaches the toolkit
  libqt6gui6            # platform plugins (xcb, offscreen) and the JPEG image plugin
  qt6-translations-l10n # Qt's own texts in Japanese (qtbase_ja: context menus, command line)
  libgl-dev             # Qt6Gui's CMake package asks for the OpenGL headers
  libglib2.0-dev        # GLib's key-file API, in which the settings file is kept
  pkg-config            # finds GLib for CMake
  libnova-dev           # the sun's place, for the night side shaded on the map
  libicu-dev            # ICU's Japanese names of the world's zones, for the custom cities' name search
  fonts-ipafont-gothic  # Japanese Gothic faces that stand in for the Windows Gothic font
  fonts-dejavu-core     # DejaVu Sans Bold: the map tool draws the hour labels from its file
  fontconfig
  libfontconfig-dev     # the font configuration is read on a thread of its own at start
  tzdata                # real zone rules, so the tests can run the computer clock through a DST change
  xvfb                  # headless X server, for looking at real windows
  xauth
  desktop-file-utils    # desktop-file-validate, run by the tests on the desktop entry
  appstream             # appstreamcli, run by the tests on the metainfo
  openbox               # a window manager that draws frames, for screenshots and placement
  xdotool               # drives the windows in scripts/screenshots.sh
  x11-utils             # xwininfo: where the window manager put a window's frame
  imagemagick           # import: the screenshots
  groff-base            # the tests read the manual page with every warning on
  man-db                # man: the tests show the manual pages as a user's man does
  clang                 # the fuzz build (libFuzzer targets under fuzz/)
  libclang-rt-14-dev    # clang's libFuzzer and sanitizer runtimes
  libxcb1-dev           # the window manager's close read from X11's events; the end of a startup notification; bench/figures.sh's map_watch
  libsm-dev             # the tests' own session manager (XSMP) ...
  libice-dev            # ... and the connection it listens on
  wmctrl                # the tests close the window through the window manager, as its title bar does
  weston                # a headless Wayland compositor for the tests
  qt6-wayland           # Qt's Wayland platform, for the tests under weston
  mutter                # GNOME's window manager: the test that a second start raises the first
  librsvg2-bin          # rsvg-convert: the icon's sizes drawn from its SVG at build time
  clang-format          # scripts/check-format.sh checks the C++ files against .clang-format
  ibus                  # the dialog tests type through a real input method (ibus-daemon)
  ibus-anthy            # ... in its kana mode, as Japanese users type
  fcitx5                # the same through fcitx5
  fcitx5-anthy
  fcitx5-frontend-qt6   # fcitx5's input context plugin for Qt 6
  dbus-daemon           # dbus-run-session: a private session bus for the input method and mutter tests
  dbus-bin              # dbus-send, dbus-update-activation-environment
  libglib2.0-bin        # gsettings: the input method's kana mode in the test's own home
  at-spi2-core          # the accessibility bus, through which a test chooses options
  python3-pyatspi       # ... and the client that sends the options' actions over it
  qt6ct                 # a platform theme with its own font: the windows must keep the design's
  qt6-gtk-platformtheme # GTK's platform theme (gtk3), the same test under GTK's font
  debhelper             # scripts/package.sh: the Debian package's build (dh, with CMake)
  dpkg-dev              # dpkg-buildpackage, dpkg-parsechangelog
  lintian               # scripts/package.sh checks the package against Debian's policy
  debootstrap           # scripts/check-package.sh installs the package in a fresh Debian 12
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
