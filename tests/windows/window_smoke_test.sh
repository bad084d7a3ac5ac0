#!/usr/bin/env bash
# The window program under Wine on a display of its own: it opens with its theme drawn,
# connects to the demo instrument, reads bank A from it, saves the bank through Windows'
# own save dialog, and closing it ends it with its settings written; started again, the
# end of the session (logging off) ends it with its settings written too.
#   tests/windows/window_smoke_test.sh PATCHWELL-WINDOW.EXE LINUX-PATCHWELL
#   (WINEPREFIX: a prefix of this run's own; LINUX-PATCHWELL reads the saved bank back)
set -euo pipefail
program=$1 linux_patchwell=$2
export WINEDEBUG=-all
work=$(mktemp -d)
display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  [ -n "${patchwell:-}" ] && kill "$patchwell" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
# Wine's desktop process keeps the display it started with: the prefix's server (and with
# it that process) starts again on this one.
wineserver -k 2>/dev/null || true
settings=$(winepath -u "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')\\Patchwell\\settings.json")
rm -f "$settings"

fail() { echo "FAIL: $*" >&2; cat "$work/output.txt" >&2; exit 1; }

# Starts the window program on the demo instrument and waits for its window, within a
# minute and a half: llvmpipe under Wine draws the first frames slowly.
open_window() {
  wine "$program" --demo >"$work/output.txt" 2>&1 &
  patchwell=$!
  window=""
  for _ in $(seq 90); do
    window=$(xdotool search --name '^Patchwell \(beta\)$' 2>/dev/null | head -1) && [ -n "$window" ] && return
    sleep 1
  done
  fail "no window"
}
open_window
echo "ok: the window opened" >&2

# Drawn and themed: most of the screen the theme's background (21,18,14), and the
# connection light green (120,214,150) once the demo instrument answers.
share() { convert "$work/shot.png" -fuzz 4% -fill white -opaque "$1" -fill black +opaque white -format '%[fx:mean]' info:; }
themed=0 connected=0
for _ in $(seq 60); do
  import -window root -display "$display" "$work/shot.png"
  themed=$(share 'rgb(21,18,14)')
  connected=$(share 'rgb(120,214,150)')
  if awk -v t="$themed" -v c="$connected" 'BEGIN { exit !(t > 0.5 && c > 0.00002) }'; then break; fi
  sleep 1
done
awk -v t="$themed" 'BEGIN { exit !(t > 0.5) }' || fail "not themed: background share $themed"
echo "ok: themed (background share $themed)" >&2
awk -v c="$connected" 'BEGIN { exit !(c > 0.00002) }' || fail "not connected to the demo instrument"
echo "ok: connected to the demo instrument" >&2

# Bank A read from the demo instrument (Ctrl+Shift+G), then saved (Ctrl+Shift+S) through
# the save dialog, typed into as a user would. On a slow machine a chord can come before
# the window takes keys, so each is sent again until it has done its work: the read, when
# the bank saved lacks even its first Program (with nothing read, "Save bank" opens no
# dialog: it says there is nothing to save); the save, when it lacks the last one, as the
# read was still under way.
# With no window manager, a Wine window becomes the active one only when clicked, also
# after a dialog: so each chord follows a click on the status line, where it does nothing else.
# Its modifiers are held a while around the key, as a hand does: typed in one burst, a
# chord now and then reaches the window under Wine without them.
keys() { xdotool key --clearmodifiers "$@"; }
chord() {
  xdotool mousemove --window "$window" 700 905 click 1
  sleep 0.5
  xdotool keydown "${1%+*}"
  sleep 0.3
  xdotool key "${1##*+}"
  sleep 0.3
  xdotool keyup "${1%+*}"
}
named() { "$linux_patchwell" --print "$1" "$2" 2>/dev/null | head -1 | grep -q $'\t'"$3"'$'; }
saved_bank="" read_asked=""
for attempt in $(seq 8); do
  if [ -z "$read_asked" ]; then chord ctrl+shift+g; read_asked=yes; fi
  sleep 3
  dialog=""
  for _ in $(seq 3); do
    chord ctrl+shift+s
    for _ in $(seq 4); do
      dialog=$(xdotool search --name '^Save' 2>/dev/null | head -1) && [ -n "$dialog" ] && break 2
      sleep 1
    done
  done
  if [ -z "$dialog" ]; then read_asked=""; continue; fi
  target=$work/saved-$attempt.syx
  sleep 1
  # The dialog has the focus, its file name field the proposed name, which goes first.
  keys End shift+Home BackSpace
  xdotool type --delay 20 "$(winepath -w "$target")"
  keys Return
  for _ in $(seq 20); do [ -s "$target" ] && break; sleep 1; done
  [ -s "$target" ] || fail "the save dialog saved nothing at $target"
  if named "$target" A127 "Vintage Lead"; then saved_bank=$target; break; fi
  named "$target" A000 "Warm Pad" || read_asked=""
done
[ -n "$saved_bank" ] || fail "no save dialog, or the saved bank lacks the demo instrument's Programs"
echo "ok: bank A read and saved through the save dialog (saved-$attempt.syx)" >&2

# Closed as by its close button: it ends by itself, and the settings hold the window's place.
ends_with_settings() {
  for _ in $(seq 30); do kill -0 "$patchwell" 2>/dev/null || break; sleep 1; done
  kill -0 "$patchwell" 2>/dev/null && fail "still running after $1"
  status=0
  wait "$patchwell" || status=$?
  patchwell=""
  [ "$status" -eq 0 ] || fail "ended with status $status after $1"
  grep -q '"window"' "$settings" 2>/dev/null || fail "no settings written at $settings after $1"
  echo "ok: ended by $1 with status 0 and the settings written" >&2
}
for _ in $(seq 5); do
  chord alt+F4
  for _ in $(seq 6); do kill -0 "$patchwell" 2>/dev/null || break 2; sleep 1; done
done
ends_with_settings "closing the window"

# Logging off: Wine's end of session sends the window what Windows does, then ends the
# process as Windows would, so only the settings tell: written since the session began to end.
rm -f "$settings"
open_window
# Past the first frame, so that the end of the session reaches the frame loop: the start
# marker beside the settings is there from before the window opens until that frame.
for _ in $(seq 60); do [ -e "$(dirname "$settings")/starting" ] || break; sleep 1; done
[ -e "$(dirname "$settings")/starting" ] && fail "no first frame the second time"
touch "$work/session-ends"
wine wineboot --end-session >/dev/null 2>&1 || true
for _ in $(seq 30); do kill -0 "$patchwell" 2>/dev/null || break; sleep 1; done
kill -0 "$patchwell" 2>/dev/null && fail "still running after the end of the session"
wait "$patchwell" 2>/dev/null || true
patchwell=""
[ -n "$(find "$settings" -newer "$work/session-ends" 2>/dev/null)" ] && grep -q '"window"' "$settings" ||
  fail "no settings written at $settings when the session ended"
echo "ok: the end of the session ended it with the settings written" >&2
