#!/usr/bin/env bash
# Sets Vantry up on a Debian 12 machine: installs every package the project needs,
# configures and builds, then starts the program or runs the tests.
#
#   ./setup.sh run     install, build (release) and start the desktop program
#   ./setup.sh test    install, build (with sanitizers) and run every test
#   ./setup.sh build   install and build both trees, nothing else
#   ./setup.sh deps    install the packages only
set -euo pipefail

cd "$(dirname "$0")"
ROOT=$(pwd)

PACKAGES=(
  # tool chain
  build-essential cmake ninja-build ccache pkg-config git
  # the program
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev libsqlite3-dev
  # tests and benchmarks: test framework, benchmark library, oracles and peers
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev libcrypto++-dev libbotan-2-dev
  # running windows without a screen, fonts, file type names
  xvfb xauth fonts-dejavu-core shared-mime-info
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return
  fi
  echo "setup: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

JOBS=$(nproc 2>/dev/null || echo 2)
# Compiler cache hits across clones of the project.
export CCACHE_BASEDIR="$ROOT"

build_release() {
  cmake -S "$ROOT" -B "$ROOT/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTRY_SANITIZE=OFF \
    -DVANTRY_TESTS=OFF -DVANTRY_BENCH=ON >/dev/null
  cmake --build "$ROOT/build/release" -j "$JOBS"
}

build_test() {
  cmake -S "$ROOT" -B "$ROOT/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTRY_SANITIZE=ON \
    -DVANTRY_TESTS=ON -DVANTRY_BENCH=ON >/dev/null
  cmake --build "$ROOT/build/test" -j "$JOBS"
}

run_tests() {
  mkdir -p "$ROOT/build/test/xdg-runtime"
  chmod 700 "$ROOT/build/test/xdg-runtime"
  # Any sanitizer report fails the test that caused it.
  export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
  export QT_QPA_PLATFORM=offscreen
  export XDG_RUNTIME_DIR="$ROOT/build/test/xdg-runtime"
  ctest --test-dir "$ROOT/build/test" --output-on-failure -j "$JOBS"
}

start_program() {
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "setup: no display found. Start Vantry under a virtual display with:"
    echo "  xvfb-run -a -s \"-screen 0 1280x800x24\" $ROOT/build/release/src/app/vantry"
    exit 1
  fi
  exec "$ROOT/build/release/src/app/vantry"
}

case "${1:-}" in
  run) install_packages; build_release; start_program ;;
  test) install_packages; build_test; run_tests ;;
  build) install_packages; build_release; build_test ;;
  deps) install_packages ;;
  *) sed -n '2,9p' "$0"; exit 2 ;;
esac
