#!/usr/bin/env bash
# The Windows packages: the zip holds the programs; the installer, run silently under Wine,
# puts Patchwell in Program Files with its Start menu entry and file types, and its
# uninstaller removes them and leaves the user's collection, backups and settings.
#   tests/windows/packages_test.sh ZIP INSTALLER     (WINEPREFIX: a prefix of this run's own)
set -euo pipefail
zip_file=$1 installer=$2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*" >&2; }

# The zip: one folder named like the zip, with both programs and the read-me.
top=$(basename "$zip_file" .zip)
listing=$(unzip -Z1 "$zip_file" | sort)
expected=$(printf '%s\n' "$top/" "$top/README.txt" "$top/patchwell-window.exe" "$top/patchwell.exe" | sort)
if [ "$listing" = "$expected" ]; then pass "the zip holds the programs and the read-me"; else
  fail "the zip holds: $listing"; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip_file" -d "$work"
for exe in patchwell.exe patchwell-window.exe; do
  # A 64-bit Windows program that needs no DLL beyond Windows' own.
  if file "$work/$top/$exe" | grep -q 'PE32+ executable.*x86-64'; then pass "$exe is a 64-bit Windows program"; else
    fail "$exe: $(file -b "$work/$top/$exe")"; fi
  dlls=$(x86_64-w64-mingw32-objdump -p "$work/$top/$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u |
         grep -vxE 'kernel32.dll|user32.dll|gdi32.dll|shell32.dll|ole32.dll|oleaut32.dll|advapi32.dll|msvcrt.dll|winmm.dll|opengl32.dll|comdlg32.dll|ws2_32.dll|api-ms-win-.*' || true)
  if [ -z "$dlls" ]; then pass "$exe needs only Windows' own DLLs"; else fail "$exe needs $dlls"; fi
done
subsystem() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^Subsystem\s*//p'; }
[[ "$(subsystem "$work/$top/patchwell.exe")" == *"(Windows CUI)"* ]] && pass "patchwell.exe is a console program" ||
  fail "patchwell.exe subsystem $(subsystem "$work/$top/patchwell.exe")"
[[ "$(subsystem "$work/$top/patchwell-window.exe")" == *"(Windows GUI)"* ]] && pass "patchwell-window.exe is a window program" ||
  fail "patchwell-window.exe subsystem $(subsystem "$work/$top/patchwell-window.exe")"

# Installed silently, then uninstalled, with the user's things in place before.
export WINEDEBUG=-all
local_data=$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
roaming=$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
unix_of() { winepath -u "$1" 2>/dev/null; }
data=$(unix_of "$local_data\\Patchwell") settings=$(unix_of "$roaming\\Patchwell")
mkdir -p "$data/backups" "$settings"
echo kept >"$data/collection.db"
echo kept >"$data/backups/2026-12-16 140311 before writing A000.syx"
echo '{}' >"$settings/settings.json"

wine "$installer" /S
wineserver -w
program_files=$(unix_of 'C:\Program Files\Patchwell')
for f in patchwell.exe patchwell-window.exe README.txt "Uninstall Patchwell.exe"; do
  [ -f "$program_files/$f" ] && pass "installed $f" || fail "not installed: $f"
done
start_menu=$(unix_of "$(wine cmd /c echo %ProgramData% 2>/dev/null | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs")
[ -f "$start_menu/Patchwell.lnk" ] && pass "a Start menu entry" || fail "no Start menu entry in $start_menu"
opens_with() { wine reg query "HKLM\\Software\\Classes\\$1\\shell\\open\\command" /ve 2>/dev/null | tr -d '\r' | grep -F 'patchwell-window.exe' | grep -qF '"%1"'; }
for type in .syx .M50all; do
  class=$(wine reg query "HKLM\\Software\\Classes\\$type" /ve 2>/dev/null | tr -d '\r' | awk '/REG_SZ/ {print $NF}')
  if [ -n "$class" ] && opens_with "$class"; then pass "$type files open in Patchwell"; else fail "$type is not Patchwell's ($class)"; fi
done
wine "$program_files/Uninstall Patchwell.exe" /S
wineserver -w
[ ! -e "$program_files" ] && pass "the uninstaller removed the program folder" || fail "left: $(ls -A "$program_files")"
[ ! -e "$start_menu/Patchwell.lnk" ] && pass "the uninstaller removed the Start menu entry" || fail "the Start menu entry is left"
for type in .syx .M50all; do
  wine reg query "HKLM\\Software\\Classes\\$type" >/dev/null 2>&1 && fail "$type is still registered" || pass "$type is no longer registered"
done
[ "$(cat "$data/collection.db")" = kept ] && [ -f "$data/backups/2026-12-16 140311 before writing A000.syx" ] &&
  [ -f "$settings/settings.json" ] && pass "the collection, backups and settings stay" ||
  fail "the user's things went: $(ls -RA "$data" "$settings" 2>&1)"

[ "$failures" -eq 0 ] || { echo "$failures package checks failed" >&2; exit 1; }
