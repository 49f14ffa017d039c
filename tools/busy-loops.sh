# Busy loops beside a run, for the scripts that measure or repeat under load (sourced).
#   start_busy N [CORES]   N `yes` loops, pinned to CORES (taskset -c) when given
#   end_busy               ends them by their ids (also on the script's exit)
busy_pids=()
end_busy() {
  for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${busy_pids[@]}"; do wait "$pid" 2>/dev/null; done
  busy_pids=()
}
start_busy() {
  local pin=()
  [ -n "${2:-}" ] && pin=(taskset -c "$2")
  trap end_busy EXIT
  for ((i = 0; i < $1; i++)); do
    "${pin[@]}" yes >/dev/null &
    busy_pids+=("$!")
  done
}
