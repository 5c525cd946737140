#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
build=${BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen

# A throw-away ODBC server for the batch-walk tests and a scripted TDS listener for
# the SQL Server road (FreeTDS), both stopped whatever happens.
servidor=$(mktemp -d /tmp/velmora-odbc.XXXXXX)
escucha=$(mktemp -d /tmp/velmora-tds.XXXXXX)
registro=$(mktemp -d /tmp/velmora-sql.XXXXXX)
trap 'scripts/servidor-odbc.sh detiene "$servidor"; scripts/servidor-tds.sh detiene "$escucha"; rm -rf "$registro"' EXIT
VELMORA_PRUEBA_ODBC=$(scripts/servidor-odbc.sh inicia "$servidor")
VELMORA_PRUEBA_TDS=$(scripts/servidor-tds.sh inicia "$escucha" $$)
VELMORA_PRUEBA_TDS_DIR=$escucha
export VELMORA_PRUEBA_ODBC VELMORA_PRUEBA_TDS VELMORA_PRUEBA_TDS_DIR
# Every statement the tests give the data layer is recorded, then checked as T-SQL.
export VELMORA_REGISTRO_SQL=$registro

ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300 | tee "$registro/ctest.log"
/usr/bin/python3 scripts/verifica-tsql.py "$registro"
# The tests' own closing line comes last, as the summary of the whole command.
grep -E '^[0-9]+% tests passed' "$registro/ctest.log"
