# How many build and test jobs run at a time, for scripts/run.sh and
# scripts/test.sh: JOBS from the environment, a whole number from 1 to 9999;
# unset or empty, the number of processors. Sourced by both scripts.
#   kelum_jobs NAME   prints the number, or says on standard error (NAME
#                     first) that JOBS is not one and fails
kelum_jobs() {
  local jobs=${JOBS:-}
  if [ -z "$jobs" ]; then
    nproc
  elif [[ "$jobs" =~ ^[1-9][0-9]{0,3}$ ]]; then
    echo "$jobs"
  else
    echo "$1: JOBS must be a whole number from 1 to 9999, not \"$jobs\"" >&2
    return 1
  fi
}
