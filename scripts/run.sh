#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo database when absent and starts the program on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh velmora   # only the program: the tests and the benchmark are built by scripts/test.sh
build=${BUILD_DIR:-build}
export VELMORA_CARPETA=${VELMORA_CARPETA:-$PWD/$build/programa}
mkdir -p "$VELMORA_CARPETA"
"$build/velmora" --crear-demo
exec "$build/velmora" "@Server=EMBEBIDA; @DbName=$VELMORA_CARPETA/velmora.db; @Usuario=SUPERVISOR; @Password=; @Caja=1;" "$@"
