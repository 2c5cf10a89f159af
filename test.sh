#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice:
# once as a normal build (build/) and once under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/). Fails when either run fails.
# With VARDUN_PHASE_LOG set, each phase appends "phase NAME SECONDS STATUS" to
# that file, with "together" after it for the phases that run side by side
# (tools/measure_test_budget.sh reads it).
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup_common.sh
install_packages "${VARDUN_PACKAGES[@]}" "${VARDUN_TEST_PACKAGES[@]}"

# Tests never need a display or a sound device.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VARDUN_HEADLESS=1

jobs=$(build_jobs)
status=0

# The three trees take about 3.5 GB; a disk that fills mid-build fails a link with
# little said, so say it first.
free_kb=$(df -Pk . | awk 'NR == 2 { print $4 }')
if [ "${free_kb:-0}" -lt $((4 * 1024 * 1024)) ]; then
    echo "test.sh: only $((free_kb / 1024)) MB free here; the build trees need about 3.5 GB" >&2
fi

# phase NAME COMMAND...: runs the command, records its time, and marks the
# whole run failed when it fails.
phase() {
    local name="$1" start=$SECONDS rc=0
    shift
    "$@" || rc=$?
    [ -n "${VARDUN_PHASE_LOG:-}" ] && echo "phase $name $((SECONDS - start)) $rc" >>"$VARDUN_PHASE_LOG"
    [ $rc -eq 0 ] || status=1
    return 0
}

# together NAME COMMAND...: starts a phase beside the others started so, its
# output kept apart; all_together waits for them all and prints each one's
# output in the order they were started. For runs that mostly wait on their
# own clock and on loopback, none of which measures the machine's share.
together_pids=()
together_outputs=()
together() {
    local name="$1" output
    shift
    output=$(mktemp)
    (
        start=$SECONDS rc=0
        "$@" >"$output" 2>&1 || rc=$?
        [ -n "${VARDUN_PHASE_LOG:-}" ] && echo "phase $name $((SECONDS - start)) $rc together" >>"$VARDUN_PHASE_LOG"
        exit $rc
    ) &
    together_pids+=($!)
    together_outputs+=("$output")
}
all_together() {
    local index rc
    for index in "${!together_pids[@]}"; do
        rc=0
        wait "${together_pids[$index]}" || rc=$?
        cat "${together_outputs[$index]}"
        rm -f "${together_outputs[$index]}"
        [ $rc -eq 0 ] || status=1
    done
    together_pids=()
    together_outputs=()
}

# Most tests wait on loopback and on their program's clock far more than they
# compute, so more run at once than there are processors: three times as many
# in the normal build (two processors stayed a third idle at twice as many),
# twice as many under the sanitizers, which keep the processors busy.
run_ctest() { (cd "$1" && ctest --output-on-failure -j "$((jobs * $3))" --timeout "$2"); }

# Line tables (-g1) are all a failing test's stack trace needs; full debug
# information is much of what the compiler writes and the linker reads.
# The compiler's own allocations on transparent huge pages: fewer page faults,
# which cost much on virtual machines (a build spends about a tenth of its
# time in them); unknown to an older C library, which ignores it.
# build_tree DIR [NICENESS [CMAKE BUILD ARGS...]]
build_tree() {
    local dir="$1" niceness="${2:-0}"
    shift $(($# < 2 ? $# : 2))
    GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1" \
        nice -n "$niceness" cmake --build "$dir" -j "$jobs" "$@"
}

# The test programs' own code (their cases and support code, most of what
# the trees would compile) is compiled once, by clang, which compiles it in
# about half the time GCC takes; both trees below link it (tests/CMakeLists.txt).
phase configure_cases configure_clang_tree build-cases -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDUN_TEST_EACH_CASE=OFF \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >/dev/null
phase cases_build build_tree build-cases 0 --target vardun_test_code
# The normal tree: the client as ./run.sh builds it, with GCC.
phase configure configure_tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDUN_TEST_EACH_CASE=OFF \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DVARDUN_TEST_CASES_FROM=$PWD/build-cases" >/dev/null
phase normal_build build_tree build
# The sanitizer tree builds the client checked, with clang, whose checked
# programs also run about a tenth quicker.
phase configure_asan configure_clang_tree build-asan -DCMAKE_BUILD_TYPE=Debug -DVARDUN_SANITIZE=ON \
    -DVARDUN_TEST_EACH_CASE=OFF "-DVARDUN_TEST_CASES_FROM=$PWD/build-cases" \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null

# The sanitizer tree builds while the normal suite runs, at the lowest
# priority: the suite leaves the processors partly idle while its tests wait,
# and the build takes only that.
together normal_tests run_ctest build 300 3
together asan_build build_tree build-asan 19
all_together
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
phase asan_tests run_ctest build-asan 600 2

# The client idle in the stage's world in its real window on a virtual X
# display with a window manager, with the paperdoll, the status, the journal
# and the backpack open, mapped and then unmapped: the main loop's passes and
# the frames sent a second are counts that load does not change (the
# player's and the vendor's idle actions and the quest arrow's flash change
# the picture two or three times a second, and an unchanged window is not
# sent again); the main thread's share is the median of 3-second slices,
# its CPU time, with room for a loaded machine. An unmapped window is sent
# no frame at all (unmapped by the tool itself, with no window manager
# between). The runs follow each other: two virtual displays started at
# once may both take the first free number.
idle_windows() {
    local rc=0
    ./build/tests/idle_world_cpu --desktop --windows 4 --seconds 21 --max-passes 13 --max-frames 4 \
        --max-percent 1.0 || rc=1
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" ./build/tests/idle_world_cpu --unmapped --windows 4 \
        --seconds 15 --max-passes 13 --max-frames 0 --max-percent 1.0 || rc=1
    return $rc
}

# A minute of a hostile server against the client under AddressSanitizer
# for each of two seeds (the second ends connections in the world by
# refusals), a minute of a busy shard against the normal build (README gives
# the full ten-minute runs), a minute of a seeded random player of the
# whole client on the stage under AddressSanitizer for each of two seeds
# (the first has the server grant property lists, the item property windows,
# the second not) and the idle client, side by side: each bounds its main
# loop's gaps by its own clock or by seconds, and none takes a full
# processor. Beside them the hostile server's flood phase: every opener and
# every messenger command many times in a row, with the windows of each
# family and the memory bounded; it times each burst against a reference
# of the loop's work taken in the same run, so the load of the others moves
# both alike.
together hostile_flood ./build-asan/tests/hostile_server --flood --seed 1
together hostile ./build-asan/tests/hostile_server --seconds 60 --seed 1
together hostile_seed2 ./build-asan/tests/hostile_server --seconds 60 --seed 2
together soak ./build/tests/soak_run --seconds 60
together random_player ./build-asan/tests/random_player --seconds 60 --seed 1
together random_player_seed2 ./build-asan/tests/random_player --seconds 60 --seed 2
together idle_window idle_windows
all_together

# The pointer moving over the main menu in the real window with a window
# manager, once the runs above are done (what it costs is the client's own
# work, measured without the others' load): the client's CPU time, the
# median of 2-second slices, at most 2% of a core.
phase menu_pointer ./build/tests/menu_pointer_cpu --desktop --seconds 20 --max-percent 2.0

# What the whole run took and on how many processors, installing included.
echo "test.sh: $([ $status -eq 0 ] && echo passed || echo failed) in $((SECONDS / 60)) min $((SECONDS % 60)) s on $jobs processors"
exit $status
