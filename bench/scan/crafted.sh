#!/bin/sh
# Times samefold-scan on 4,096 files of 16 KiB crafted so that the unkeyed
# std::hash<std::string_view> gives them all one hash, and on 4,096 ordinary
# files of 16 KiB; prints the median wall time of each. The trees are
# written the first time. Build first (scripts/setup.sh).
#
# usage: bench/scan/crafted.sh [RUNS [FOLDER]]
set -eu
cd "$(dirname "$0")/../.."
runs=${1:-5}
trees=${2:-/var/tmp/samefold-bench-crafted}
scan=./build/cli/samefold-scan
make_workload=./build/bench/scan/make_workload

mkdir -p "$trees"
for workload in ordinary colliding; do
    tree=$trees/$workload
    [ -d "$tree" ] || "$make_workload" "$workload" "$tree" 1
    find "$tree" -type f -exec cat {} + > /dev/null
    median=$(for run in $(seq "$runs"); do
        /usr/bin/time -f %e "$scan" "$tree" 2>&1 > /dev/null | tail -n 1
    done | sort -n | sed -n "$(((runs + 1) / 2))p")
    echo "$workload: ${median} s (median of $runs runs)"
done
