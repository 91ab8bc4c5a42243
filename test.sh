#!/usr/bin/env bash
# Builds Quorvane and runs every test suite, then the same suites again under the sanitizers and
# every fuzz target for a minute (from a fresh clone about 25 minutes on two idle cores, most of
# it the sanitizer and fuzz builds).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
(cd "$root/build" && ctest --output-on-failure --parallel "$(nproc)")
"$root/scripts/sanitizer-tests.sh"
echo "== Fuzz targets, 60 seconds each"
"$root/tests/fuzz/run.sh" 60
