#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs the Debian packages the build needs
# (only the missing ones, so a second run is quick) and configures a build tree.
set -euo pipefail

VARDUN_PACKAGES=(
    g++ cmake ninja-build pkg-config
    zlib1g-dev nettle-dev libsdl2-dev libx11-dev libpng-dev
    # MIDI music: the synthesizer and the General MIDI soundfont it plays with.
    libfluidsynth-dev fluid-soundfont-gm
    # The intro film: FFmpeg's demuxers, decoders and pixel conversion.
    libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    # The linker the build prefers: it links the test programs much faster.
    lld
    # The reference MPEG audio decoder the tests compare ours against; the
    # build configures the tests every time, so it is needed to configure.
    libmpg123-dev
)
# Tools only the tests use: encoders that make audio and film fixtures, and
# an X server of the tests' own (with the authority tool its runner needs), a
# window manager and a tool that types and clicks on it: the keyboard focus
# and the idle measure of the client's real window.
# The test programs' own code and the checked client are compiled with clang,
# which compiles the test cases in half the time (the client a player runs,
# and the normal suite's, stays GCC's); its sanitizers' run-time libraries.
VARDUN_TEST_PACKAGES=(lame sox twolame ffmpeg xvfb xauth openbox xdotool clang libclang-rt-dev)

install_packages() {
    local missing=()
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# configure_tree DIR [cmake args...]: with ccache installed the compiler runs
# through it, unless VARDUN_CCACHE=0 (a measurement of a clean machine).
configure_tree() {
    local dir="$1"
    shift
    local launcher=()
    if [ "${VARDUN_CCACHE:-1}" != 0 ] && command -v ccache >/dev/null 2>&1; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "$@"
}

# configure_clang_tree DIR [CMAKE ARGS...]: configure_tree with clang. A tree
# an earlier run configured with another compiler is configured afresh (CMake
# keeps the compiler a tree was first configured with).
configure_clang_tree() {
    local dir="$1"
    if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$dir/CMakeCache.txt"; then
        rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
    configure_tree "$@" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
}

build_jobs() {
    nproc 2>/dev/null || echo 2
}

# start_client PROGRAM CALLER_DIR [ARGS...]: runs the client from the directory
# the caller started in, so that relative paths in the arguments mean what the
# caller meant; a single argument naming a directory is the data directory.
start_client() {
    local program="$1" caller="$2"
    shift 2
    cd "$caller"
    if [ $# -eq 1 ] && [ -d "$1" ]; then
        exec "$program" -r "$(cd "$1" && pwd)"
    fi
    exec "$program" "$@"
}
