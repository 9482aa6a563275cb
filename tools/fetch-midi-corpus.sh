#!/usr/bin/env bash
# Gathers real MIDI files from Debian packages into one folder for the MIDI reader benchmark
# (songcontent_bench reads $SC_SONGS_DIR). The packages are downloaded, not installed: OpenTTD's
# free music set, two chart-pack song packages and a piano tutor's sample music.
# Usage: tools/fetch-midi-corpus.sh [FOLDER]   (default: build/midi-corpus)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$root/build/midi-corpus}")"
packages=(openttd-openmsx fretsonfire-songs-muldjord fretsonfire-songs-sectoid pianobooster)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cd "$work"
chmod 777 "$work"
# A machine whose package lists were never fetched knows no packages yet: fetch them once.
if ! apt-get download "${packages[@]}" >/dev/null 2>&1; then
  apt-get update -qq
  apt-get download "${packages[@]}" >/dev/null
fi
for deb in ./*.deb; do
  name="$(basename "$deb" .deb)"
  name="${name%%_*}"
  mkdir -p "x/$name"
  dpkg-deb -x "$deb" "x/$name"
  # One flat folder; the package and the file's path make the name unique.
  find "x/$name" -type f \( -iname '*.mid' -o -iname '*.midi' \) -print0 |
    while IFS= read -r -d '' f; do
      rel="${f#x/$name/}"
      cp "$f" "$out/${name}__${rel//\//_}"
    done
done
# Lower-case extensions, as the benchmark looks for *.mid.
for f in "$out"/*; do
  case "$f" in *.MID|*.midi|*.MIDI) mv "$f" "${f%.*}.mid" ;; esac
done
echo "$(ls "$out" | wc -l) MIDI files ($(du -sh "$out" | cut -f1)) in $out"
