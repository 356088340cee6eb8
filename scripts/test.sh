#!/usr/bin/env bash
# Installs what is needed, configures, builds and runs every test with ctest:
#   1. the main build (unit tests, host tests, benchmarks compiled);
#   2. the ThreadSanitizer build of the threaded tests;
#   3. the state fuzzer (clang, AddressSanitizer, libFuzzer) for about a minute on a seed corpus
#      of real saved states.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error --parallel "$jobs"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTULMARA_SANITIZER=thread -DTULMARA_BUILD_BENCHMARKS=OFF
cmake --build build-tsan --parallel "$jobs" --target tulmara_concurrency_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build-tsan --output-on-failure --no-tests=error -L concurrency

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTULMARA_SANITIZER=address,undefined \
    -DTULMARA_BUILD_FUZZERS=ON -DTULMARA_BUILD_TESTS=OFF -DTULMARA_BUILD_BENCHMARKS=OFF
cmake --build build-fuzz --parallel "$jobs" \
    --target tulmara_state_fuzzer tulmara_preset_fuzzer tulmara_state_seeds
rm -rf build-fuzz/state-seeds build-fuzz/preset-seeds
build-fuzz/tulmara_state_seeds build-fuzz/state-seeds build-fuzz/preset-seeds
mkdir -p build-fuzz/state-corpus build-fuzz/preset-corpus
build-fuzz/tulmara_state_fuzzer -dict=tests/fuzz/xml.dict -max_total_time=50 -timeout=10 -print_final_stats=1 \
    build-fuzz/state-corpus build-fuzz/state-seeds tests/fuzz/corpus
build-fuzz/tulmara_preset_fuzzer -dict=tests/fuzz/xml.dict -max_total_time=50 -timeout=10 -print_final_stats=1 \
    build-fuzz/preset-corpus build-fuzz/preset-seeds
