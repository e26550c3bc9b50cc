#!/bin/sh
# samefold-scan against jdupes, fdupes, rdfind and duff on four generated
# trees; see bench/README.md.
#
# usage: bench/run.sh [--runs N] [--no-cold] [WORKLOAD...]
set -eu
cd "$(dirname "$0")/.."
repo=$(pwd)

runs=3
cold=yes
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=$2; shift 2 ;;
    --no-cold) cold=no; shift ;;
    -*) echo "usage: bench/run.sh [--runs N] [--no-cold] [WORKLOAD...]" >&2; exit 2 ;;
    *) break ;;
    esac
done
workloads=${*:-mixed same-size many-tiny few-large}
trees=${SAMEFOLD_BENCH_TREES:-/var/tmp/samefold-bench}
# A run that takes longer than this is stopped and reported, not waited for;
# cold runs have a limit of their own.
limit=${SAMEFOLD_BENCH_LIMIT:-150}
cold_limit=${SAMEFOLD_BENCH_COLD_LIMIT:-30}
# duff takes part where it finishes in reasonable time.
duff_limit=${SAMEFOLD_BENCH_DUFF_LIMIT:-30}
tools="samefold jdupes fdupes rdfind duff"

./scripts/setup.sh >/dev/null
scan=$repo/build/cli/samefold-scan
make_workload=$repo/build/bench/scan/make_workload
normalise=$repo/build/bench/scan/normalise_groups

as_root=""
[ "$(id -u)" -eq 0 ] || as_root=sudo
missing=""
for tool in jdupes fdupes rdfind duff; do
    command -v $tool >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The command line of a tool on a tree. Every finder leaves empty files out,
# as samefold-scan lists them apart.
command_of() {
    case $1 in
    samefold) echo "$scan $2" ;;
    jdupes) echo "jdupes -r -q $2" ;;
    fdupes) echo "fdupes -r -q -n $2" ;;
    rdfind) echo "rdfind -dryrun true -outputname $work/rdfind.txt $2" ;;
    duff) echo "duff -r -z $2" ;;
    esac
}

format_of() {
    case $1 in
    samefold) echo samefold ;;
    jdupes | fdupes) echo blank ;;
    rdfind) echo rdfind ;;
    duff) echo duff ;;
    esac
}

# Runs a command once, stopped after LIMIT seconds: "SECONDS KIB" on
# standard output, or "timeout". A finder's own exit status is not judged
# here (samefold-scan's is 1 when it left a file out): its groups are.
timed() {
    output=$1 limit=$2; shift 2
    status=0
    /usr/bin/time -f "%e %M" -o "$work/time" timeout "$limit" "$@" >"$output" 2>"$work/stderr" || status=$?
    if [ $status -eq 124 ]; then
        echo timeout
    else
        tail -n 1 "$work/time"
    fi
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

maximum() {
    sort -n | tail -n 1
}

warm() {
    find "$1" -type f -exec cat {} + >/dev/null
}

can_drop_caches() {
    [ "$(id -u)" -eq 0 ] && [ -w /proc/sys/vm/drop_caches ]
}

drop_caches() {
    sync
    echo 3 >/proc/sys/vm/drop_caches
}

echo "machine: $(uname -srm), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(free -g | awk '/^Mem:/ { print $2 }') GB"
echo "warm runs: $runs each; median wall time / highest peak memory per tool; runs stopped after ${limit} s (duff ${duff_limit} s), cold runs after ${cold_limit} s"

for workload in $workloads; do
    tree=$trees/$workload
    # A tree is reused once it was written whole.
    if [ ! -f "$tree.complete" ]; then
        echo "Writing the $workload tree to $tree" >&2
        rm -rf "$tree"
        mkdir -p "$trees"
        "$make_workload" "$workload" "$tree" 1
        touch "$tree.complete"
    fi
    warm "$tree"

    : >"$work/floor"
    i=0
    while [ $i -lt "$runs" ]; do
        timed /dev/null "$limit" find "$tree" -type f -printf '%s\n' | cut -d' ' -f1 >>"$work/floor"
        i=$((i + 1))
    done
    floor=$(median <"$work/floor")

    line="$workload:"
    agreement=""
    fastest_peer=""
    fastest_time=""
    for tool in $tools; do
        : >"$work/$tool.times"
        : >"$work/$tool.memory"
        tool_limit=$limit
        [ $tool = duff ] && tool_limit=$duff_limit
        i=0
        while [ $i -lt "$runs" ]; do
            # shellcheck disable=SC2046
            result=$(timed "$work/$tool.out" "$tool_limit" $(command_of $tool "$tree"))
            if [ "$result" = timeout ]; then
                : >"$work/$tool.times"
                break
            fi
            echo "$result" | cut -d' ' -f1 >>"$work/$tool.times"
            echo "$result" | cut -d' ' -f2 >>"$work/$tool.memory"
            i=$((i + 1))
        done
        if [ ! -s "$work/$tool.times" ]; then
            line="$line $tool >${tool_limit}s |"
            continue
        fi
        time=$(median <"$work/$tool.times")
        memory=$(maximum <"$work/$tool.memory" | awk '{ printf "%.1f", $1 / 1024 }')
        line="$line $tool ${time}s ${memory}MB |"
        [ $tool = rdfind ] && cp "$work/rdfind.txt" "$work/$tool.out"
        "$normalise" "$(format_of $tool)" "$work/$tool.out" >"$work/$tool.groups"
        if [ $tool = samefold ]; then
            samefold_time=$time
            echo "  $workload: $(wc -l <"$work/$tool.groups") groups of non-empty duplicates" >&2
        else
            cmp -s "$work/samefold.groups" "$work/$tool.groups" || agreement="$agreement $tool"
            if [ -z "$fastest_time" ] || awk -v a="$time" -v b="$fastest_time" 'BEGIN { exit !(a < b) }'; then
                fastest_time=$time
                fastest_peer=$tool
            fi
        fi
    done
    ratio=$(awk -v a="$samefold_time" -v b="$fastest_time" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
    echo "$line samefold/fastest peer ($fastest_peer) ${ratio} | find floor ${floor}s | same groups: ${agreement:+all but}${agreement:-all}"

    if [ $cold = yes ] && can_drop_caches; then
        line="$workload cold:"
        for tool in $tools; do
            drop_caches
            # shellcheck disable=SC2046
            result=$(timed "$work/cold.out" "$cold_limit" $(command_of $tool "$tree"))
            if [ "$result" = timeout ]; then
                line="$line $tool >${cold_limit}s |"
            else
                line="$line $tool $(echo "$result" | cut -d' ' -f1)s |"
            fi
        done
        echo "$line"
    fi
done
