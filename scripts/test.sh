#!/usr/bin/env bash
# Installs what is needed, configures, builds and runs every test with ctest:
#   1. main: the main build (unit tests, host tests, benchmarks compiled);
#   2. tsan: the ThreadSanitizer build of the threaded tests;
#   3. asan: the AddressSanitizer + UndefinedBehaviorSanitizer build (clang) of the whole unit and
#      host suite, and of the fuzzers;
#   4. fuzz: the state and preset fuzzers (libFuzzer, in the asan tree) for about 50 seconds each,
#      with a dictionary, on seeds of real saved states and presets and hostile documents, and the
#      settings fuzzer for 40 seconds on settings files written by JUCE and by the program and
#      files that once got past the reader.
#   scripts/test.sh              every tree, each built while the one before it runs its tests
#   scripts/test.sh asan [...]   only the trees named, one after the other
set -euo pipefail
cd "$(dirname "$0")/.."

for tree in "$@"; do
    case $tree in
        main|tsan|asan|fuzz) ;;
        *) echo "usage: scripts/test.sh [main|tsan|asan|fuzz]..." >&2; exit 2 ;;
    esac
done

# Each phase (a tree's build, its tests, the fuzzers) runs in a subshell of its own and says what
# its processes took when it ends, so that a change to the command can be weighed by its cost:
#   phase main build: 1234 CPU-s (user 1100, system 134), 200 s
phase() {
    local name=$1 start=$SECONDS
    shift
    (
        # The phase runs in a subshell of its own so that its first failing command ends it.
        set +e
        ( set -e; "$@" )
        status=$?
        # The builtin writes to a file: in a pipe it would run in a process of its own, with no
        # children.
        report=$(mktemp)
        times > "$report"
        awk -v name="$name" -v wall=$((SECONDS - start)) 'NR == 2 {
            split ($1, u, "m"); split ($2, s, "m"); user = u[1] * 60 + u[2]; sys = s[1] * 60 + s[2]
            printf "phase %s: %d CPU-s (user %d, system %d), %d s\n", name, user + sys, user, sys, wall }' "$report"
        rm -f "$report"
        exit "$status"
    )
}

phase setup scripts/setup.sh

# One compile more than there are cores keeps them busy while another job links or waits on disk.
jobs=$(nproc)
buildJobs=$((jobs + 1))

# The sanitizer trees compile with line tables (-g1), so that every frame of a report names its
# file and line, and at -O1: the instrumented JUCE modules build in about half the time of -O2, and
# the reports are as good. The main tree's tests report their failures by file and line without
# them, and it compiles without debug information, in about five sixths of the time. LLVM's linker
# links each program in a fraction of the time of the default one.
linkFlags=("-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld" "-DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld"
    "-DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld")
mainFlags=("-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g0 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g0 -DNDEBUG"
    "${linkFlags[@]}")
sanitizerFlags=("-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
    "${linkFlags[@]}")

buildMain() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${mainFlags[@]}"
    cmake --build build --parallel "$buildJobs"
}

# The threaded tests are short, and ThreadSanitizer sees every access of unoptimised code as it
# does of optimised code: this tree compiles without optimisation, with clang, whose precompiled
# JUCE headers (cmake/Plugin.cmake) and unoptimised code generation make it build in under half the
# time GCC takes.
buildTsan() {
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${linkFlags[@]}" \
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O0 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -g1 -DNDEBUG" \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DTULMARA_SANITIZER=thread -DTULMARA_BUILD_BENCHMARKS=OFF
    cmake --build build-tsan --parallel "$buildJobs" --target tulmara_concurrency_tests
}

# Every test program, both deliverables and the fuzzers, built with clang's AddressSanitizer (leak
# checking on) and UndefinedBehaviorSanitizer; the first report fails its test. The fuzzers share
# the tree's library, whose state, preset and settings code alone carries libFuzzer's coverage
# (cmake/Fuzzers.cmake). The allocation-counting program replaces the C allocator as the sanitizer
# does, so it runs in the main build only.
configureAsan() {
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${sanitizerFlags[@]}" \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DTULMARA_SANITIZER=address,undefined -DTULMARA_BUILD_FUZZERS=ON -DTULMARA_BUILD_BENCHMARKS=OFF
}

buildAsan() {
    configureAsan
    cmake --build build-asan --parallel "$buildJobs"
}

buildFuzz() {
    configureAsan
    cmake --build build-asan --parallel "$buildJobs" \
        --target tulmara_state_fuzzer tulmara_preset_fuzzer tulmara_settings_fuzzer tulmara_state_seeds
}

# While one tree runs its tests, the next tree builds at the lowest priority: the tests leave the
# cores idle much of the time (windows waiting on their displays, programs starting), and they
# take the cores back whenever they need them. The build's output is shown when it is waited for.
# Each background build runs in its own process group, which is stopped if the script stops first.
backgroundPid=
trap '[ -n "$backgroundPid" ] && kill -- "-$backgroundPid" 2>/dev/null; true' EXIT

startInBackground() {
    set -m
    ( renice -n 19 "$BASHPID" >/dev/null; phase "$2" "$1" ) > "$1.log" 2>&1 &
    backgroundPid=$!
    set +m
}

waitForBackground() {
    local status=0
    wait "$backgroundPid" || status=$?
    backgroundPid=
    cat "$1.log"
    rm -f "$1.log"
    return "$status"
}

testMain() {
    ctest --test-dir build --output-on-failure --no-tests=error --parallel "$jobs"
}

testTsan() {
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
        ctest --test-dir build-tsan --output-on-failure --no-tests=error -L concurrency
}

testAsan() {
    ASAN_OPTIONS="halt_on_error=1 detect_leaks=1" \
    LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp" \
    UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
        ctest --test-dir build-asan --output-on-failure --no-tests=error --parallel "$jobs"
}

# Named trees: each built and tested in turn, the fuzzers last.
if [ $# -gt 0 ]; then
    fuzz=false
    for tree in "$@"; do
        case $tree in
            main) phase "main build" buildMain; phase "main tests" testMain ;;
            tsan) phase "tsan build" buildTsan; phase "tsan tests" testTsan ;;
            asan) phase "asan build" buildAsan; phase "asan tests" testAsan ;;
            fuzz) fuzz=true ;;
        esac
    done
    "$fuzz" || exit 0
    phase "fuzz build" buildFuzz
else
    phase "main build" buildMain
    startInBackground buildTsan "tsan build"
    phase "main tests" testMain

    waitForBackground buildTsan
    startInBackground buildAsan "asan build"
    phase "tsan tests" testTsan

    waitForBackground buildAsan
    phase "asan tests" testAsan
fi

runFuzzers() {
    rm -rf build-asan/state-seeds build-asan/preset-seeds build-asan/settings-seeds
    build-asan/tulmara_state_seeds build-asan/state-seeds build-asan/preset-seeds build-asan/settings-seeds
    mkdir -p build-asan/state-corpus build-asan/preset-corpus build-asan/settings-corpus
    build-asan/tulmara_state_fuzzer -dict=tests/fuzz/xml.dict -max_total_time=50 -timeout=10 -print_final_stats=1 \
        build-asan/state-corpus build-asan/state-seeds tests/fuzz/corpus
    # Every fuzzer process, the children of a fork-mode run too, takes its temporary folder away
    # with it.
    fuzzTemp=$(mktemp -d)
    TMPDIR=$fuzzTemp build-asan/tulmara_preset_fuzzer -dict=tests/fuzz/xml.dict -max_total_time=50 -timeout=10 -print_final_stats=1 \
        build-asan/preset-corpus build-asan/preset-seeds
    TMPDIR=$fuzzTemp build-asan/tulmara_preset_fuzzer -fork=2 -max_total_time=10 -timeout=10 \
        build-asan/preset-corpus
    TMPDIR=$fuzzTemp build-asan/tulmara_settings_fuzzer -dict=tests/fuzz/xml.dict -max_total_time=40 -timeout=10 \
        -print_final_stats=1 build-asan/settings-corpus build-asan/settings-seeds tests/fuzz/settings-corpus
    if [ -n "$(ls -A "$fuzzTemp")" ]; then
        echo "a fuzzer left files in its temporary folder:"
        ls -lA "$fuzzTemp"
        exit 1
    fi
    rm -rf "$fuzzTemp"
}

phase fuzzers runFuzzers
