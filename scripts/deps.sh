#!/usr/bin/env bash
# Installs the Debian packages VIRL needs to build, test and run.
# Idempotent: checks every package first and only calls apt-get for missing ones.
#   scripts/deps.sh        the desktop program's build, tests and run (libpulse-dev
#                          for the server latency's headers; pulseaudio and its
#                          utilities, PipeWire with pipewire-pulse, WirePlumber
#                          and dbus-daemon's dbus-run-session for
#                          bench/audio_sync/measure_av.sh)
#   scripts/deps.sh web    those, and the browser build's: Emscripten (with
#                          node-acorn), Debian's stb_vorbis (libstb-dev), Node.js
#                          with npm, and the three browser engines the page is
#                          tested in (Chromium, Firefox ESR, WebKitGTK's
#                          WebDriver with its MiniBrowser) with a PulseAudio
#                          server for their sound; brotli for the packed
#                          site's compressed twins
#   scripts/deps.sh windows  those, and the Windows program's: mingw-w64's C++
#                          compiler and zlib, Debian's stb_vorbis (libstb-dev),
#                          GoogleTest's sources, Wine (wine64) to run it, zip and unzip
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-mixer1.2-dev
  libpng-dev libvorbis-dev libfreetype-dev fonts-dejavu-core
  googletest libgtest-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-utils libx11-dev procps
  clang libclang-rt-14-dev
  lintian help2man man-db ffmpeg libvorbisfile3
  libpulse-dev pulseaudio pulseaudio-utils
  pipewire pipewire-pulse wireplumber dbus-daemon
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${1:-}" = web ]; then
  for p in emscripten node-acorn chromium firefox-esr webkit2gtk-driver pulseaudio pulseaudio-utils libstb-dev brotli; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  # Any Node.js and npm will do (a machine may have them from elsewhere than Debian).
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
fi
if [ "${1:-}" = windows ]; then
  for p in mingw-w64 g++-mingw-w64-x86-64 libz-mingw-w64-dev libstb-dev googletest wine wine64 zip unzip \
    pulseaudio pulseaudio-utils xvfb xdotool x11-utils; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
