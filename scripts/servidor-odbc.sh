#!/usr/bin/env bash
# A throw-away database server for the tests of the ODBC road: a batch error that
# arrives only while the results are walked, as SQL Server sends it.
#   scripts/servidor-odbc.sh inicia DIR   starts it in DIR (no network: a socket in DIR) and prints
#                                         the ODBC connection text for VELMORA_PRUEBA_ODBC
#   scripts/servidor-odbc.sh detiene DIR  stops it and removes DIR
set -euo pipefail
accion=${1:-}; dir=${2:-}
[ -n "$accion" ] && [ -n "$dir" ] || { echo "uso: $0 inicia|detiene DIR" >&2; exit 2; }
case "$accion" in
inicia)
  mkdir -p "$dir/datos"
  chmod 755 "$dir"
  usuario=()
  if [ "$(id -u)" -eq 0 ]; then
    # The server refuses to run as root; its own account must own the folder.
    chown -R mysql:mysql "$dir"
    usuario=(--user=mysql)
  fi
  mariadb-install-db "${usuario[@]}" --datadir="$dir/datos" --auth-root-authentication-method=normal \
    --skip-test-db >"$dir/instalacion.log" 2>&1
  mariadbd --no-defaults "${usuario[@]}" --datadir="$dir/datos" --socket="$dir/sock" --skip-networking \
    --pid-file="$dir/pid" --log-error="$dir/errores.log" --innodb-buffer-pool-size=16M >/dev/null 2>&1 &
  servidor=$!
  for _ in $(seq 1 300); do
    kill -0 "$servidor" 2>/dev/null || break
    if mariadb --no-defaults --socket="$dir/sock" -uroot -e 'CREATE DATABASE IF NOT EXISTS prueba' 2>/dev/null; then
      echo "Driver={MariaDB Unicode};SOCKET=$dir/sock;DATABASE=prueba;UID=root;OPTION=67108864;"
      exit 0
    fi
    sleep 0.2
  done
  echo "el servidor de prueba no arrancó; ver $dir/errores.log" >&2
  exit 1
  ;;
detiene)
  if [ -f "$dir/pid" ]; then
    kill "$(cat "$dir/pid")" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$(cat "$dir/pid" 2>/dev/null)" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -rf "$dir"
  ;;
*) echo "uso: $0 inicia|detiene DIR" >&2; exit 2 ;;
esac
