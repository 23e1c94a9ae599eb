#!/usr/bin/env bash
# check_install.sh BUILD_DIR - what `cmake --install` leaves in a fresh prefix for
# a desktop: the menu entry (valid, opening LZH archives with the files as %F),
# the icon at every size the theme asks for, drawn at that size, the man page
# and the documents, and the desktop's file-type index naming the program for
# both LZH types. A staged install (DESTDIR) leaves the index to the package.
set -uo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; exit 1; }

entry=$prefix/share/applications/tolvek-lzh.desktop
if [ ! -f "$entry" ]; then
  fail "no desktop entry at $entry"
else
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
  grep -qx 'Exec=tolvek-lzh %F' "$entry" || fail "Exec does not pass the files (%F)"
  mime=$(sed -n 's/^MimeType=//p' "$entry")
  for type in application/x-lha application/x-lzh-compressed; do
    case ";$mime" in *";$type;"*) ;; *) fail "MimeType lacks $type: $mime" ;; esac
  done
fi

# Width and height from the PNG header (IHDR), big-endian at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
declare -A seen=()
for size in 16 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/tolvek-lzh.png
  if [ ! -f "$icon" ]; then fail "no ${size}x${size} icon"; continue; fi
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(png_size "$icon")"
  sum=$(md5sum <"$icon")
  [ -z "${seen[$sum]:-}" ] || fail "the ${size}x${size} icon is the same file as the ${seen[$sum]} one"
  seen[$sum]=${size}x${size}
done

for page in man1/tolvek-lzh man1/unlha ja/man1/tolvek-lzh ja/man1/unlha; do
  [ -s "$prefix/share/man/$page.1" ] || fail "no man page $page.1"
done
for doc in README.md command-language.md; do
  [ -s "$prefix/share/doc/tolvek-lzh/$doc" ] || fail "no document $doc"
done

# The desktop as a user with no settings of their own sees it: the prefix first.
export PATH=$prefix/bin:$PATH XDG_DATA_DIRS=$prefix/share:/usr/share
export XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config HOME=$work/home
for type in application/x-lha application/x-lzh-compressed; do
  gio mime "$type" >"$work/gio.txt" 2>&1
  grep -q $'^\ttolvek-lzh.desktop$' "$work/gio.txt" ||
    { cat "$work/gio.txt"; fail "gio mime $type does not name tolvek-lzh.desktop"; }
done

staged=$work/staged
DESTDIR=$staged cmake --install "$build" --prefix /usr/local >/dev/null 2>&1 || fail "staged install failed"
[ -f "$staged/usr/local/share/applications/tolvek-lzh.desktop" ] || fail "staged install lacks the entry"
[ ! -e "$staged/usr/local/share/applications/mimeinfo.cache" ] ||
  fail "a staged install wrote the file-type index the package should make"

[ "$failures" -eq 0 ] && echo "install: all checks passed"
exit $((failures > 0))
