#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it; arguments go to the application.
set -euo pipefail
cd "$(dirname "$0")/.."
./Scripts/setup.sh
BUILD_DIR=${HALVORIN_BUILD_DIR:-Build/Release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --target Halvorin
./Scripts/install-desktop-entry.sh "$BUILD_DIR/Programs/Halvorin/Halvorin" || true
exec "$BUILD_DIR/Programs/Halvorin/Halvorin" "$@"
