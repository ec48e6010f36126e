#!/usr/bin/env bash
# scripts/run.sh as a new user meets it, in a private home: one line per
# phase, the assistant's console output in a log file in its data folder,
# and, when the assistant fails (here: a display platform that does not
# exist), the log's path again with its last lines and the assistant's status.
#   run_script.sh SOURCE_DIR BUILD_DIR
set -u
src=$1
build=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
fail() { echo "run_script: $*" >&2; echo "--- output:" >&2; cat "$home/out" >&2; exit 1; }

log="$home/data/QOX/KELUM-Rivu/kelum-rivu.log"
env -u KELUM_LOG_STDOUT HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  KELUM_BUILD_DIR="$build" KELUM_NO_SIM=1 KELUM_NO_WEB=1 QT_QPA_PLATFORM=kelum-no-such-platform \
  bash "$src/scripts/run.sh" >"$home/out" 2>&1
status=$?

[ "$status" -ne 0 ] || fail "exit status 0 for a failed assistant"
for line in "run: configuring $build" "run: building" "run: starting the assistant; its log: $log" \
            "run: the assistant ended with status $status; its log: $log"; do
  grep -qxF "$line" "$home/out" || fail "no line: $line"
done
[ -s "$log" ] || fail "no log at $log"
grep -q "kelum-no-such-platform" "$log" || fail "the assistant's own output is not in its log"
# The log's last lines follow the second mention of its path.
last=$(tail -n 1 "$log")
tail -n 1 "$home/out" | grep -qxF "$last" || fail "the log's last line is not shown"
exit 0
