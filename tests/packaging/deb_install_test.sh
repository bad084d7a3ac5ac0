#!/usr/bin/env bash
# The Debian package installed into this machine's system with dpkg: the command runs from
# /usr/bin, and the triggers of the desktop's packages register its file types, menu entry,
# icon and manual page. Removed and purged, it leaves none of its files and no trace in
# those caches.
#   tests/packaging/deb_install_test.sh DEB VERSION
# It changes the system, so it runs as root only, never over a Patchwell already there,
# and removes what it installed however it ends.
set -euo pipefail
deb=$1 version=$2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*" >&2; }
skip() { echo "SKIPPED: $*" >&2; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "installs the package into the system, so runs as root only"
status=$(dpkg-query -W -f='${Status}' patchwell 2>/dev/null || true)
[ -z "$status" ] || [[ "$status" == *" not-installed" ]] ||
  skip "a patchwell package is on this machine ($status); remove it first (dpkg --purge patchwell)"

# The package's files and folders, as paths in the system.
files=() folders=()
while read -r mode path; do
  path=${path#.}
  if [[ "$mode" == d* ]]; then folders+=("${path%/}"); else files+=("$path"); fi
done < <(dpkg-deb --contents "$deb" | awk '{print $1, $NF}')
for file in "${files[@]}"; do
  [ ! -e "$file" ] || skip "$file is there already, from no package: dpkg would overwrite it"
done
# Only the folders the package brings may go with it.
new_folders=()
for folder in "${folders[@]}"; do [ -e "$folder" ] || new_folders+=("$folder"); done

work=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" -eq 1 ] && dpkg-query -W patchwell >/dev/null 2>&1; then
    dpkg --purge patchwell >"$work/cleanup.log" 2>&1 || { echo "could not purge patchwell:" >&2; cat "$work/cleanup.log" >&2; }
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The desktop's own view, from the system's folders only: not the user's, where an install
# of their own may declare the same types.
desktop() {
  env XDG_DATA_HOME="$work/home-data" XDG_CONFIG_HOME="$work/home-config" XDG_DATA_DIRS=/usr/share "$@"
}
mkdir -p "$work/home-data" "$work/home-config"
printf '\xf0\x42\x30\x58\x4c\xf7' >"$work/Pads.syx"
cp "$work/Pads.syx" "$work/Factory.M50all"
content_type() { desktop gio info -a standard::content-type "$1" 2>/dev/null | sed -n 's/^ *standard::content-type: //p'; }

# Whether each cache names Patchwell, one line per check ending in a count; only the
# caches whose tools this machine has.
registered() {
  local mime=/usr/share/mime applications=/usr/share/applications/mimeinfo.cache
  if command -v update-mime-database >/dev/null; then
    echo "glob .syx: $(grep -c ':audio/x-sysex:\*\.syx$' "$mime/globs2" 2>/dev/null || true)"
    echo "glob .M50all: $(grep -c ':application/x-korg-m50all:\*\.m50all$' "$mime/globs2" 2>/dev/null || true)"
    echo "type application/x-korg-m50all: $(ls "$mime/application/x-korg-m50all.xml" 2>/dev/null | wc -l)"
    if command -v gio >/dev/null; then
      echo "a .syx file as audio/x-sysex: $(content_type "$work/Pads.syx" | grep -cx audio/x-sysex || true)"
      echo "a .M50all file as application/x-korg-m50all: $(content_type "$work/Factory.M50all" | grep -cx application/x-korg-m50all || true)"
    fi
  fi
  if command -v update-desktop-database >/dev/null; then
    echo "menu entry for .syx: $(grep -c '^audio/x-sysex=.*org\.patchwell\.Patchwell\.desktop' "$applications" 2>/dev/null || true)"
    echo "menu entry for .M50all: $(grep -c '^application/x-korg-m50all=.*org\.patchwell\.Patchwell\.desktop' "$applications" 2>/dev/null || true)"
  fi
  if command -v gtk-update-icon-cache >/dev/null && [ -f /usr/share/icons/hicolor/icon-theme.cache ]; then
    echo "icon in the icon cache: $(grep -ac 'org\.patchwell\.Patchwell' /usr/share/icons/hicolor/icon-theme.cache || true)"
  fi
  if command -v man >/dev/null; then
    echo "manual page: $(man -w patchwell 2>/dev/null | grep -cx /usr/share/man/man1/patchwell.1 || true)"
  fi
}
# Every check of `registered` finding Patchwell (1) or not (0).
expect_registered() {
  local want=$1 line got
  while read -r line; do
    got=0; [ "${line##* }" -ge 1 ] 2>/dev/null && got=1
    if [ "$want" = 1 ]; then
      [ "$got" = 1 ] && pass "${line%:*}: registered" || fail "${line%:*}: not registered"
    else
      [ "$got" = 0 ] && pass "${line%:*}: gone" || fail "${line%:*}: still registered"
    fi
  done < <(registered)
}
for program in update-mime-database update-desktop-database; do
  command -v "$program" >/dev/null || echo "note: no $program, so its cache goes unchecked (tools/deps --test installs it)" >&2
done

installed=1
if dpkg --install "$deb" >"$work/install.log" 2>&1; then pass "dpkg installed it"; else
  fail "dpkg --install:"; cat "$work/install.log" >&2; fi
[ "$(dpkg-query -W -f='${Status} ${Version}' patchwell 2>/dev/null)" = "install ok installed $version" ] &&
  pass "patchwell $version installed" || fail "status: $(dpkg-query -W -f='${Status} ${Version}' patchwell 2>&1)"
# The command on PATH hands --version to the full program in /usr/libexec, whose libraries
# the package's dependencies brought.
[ "$(env PATH=/usr/bin:/bin sh -c 'command -v patchwell')" = /usr/bin/patchwell ] && pass "patchwell is /usr/bin/patchwell" ||
  fail "patchwell on PATH: $(env PATH=/usr/bin:/bin sh -c 'command -v patchwell' || true)"
output=$(cd "$work" && /usr/bin/patchwell --version 2>&1) && [ "$output" = "Patchwell $version" ] &&
  pass "patchwell --version prints Patchwell $version" || fail "patchwell --version: $output"
expect_registered 1

if dpkg --remove patchwell >"$work/remove.log" 2>&1; then pass "dpkg removed it"; else
  fail "dpkg --remove:"; cat "$work/remove.log" >&2; fi
left=()
for file in "${files[@]}"; do [ ! -e "$file" ] || left+=("$file"); done
for folder in "${new_folders[@]}"; do [ ! -e "$folder" ] || left+=("$folder/"); done
[ ${#left[@]} -eq 0 ] && pass "none of its files or folders left" || fail "left after removal: ${left[*]}"
expect_registered 0
if dpkg --purge patchwell >"$work/purge.log" 2>&1; then pass "dpkg purged it"; else
  fail "dpkg --purge:"; cat "$work/purge.log" >&2; fi
status=$(dpkg-query -W -f='${Status}' patchwell 2>/dev/null || true)
[ -z "$status" ] || [[ "$status" == *" not-installed" ]] && pass "dpkg knows it no more" || fail "status after purge: $status"
[ -z "$(ls /var/lib/dpkg/info/patchwell.* 2>/dev/null)" ] && pass "dpkg keeps no file of it" ||
  fail "left in dpkg's database: $(ls /var/lib/dpkg/info/patchwell.*)"

[ "$failures" -eq 0 ] || { echo "$failures package checks failed" >&2; exit 1; }
