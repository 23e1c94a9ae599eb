#!/usr/bin/env bash
# check_real_drop.sh TOLVEK_LZH DRAG_SOURCE - a real drag between two programs
# under Xvfb: a file dragged from a program that ends the moment the drag is
# over is dropped on the instant target, and its self-extracting .run appears.
# The paths must be read while the drag is over the window: at the drop the
# source is gone. Skips (77) without Xvfb or xdotool.
set -uo pipefail
program=$1 source=$2
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "needs Xvfb and xdotool"; exit 77; }
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$(cat "$work/display")
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME
export QT_FONT_DPI=96

failures=0
for try in 1 2 3; do
  mkdir -p "$work/d$try"
  echo "dropped while its source exits" >"$work/d$try/note.txt"
  "$program" >/dev/null 2>&1 &
  app=$!; pids+=($app)
  "$source" "$work/d$try/note.txt" >"$work/s$try" 2>/dev/null &
  pids+=($!)
  window=$(timeout 10 xdotool search --sync --name 'KUV_' | head -1)
  timeout 10 xdotool search --sync --name 'drag-source' >/dev/null
  [ -n "$window" ] || { echo "FAIL: the window did not open"; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # The instant target: 60 x 100 at (32, 104) of the client area.
  x=$((X + 62)) y=$((Y + 154))
  # The button stays down until the source has taken the press: the first
  # program on a new display may take seconds to start.
  xdotool mousemove 650 150 mousedown 1
  for _ in $(seq 100); do grep -q dragging "$work/s$try" && break; sleep 0.1; done
  xdotool sleep 0.2 mousemove 600 160 sleep 0.2 \
    mousemove $((x + 5)) "$y" sleep 0.3 mousemove "$x" "$y" sleep 0.3 mouseup 1
  for _ in $(seq 50); do [ -e "$work/d$try/note.run" ] && break; sleep 0.1; done
  [ -e "$work/d$try/note.run" ] || { echo "FAIL: try $try: the drop did not run"; failures=$((failures + 1)); }
  kill "$app" 2>/dev/null; wait "$app" 2>/dev/null
done
[ "$failures" -eq 0 ] && echo "real drop: 3 of 3 ran"
exit $((failures > 0))
