#!/bin/sh
# Times a scan through the wizard against samefold-scan on a generated tree
# of 100,000 files (about 40,000 of them in groups), warm page cache, with
# the results window hidden and shown, and measures how soon Pause takes
# effect while the scan publishes.
#
# usage: bench/wizard/run.sh [FILES [FOLDER]]
set -eu
cd "$(dirname "$0")/../.."
files=${1:-100000}
tree=${2:-/var/tmp/samefold-wizard-bench-$files}

./scripts/setup.sh >/dev/null
if [ ! -d "$tree" ]; then
    echo "Writing $files files to $tree"
    ./build/bench/scan/make_tree "$tree" "$files" 24 1
fi
find "$tree" -type f -exec cat {} + > /dev/null
./build/bench/wizard/wizard_bench "$tree" ./build/cli/samefold-scan 3
