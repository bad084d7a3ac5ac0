#!/usr/bin/env bash
# The Debian package as built: its name, control fields and the files it holds, owned by
# root, under /usr, and no cache beside them.
#   tests/packaging/deb_contents_test.sh DEB VERSION ARCHITECTURE
set -euo pipefail
deb=$1 version=$2 arch=$3
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*" >&2; }
field() { dpkg-deb --field "$deb" "$1"; }

[ "$(basename "$deb")" = "patchwell_${version}_${arch}.deb" ] && pass "named patchwell_${version}_${arch}.deb" ||
  fail "named $(basename "$deb")"
[ "$(field Package)" = patchwell ] && pass "package patchwell" || fail "package $(field Package)"
[ "$(field Version)" = "$version" ] && pass "version $version" || fail "version $(field Version)"
[ "$(field Architecture)" = "$arch" ] && pass "architecture $arch" || fail "architecture $(field Architecture)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] && pass "a maintainer with an address" ||
  fail "maintainer '$(field Maintainer)'"
description=$(field Description)
[[ "$(head -n1 <<<"$description")" == *"Korg M50"* ]] && [ "$(wc -l <<<"$description")" -gt 1 ] &&
  pass "a summary and a long description" || fail "description '$description'"

# The libraries' packages come from what the executables link, so each library the full
# program loads is there (Debian names its packages after the library's soname).
depends=$(field Depends)
for library in libc6 libglfw3 librtmidi libsqlite3 libjack; do
  [[ "$depends" == *"$library"* ]] && pass "depends on $library" || fail "no $library in: $depends"
done

# Exactly the install rules' files, each owned by root; folders aside.
files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $1, $2, $NF}' | sort)
expected=$(sort <<EXPECTED
-rwxr-xr-x root/root ./usr/bin/patchwell
-rwxr-xr-x root/root ./usr/libexec/patchwell/patchwell-full
-rw-r--r-- root/root ./usr/share/applications/org.patchwell.Patchwell.desktop
-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/org.patchwell.Patchwell.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/org.patchwell.Patchwell.svg
-rw-r--r-- root/root ./usr/share/man/man1/patchwell.1
-rw-r--r-- root/root ./usr/share/metainfo/org.patchwell.Patchwell.metainfo.xml
-rw-r--r-- root/root ./usr/share/mime/packages/org.patchwell.Patchwell.xml
EXPECTED
)
if [ "$files" = "$expected" ]; then pass "holds the programs and the desktop files, nothing else"; else
  fail "files differ from the install rules':"; diff <(echo "$expected") <(echo "$files") >&2 || true; fi
dpkg-deb --contents "$deb" | awk '{print $2}' | grep -vqx root/root && fail "a file not owned by root" ||
  pass "every entry owned by root"

# The programs stripped: debugging information would double the download.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb --extract "$deb" "$work"
for program in usr/bin/patchwell usr/libexec/patchwell/patchwell-full; do
  sections=$(readelf -S -W "$work/$program" | grep -oE '\.(symtab|debug_[a-z]+)' | sort -u | tr '\n' ' ' || true)
  [ -z "$sections" ] && pass "$program stripped" || fail "$program has $sections"
done

[ "$failures" -eq 0 ] || { echo "$failures package checks failed" >&2; exit 1; }
