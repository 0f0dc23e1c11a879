#!/bin/sh
# The benchmarks: installs what is missing, builds them, makes the benchmark trees (seeded,
# so every machine measures the same trees; kept in the build folder and made again only
# when missing or made by an older generator) and runs every benchmark, ending with the
# table of Varnel's steps against their floors and targets.
#
#   ./scripts/bench.sh [SIZES]      SIZES: plug-in folders per tree, default "1000 10000 100000"
#
# The trees go in R13_BENCH_TREES when set. R13_BENCH_COMMIT_IN_PLACE=1 lets the commit
# change the kept tree rather than a copy (made anew by the next run), for a disk too small
# for two trees of the largest size. Extra arguments for Google Benchmark go in
# R13_BENCH_ARGS, for example
#   R13_BENCH_ARGS=--benchmark_filter=scan ./scripts/bench.sh 10000
# R13_BENCH_CORE=N runs the benchmarks on that one core alone (taskset), so that a machine
# shared with other work moves both sides of each ratio alike.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${R13_BUILD_DIR:-$here/build}
sizes=${*:-1000 10000 100000}
seed=${R13_BENCH_SEED:-13000}

"$here/scripts/build.sh" r13bench make_bench_tree peak_rss

trees=${R13_BENCH_TREES:-$build/bench-trees}
mkdir -p "$trees"
# A tree of no plug-in folders measures the host and Varnel alone, for the memory step.
for size in 0 $sizes; do
    "$build/bench/make_bench_tree" --reuse --seed "$seed" "$size" "$trees/$size"
done

echo "Machine: $(nproc) cores, $(uname -sr), $(df -PT "$trees" | awk 'NR==2 {print $2}') file system"
pin=
if [ -n "${R13_BENCH_CORE:-}" ]; then
    pin="taskset -c $R13_BENCH_CORE"
    echo "Pinned to core $R13_BENCH_CORE"
fi
exec $pin "$build/bench/r13bench" --trees "$trees" --sizes "0 $sizes" ${R13_BENCH_ARGS:-}
