#!/usr/bin/env bash
# The window program under Wine on a display of its own: it opens with its theme drawn,
# connects to the demo instrument, and closing it ends it with its settings written.
#   tests/windows/window_smoke_test.sh PATCHWELL-WINDOW.EXE     (WINEPREFIX: a prefix of this run's own)
set -euo pipefail
program=$1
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

wine "$program" --demo >"$work/output.txt" 2>&1 &
patchwell=$!
fail() { echo "FAIL: $*" >&2; cat "$work/output.txt" >&2; exit 1; }

# Within a minute and a half: llvmpipe under Wine draws the first frames slowly.
window=""
for _ in $(seq 90); do
  window=$(xdotool search --name '^Patchwell \(beta\)$' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 1
done
[ -n "$window" ] || fail "no window"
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

# Closed as by its close button: it ends by itself, and the settings hold the window's place.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" --clearmodifiers alt+F4
for _ in $(seq 30); do kill -0 "$patchwell" 2>/dev/null || break; sleep 1; done
kill -0 "$patchwell" 2>/dev/null && fail "still running after the close"
status=0
wait "$patchwell" || status=$?
patchwell=""
[ "$status" -eq 0 ] || fail "ended with status $status"
grep -q '"window"' "$settings" 2>/dev/null || fail "no settings written at $settings"
echo "ok: closed with status 0 and the settings written" >&2
