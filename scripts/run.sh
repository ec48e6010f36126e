#!/usr/bin/env bash
# One command from a fresh checkout to a running assistant:
#   installs what is missing (scripts/setup.sh), configures and builds build/,
#   and starts build/bin/kelum-rivu. When no controller (USB fff0:0008) is
#   plugged in, the simulated controller is started beside it and handed to
#   the assistant through KELUM_RIVU_PORT; it stops when the assistant exits.
#   When the simulator is started, and the server configuration address
#   (KELUM_SERVER_CONFIG_URL from the environment, else from the CMake cache)
#   is on 127.0.0.1 or localhost and nothing listens there, the local
#   web-service stand-in kelum-websim is started on that port and stopped on
#   exit; it is said to be started only once it answers there. It serves the
#   simulated controller only (its firmware images are made up), so it is
#   never started beside a real controller: one line then says that the
#   online services go to that address, where no service answers.
#   When something already listens at that address, no stand-in is started
#   and one line says that the online services go to what listens there.
# Each phase prints one line. The assistant's console output goes to a log
# file in its per-user data folder (beside app.conf), whose path is printed;
# KELUM_LOG_STDOUT=1 leaves it in the terminal instead. When the assistant
# fails, its status and the log's last lines are shown; a stop the user asks
# for (Ctrl+C, SIGINT or SIGTERM to this script, or the hang-up of a closed
# terminal) ends the assistant, the simulator and the stand-in and says so
# in one line, with the shell's status for that signal.
# Extra arguments are passed to the assistant. KELUM_NO_SIM=1 never starts
# the simulator (nor the stand-in), KELUM_NO_WEB=1 never starts the
# stand-in; KELUM_BUILD_DIR builds elsewhere than build/ (never in a tree
# configured with KELUM_LINK_ONLY=ON, which has no assistant).
# KELUM_USB_DEVICES names the folder of USB devices looked through for a
# controller (default /sys/bus/usb/devices; the tests name one of their
# own). JOBS builds that many at a time (default: the number of
# processors), as scripts/test.sh.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELUM_BUILD_DIR:-$root/build}"
. "$root/scripts/jobs.sh"
jobs=$(kelum_jobs run) || exit 2

sim_pid=""
sim_ctl=""
web_pid=""
configure_out=""
cleanup() {
  if [ -n "$web_pid" ]; then
    kill "$web_pid" 2>/dev/null || true
    wait "$web_pid" 2>/dev/null || true
    web_pid=""
  fi
  if [ -n "$sim_pid" ]; then
    # "quit" on the control channel ends the simulator cleanly (it removes
    # its port link); the signal is the fallback. Written from a subshell:
    # when the simulator has already ended (a crash, or a Ctrl+C that reached
    # it first), the write raises SIGPIPE, which must not end this script
    # before the rest of the clean-up and with a status of its own.
    (echo quit >&3) 2>/dev/null || true
    exec 3>&- || true
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      kill -0 "$sim_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=""
  fi
  # An if, not "&&": the trap's last status would replace the exit status.
  if [ -n "$sim_ctl" ]; then rm -f "$sim_ctl"; fi
  if [ -n "$configure_out" ]; then rm -f "$configure_out"; fi
}
trap cleanup EXIT

# A stop the user asks for: Ctrl+C in the terminal signals the whole
# foreground group (this script, the assistant, the simulator and the
# stand-in, which end on it by themselves), a signal may also come to this
# script alone. It is passed on to the assistant, which this script waits
# for; before the assistant runs, the run ends once the step under way (the
# build, say, which a Ctrl+C ends too) has ended. Either way one line says
# so, and the status is the shell's for that signal.
app_pid=""
stop_signal=""
stops=0
stopped() {
  cleanup
  # After a hang-up the terminal may be gone: the line is lost, nothing else.
  echo "run: stopped (SIG$stop_signal)" 2>/dev/null || true
  exit $((128 + $(kill -l "$stop_signal")))
}
on_stop() {
  stop_signal=$1
  stops=$((stops + 1))
  if [ -z "$app_pid" ]; then stopped; fi
  kill -s "$1" "$app_pid" 2>/dev/null || true
}
trap 'on_stop INT' INT
trap 'on_stop TERM' TERM
# A closed terminal hangs up the whole group: the same stop, with nothing
# left behind.
trap 'on_stop HUP' HUP

"$root/scripts/setup.sh"

echo "run: configuring $build"
configure_out="$(mktemp)"
if ! cmake -S "$root" -B "$build" >"$configure_out" 2>&1; then
  cat "$configure_out" >&2
  rm -f "$configure_out"
  echo "run: configuring failed (output above)" >&2
  exit 1
fi
rm -f "$configure_out"
configure_out=""
# A tree of the widget-free parts only (such as the test script's
# build-asan) has no assistant to build.
if grep -qx 'KELUM_LINK_ONLY:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "run: $build is configured with KELUM_LINK_ONLY=ON (the widget-free parts only); name another folder in KELUM_BUILD_DIR" >&2
  exit 1
fi

echo "run: building"
cmake --build "$build" -j"$jobs" --target kelum-rivu kelum-sim kelum-websim

controller_present() {
  local d
  for d in "${KELUM_USB_DEVICES:-/sys/bus/usb/devices}"/*; do
    [ -r "$d/idVendor" ] && [ -r "$d/idProduct" ] || continue
    if [ "$(cat "$d/idVendor")" = "fff0" ] && [ "$(cat "$d/idProduct")" = "0008" ]; then
      return 0
    fi
  done
  return 1
}

start_sim=0
if [ "${KELUM_NO_SIM:-0}" != "1" ] && ! controller_present; then
  start_sim=1
fi

if [ "$start_sim" = 1 ]; then
  rundir="${XDG_RUNTIME_DIR:-/tmp}"
  link="$rundir/kelum-sim-port.$$"
  sim_ctl="$rundir/kelum-sim-ctl.$$"
  mkfifo "$sim_ctl"
  echo "run: starting the simulator (no controller plugged in); its port: $link"
  # Its answers on the control channel are of no use here.
  "$build/bin/kelum-sim" --link "$link" <"$sim_ctl" >/dev/null &
  sim_pid=$!
  exec 3>"$sim_ctl"          # keeps the simulator's control channel open
  rm -f "$sim_ctl"           # both ends are open: the name is no longer needed
  sim_ctl=""
  echo "animate on" >&3      # live channels and voltage on the View page
  for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
  export KELUM_RIVU_PORT="$link"
fi

config_url="${KELUM_SERVER_CONFIG_URL:-}"
if [ -z "$config_url" ]; then
  config_url="$(sed -n 's/^KELUM_SERVER_CONFIG_URL:[A-Z]*=//p' "$build/CMakeCache.txt")"
fi
# The stand-in listens on 127.0.0.1 only: another loopback address (say
# 127.0.0.2) is an address it cannot serve, taken as any other address. A
# web address's scheme and host are the same in any case.
shopt -s nocasematch
loopback=0
if [[ "$config_url" =~ ^http://(127\.0\.0\.1|localhost)(:([0-9]+))?(/|$) ]]; then loopback=1; fi
shopt -u nocasematch
if [ "$loopback" = 1 ]; then
  web_host="${BASH_REMATCH[1]}"
  web_port="${BASH_REMATCH[3]:-80}"
  if (exec 4<>"/dev/tcp/$web_host/$web_port") 2>/dev/null; then
    # A stand-in started by hand or by another run, say: the services go
    # to it, and the user is told so (that it takes connections is all
    # that is known of it).
    echo "run: something already listens at $config_url; the online services go to it (no local stand-in started)"
  elif [ "$start_sim" != 1 ]; then
    echo "run: no local web stand-in (it serves the simulated controller only); the online services go to $config_url, where no service answers"
  elif [ "${KELUM_NO_WEB:-0}" = "1" ]; then
    echo "run: no local web stand-in (KELUM_NO_WEB=1); the online services go to $config_url, where no service answers"
  else
    # It prints one line per request (method and path only) into this
    # terminal; its control commands are for runs of its own (README).
    "$build/bin/kelum-websim" --port "$web_port" &
    web_pid=$!
    web_up=0
    for _ in $(seq 50); do
      # It may fail at once (the port bound by another program): it then
      # says why on its own line, and no more is waited for.
      kill -0 "$web_pid" 2>/dev/null || break
      if (exec 4<>"/dev/tcp/$web_host/$web_port") 2>/dev/null; then
        web_up=1
        break
      fi
      sleep 0.1
    done
    if [ "$web_up" = 1 ]; then
      echo "run: no web service at $config_url; local stand-in started (demo account demo@kelum.test, password in the README)"
    else
      kill "$web_pid" 2>/dev/null || true
      wait "$web_pid" 2>/dev/null || true
      web_pid=""
      echo "run: the local stand-in did not start; the online services go to $config_url, where no service answers"
    fi
  fi
fi
export KELUM_SERVER_CONFIG_URL="$config_url"

# The web views' engine refuses its sandbox as root, and a virtual display
# has no GPU for it.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
case " ${QTWEBENGINE_CHROMIUM_FLAGS:-} " in
  *" --disable-gpu "*) ;;
  *) export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --disable-gpu" ;;
esac

# The assistant runs in the background so that a stop reaches this script
# at once, not when the assistant has ended. A command started so begins
# with SIGINT and SIGQUIT ignored: it takes them back, so that Ctrl+C and
# Ctrl+\ in the terminal reach it as they would in the foreground.
run_assistant() {
  trap - INT QUIT
  exec "$build/bin/kelum-rivu" "$@"
}
log=""
if [ "${KELUM_LOG_STDOUT:-0}" = "1" ]; then
  echo "run: starting the assistant"
  run_assistant "$@" &
else
  # The assistant's per-user data folder, where it keeps app.conf.
  data_home="${XDG_DATA_HOME:-}"
  [[ "$data_home" == /* ]] || data_home="$HOME/.local/share"
  log_dir="$data_home/QOX/KELUM-Rivu"
  mkdir -p "$log_dir"
  log="$log_dir/kelum-rivu.log"
  echo "run: starting the assistant; its log: $log"
  run_assistant "$@" >"$log" 2>&1 &
fi
app_pid=$!
# A stop ends the wait early: the assistant is waited for again until its
# own status is known (asked again, the shell keeps it).
while :; do
  seen=$stops
  status=0
  wait "$app_pid" || status=$?
  [ "$stops" != "$seen" ] || break
done
# Stopped: the assistant ended on the signal (or cleanly on its way out).
# Anything else, after a stop too, is told as a failure.
if [ -n "$stop_signal" ]; then
  if [ "$status" -eq 0 ] || [ "$status" -eq $((128 + $(kill -l "$stop_signal"))) ]; then
    stopped
  fi
fi
if [ "$status" -ne 0 ] && [ -n "$log" ]; then
  echo "run: the assistant ended with status $status; its log: $log" >&2
  echo "run: the log's last lines:" >&2
  tail -n 20 "$log" >&2
fi
exit "$status"
