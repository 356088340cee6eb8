#!/usr/bin/env bash
# Installs everything needed to build, run and test Tulmara on Debian 12.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev lld
    # JUCE and what its modules link against on Linux
    juce-modules-source
    # FFTW's header and static library, linked into the engine's transforms (see TULMARA_USE_FFTW)
    libfftw3-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev
    libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev libgl-dev
    libgtk-3-dev libcurl4-openssl-dev
    # tests and benchmarks (x11-utils: xev and xprop, which watch the windows a test's program maps)
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils
    # a JACK server whose dummy driver needs no sound card, for the standalone's JACK test
    jackd2
    # a desktop's sound stack: PipeWire with its tools, WirePlumber, PipeWire's PulseAudio server and
    # its ALSA plug-in, which makes PipeWire ALSA's default. The suite passes where it is installed,
    # and the standalone's PipeWire test runs a PipeWire of its own (sinks that need no sound card,
    # a D-Bus session of its own), with sox for its tone and its level.
    pipewire pipewire-bin wireplumber pipewire-pulse pipewire-alsa dbus sox
    # interface typefaces
    fonts-dejavu-core fonts-liberation2 fonts-inter fonts-open-sans fonts-paratype
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
