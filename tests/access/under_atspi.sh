#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Choosing cities through AT-SPI, as voice control and screen readers do: "設定" pressed,
# then options of the city dialog chosen by their "Toggle" and "Press" actions. Each must be
# stored and shown on the main window as a click would.
#   under_atspi.sh <orvanta binary>
# Runs itself under xvfb-run and a session bus of its own, which starts the accessibility bus.
set -euo pipefail
bin=$1
ORVANTA_TITLE="Orvanta Ver $("$bin" --version | cut -d' ' -f2)" # the main window's caption
export ORVANTA_TITLE
if [ -z "${UNDER_ATSPI_INNER:-}" ]; then
  export UNDER_ATSPI_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$0" "$@"
fi

home=$(mktemp -d)
app=
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
  rm -rf "$home"
}
trap cleanup EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_CONFIG_HOME/orva" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR 2>/dev/null
unset QT_QPA_PLATFORM
# Without a desktop that asks for it, Qt serves AT-SPI only when told to.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

ini=$XDG_CONFIG_HOME/orva/orva.ini
printf '[time]\noption47=true\noption48=true\npop1=2\npop2=2\npop3=2\ntext19=9\ntext20=東京\n' >"$ini"
for k in 1 2 3 4 5 6 7 8 9; do printf 'tiiki%s=1\n' "$k" >>"$ini"; done

"$bin" &
app=$!
# Debian's own Python, which has the AT-SPI bindings (python3-pyatspi).
/usr/bin/python3 - <<'PY'
import os, sys, time
import pyatspi

def wait_for(what, find):
    for _ in range(300):
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
    sys.exit('not found: ' + what)

def program():
    for a in pyatspi.Registry.getDesktop(0):
        if a is not None and (a.name or '').lower() == 'orvanta':
            return a

def named(root, name, role):
    return pyatspi.findDescendant(root, lambda a: a.name == name and a.getRole() == role)

def act(node, action):
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if action not in names:
        sys.exit('%s offers %s, not %s' % (node.name, names, action))
    actions.doAction(names.index(action))

def text_of(node):
    return node.queryText().getText(0, -1)

orvanta = wait_for('the program', program)
main = wait_for('the main window', lambda: named(orvanta, os.environ['ORVANTA_TITLE'], pyatspi.ROLE_FRAME))
act(named(main, '設定', pyatspi.ROLE_PUSH_BUTTON), 'Press')
dialog = wait_for('the dialog', lambda: named(orvanta, '都市の選択', pyatspi.ROLE_DIALOG))
act(named(dialog, '1のカサブランカ', pyatspi.ROLE_RADIO_BUTTON), 'Toggle')
act(named(dialog, '2のカイロ', pyatspi.ROLE_RADIO_BUTTON), 'Press')
act(named(dialog, 'POPUP2の表示しない', pyatspi.ROLE_RADIO_BUTTON), 'Toggle')
failed = False
for box, city in [('1の都市名', 'カサブランカ'), ('2の都市名', 'カイロ')]:
    shown = wait_for(box, lambda: named(main, box, pyatspi.ROLE_TEXT))
    for _ in range(50):
        if text_of(shown) == city:
            break
        time.sleep(0.1)
    if text_of(shown) != city:
        print('%s shows %r, chosen %s' % (box, text_of(shown), city), file=sys.stderr)
        failed = True
sys.exit(1 if failed else 0)
PY

failed=0
for pair in tiiki1=3 tiiki2=4 pop2=1; do
  grep -qx "$pair" "$ini" || { echo "not stored: $pair" >&2; failed=1; }
done
[ $failed -eq 0 ] || { cat "$ini" >&2; exit 1; }
echo "options chosen through AT-SPI were stored and shown"
