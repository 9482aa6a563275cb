#!/usr/bin/env bash
# The command lines as a user breaks them: every refused or failed run exits non-zero with one line
# saying why, and runs that share a data folder keep to their own song.
# Usage: cli_test.sh GAME TOOL [ASSETS]   (ASSETS: the built assets; their cases are skipped without)
set -uo pipefail
game="$(realpath "$1")"
tool="$(realpath "$2")"
assets="${3:-}"
[ -n "$assets" ] && [ -d "$assets/Resources" ] || assets=""
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SPLASHCANVAS_DATA_DIR="$work/data"
failures=0

# expect NAME STATUS TEXT COMMAND...: the command exits with STATUS ("nonzero": anything but 0) and
# its standard error holds TEXT.
expect() {
  local name="$1" want="$2" text="$3"
  shift 3
  "$@" >"$work/out" 2>"$work/err" </dev/null
  local got=$?
  local ok=1
  if [ "$want" = nonzero ]; then [ "$got" -ne 0 ] || ok=0; else [ "$got" -eq "$want" ] || ok=0; fi
  grep -qF -- "$text" "$work/err" || ok=0
  if [ $ok -eq 1 ]; then
    echo "ok   $name"
  else
    echo "FAIL $name: exit $got (wanted $want), standard error:"
    sed 's/^/     /' "$work/err" | tail -5
    failures=$((failures + 1))
  fi
}

mkdir -p "$work/empty/Resources" "$work/empty/StreamingAssets"
song=OdeToJoy_Beethoven_30s

expect "an unknown song is refused with the known ones" 2 "Known songs: $song" \
  "$game" --headless --song NoSuchSong_Nobody_30s
expect "negative frames are refused" nonzero "--frames" "$game" --headless --frames -5
expect "an unknown scripted player's device is refused" nonzero "--play-with" "$game" --headless --play-with pad
expect "a missing assets folder" 1 "no built assets in $work/nowhere" \
  "$game" --headless --assets "$work/nowhere" --song "$song"
expect "a song whose audio is missing" 1 "Songs/$song could not be loaded" \
  "$game" --headless --autoplay --assets "$work/empty" --song "$song"
expect "an unknown tool command" 2 "Unknown command 'frobnicate'. Commands: " "$tool" frobnicate
expect "no tool command" 2 "A command is required. Commands: " "$tool"
expect "image-stats on a folder" 1 "Is a directory" "$tool" image-stats "$work"
expect "image-stats on an endless device" 1 "larger than" "$tool" image-stats /dev/zero
expect "crypt with a key file that is missing" 1 "--key-file" "$tool" crypt encrypt --key-file "$work/no-key"
expect "crypt --key-stdin without a key line" 1 "no key line" "$tool" crypt encrypt --key-stdin

# The password from a file and from standard input give what --key gives.
printf 'sesame\n' >"$work/key"
by_option="$(printf 'progress' | "$tool" crypt encrypt --key sesame)"
by_file="$(printf 'progress' | "$tool" crypt encrypt --key-file "$work/key")"
back="$( (echo sesame; printf '%s' "$by_file") | "$tool" crypt decrypt --key-stdin)"
if [ "$by_option" = "$by_file" ] && [ "$back" = progress ]; then echo "ok   crypt takes its key from a file or standard input"
else echo "FAIL crypt key from a file or standard input: '$by_option' '$by_file' '$back'"; failures=$((failures + 1)); fi

if [ -n "$assets" ]; then
  expect "a screenshot that cannot be written" 1 "screenshot could not be written" \
    "$game" --headless --assets "$assets" --song "$song" --frames 3 --screenshot "$work/no/such/folder/shot.png"
  expect "a level with nobody playing shows no result" 1 "add --autoplay" \
    "$game" --headless --assets "$assets" --song "$song" --frames 0 --data-dir "$work/idle"
  for device in keys mouse; do
    if "$game" --headless --play-with "$device" --assets "$assets" --song "$song" --data-dir "$work/$device" \
      2>/dev/null | grep -q "Good Job!"; then
      echo "ok   the scripted $device player finishes $song"
    else echo "FAIL the scripted $device player did not finish $song"; failures=$((failures + 1)); fi
  done
  env -u SPLASHCANVAS_QUIET_LOG "$game" --headless --autoplay --assets "$assets" --song "$song" \
    --data-dir "$work/clean" >/dev/null 2>"$work/clean.err"
  if [ $? -eq 0 ] && ! grep -q "Resource not found\|could not be read\|could not be loaded" "$work/clean.err"; then
    echo "ok   the built content plays a level without a missing resource"
  else echo "FAIL the built content misses resources:"; grep "\[Error\]" "$work/clean.err" | head -5
    failures=$((failures + 1)); fi
  if (cd "$work" && env -u SPLASHCANVAS_ASSETS "$tool" song-sheet "$song" "$work/sheet.png" >/dev/null 2>&1); then
    echo "ok   song-sheet finds the build's assets by itself"
  else echo "FAIL song-sheet without --assets"; failures=$((failures + 1)); fi

  # validate on damaged content: a painting size missing, a song audio cut in half.
  cp -r "$assets" "$work/damaged"
  small="$(ls "$work/damaged/Resources/Paintings_Small" | head -1)"
  rm "$work/damaged/Resources/Paintings_Small/$small"
  audio="$work/damaged/Resources/Songs/$song.ogg"
  head -c $(($(stat -c %s "$audio") / 2)) "$audio" >"$work/half.ogg" && mv "$work/half.ogg" "$audio"
  expect "validate names a song audio cut in half" 1 "$song: Songs/$song: the audio is" \
    "$tool" validate --assets "$work/damaged" --song "$song"
  expect "validate names a missing painting size" 1 "Paintings_Small/${small%.png}" \
    "$tool" validate --assets "$work/damaged"
  rm -rf "$work/damaged"

  # Games started together on one data folder each play the song they were given.
  songs=(OdeToJoy_Beethoven_30s TwinkleTwinkle_Traditional_30s FurElise_Beethoven_30s Spring_Vivaldi_30s)
  pids=()
  for s in "${songs[@]}"; do
    "$game" --headless --autoplay --assets "$assets" --data-dir "$work/shared" --song "$s" --frames 30 \
      --report "$work/$s.json" >/dev/null 2>"$work/$s.err" &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p"; done
  for s in "${songs[@]}"; do
    if grep -q "\"song\": \"$s\"" "$work/$s.json" 2>/dev/null && ! grep -q "in memory" "$work/$s.err"; then
      echo "ok   a game on the shared folder played $s and kept the store"
    else
      echo "FAIL a game on the shared folder asked for $s:"; cat "$work/$s.json" "$work/$s.err" 2>/dev/null | head -5
      failures=$((failures + 1))
    fi
  done

  # Two windows on one data folder: the second says the folder is in use.
  if command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 800x600x24" bash -c '
      "$0" --assets "$1" --data-dir "$2/win" --quit-after 30 >/dev/null 2>&1 &
      first=$!
      for _ in $(seq 1 100); do [ -s "$2/win/.splashcanvas.lock" ] && break; sleep 0.1; done
      "$0" --assets "$1" --data-dir "$2/win" --quit-after 1 >/dev/null 2>"$2/second.err"
      echo $? >"$2/second.status"
      kill $first 2>/dev/null; wait $first 2>/dev/null; true' "$game" "$assets" "$work"
    if [ "$(cat "$work/second.status" 2>/dev/null)" = 1 ] && grep -q "in use" "$work/second.err"; then
      echo "ok   a second window on one data folder says it is in use"
    else
      echo "FAIL a second window on one data folder:"; cat "$work/second.err" 2>/dev/null | head -3
      failures=$((failures + 1))
    fi
  fi
fi

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
