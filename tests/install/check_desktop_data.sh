#!/usr/bin/env bash
# check_desktop_data.sh BUILD_DIR HERE - what an install gives the desktop
# beyond the menu entry: the AppStream data software centres read (valid, and
# naming a launchable desktop entry that is there), the file managers' menu
# entries (check_menu_entries.py), and man pages that man renders without a
# warning in the C, C.UTF-8 and ja_JP.UTF-8 locales, each in its language.
set -uo pipefail
build=$1 here=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/usr
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }

# validate-tree reads share/metainfo and the desktop entries it launches.
appstreamcli validate-tree --no-net "$work" >"$work/appstream.txt" 2>&1 ||
  { cat "$work/appstream.txt"; fail "appstreamcli validate-tree"; }
grep -q '<summary xml:lang="ja">' "$prefix"/share/metainfo/*.metainfo.xml ||
  fail "the metainfo has no Japanese summary"

/usr/bin/python3 "$here/check_menu_entries.py" "$prefix" || failures=$((failures + 1))

locale -a | grep -qix 'ja_JP.utf-\?8' || fail "no ja_JP.UTF-8 locale (scripts/setup makes it)"
# man as a reader runs it: the page found by name in the installed tree, in the
# locale's language, rendered for the locale's character set (ASCII under C).
export MANPATH=$prefix/share/man MANWIDTH=80 MANPAGER=cat MANROFFOPT=
for loc in C C.UTF-8 ja_JP.UTF-8; do
  for page in tolvek-lzh unlha; do
    out=$work/$loc-$page
    LANG=$loc LC_ALL=$loc man --warnings "$page" >"$out.txt" 2>"$out.err"
    [ -s "$out.err" ] && fail "man $page under $loc: $(head -3 "$out.err")"
    case $loc in
      ja_JP*) want='名前' ;;
      *) want='NAME' ;;
    esac
    grep -q "^$want" "$out.txt" || fail "man $page under $loc is not the page in its language"
  done
  # The window's Japanese words: shown on a UTF-8 terminal, in romaji on ASCII.
  case $loc in
    C) tr -s ' \n' '  ' <"$work/$loc-tolvek-lzh.txt" | grep -q 'KUV_kousoku reitou kaitou' ||
         fail "man tolvek-lzh under C lost the window's title" ;;
    C.UTF-8) tr -s ' \n' '  ' <"$work/$loc-tolvek-lzh.txt" | grep -q 'KUV_高速冷凍解凍' ||
         fail "man tolvek-lzh under C.UTF-8 lost the window's title" ;;
  esac
done

[ "$failures" -eq 0 ] && echo "desktop data: all checks passed"
exit $((failures > 0))
