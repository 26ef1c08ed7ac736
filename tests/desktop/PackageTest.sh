#!/usr/bin/env bash
# The Debian package as a packager and a software centre see it: CPack makes it from the build
# folder's install rules, then its file list, its control fields, the desktop entry, the
# AppStream metadata and lintian's verdict are checked.
#   PackageTest.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for tool in cpack dpkg-deb desktop-file-validate appstreamcli lintian; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; exit 1; }
deb=$(find "$work/out" -maxdepth 1 -name 'vellumark_*.deb' -print -quit)
[ -n "$deb" ] || { fail "no package made"; exit 1; }

id=org.vellumark.Vellumark
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
expected=(
  ./usr/bin/vellumark ./usr/bin/bookctl
  ./usr/share/applications/$id.desktop
  ./usr/share/metainfo/$id.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/$id.svg
  ./usr/share/man/man1/bookctl.1.gz ./usr/share/man/man1/vellumark.1.gz
  ./usr/share/doc/vellumark/copyright ./usr/share/doc/vellumark/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=(./usr/share/icons/hicolor/${size}x${size}/apps/$id.png)
done
for path in "${expected[@]}"; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
# "book" is the wizard's and the build folder's name; a system-wide "book" would clash.
grep -qxF ./usr/bin/book <<<"$contents" && fail "the package installs /usr/bin/book"

depends=$(dpkg-deb --field "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends lacks the Qt widgets library: $depends"
grep -q 'libc6' <<<"$depends" || fail "Depends lacks libc6: $depends"
[ -n "$(dpkg-deb --field "$deb" Description)" ] || fail "no Description"
# Nothing in the maintainer scripts may touch the users' data on removal.
dpkg-deb --control "$deb" "$work/control"
for script in prerm postrm; do
  [ ! -e "$work/control/$script" ] || ! grep -q 'vellumark' "$work/control/$script" ||
    fail "$script names the program's data"
done

dpkg-deb --extract "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
entry="$work/root/usr/share/applications/$id.desktop"
for line in "Icon=$id" "Categories=Office;ContactManagement;" "Exec=vellumark"; do
  grep -qxF "$line" "$entry" || fail "the desktop entry lacks $line"
done
for key in 'Keywords=' 'Name\[uk\]=' 'Name\[ru\]=' 'Comment\[uk\]=' 'Comment\[ru\]='; do
  grep -q "^$key" "$entry" || fail "the desktop entry lacks $key"
done
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "appstreamcli validate"
file "$work/root/usr/share/icons/hicolor/48x48/apps/$id.png" | grep -q '48 x 48' ||
  fail "the 48 px icon is not 48 x 48"

# lintian prints errors as "E: ..."; warnings are allowed.
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
grep -q '^E: ' "$work/lintian.log" && fail "lintian reports errors"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package checks passed"
