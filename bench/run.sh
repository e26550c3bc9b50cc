#!/bin/sh
# samefold-scan against jdupes, fdupes, rdfind, duff and rmlint on five
# generated trees; with --scale, samefold-scan, jdupes and rmlint on one and
# five million files. See bench/README.md.
#
# usage: bench/run.sh [--runs N] [--no-cold] [WORKLOAD...]
#        bench/run.sh [--runs N] --scale
set -eu
cd "$(dirname "$0")/.."
repo=$(pwd)

usage() {
    echo "usage: bench/run.sh [--runs N] [--no-cold] [WORKLOAD...]" >&2
    echo "       bench/run.sh [--runs N] --scale" >&2
    exit 2
}

runs=3
cold=yes
scale=no
while [ $# -gt 0 ]; do
    case $1 in
    --runs) [ $# -ge 2 ] || usage; runs=$2; shift 2 ;;
    --no-cold) cold=no; shift ;;
    --scale) scale=yes; shift ;;
    -*) usage ;;
    *) break ;;
    esac
done
[ $scale = no ] || [ $# -eq 0 ] || usage
workloads=${*:-mixed same-size many-tiny few-large pairs}
trees=${SAMEFOLD_BENCH_TREES:-/var/tmp/samefold-bench}
# A run that takes longer than this is stopped and reported, not waited for;
# cold runs have a limit of their own.
limit=${SAMEFOLD_BENCH_LIMIT:-150}
cold_limit=${SAMEFOLD_BENCH_COLD_LIMIT:-30}
# duff, and rmlint comparing byte for byte, take part where they finish in
# reasonable time: both are slow on many files of one size.
duff_limit=${SAMEFOLD_BENCH_DUFF_LIMIT:-30}
paranoid_limit=${SAMEFOLD_BENCH_PARANOID_LIMIT:-30}
tools="samefold jdupes fdupes rdfind duff rmlint rmlint-paranoid"
scale_tools="samefold jdupes rmlint"

./scripts/setup.sh >/dev/null
scan=$repo/build/cli/samefold-scan
make_workload=$repo/build/bench/scan/make_workload
normalise=$repo/build/bench/scan/normalise_groups
timed_run=$repo/build/bench/scan/timed_run

as_root=""
[ "$(id -u)" -eq 0 ] || as_root=sudo
missing=""
for tool in jdupes fdupes rdfind duff rmlint; do
    command -v $tool >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    # shellcheck disable=SC2086
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
fi

# Absolute and free of symbolic links: rmlint reports the real path of each
# file, the others the path they were given, and the groups are compared as
# text.
mkdir -p "$trees"
trees=$(cd "$trees" && pwd -P)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The finders run from here, so that nothing one of them writes beside
# itself can land in the checkout.
cd "$work"

# The command line of a tool on a tree. Every finder leaves empty files out,
# as samefold-scan lists them apart; `-T df` keeps rmlint to duplicate files.
command_of() {
    case $1 in
    samefold) echo "$scan $2" ;;
    jdupes) echo "jdupes -r -q $2" ;;
    fdupes) echo "fdupes -r -q -n $2" ;;
    rdfind) echo "rdfind -dryrun true -outputname $work/results/rdfind.txt $2" ;;
    duff) echo "duff -r -z $2" ;;
    rmlint) echo "rmlint -T df -o fdupes:$work/results/rmlint.txt $2" ;;
    rmlint-paranoid) echo "rmlint -T df --algorithm=paranoid -o fdupes:$work/results/rmlint-paranoid.txt $2" ;;
    esac
}

format_of() {
    case $1 in
    samefold) echo samefold ;;
    jdupes | fdupes | rmlint | rmlint-paranoid) echo blank ;;
    rdfind) echo rdfind ;;
    duff) echo duff ;;
    esac
}

limit_of() {
    case $1 in
    duff) echo "$duff_limit" ;;
    rmlint-paranoid) echo "$paranoid_limit" ;;
    *) echo "$limit" ;;
    esac
}

# Runs a command once, stopped after LIMIT seconds: "SECONDS KIB" on
# standard output (wall time to the microsecond, peak memory), or "timeout".
# A finder's own exit status is not judged here (samefold-scan's is 1 when it
# left a file out): its groups are. Each run waits first as long as the run
# before took, one to twenty seconds: this machine runs slower for some
# seconds after a long run on both cores (samefold-scan on same-size 15 to
# 25 % slower for ten seconds after a minute of both cores busy). What
# follows rmlint's gigabyte is not undone by waiting; measure_all's order
# keeps that off the other finders.
timed() {
    output=$1 timed_limit=$2; shift 2
    rest=$(awk '{ t = ($1 == "timeout") ? 20 : $1 + 0; print (t < 1) ? 1 : ((t > 20) ? 20 : t) }' "$work/last" 2>/dev/null || echo 1)
    sleep "$rest"
    "$timed_run" "$timed_limit" "$output" "$work/stderr" "$@" | tee "$work/last"
}

# Runs TOOL once on TREE, its standard output into OUTPUT, stopped after
# LIMIT seconds, as timed does. rdfind and rmlint write their results into a
# folder emptied first (rmlint keeps a dated copy of any file it would
# replace); they are copied to OUTPUT.
run_tool() {
    rm -rf "$work/results"
    mkdir "$work/results"
    # shellcheck disable=SC2046
    timed "$3" "$4" $(command_of "$1" "$2")
    case $1 in
    rdfind | rmlint*) [ ! -f "$work/results/$1.txt" ] || cp "$work/results/$1.txt" "$3" ;;
    esac
}

# Runs each of TOOLS on TREE --runs times, in rounds: every tool once, then
# every tool again, so that a change in the machine's speed while the tree is
# measured falls on all of them alike. The caller reads the tree whole
# before; it is read again before each later round. One line a run goes to
# $work/TOOL.times and $work/TOOL.memory; a tool stopped once takes no
# further part and both its files are left empty. Then each tool's groups go
# to $work/TOOL.groups.
measure_all() {
    tree=$1; shift
    for tool in "$@"; do
        : >"$work/$tool.times"
        : >"$work/$tool.memory"
        rm -f "$work/$tool.groups" "$work/$tool.stopped"
    done
    # Every other round runs the finders in reverse order. A finder that
    # follows rmlint's gigabyte on this machine runs slower for its first
    # seconds (samefold-scan on many-tiny 5.1 s, then 4.3), and in rounds of
    # one order the first finder listed would follow it every time; in
    # rounds that turn back, only the rmlints and duff ever follow them.
    backward=
    for tool in "$@"; do
        backward="$tool $backward"
    done
    i=0
    while [ $i -lt "$runs" ]; do
        # The machine pages out what was not read for a minute: after rmlint's
        # hundred seconds on a tree of a million files, the files it read
        # first are partly on disk again.
        [ $i -eq 0 ] || warm "$tree"
        order="$*"
        [ $((i % 2)) -eq 0 ] || order=$backward
        for tool in $order; do
            [ ! -f "$work/$tool.stopped" ] || continue
            result=$(run_tool "$tool" "$tree" "$work/$tool.out" "$(limit_of "$tool")")
            if [ "$result" = timeout ]; then
                : >"$work/$tool.times"
                : >"$work/$tool.memory"
                touch "$work/$tool.stopped"
                continue
            fi
            echo "$result" | cut -d' ' -f1 >>"$work/$tool.times"
            echo "$result" | cut -d' ' -f2 >>"$work/$tool.memory"
        done
        i=$((i + 1))
    done
    for tool in "$@"; do
        [ -f "$work/$tool.stopped" ] || "$normalise" "$(format_of "$tool")" "$work/$tool.out" >"$work/$tool.groups"
    done
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else printf "%.3f\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

maximum() {
    sort -n | tail -n 1
}

# "all", "all but TOOL..." naming the tools whose groups differ from
# samefold-scan's, or "-" when samefold-scan was stopped.
agreement_of() {
    if [ ! -f "$work/samefold.groups" ]; then
        echo -
        return
    fi
    differ=""
    for peer in "$@"; do
        [ "$peer" = samefold ] || [ ! -f "$work/$peer.groups" ] ||
            cmp -s "$work/samefold.groups" "$work/$peer.groups" || differ="$differ $peer"
    done
    echo "${differ:+all but}${differ:-all}"
}

# Writes the tree NAME with make_workload WORKLOAD (FILES files when given)
# the first time; a tree is reused once it was written whole.
ensure_tree() {
    tree=$trees/$1
    if [ ! -f "$tree.complete" ]; then
        echo "Writing the $1 tree to $tree" >&2
        rm -rf "$tree"
        "$make_workload" "$2" "$tree" 1 ${3:+"$3"}
        # rmlint syncs every file it compares; a tree still waiting to be
        # written back would be charged to it.
        sync
        touch "$tree.complete"
    fi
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

if [ $scale = yes ]; then
    echo "scale: $runs runs each; median wall time and per file, highest peak memory and its growth over the tool's start-up peak per file; runs stopped after ${limit} s"
    # What each tool holds before it has seen a file.
    mkdir "$work/empty"
    for tool in $scale_tools; do
        result=$(run_tool "$tool" "$work/empty" "$work/$tool.out" "$limit")
        echo "$result" | cut -d' ' -f2 >"$work/$tool.startup"
    done
    for size in pairs:1000000 pairs-5m:5000000; do
        name=${size%:*}
        ensure_tree "$name" pairs "${size#*:}"
        warm "$tree"
        files=$(find "$tree" -type f | wc -l)
        line="$name $files files:"
        # shellcheck disable=SC2086
        measure_all "$tree" $scale_tools
        for tool in $scale_tools; do
            if [ ! -s "$work/$tool.times" ]; then
                line="$line $tool >${limit}s |"
                continue
            fi
            time=$(median <"$work/$tool.times")
            memory=$(maximum <"$work/$tool.memory")
            line="$line $(awk -v tool="$tool" -v t="$time" -v m="$memory" -v s="$(cat "$work/$tool.startup")" -v n="$files" \
                'BEGIN { printf "%s %ss %.1fus/file %.1fMB %.0f B/file", tool, t, t * 1e6 / n, m / 1024, (m - s) * 1024 / n }') |"
        done
        # shellcheck disable=SC2086
        echo "$line same groups: $(agreement_of $scale_tools)"
    done
    exit 0
fi

echo "warm runs: $runs each; median wall time / highest peak memory per tool; runs stopped after ${limit} s (duff ${duff_limit} s, rmlint-paranoid ${paranoid_limit} s), cold runs after ${cold_limit} s"

for workload in $workloads; do
    ensure_tree "$workload" "$workload"
    warm "$tree"

    : >"$work/floor"
    i=0
    while [ $i -lt "$runs" ]; do
        timed "$work/floor.out" "$limit" find "$tree" -type f -printf '%s\n' | cut -d' ' -f1 >>"$work/floor"
        i=$((i + 1))
    done
    floor=$(median <"$work/floor")

    line="$workload:"
    samefold_time=""
    fastest_peer=""
    fastest_time=""
    # shellcheck disable=SC2086
    measure_all "$tree" $tools
    for tool in $tools; do
        if [ ! -s "$work/$tool.times" ]; then
            line="$line $tool >$(limit_of "$tool")s |"
            continue
        fi
        time=$(median <"$work/$tool.times")
        memory=$(maximum <"$work/$tool.memory" | awk '{ printf "%.1f", $1 / 1024 }')
        line="$line $tool ${time}s ${memory}MB |"
        if [ "$tool" = samefold ]; then
            samefold_time=$time
            echo "  $workload: $(wc -l <"$work/$tool.groups") groups of non-empty duplicates" >&2
        elif [ -z "$fastest_time" ] || awk -v a="$time" -v b="$fastest_time" 'BEGIN { exit !(a < b) }'; then
            fastest_time=$time
            fastest_peer=$tool
        fi
    done
    ratio=$(awk -v a="$samefold_time" -v b="$fastest_time" 'BEGIN { if (a != "" && b > 0) printf "%.3f", a / b; else print "-" }')
    # shellcheck disable=SC2086
    echo "$line samefold/fastest peer ($fastest_peer) ${ratio} | find floor ${floor}s | same groups: $(agreement_of $tools)"

    if [ $cold = yes ] && can_drop_caches; then
        line="$workload cold:"
        for tool in $tools; do
            drop_caches
            result=$(run_tool "$tool" "$tree" "$work/cold.out" "$cold_limit")
            if [ "$result" = timeout ]; then
                line="$line $tool >${cold_limit}s |"
            else
                line="$line $tool $(echo "$result" | cut -d' ' -f1)s |"
            fi
        done
        echo "$line"
    fi
done
