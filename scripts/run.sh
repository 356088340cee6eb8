#!/usr/bin/env bash
# Builds the standalone program (installing what is needed first) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release --parallel "$(nproc)" --target Tulmara_Standalone
exec build-release/Tulmara_artefacts/Release/Standalone/Tulmara "$@"
