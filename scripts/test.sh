#!/usr/bin/env bash
# One command from a fresh Debian 12 machine to a full test run: installs the
# packages, configures and builds the assistant and its tests, runs every test,
# then rebuilds the widget-free libraries (device library, online reply
# readers, form encoder, MD5, zip extraction, the service client, parameter
# file and memory transfer, the rules of the upgrade dialog, the Upgrade tab
# and the Basic, Advanced, View, Tools and internal pages), the simulator,
# the web stand-in and their tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs those too.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
. scripts/jobs.sh
JOBS=$(kelum_jobs test) || exit 2

bash scripts/setup.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$JOBS"

status=0
# Each GUI test starts its own Xvfb server (cmake/gui-test.sh).
ctest --test-dir build --output-on-failure -j"$JOBS" || status=1

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKELUM_LINK_ONLY=ON -DKELUM_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$JOBS"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$JOBS" || status=1

exit $status
