#!/usr/bin/env bash
# The scripted TDS listener for the tests of the SQL Server road (scripts/servidor-tds.py):
# answers FreeTDS's login on the loopback and records what arrives. It ends by itself
# after an hour, or once process PADRE is gone.
#   scripts/servidor-tds.sh inicia DIR [PADRE]  starts it in DIR and prints its address (127.0.0.1,port)
#   scripts/servidor-tds.sh detiene DIR  stops it and removes DIR
set -euo pipefail
accion=${1:-}; dir=${2:-}; padre=${3:-0}
[ -n "$accion" ] && [ -n "$dir" ] || { echo "uso: $0 inicia|detiene DIR" >&2; exit 2; }
case "$accion" in
inicia)
  mkdir -p "$dir"
  /usr/bin/python3 "$(dirname "$0")/servidor-tds.py" "$dir" --vida 3600 --padre "$padre" \
    >"$dir/escucha.log" 2>&1 &
  echo $! >"$dir/pid"
  for _ in $(seq 1 300); do
    if [ -s "$dir/servidor" ]; then cat "$dir/servidor"; echo; exit 0; fi
    kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
    sleep 0.1
  done
  echo "el escucha TDS de prueba no arrancó; ver $dir/escucha.log" >&2
  exit 1
  ;;
detiene)
  if [ -f "$dir/pid" ]; then
    kill "$(cat "$dir/pid")" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$(cat "$dir/pid")" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -rf "$dir"
  ;;
*) echo "uso: $0 inicia|detiene DIR" >&2; exit 2 ;;
esac
