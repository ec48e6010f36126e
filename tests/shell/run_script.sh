#!/usr/bin/env bash
# scripts/run.sh as a new user meets it, in a private home, one row per
# situation: one line per phase, the assistant's console output in a log
# file in its data folder, and, when the assistant fails (here always: a
# display platform that does not exist), the log's path again with its last
# lines and the assistant's status. The web stand-in serves the simulated
# controller only: it starts with the simulator and with nothing else (not
# with KELUM_NO_SIM=1, not beside a controller plugged in), and then one
# line says where the online services go; it is said to be started only
# when it answers where the assistant asks; when something else already
# answers there, one line says that the services go to it. JOBS sets the
# build's jobs; a bad value stops run.sh and test.sh before anything runs.
#   run_script.sh SOURCE_DIR BUILD_DIR
set -u
src=$1
build=$2
work=$(mktemp -d)
holder_pid=""
answer_pid=""
trap 'for p in $holder_pid $answer_pid; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT

row=""
home=""
fail() { echo "run_script: $row: $*" >&2; echo "--- output:" >&2; cat "$home/out" >&2; exit 1; }

# A cmake ahead of the real one on the rows' PATH: each call's arguments go
# to the file KELUM_TEST_CMAKE_LOG names. With KELUM_TEST_CMAKE=refuse it
# runs nothing and fails.
real_cmake=$(command -v cmake)
mkdir -p "$work/bin"
cat >"$work/bin/cmake" <<WRAPPER
#!/usr/bin/env bash
echo "\$*" >>"\${KELUM_TEST_CMAKE_LOG:-/dev/null}"
case "\${KELUM_TEST_CMAKE:-}:\$1" in
  refuse:*) exit 1 ;;
esac
exec "$real_cmake" "\$@"
WRAPPER
chmod +x "$work/bin/cmake"

# A port where nothing listens; the one in $fixed_port when set.
free_port() {
  if [ -n "${fixed_port:-}" ]; then echo "$fixed_port"; return; fi
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
listening() { (exec 4<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A folder of USB devices as the kernel lists them: one device per
# "VENDOR:PRODUCT" argument.
usb_folder() {
  local dir=$1 n=0 id
  shift
  mkdir -p "$dir"
  for id in "$@"; do
    n=$((n + 1))
    mkdir -p "$dir/1-$n"
    echo "${id%%:*}" >"$dir/1-$n/idVendor"
    echo "${id##*:}" >"$dir/1-$n/idProduct"
  done
}

# start_row NAME [VARIABLE=VALUE ...]: starts run.sh in the background in a
# home of its own with these variables (a display platform that does not
# exist unless they name one), the configuration address on a loopback port
# where nothing listens (on the address in $host, 127.0.0.1 when unset), its
# cmake calls in $home/cmake-calls; sets run_pid, port and url.
start_row() {
  row=$1
  shift
  home="$work/$row"
  mkdir -p "$home"
  port=$(free_port)
  url="http://${host:-127.0.0.1}:$port/kelum-rivu/config.xml"
  env -u KELUM_LOG_STDOUT -u KELUM_NO_SIM -u KELUM_NO_WEB -u KELUM_RIVU_PORT -u KELUM_USB_DEVICES -u JOBS \
    PATH="$work/bin:$PATH" KELUM_TEST_CMAKE_LOG="$home/cmake-calls" \
    HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home" \
    KELUM_BUILD_DIR="$build" KELUM_SERVER_CONFIG_URL="$url" QT_QPA_PLATFORM=kelum-no-such-platform \
    "$@" bash "$src/scripts/run.sh" >"$home/out" 2>&1 &
  run_pid=$!
}

# run_row NAME [VARIABLE=VALUE ...]: start_row, then waits for run.sh to end;
# sets status.
run_row() {
  start_row "$@"
  wait "$run_pid"
  status=$?
}

# wait_until DESCRIPTION COMMAND...: waits for the command to succeed, up to
# the tests' shared bound for an expected event (30 s, tests/WaitBound.h).
wait_until() {
  local what=$1 i
  shift
  for i in $(seq 300); do
    "$@" && return 0
    sleep 0.1
  done
  fail "no $what within 30 s"
}

has_line() { grep -qxF "$1" "$home/out" || fail "no line: $1"; }
no_line() { ! grep -qF "$1" "$home/out" || fail "a line holds: $1"; }
# The cmake call that built the programs.
build_call() { grep -- "^--build $build " "$home/cmake-calls"; }

# The stand-in is not started: neither run.sh's line nor the stand-in's own
# first line appears, and nothing listens at the address; one line says
# why and where the services go.
no_stand_in() {
  no_line "local stand-in started"
  no_line "kelum-websim: configuration at"
  ! listening "$port" || fail "something listens at $url"
  has_line "run: no local web stand-in ($1); the online services go to $url, where no service answers"
}

# --- the assistant fails: its log, its status ------------------------------
run_row failing-assistant KELUM_NO_SIM=1 KELUM_NO_WEB=1
log="$home/data/QOX/KELUM-Rivu/kelum-rivu.log"
[ "$status" -ne 0 ] || fail "exit status 0 for a failed assistant"
for line in "run: configuring $build" "run: building" "run: starting the assistant; its log: $log" \
            "run: the assistant ended with status $status; its log: $log"; do
  has_line "$line"
done
[ -s "$log" ] || fail "no log at $log"
grep -q "kelum-no-such-platform" "$log" || fail "the assistant's own output is not in its log"
# The log's last lines follow the second mention of its path.
last=$(tail -n 1 "$log")
tail -n 1 "$home/out" | grep -qxF "$last" || fail "the log's last line is not shown"
no_stand_in "it serves the simulated controller only"
# JOBS unset: as many build jobs as processors.
[ "$(build_call)" = "--build $build -j$(nproc) --target kelum-rivu kelum-sim kelum-websim" ] \
  || fail "not built with -j$(nproc): $(build_call)"

# --- KELUM_NO_SIM=1: no simulator, so no stand-in either --------------------
usb_folder "$work/usb-none"
run_row no-simulator KELUM_NO_SIM=1 KELUM_USB_DEVICES="$work/usb-none"
no_line "run: starting the simulator"
no_stand_in "it serves the simulated controller only"

# --- a controller plugged in: neither is started ----------------------------
usb_folder "$work/usb-controller" 1d6b:0002 fff0:0008
run_row controller-plugged-in KELUM_USB_DEVICES="$work/usb-controller"
no_line "run: starting the simulator"
no_stand_in "it serves the simulated controller only"

# --- no controller: the simulator and the stand-in, both stopped at the end -
usb_folder "$work/usb-other" 1d6b:0002 fff0:0009
run_row simulator KELUM_USB_DEVICES="$work/usb-other"
grep -q "^run: starting the simulator (no controller plugged in); its port: " "$home/out" \
  || fail "the simulator was not started"
has_line "run: no web service at $url; local stand-in started (demo account demo@kelum.test, password in the README)"
has_line "kelum-websim: configuration at $url"
! listening "$port" || fail "the stand-in still listens at $url"

# --- the simulator ends before the assistant (it crashed, or was stopped):
# run.sh still ends with the assistant's own status --------------------------
start_row simulator-gone-first KELUM_USB_DEVICES="$work/usb-other" KELUM_NO_WEB=1 QT_QPA_PLATFORM=offscreen
wait_until "assistant started" grep -q "^run: starting the assistant" "$home/out"
wait_until "assistant process" pgrep -P "$run_pid" -x kelum-rivu >/dev/null
sim_pid=$(pgrep -P "$run_pid" -x kelum-sim) || fail "no simulator beside the assistant"
kill "$sim_pid"
# Gone, or a zombie its parent has not reaped yet: either way its end of the
# control channel is closed.
sim_gone() { ! grep -q '^State:[[:space:]]*[^Z]' "/proc/$sim_pid/status" 2>/dev/null; }
wait_until "end of the simulator" sim_gone
pkill -TERM -P "$run_pid" -x kelum-rivu || fail "the assistant is gone before it was stopped"
wait "$run_pid"
status=$?
if [ "$status" -eq 0 ]; then
  no_line "run: the assistant ended with status"
else
  has_line "run: the assistant ended with status $status; its log: $home/data/QOX/KELUM-Rivu/kelum-rivu.log"
fi

# --- the simulator with KELUM_NO_WEB=1: no stand-in -------------------------
run_row simulator-no-web KELUM_USB_DEVICES="$work/usb-other" KELUM_NO_WEB=1
grep -q "^run: starting the simulator" "$home/out" || fail "the simulator was not started"
no_stand_in "KELUM_NO_WEB=1"

# --- the simulator, the address on a loopback address the stand-in does not
# listen on: it would answer where the assistant never asks ----------------
host=127.0.0.2 run_row simulator-other-loopback KELUM_USB_DEVICES="$work/usb-other"
grep -q "^run: starting the simulator" "$home/out" || fail "the simulator was not started"
no_line "local stand-in started"
no_line "kelum-websim: configuration at"

# --- JOBS: the build's jobs; a bad value stops run.sh (and test.sh, which
# reads it by the same rule) before anything is installed or built ----------
run_row jobs KELUM_NO_SIM=1 KELUM_NO_WEB=1 JOBS=3
[ "$(build_call)" = "--build $build -j3 --target kelum-rivu kelum-sim kelum-websim" ] \
  || fail "not built with -j3: $(build_call)"
for value in 0 -1 abc "2 3" 1.5 10000 " 4"; do
  for script in run test; do
    row="bad JOBS \"$value\" for $script.sh"
    home="$work/jobs-bad-$script"
    rm -rf "$home"
    mkdir -p "$home"
    # Whatever else happens, nothing is built: every cmake call fails.
    env PATH="$work/bin:$PATH" KELUM_TEST_CMAKE=refuse KELUM_TEST_CMAKE_LOG="$home/cmake-calls" \
      HOME="$home" KELUM_BUILD_DIR="$home/build" JOBS="$value" \
      bash "$src/scripts/$script.sh" >"$home/out" 2>&1 </dev/null
    status=$?
    [ "$status" -eq 2 ] || fail "exit status $status, not 2"
    [ "$(cat "$home/out")" = "$script: JOBS must be a whole number from 1 to 9999, not \"$value\"" ] \
      || fail "not the one line that says so"
    [ ! -e "$home/cmake-calls" ] || fail "cmake ran: $(cat "$home/cmake-calls")"
  done
done

# --- something already answers at the address (a stand-in started by hand
# or by another run, say): no stand-in is started, and one line says that
# the services go to it, with the simulator and beside a controller alike --
answered="$work/answered.pid"
python3 -c 'import os, socket, sys
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(16)
print(s.getsockname()[1], flush=True)
open(sys.argv[1] + ".tmp", "w").write(str(os.getpid())); os.rename(sys.argv[1] + ".tmp", sys.argv[1])
while True: s.accept()[0].close()' "$answered" >"$work/answered-port" &
wait_until "listener" test -s "$answered"
answer_pid=$(cat "$answered")
for usb in usb-other usb-controller; do
  fixed_port=$(cat "$work/answered-port") run_row "answered-$usb" KELUM_USB_DEVICES="$work/$usb"
  has_line "run: something already answers at $url; the online services go to it (no local stand-in started)"
  no_line "local stand-in started (demo account"
  no_line "kelum-websim: configuration at"
  no_line "run: no local web stand-in"
  no_line "did not start"
done
kill "$answer_pid"
answer_pid=""

# --- the simulator, the stand-in cannot listen (its port bound by another
# program that does not listen): it is not said to be started --------------
holder="$work/holder.pid"
rm -f "$holder"
python3 -c 'import os, socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0))
print(s.getsockname()[1], flush=True)
open(sys.argv[1] + ".tmp", "w").write(str(os.getpid())); os.rename(sys.argv[1] + ".tmp", sys.argv[1])
time.sleep(600)' "$holder" >"$work/held-port" &
wait_until "port holder" test -s "$holder"
holder_pid=$(cat "$holder")
held=$(cat "$work/held-port")
free_port() { echo "$held"; }
run_row simulator-port-held KELUM_USB_DEVICES="$work/usb-other"
grep -q "^run: starting the simulator" "$home/out" || fail "the simulator was not started"
no_line "local stand-in started"
grep -q "^kelum-websim: cannot listen on 127.0.0.1:$port" "$home/out" || fail "the stand-in did not say why"
has_line "run: the local stand-in did not start; the online services go to $url, where no service answers"
exit 0
