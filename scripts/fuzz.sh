#!/bin/sh
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ (or $R13_FUZZ_BUILD_DIR),
# runs every kept regression input once, then fuzzes every target, side by side when there
# are cores enough. Prints one line per target and exits non-zero when any input crashed,
# broke a promise of a reader, timed out or ran out of memory.
#
#   scripts/fuzz.sh [SECONDS]   the open-ended search: every target for SECONDS (default 20)
#   scripts/fuzz.sh --fixed     the same answer on every run of the same tree: every target
#                               from its seeds alone, with seed 1 and a fixed number of runs
#
# Seeds are the repository's real resource files and scripts, plus fuzz/corpus/<target>/.
# The open-ended search keeps the corpus that grows in the build folder, so repeated runs go
# on where the last one stopped; --fixed starts from the seeds every time and keeps nothing,
# so that neither an earlier run nor chance changes what it tries (scripts/test.sh runs it).
# A crash input lands in <build>/fuzz-work/<target>/artifacts/; once its fault is mended,
# copy it to fuzz/regressions/<target>/ so that it is run every time.
# With R13_WERROR=ON (as scripts/test.sh runs it) every compiler warning is an error.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${R13_FUZZ_BUILD_DIR:-$here/build-fuzz}
fixed=0
seconds=20
if [ "${1:-}" = --fixed ]; then
    fixed=1
elif [ $# -gt 0 ]; then
    seconds=$1
fi
# An input that takes longer than this is reported as a fault: a file a user is given must
# not stall the host.
timeout=${R13_FUZZ_TIMEOUT:-30}
targets="symbols strings dialog picture script"
# The runs of --fixed per target: about 20 seconds of each on this project's machines.
runs_symbols=500000
runs_strings=75000
runs_dialog=65000
runs_picture=200000
runs_script=150000
# A fixed run that takes longer than this, some thirty times its usual length, hangs: it is
# ended and told as a failure.
fixedLimit=600

case $seconds in
    '' | *[!0-9]*) echo "usage: $0 [seconds-per-target | --fixed]" >&2; exit 2 ;;
esac
for tool in clang clang++ cmake; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "fuzz.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2
        exit 2
    fi
done

cmake -S "$here" -B "$build" -DR13_FUZZ=ON -DR13_WERROR="${R13_WERROR:-OFF}" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target r13fuzz -j "$(nproc)" >/dev/null

work=$build/fuzz-work

# Seeds: copied afresh on every run from the files the host really reads.
make_seeds() {
    target=$1
    seeds=$work/$target/seeds
    rm -rf "$seeds"
    mkdir -p "$seeds"
    n=0
    for symbols in "$here"/plugins/*/res/c4d_symbols.h "$here"/tests/sdk/res/c4d_symbols.h \
        "$here"/tests/modules/*/res/c4d_symbols.h; do
        [ -f "$symbols" ] || continue
        res=$(dirname "$symbols")
        case $target in
            symbols)
                n=$((n + 1))
                cp "$symbols" "$seeds/$n-c4d_symbols.h"
                ;;
            strings | dialog)
                if [ "$target" = strings ]; then
                    # The string tables and the dialogs' texts beside them: one line format.
                    others=$(find "$res" -path '*/strings_*/strings.txt' -o -path '*/strings_*/dialogs/*.txt' | sort)
                else
                    others=$(find "$res/dialogs" -name '*.ui' 2>/dev/null | sort)
                fi
                # One input holds the symbols, the separator line of fuzz/FuzzSupport.h and the file.
                for other in $others; do
                    n=$((n + 1))
                    { cat "$symbols"; printf '\n--8<--\n'; cat "$other"; } >"$seeds/$n-$(basename "$other")"
                done
                ;;
        esac
    done
    case $target in
        picture)
            for picture in "$here"/plugins/*/res/*.tif; do
                [ -f "$picture" ] || continue
                n=$((n + 1))
                cp "$picture" "$seeds/$n-$(basename "$picture")"
            done
            ;;
        script)
            for script in "$here"/demo/*.r13script; do
                [ -f "$script" ] || continue
                n=$((n + 1))
                cp "$script" "$seeds/$n-$(basename "$script")"
            done
            ;;
    esac
    if [ -d "$here/fuzz/corpus/$target" ]; then
        for seed in "$here/fuzz/corpus/$target"/*; do
            [ -f "$seed" ] && cp "$seed" "$seeds/"
        done
    fi
    return 0
}

# The options of the kept inputs' run and of the open-ended search: a hang ends at the
# per-input timeout. (The fixed pass writes its own: it goes without that timeout, whose
# SIGALRM interrupts the target's reads and so changes the paths it takes, and a hang there
# ends at the pass's own limit.)
options() {
    target=$1
    printf '%s ' "-timeout=$timeout" "-rss_limit_mb=4096"
    if [ -f "$here/fuzz/dictionaries/$target.dict" ]; then
        printf '%s ' "-dict=$here/fuzz/dictionaries/$target.dict"
    fi
}

export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
if [ "$fixed" -eq 1 ]; then
    # Qt's hashes take a new seed in every process, and the order of their walks would
    # change which paths an input reaches.
    export QT_HASH_SEED=0
fi
# Nor may the addresses an input meets steer it: libFuzzer takes the values an input's
# comparisons saw as words to try next, and pointers among them change with every run (and
# with the timing of the threads that allocate beside the target), so --fixed does without
# those words (-use_cmp=0); setarch -R runs a target without address randomisation, where
# the system allows it.
same=
if [ "$fixed" -eq 1 ] && setarch "$(uname -m)" -R true 2>/dev/null; then
    same="setarch $(uname -m) -R"
fi

failed=0

# Regressions: every kept crash input once, before any fuzzing.
for target in $targets; do
    mkdir -p "$work/$target/artifacts"
    set --
    if [ -d "$here/fuzz/regressions/$target" ]; then
        for input in "$here/fuzz/regressions/$target"/*; do
            [ -f "$input" ] && set -- "$@" "$input"
        done
    fi
    [ $# -gt 0 ] || continue
    log=$work/$target/regressions.log
    # shellcheck disable=SC2046 # the options are words by design
    if "$build/fuzz/fuzz_$target" $(options "$target") "$@" >"$log" 2>&1; then
        echo "regressions $target: $# inputs, ok"
    else
        echo "regressions $target: FAILED, see $log"
        failed=1
    fi
done

run_target() {
    target=$1
    dir=$work/$target
    mkdir -p "$dir/corpus" "$dir/artifacts"
    make_seeds "$target"
    started=$(date +%s)
    status=0
    if [ "$fixed" -eq 1 ]; then
        # A corpus folder of its own, empty at the start: what this run finds is dropped.
        # The seeds are named in a list sorted by name, not read from their folder, whose
        # order is the file system's; and the corpus folder is not read again while the run
        # goes on (-reload=0), which libFuzzer otherwise does once a second, by the clock.
        rm -rf "$dir/fixed-corpus"
        mkdir -p "$dir/fixed-corpus"
        # The list separates its names by commas, so they are given from the target's own
        # folder, where no name holds one, whatever the folder of the checkout is called.
        # The list ends without a newline, which libFuzzer would take as part of the last name.
        (cd "$dir" && find seeds -type f | LC_ALL=C sort | paste -sd, - | tr -d '\n') \
            >"$dir/seed-list"
        runs=
        eval "runs=\$runs_$target"
        # The target starts with the same environment and the same words wherever the
        # checkout lies and whoever starts it: without address randomisation the stack's
        # place follows their size, and with it the addresses the target's code sees.
        ln -sf "$build/fuzz/fuzz_$target" "$dir/fuzzer"
        dictionary=
        if [ -f "$here/fuzz/dictionaries/$target.dict" ]; then
            cp "$here/fuzz/dictionaries/$target.dict" "$dir/dictionary"
            dictionary=-dict=dictionary
        fi
        # shellcheck disable=SC2086 # $same and $dictionary are words or none
        (cd "$dir" && exec env -i PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen QT_HASH_SEED=0 \
            UBSAN_OPTIONS="$UBSAN_OPTIONS" $same ./fuzzer -timeout=0 -rss_limit_mb=4096 \
            $dictionary -seed=1 -runs="$runs" -reload=0 -use_cmp=0 -print_final_stats=1 \
            -seed_inputs=@seed-list -artifact_prefix=artifacts/ fixed-corpus) \
            >"$dir/fuzz.log" 2>&1 </dev/null &
        fuzzer=$!
        # The limit on a hang is kept from beside the target, not by a wrapper around it:
        # timeout(1) runs its command in a process group of its own and with its own signal
        # handling, and the paths the target takes then differ from a run without it.
        (
            trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
            sleep "$fixedLimit" &
            sleeper=$!
            wait "$sleeper"
            kill -KILL "$fuzzer" 2>/dev/null
        ) >/dev/null 2>&1 </dev/null &
        watchdog=$!
        wait "$fuzzer" || status=$?
        kill "$watchdog" 2>/dev/null || true
        wait "$watchdog" 2>/dev/null || true
        rm -rf "$dir/fixed-corpus"
    else
        # shellcheck disable=SC2046
        "$build/fuzz/fuzz_$target" $(options "$target") -max_total_time="$seconds" -print_final_stats=1 \
            -artifact_prefix="$dir/artifacts/" "$dir/corpus" "$dir/seeds" >"$dir/fuzz.log" 2>&1 ||
            status=$?
    fi
    echo $(($(date +%s) - started)) >"$dir/seconds"
    return $status
}

# One line per target from its log: executions, corpus, seconds, result.
report() {
    target=$1
    status=$2
    dir=$work/$target
    runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1/p' "$dir/fuzz.log" | tail -n 1)
    took=$(cat "$dir/seconds" 2>/dev/null || true)
    if [ -z "$runs" ]; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/fuzz.log" | tail -n 1)
    fi
    corpus=$(grep -o 'corp: [0-9]*' "$dir/fuzz.log" | tail -n 1 | cut -d' ' -f2)
    if [ "$status" -eq 0 ]; then
        result=ok
    else
        artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$dir/fuzz.log" | tail -n 1)
        result="FAILED (exit $status): ${artifact:-see $dir/fuzz.log}"
    fi
    printf '%-8s %12s executions  corpus %6s  %5s s  %s\n' "$target" "${runs:-?}" "${corpus:-?}" "${took:-?}" "$result"
}

# Every target runs as a job of its own, with no input, whether side by side or in turn: a
# job's signal dispositions are not the shell's (an asynchronous command ignores SIGINT and
# SIGQUIT), and what a target's code does with them must not change what the fixed pass finds.
# shellcheck disable=SC2086 # split into words on purpose
count=$(printf '%s\n' $targets | wc -l)
if [ "$(nproc)" -ge "$count" ]; then
    for target in $targets; do
        run_target "$target" </dev/null &
        eval "pid_$target=\$!"
    done
    for target in $targets; do
        pid=
        eval "pid=\$pid_$target"
        status=0
        wait "$pid" || status=$?
        report "$target" "$status"
        [ "$status" -eq 0 ] || failed=1
    done
else
    for target in $targets; do
        status=0
        run_target "$target" </dev/null &
        wait "$!" || status=$?
        report "$target" "$status"
        [ "$status" -eq 0 ] || failed=1
    done
fi
exit $failed
