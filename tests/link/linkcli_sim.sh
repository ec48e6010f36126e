#!/usr/bin/env bash
# Runs kelum-linkcli against the standalone simulator.
#   linkcli_sim.sh SIM CLI port|monitor|loader
# port:    the tool is given the port path; expects exit 0
# monitor: the tool finds the port through KELUM_RIVU_PORT; expects exit 0
# loader:  the controller sits in its loader; expects exit 3 (nothing loaded)
# drop1, badcrc1, noresult: the first status answer is lost, broken, or comes
#          without its result byte; expects exit 0 (resent, or normal mode)
# dropall: no status answer at all; expects exit 5 (gave up after the resends)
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

# Sends one command to the simulator and waits for its answer line.
answers() { grep -c -E '^(ok|error)' "$dir/sim.out"; }
sim_cmd() {
  local before
  before=$(answers)
  echo "$1" >&3
  for _ in $(seq 200); do
    [ "$(answers)" -gt "$before" ] && return 0
    sleep 0.02
  done
  echo "simulator did not answer: $1"; cat "$dir/sim.out"; exit 1
}

expect=0
case "$CASE" in
  port)
    "$CLI" --port "$dir/port" --timeout-ms 20000
    rc=$? ;;
  monitor)
    KELUM_RIVU_PORT="$dir/port" "$CLI" --timeout-ms 20000
    rc=$? ;;
  loader)
    sim_cmd "mode mcloader"
    expect=3
    "$CLI" --port "$dir/port" --timeout-ms 20000
    rc=$? ;;
  drop1|badcrc1|noresult|dropall)
    queries=2 line=
    case "$CASE" in
      drop1) sim_cmd "drop 0x0102 1" ;;
      badcrc1) sim_cmd "badcrc 0x0102 1" ;;
      noresult) sim_cmd "noresult 0x0102 1"; queries=1; line="without a result byte: normal mode" ;;
      dropall) sim_cmd "drop 0x0102 all"; expect=5; queries=4; line="connect fail, try re-plug" ;;
    esac
    "$CLI" --port "$dir/port" --timeout-ms 20000 >"$dir/cli.out" 2>&1
    rc=$?
    cat "$dir/cli.out"
    if [ -n "$line" ] && ! grep -q "$line" "$dir/cli.out"; then
      echo "missing log line: $line"; rc=99
    fi
    # Status queries the simulator received (the load sends none).
    sim_cmd frames
    got=$(grep '^ok [0-9]' "$dir/sim.out" | tail -1 | tr ' ' '\n' | grep -c '^0101!*$')
    echo "status queries: $got (expected $queries)"
    [ "$got" -eq "$queries" ] || rc=98
    ;;
  *)
    echo "unknown case $CASE"; exit 1 ;;
esac
echo quit >&3
echo "kelum-linkcli exited with $rc (expected $expect)"
[ "$rc" -eq "$expect" ]
