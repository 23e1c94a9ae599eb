#!/usr/bin/env bash
# install_check.sh CMAKE BUILD_DIR CC caller.c - see CMakeLists.txt beside it.
set -euo pipefail
cmake=$1 build=$2 cc=$3 caller=$4
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
for f in include/tolvek-lzh/unlha.h lib/pkgconfig/unlha32.pc lib/tolvek-lzh/libunlha32.so \
         lib/tolvek-lzh/libunlha32.so.1; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
soname=$(readelf -d "$prefix/lib/tolvek-lzh/libunlha32.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libunlha32.so.1 ] || fail "soname is '$soname', not libunlha32.so.1"

export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
# shellcheck disable=SC2046  # pkg-config prints several flags on purpose
"$cc" -std=c11 -Wall -Werror -o "$prefix/caller" "$caller" $(pkg-config --cflags --libs unlha32)
readelf -d "$prefix/caller" | grep -q 'NEEDED.*\[libunlha32\.so\.1\]' ||
  fail "the program does not record libunlha32.so.1"

printf 'hello\n' > "$prefix/hello.txt"
report=$("$prefix/caller" "$prefix/x.lzh" "$prefix/hello.txt") || fail "the program failed"
case $report in *hello.txt*) ;; *) fail "the listing does not name hello.txt: $report" ;; esac

# The installed tool finds the installed library beside it.
"$prefix/bin/unlha" t "$prefix/x.lzh" >/dev/null || fail "the installed unlha cannot test x.lzh"
echo "installed to a temporary prefix; a C program built with pkg-config runs"
