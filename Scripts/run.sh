#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it; arguments go to the application.
# Unless a service root is given (-serviceroot=URL or HALVORIN_SERVICE_ROOT), the local web service is
# started first with its data under the user's data folder, and the application is pointed at it.
set -euo pipefail
cd "$(dirname "$0")/.."
./Scripts/setup.sh
BUILD_DIR=${HALVORIN_BUILD_DIR:-Build/Release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --target Halvorin DevService
./Scripts/install-desktop-entry.sh "$BUILD_DIR/Programs/Halvorin/Halvorin" || true

APP="$BUILD_DIR/Programs/Halvorin/Halvorin"
OWN_ROOT=${HALVORIN_SERVICE_ROOT:-}
for arg in "$@"; do
	case "$arg" in
		-serviceroot=*|-ServiceRoot=*) OWN_ROOT=${arg#*=} ;;
	esac
done
if [ -n "$OWN_ROOT" ]; then
	exec "$APP" "$@"
fi

DATA="${XDG_DATA_HOME:-$HOME/.local/share}/Halvorin/DevService"
mkdir -p "$DATA"
ROOT_FILE="$DATA/service-root.txt"
rm -f "$ROOT_FILE"
"$BUILD_DIR/Programs/DevService/DevService" --port 0 --data "$DATA" --root-file "$ROOT_FILE" &
SERVICE_PID=$!
trap 'kill "$SERVICE_PID" 2>/dev/null || true; wait "$SERVICE_PID" 2>/dev/null || true' EXIT
for _ in $(seq 1 200); do
	[ -s "$ROOT_FILE" ] && break
	if ! kill -0 "$SERVICE_PID" 2>/dev/null; then
		echo "run.sh: the local web service did not start" >&2
		exit 1
	fi
	sleep 0.1
done
if [ ! -s "$ROOT_FILE" ]; then
	echo "run.sh: the local web service did not report its address" >&2
	exit 1
fi
"$APP" "-serviceroot=$(cat "$ROOT_FILE")" "$@"
