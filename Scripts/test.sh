#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
./Scripts/setup.sh
BUILD_DIR=${HALVORIN_TEST_BUILD_DIR:-Build/Test}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHALVORIN_SANITIZE=ON
cmake --build "$BUILD_DIR"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
