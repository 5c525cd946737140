#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
build=${BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen

# The second build: the program and the tests of the folders below under AddressSanitizer
# and UBSan (-O1 for the build's time), in a folder of its own. The other folders stay
# out of it for the command's time (docs/pruebas.md); reception/accion is the window's tests
# of one action at a time (a close or another event during a load), a binary of its own.
san=${SAN_BUILD_DIR:-build-san}
san_carpetas="platform;data;startup;app;reception/accion"
cmake -S . -B "$san" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DVELMORA_SANITIZERS=ON "-DVELMORA_TEST_FOLDERS=$san_carpetas" >/dev/null
san_objetivos=(--target velmora)
for c in ${san_carpetas//;/ }; do san_objetivos+=(--target "test_${c//\//_}"); done
cmake --build "$san" -j"$(nproc)" "${san_objetivos[@]}"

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

# pipefail: a failed test fails the command through tee too.
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300 | tee "$registro/ctest.log"
/usr/bin/python3 scripts/verifica-tsql.py "$registro"

# Under the sanitizers, after the first run (both use the same servers): any report ends its
# process, so it fails its test. Leaks are not looked for: Qt, fontconfig and the display
# plug-in keep memory to the end, and a run ended by std::exit keeps all of its own.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=0:disable_coredump=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
# Its statements were checked by the first run: not recorded twice.
unset VELMORA_REGISTRO_SQL
ctest --test-dir "$san" --output-on-failure -j"$(nproc)" --timeout 900 | tee "$registro/ctest-san.log"

# The tests' own closing lines come last, as the summary of the whole command: the
# normal run's, then the sanitizer run's.
grep -E '^[0-9]+% tests passed' "$registro/ctest.log"
grep -E '^[0-9]+% tests passed' "$registro/ctest-san.log"
