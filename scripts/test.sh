#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
build=${BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen

# A throw-away ODBC server for the batch-walk tests, stopped whatever happens.
servidor=$(mktemp -d /tmp/velmora-odbc.XXXXXX)
registro=$(mktemp -d /tmp/velmora-sql.XXXXXX)
trap 'scripts/servidor-odbc.sh detiene "$servidor"; rm -rf "$registro"' EXIT
VELMORA_PRUEBA_ODBC=$(scripts/servidor-odbc.sh inicia "$servidor")
export VELMORA_PRUEBA_ODBC
# Every statement the tests give the data layer is recorded, then checked as T-SQL.
export VELMORA_REGISTRO_SQL=$registro

ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300 | tee "$registro/ctest.log"
/usr/bin/python3 scripts/verifica-tsql.py "$registro"
# The tests' own closing line comes last, as the summary of the whole command.
grep -E '^[0-9]+% tests passed' "$registro/ctest.log"
