#!/usr/bin/env bash
# Installs what is needed, configures, builds and runs every test with ctest:
#   1. the main build (unit tests, host tests, benchmarks compiled);
#   2. the ThreadSanitizer build of the threaded tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$jobs"
ctest --test-dir build --output-on-failure --parallel "$jobs"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTULMARA_SANITIZER=thread -DTULMARA_BUILD_BENCHMARKS=OFF
cmake --build build-tsan --parallel "$jobs" --target tulmara_concurrency_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build-tsan --output-on-failure -L concurrency
