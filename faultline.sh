#!/usr/bin/env bash
# Set-up, build and run of Faultline on a fresh Debian machine.
#   ./faultline.sh run    install what is missing, build, prepare the run
#                         directory and start the main job
#   ./faultline.sh test   the same set-up, then all tests (plain build and a
#                         build with AddressSanitizer/UndefinedBehaviorSanitizer),
#                         then a short run of every fuzz harness (clang build;
#                         FUZZ_SECONDS per harness, default 20)
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)

packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev libpng-dev libsoxr-dev unifont console-setup-linux
          clang libclang-rt-14-dev python3-dbfread python3-scipy)

install_packages() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    fi
}

jobs=$(nproc 2>/dev/null || echo 2)

# build DIR [CMAKE_OPTION...] [-- TARGET...]
build() {
    local dir=$1; shift
    local options=() targets=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
    [ $# -gt 0 ] && shift && targets=(--target "$@")
    cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
    cmake --build "$dir" -j"$jobs" "${targets[@]}"
}

case "${1:-}" in
run)
    install_packages
    build "$top/build"
    cd "$top/build/run"
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${FAULTLINE_DISPLAY:-}" -o "${FAULTLINE_DISPLAY:-}" = sdl ]; then
        exec ./_pvk.exe
    fi
    # No display: a scripted whole-group test against the simulated relay.
    exec "$top/tools/demo/headless_demo.sh" "$top/build"
    ;;
test)
    install_packages
    build "$top/build"
    (cd "$top/build" && ctest --output-on-failure -j"$jobs")
    build "$top/build-asan" -DFAULTLINE_SANITIZE=ON -DFAULTLINE_BENCH=OFF
    (cd "$top/build-asan" && UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure -j"$jobs")
    # Only the harnesses and the libraries they need.
    build "$top/build-fuzz" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DFAULTLINE_FUZZ=ON -- fuzzers
    "$top/fuzz/run_fuzzers.sh" "$top/build-fuzz" "${FUZZ_SECONDS:-20}"
    ;;
*)
    echo "usage: $0 run | test" >&2
    exit 2
    ;;
esac
