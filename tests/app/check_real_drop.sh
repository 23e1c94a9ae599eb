#!/usr/bin/env bash
# check_real_drop.sh TOLVEK_LZH DRAG_SOURCE - a real drag between two programs
# under Xvfb: a file dragged from a program that ends the moment the drag is
# over is dropped on the instant target, and its self-extracting .run appears.
# The paths must be read while the drag is over the window: at the drop the
# source is gone. Skips (77) without Xvfb or xdotool.
#
# Every step waits for what the next one needs, never for a fixed time: the
# window is on the screen and takes drops (XdndAware), the source's window is
# on the screen, the press started the drag, the target accepted it (and so
# read the paths), the drag ended. On a busy machine any of these may take
# seconds; the pointer's moves over the target repeat until it accepts. Each
# wait has a generous limit, reached only when something is broken.
set -uo pipefail
program=$1 source=$2
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xprop >/dev/null ||
  { echo "needs Xvfb, xdotool and xprop"; exit 77; }
work=$(mktemp -d)
pids=()
# A program that does not end on SIGTERM within 5 s gets SIGKILL: the test
# never waits for ever on what it started.
stop() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
cleanup() {
  for p in "${pids[@]}"; do stop "$p"; done
  rm -rf "$work"
}
trap cleanup EXIT

# until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds.
until_true() {
  local limit=$(($1 * 20)); shift
  for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.05; done
  return 1
}
said() { grep -qx "$2" "$1"; }
drop_aware() { xprop -id "$1" XdndAware 2>/dev/null | grep -q '= '; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
pids+=($!)
until_true 30 test -s "$work/display" || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$(cat "$work/display")
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME
export QT_FONT_DPI=96

failures=0
for try in 1 2 3; do
  mkdir -p "$work/d$try"
  echo "dropped while its source exits" >"$work/d$try/note.txt"
  said=$work/said$try
  "$program" >"$work/app$try" 2>&1 &
  app=$!; pids+=($app)
  "$source" "$work/d$try/note.txt" >"$said" 2>/dev/null &
  pids+=($!)
  window=$(timeout 60 xdotool search --sync --onlyvisible --name 'KUV_' | head -1)
  [ -n "$window" ] || { echo "FAIL: the window did not open"; exit 1; }
  until_true 60 drop_aware "$window" || { echo "FAIL: the window takes no drops"; exit 1; }
  until_true 60 said "$said" ready || { echo "FAIL: the drag source did not open"; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # The instant target: 60 x 100 at (32, 104) of the client area.
  x=$((X + 62)) y=$((Y + 154))
  xdotool mousemove 650 150 mousedown 1
  if until_true 30 said "$said" dragging; then
    xdotool mousemove 600 160 mousemove $((x + 5)) "$y"
    # Each move is a new position for the target to answer; the first ones
    # may come before the drag has taken the pointer.
    for _ in $(seq 600); do
      said "$said" accepted && break
      xdotool mousemove "$x" "$y"; sleep 0.05; xdotool mousemove $((x + 1)) "$y"
    done
  fi
  xdotool mouseup 1
  if ! said "$said" accepted; then
    echo "FAIL: try $try: the target did not accept the drag ($(tr '\n' ' ' <"$said"))"
    failures=$((failures + 1))
  elif ! until_true 60 test -e "$work/d$try/note.run"; then
    echo "FAIL: try $try: the drop did not run (source: $(tr '\n' ' ' <"$said");" \
      "folder: $(ls -A "$work/d$try" | tr '\n' ' '); program: $(tr '\n' ' ' <"$work/app$try"))"
    failures=$((failures + 1))
  fi
  stop "$app"
done
[ "$failures" -eq 0 ] && echo "real drop: 3 of 3 ran"
exit $((failures > 0))
