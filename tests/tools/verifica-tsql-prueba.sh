#!/usr/bin/env bash
# The T-SQL check itself: it accepts the program's dialect and refuses SQLite-isms,
# naming the statement and the test it came from.
set -u
verificador=$1
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
fallas=0
espera() {  # expected exit, then statement
  printf '{"origen":"Prueba.Caso","sql":%s}\n' "$(printf '%s' "$2" | /usr/bin/python3 -c 'import json,sys; print(json.dumps(sys.stdin.read()))')" \
    >"$dir/sentencias-1.jsonl"
  salida=$("$verificador" "$dir" 2>&1); rc=$?
  if [ "$rc" -ne "$1" ]; then echo "esperaba $1 y salió $rc: $2"; echo "$salida"; fallas=1; fi
  if [ "$1" -eq 1 ] && ! grep -q 'Prueba.Caso' <<<"$salida"; then echo "no nombra la prueba: $salida"; fallas=1; fi
}
espera 0 "SELECT TOP 10 a FROM dbo.T WITH (NOLOCK) WHERE b = N'x' ORDER BY a"
espera 0 $'BEGIN TRANSACTION\r\nINSERT INTO T (a, b) VALUES (1, \'x\')\r\nINSERT INTO T (a, b) VALUES (2, \'y\')\r\nCOMMIT TRANSACTION'
espera 1 "SELECT a FROM T ORDER BY a LIMIT 1"
espera 1 "INSERT OR REPLACE INTO T (a) VALUES (1)"
espera 1 "SELECT a || b FROM T"
exit $fallas
