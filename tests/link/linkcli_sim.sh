#!/usr/bin/env bash
# Runs kelum-linkcli against the standalone simulator.
#   linkcli_sim.sh SIM CLI port|monitor|loader
# port:    the tool is given the port path; expects exit 0
# monitor: the tool finds the port through KELUM_RIVU_PORT; expects exit 0
# loader:  the controller sits in its loader; expects exit 3 (nothing loaded)
set -u
SIM=$1
CLI=$2
CASE=$3
dir=$(mktemp -d)
simpid=
cleanup() {
  exec 3>&- 2>/dev/null
  [ -n "$simpid" ] && wait "$simpid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

mkfifo "$dir/ctl"
"$SIM" --link "$dir/port" <"$dir/ctl" >"$dir/sim.out" 2>&1 &
simpid=$!
exec 3>"$dir/ctl"
for _ in $(seq 200); do
  [ -e "$dir/port" ] && break
  sleep 0.05
done
[ -e "$dir/port" ] || { echo "simulator did not publish $dir/port"; cat "$dir/sim.out"; exit 1; }

expect=0
case "$CASE" in
  port)
    "$CLI" --port "$dir/port" --timeout-ms 20000
    rc=$? ;;
  monitor)
    KELUM_RIVU_PORT="$dir/port" "$CLI" --timeout-ms 20000
    rc=$? ;;
  loader)
    echo "mode mcloader" >&3
    sleep 0.2
    expect=3
    "$CLI" --port "$dir/port" --timeout-ms 20000
    rc=$? ;;
  *)
    echo "unknown case $CASE"; exit 1 ;;
esac
echo quit >&3
echo "kelum-linkcli exited with $rc (expected $expect)"
[ "$rc" -eq "$expect" ]
