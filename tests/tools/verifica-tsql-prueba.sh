#!/usr/bin/env bash
# The T-SQL check itself: it accepts the program's dialect and refuses other dialects,
# SQLite's own SQL that the parser would take for T-SQL included, naming the statement
# and the test it came from. Each table is checked in one run (one statement a test).
set -u
verificador=$1
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
fallas=0

# Writes the statements of stdin (one a line, "\n" for a line break inside one) as
# the record of tests Caso.1, Caso.2…; runs the check; leaves its output in $salida.
corre() {
  rm -f "$dir"/*.jsonl
  /usr/bin/python3 -c '
import json, sys
for n, linea in enumerate(sys.stdin.read().splitlines(), 1):
    print(json.dumps({"origen": f"Caso.{n}", "sql": linea.replace("\\n", "\r\n")}))
' >"$dir/sentencias-1.jsonl"
  salida=$("$verificador" "$dir" 2>&1); rc=$?
}

# T-SQL, also where it is close to SQLite's: all of it passes.
corre <<'SQL'
SELECT TOP 10 a FROM dbo.T WITH (NOLOCK) WHERE b = N'x' ORDER BY a
BEGIN TRANSACTION\nINSERT INTO T (a, b) VALUES (1, 'x')\nINSERT INTO T (a, b) VALUES (2, 'y')\nCOMMIT TRANSACTION
SELECT LEN(a), SUBSTRING(a, 1, 2), CHARINDEX('-', a), ISNULL(b, 0), GETDATE(), CONVERT(VARCHAR(10), f, 103) FROM T
SELECT CAST(f AS DATE), CONVERT(DATETIME, '01/02/2026', 103) FROM T WHERE DATEDIFF(day, f, GETDATE()) > 0
SELECT "Nro Asiento", T."Importe" FROM "Mi Tabla" T WHERE "Nro Asiento" = 1 AND T.x = "T"."y" ORDER BY "Nro Asiento"
SELECT a AS "alias" FROM T WHERE [Nro Asiento] = 'date(''now'')' AND b LIKE 'length(%'
SELECT dbo.length(a) FROM T WHERE activo = 1 -- ifnull(a, 0) = true
ALTER TABLE dbo.ART ADD PESO decimal(18,4) NULL CONSTRAINT DF_ART_PESO DEFAULT (0)
SELECT @@IDENTITY AS ID
UPDATE [TA_CONFIGURACION] SET [VALOR] = @P1, [GRUPO] = @P2 WHERE [CLAVE] = @P3
IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION
SQL
if [ "$rc" -ne 0 ]; then echo "refusó T-SQL:"; echo "$salida"; fallas=1; fi

# Other dialects, SQLite's above all: each one refused and named.
malas=$(cat <<'SQL'
SELECT a FROM T ORDER BY a LIMIT 1
INSERT OR REPLACE INTO T (a) VALUES (1)
SELECT a || b FROM T
SELECT a FROM T WHERE f > date('now')
SELECT datetime(f, '+1 day') FROM T
SELECT strftime('%Y', f) FROM T
SELECT ifnull(a, 0) FROM T
SELECT substr(a, 1, 2) FROM T
SELECT length(a) FROM T
SELECT group_concat(a) FROM T
SELECT last_insert_rowid()
SELECT instr(a, '-') FROM T
SELECT printf('%05d', a) FROM T
SELECT a FROM T WHERE b = "abc"
INSERT INTO T (a, b) VALUES (1, "abc")
SELECT a FROM T WHERE activo = true
ALTER TABLE T ADD COLUMN PESO decimal(18,4)
SQL
)
corre <<<"$malas"
esperadas=$(wc -l <<<"$malas")
if [ "$rc" -ne 1 ]; then echo "esperaba 1 y salió $rc"; fallas=1; fi
for n in $(seq 1 "$esperadas"); do
  if ! grep -q "(Caso\.$n)" <<<"$salida"; then
    echo "no refusó ni nombró Caso.$n: $(sed -n "${n}p" <<<"$malas")"; fallas=1
  fi
done
if ! grep -q "$esperadas no son T-SQL" <<<"$salida"; then echo "$salida"; fallas=1; fi
exit $fallas
