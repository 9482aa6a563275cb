#!/usr/bin/env bash
# The game in a real window under Xvfb: the menu shows a real picture with the song list, the
# window's pixels are the frame's, a click on the first song starts the game scene.
# Usage: window_test.sh GAME TOOL
set -euo pipefail
game="$1"
tool="$2"
for cmd in xvfb-run xdotool; do
  command -v "$cmd" >/dev/null || { echo "$cmd is not installed: skipped"; exit 77; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export WORK="$work" GAME="$game" TOOL="$tool" PIXELS="$(dirname "$0")/window_pixels.py"

# Every wait below is bounded by tens of seconds, far beyond what a loaded two-core machine takes;
# --quit-after only makes sure the game never outlives the test, so it outlasts all of them.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -u
  "$GAME" --data-dir "$WORK/data" --screenshot-after 10 "$WORK/menu.png" --quit-after 900 >"$WORK/game.log" 2>&1 &
  pid=$!
  fail() { echo "FAIL: $*"; tail -20 "$WORK/game.log"; kill $pid 2>/dev/null; exit 1; }
  for _ in $(seq 1 600); do [ -s "$WORK/menu.png" ] && break; sleep 0.2; done
  [ -s "$WORK/menu.png" ] || fail "no screenshot of the menu"
  stats="$("$TOOL" image-stats --json "$WORK/menu.png")"
  echo "menu screenshot: $stats"
  python3 -c "import json,sys; s=json.loads(sys.argv[1]); sys.exit(0 if s[\"colours\"] > 2000 and s[\"brightnessSpread\"] > 0.05 else 1)" "$stats" \
    || fail "the menu screenshot is blank or flat"
  grep -q "Scene loaded: MenuScene" "$WORK/data/splashcanvas.log" || fail "the menu scene never loaded"
  win="$(xdotool search --sync --name "Splash Canvas" | head -1)"
  # The window shows exactly the frame: the menu stands still, and every part drawn again since
  # the logo scene reached the window.
  if command -v xwd >/dev/null; then
    xwd -id "$win" -out "$WORK/window.xwd" || fail "the window could not be captured"
    "$PIXELS" "$WORK/window.xwd" "$WORK/menu.png" || fail "the window does not show the frame"
  else
    echo "xwd is not installed: the window pixels are not compared"
  fi
  # The first song card'"'"'s play key, in the 540 x 960 window.
  xdotool mousemove --window "$win" 455 265 click 1
  for _ in $(seq 1 300); do grep -q "Scene loaded: GameScene" "$WORK/data/splashcanvas.log" && break; sleep 0.2; done
  grep -q "Scene loaded: GameScene" "$WORK/data/splashcanvas.log" || fail "the click did not start the game scene"
  for _ in $(seq 1 300); do grep -q "OdeToJoy_Beethoven_30s" "$WORK/data/splashcanvas.log" && break; sleep 0.2; done
  grep -q "OdeToJoy_Beethoven_30s" "$WORK/data/splashcanvas.log" || fail "the game scene does not play the first song"
  kill $pid 2>/dev/null
  wait $pid 2>/dev/null
  echo "the window showed the menu and the click started the game scene"
'
