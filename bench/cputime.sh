# shellcheck shell=bash
# cpu PID: CPU time of the process so far, all its threads (also those that
# ended), in microseconds: from vycputime (built with the benchmarks) where
# CPUTIME names it, from the clock ticks of /proc/PID/stat (10 ms steps)
# otherwise. Sourced by the desktop measurements.
CPUTIME=${CPUTIME:-}
cpu() {
  local line
  if [ -x "$CPUTIME" ] && line=$("$CPUTIME" "$1") && [ "$line" != - ]; then
    echo "$line"
    return
  fi
  read -r line <"/proc/$1/stat"
  line=${line##*) }
  # shellcheck disable=SC2086  # the fields are separate words
  set -- $line
  echo $(((${12} + ${13}) * 1000000 / $(getconf CLK_TCK)))
}
# secs MICROSECONDS: seconds with three decimals.
secs() { awk -v t="$1" 'BEGIN { printf "%.3f", t / 1e6 }'; }
