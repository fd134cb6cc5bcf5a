#!/usr/bin/env bash
# Sets Vantry up on a Debian 12 machine: installs every package the project needs,
# configures and builds, then starts the program or runs the tests.
#
#   ./setup.sh run     install, build (release) and start the desktop program
#   ./setup.sh test    install, build (with sanitizers) and run every test, then
#                      build the fuzz targets with clang and run each for a while
#   ./setup.sh build   install and build both trees, nothing else
#   ./setup.sh fuzz    install, build the fuzz targets and run each for a while
#   ./setup.sh deps    install the packages only
set -euo pipefail

cd "$(dirname "$0")"
ROOT=$(pwd)

PACKAGES=(
  # tool chain
  build-essential cmake ninja-build ccache pkg-config git
  # the program
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev libsqlite3-dev libzip-dev
  libgmime-3.0-dev libcurl4-openssl-dev libqscintilla2-qt6-dev
  # real mail servers on loopback for the mail tests, and a standard client to talk to them
  postfix dovecot-core dovecot-pop3d openssl python3
  # readers of the report's exports: PDF text, a browser, an office suite; archive tools
  poppler-utils chromium libreoffice-writer-nogui zip unzip
  # tests and benchmarks: test framework, benchmark library, oracles and peers
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev libcrypto++-dev libbotan-2-dev
  # running windows without a screen, fonts, file type names
  xvfb xauth fonts-dejavu-core shared-mime-info desktop-file-utils
  # fuzz targets: clang, its libFuzzer and sanitizer run time, the symbolizer for reports
  clang libclang-rt-14-dev llvm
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
  # Postfix would ask how to deliver mail; the tests run their own instance.
  echo "postfix postfix/main_mailer_type select No configuration" | as_root debconf-set-selections
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

JOBS=$(nproc 2>/dev/null || echo 2)
# Compiler cache hits across clones of the project.
export CCACHE_BASEDIR="$ROOT"

build_release() {
  cmake -S "$ROOT" -B "$ROOT/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTRY_SANITIZE=OFF \
    -DVANTRY_TESTS=OFF -DVANTRY_BENCH=ON -DVANTRY_WERROR=ON >/dev/null
  cmake --build "$ROOT/build/release" -j "$JOBS"
}

build_test() {
  cmake -S "$ROOT" -B "$ROOT/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTRY_SANITIZE=ON \
    -DVANTRY_TESTS=ON -DVANTRY_BENCH=ON -DVANTRY_WERROR=ON >/dev/null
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

# The fuzz targets, built with clang against the core alone.
build_fuzz() {
  cmake -S "$ROOT" -B "$ROOT/build/fuzz" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVANTRY_FUZZ=ON -DVANTRY_TESTS=OFF -DVANTRY_BENCH=OFF -DVANTRY_WERROR=ON >/dev/null
  cmake --build "$ROOT/build/fuzz" -j "$JOBS"
}

# Runs each fuzz target for FUZZ_SECONDS (30 by default), starting from the inputs
# its seed writer makes (build/fuzz/seeds) and growing its corpus in
# build/fuzz/corpus; a crash leaves its input in build/fuzz/artifacts and fails.
run_fuzzers() {
  local seconds=${FUZZ_SECONDS:-30} passed=0 failed=0 fuzzer name log seeds
  export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1"
  export UBSAN_OPTIONS="print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
  while IFS= read -r fuzzer; do
    name=$(basename "$fuzzer")
    log="$ROOT/build/fuzz/logs/$name.log"
    seeds="$ROOT/build/fuzz/seeds/$name"
    mkdir -p "$ROOT/build/fuzz/corpus/$name" "$ROOT/build/fuzz/artifacts/$name" "$ROOT/build/fuzz/logs" "$seeds"
    if [ -x "$ROOT/build/fuzz/fuzz/seeds/$name" ]; then
      "$ROOT/build/fuzz/fuzz/seeds/$name" "$seeds"
    fi
    # An input that takes over 10 s counts as a fault too.
    if "$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$ROOT/build/fuzz/artifacts/$name/" "$ROOT/build/fuzz/corpus/$name" "$seeds" \
      </dev/null >"$log" 2>&1; then
      echo "fuzz: $name ran $(sed -n 's/^stat::number_of_executed_units: *//p' "$log") inputs in ${seconds} s"
      passed=$((passed + 1))
    else
      echo "fuzz: $name FAILED (inputs in build/fuzz/artifacts/$name, whole log $log):"
      tail -n 80 "$log"
      failed=$((failed + 1))
    fi
  done < <(find "$ROOT/build/fuzz/fuzz" -maxdepth 1 -type f -perm -u+x | sort)
  echo "fuzz: $passed passed, $failed failed"
  [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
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
  test) install_packages; build_test; run_tests; build_fuzz; run_fuzzers ;;
  build) install_packages; build_release; build_test ;;
  fuzz) install_packages; build_fuzz; run_fuzzers ;;
  deps) install_packages ;;
  *) sed -n '2,10p' "$0"; exit 2 ;;
esac
