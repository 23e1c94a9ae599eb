#!/usr/bin/env bash
# check_file_manager.sh BUILD_DIR - the installed right-click menu entries in a
# real PCManFM under Xvfb, pressed with the pointer (file_manager_menu.py beside
# this says what must hold). Skips (77) without Xvfb, xdotool, PCManFM with its
# action module, or the accessibility bus's Python binding.
# KEEP=1 keeps the scratch folder (the program's and PCManFM's logs) for a look.
set -uo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool pcmanfm dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "needs $tool"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "needs python3-pyatspi"; exit 77; }
# PCManFM reads file-manager actions only through libfm's module (libfm-modules).
compgen -G '/usr/lib/*/libfm/modules/gtk-menu-actions.so' >/dev/null ||
  { echo "needs libfm-modules"; exit 77; }
locale -a | grep -qix 'ja_JP.utf-\?8' || { echo "FAIL: no ja_JP.UTF-8 locale (scripts/setup makes it)"; exit 1; }

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  if [ -n "${KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
mkdir -p "$work/files" "$work/src"
echo "compressed from the menu" >"$work/files/note.txt"
echo "made self-extracting from the menu" >"$work/files/quick.txt"
echo "packed before the test" >"$work/src/inside.txt"
(cd "$work/src" && "$prefix/bin/unlha" a -q "$work/files/data.lzh" inside.txt) ||
  { echo "FAIL: the archive for the test"; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }

# A person with no settings of their own, whose desktop has the install first.
export DISPLAY=:$(cat "$work/display") HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
export XDG_DATA_HOME=$work/home/.local/share XDG_CACHE_HOME=$work/home/.cache
export XDG_RUNTIME_DIR=$work/run PATH=$prefix/bin:$PATH XDG_DATA_DIRS=$prefix/share:/usr/share
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME/pcmanfm/default"
# The list view: its rows are named on the accessibility bus, the icon view's are not.
printf '[ui]\nview_mode=list\n' >"$XDG_CONFIG_HOME/pcmanfm/default/pcmanfm.conf"
# Both toolkits on the accessibility bus: GTK 2 through its modules, Qt always.
export GTK_MODULES=gail:atk-bridge QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_FONT_DPI=96
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME LANGUAGE

timeout 180 dbus-run-session -- /usr/bin/python3 "$here/file_manager_menu.py" "$prefix" "$work"
