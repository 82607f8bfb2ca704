#!/usr/bin/env bash
# Installs what building and testing ORLO CANDEL needs on a fresh Debian 12 machine.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake pkg-config ccache clang \
  juce-modules-source \
  libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev \
  libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev \
  libcurl4-openssl-dev libgtk-3-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  xvfb xauth openbox x11-utils x11-apps xdotool imagemagick lame python3 python3-fonttools python3-brotli >/dev/null
