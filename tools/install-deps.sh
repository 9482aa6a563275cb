#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, only those that are missing.
# As root it runs apt-get; otherwise it prints the one line to run and fails.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git python3
  clang libclang-rt-14-dev
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core
  libglm-dev libpng-dev libstb-dev nlohmann-json3-dev libsqlite3-dev libssl-dev
  libcurl4-openssl-dev libvorbis-dev libcli11-dev libimgui-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsmf-dev
  fluidsynth fluid-soundfont-gm libfluidsynth-dev
  xvfb xauth xdotool x11-apps
  libcpp-httplib-dev libturbojpeg0-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
