#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and runs every test suite. Then, as a user would
# build it, an optimised build without sanitizers in a folder outside the tree: every suite again, an install into
# a temporary prefix, the installed web service and application started from "/", and the Debian package.
#
# The optimised build goes to $HALVORIN_RELEASE_BUILD_DIR, else to a folder of this checkout under
# ${XDG_CACHE_HOME:-~/.cache}/halvorin/, kept so that the next run only rebuilds what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
./Scripts/setup.sh
BUILD_DIR=${HALVORIN_TEST_BUILD_DIR:-Build/Test}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHALVORIN_SANITIZE=ON -DHALVORIN_SHARED_MODULES=ON
cmake --build "$BUILD_DIR"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"

Checkout=$(pwd -P)
CacheHome=${XDG_CACHE_HOME:-}
case "$CacheHome" in
	/*) ;;
	*) CacheHome=${HOME:+$HOME/.cache} ;;
esac
CacheHome=${CacheHome:-${TMPDIR:-/tmp}}
RELEASE_DIR=${HALVORIN_RELEASE_BUILD_DIR:-$CacheHome/halvorin/build-$(basename "$Checkout")-$(printf '%s' "$Checkout" | sha256sum | cut -c1-12)}
case "$(realpath -m -- "$RELEASE_DIR")/" in
	"$Checkout"/*)
		echo "test.sh: the optimised build must lie outside the source tree, not in $RELEASE_DIR" >&2
		exit 1
		;;
esac
echo "test.sh: optimised build in $RELEASE_DIR"
cmake -S "$Checkout" -B "$RELEASE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVORIN_SANITIZE=OFF
cmake --build "$RELEASE_DIR"
# The fuzz tests build their own clang project, the same whatever this build's type, so the first run proved them.
ctest --test-dir "$RELEASE_DIR" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" -LE fuzz

# The installed programs, started from "/" with a home of their own: they must find share/halvorin/ beside bin/
# and write only under the XDG folders.
Scratch=$(mktemp -d "${TMPDIR:-/tmp}/halvorin-installed.XXXXXX")
SERVICE_PID=
cleanup()
{
	if [ -n "$SERVICE_PID" ]; then
		kill "$SERVICE_PID" 2>/dev/null || true
		wait "$SERVICE_PID" 2>/dev/null || true
	fi
	rm -rf -- "$Scratch"
}
trap cleanup EXIT
Prefix="$Scratch/prefix"
Home="$Scratch/home"
mkdir -p "$Home"
cmake --install "$RELEASE_DIR" --prefix "$Prefix" >/dev/null
for Installed in bin/halvorin bin/halvorin-devservice share/halvorin/Config/DefaultEngine.ini share/halvorin/Content/Maps/L_FloorPlan.json share/applications/halvorin.desktop share/icons/hicolor/scalable/apps/halvorin.svg; do
	if [ ! -e "$Prefix/$Installed" ]; then
		echo "test.sh: the install lacks $Installed" >&2
		exit 1
	fi
done
touch "$Scratch/installed"
# No display, no project folder from the environment: as a fresh desktop start would be, minus the window.
RunInstalled=(env -u DISPLAY -u WAYLAND_DISPLAY -u HALVORIN_PROJECT_DIR -u HALVORIN_SERVICE_ROOT HOME="$Home"
	XDG_DATA_HOME="$Home/.local/share" XDG_CONFIG_HOME="$Home/.config" XDG_CACHE_HOME="$Home/.cache")

ServiceData="$Home/.local/share/Halvorin/DevService"
mkdir -p "$ServiceData"
(cd / && exec "${RunInstalled[@]}" "$Prefix/bin/halvorin-devservice" --port 0 --data "$ServiceData" --root-file "$Scratch/service-root" --quiet >"$Scratch/service.log" 2>&1) &
SERVICE_PID=$!
for _ in $(seq 1 300); do
	[ -s "$Scratch/service-root" ] && break
	if ! kill -0 "$SERVICE_PID" 2>/dev/null; then
		break
	fi
	sleep 0.1
done
if [ ! -s "$Scratch/service-root" ]; then
	echo "test.sh: the installed web service did not start:" >&2
	cat "$Scratch/service.log" >&2
	exit 1
fi
ServiceRoot=$(cat "$Scratch/service-root")
python3 - "$ServiceRoot/api/v1/apps/drevanto/version?current_version=0.1.0" <<'EOF'
import json, sys, urllib.request
try:
	with urllib.request.urlopen(sys.argv[1], timeout=10) as reply:
		answer = json.load(reply)
except Exception as error:
	sys.exit(f"test.sh: the installed web service did not answer: {error}")
if "latest_version" not in answer:
	sys.exit(f"test.sh: the installed web service answered {answer}")
EOF

if ! (cd / && "${RunInstalled[@]}" "$Prefix/bin/halvorin" -headless -ExitAfter=1 "-serviceroot=$ServiceRoot" L_FloorPlan) >"$Scratch/app.out" 2>&1; then
	echo "test.sh: the installed application failed:" >&2
	cat "$Scratch/app.out" >&2
	exit 1
fi
Log="$Home/.local/share/Halvorin/Logs/Halvorin.log"
Expected=(
	"project folder $Prefix/share/halvorin/ (from the installed layout)"
	"Opened map L_FloorPlan"
	"Halvorin shutting down"
)
for Line in "${Expected[@]}"; do
	if ! grep -qF -- "$Line" "$Log" 2>/dev/null; then
		echo "test.sh: the installed application's log lacks \"$Line\":" >&2
		cat "$Log" "$Scratch/app.out" >&2 2>/dev/null || true
		exit 1
	fi
done
if grep -qF "missing; the built-in defaults apply" "$Log"; then
	echo "test.sh: the installed application did not read its shipped configuration:" >&2
	cat "$Log" >&2
	exit 1
fi
Written=$(find "$Prefix" -newer "$Scratch/installed" -print)
if [ -n "$Written" ]; then
	echo "test.sh: the installed programs wrote into their prefix:" >&2
	echo "$Written" >&2
	exit 1
fi
echo "test.sh: the installed application and web service ran from /"

# The Debian package of the same build: its files and the dependencies dpkg-shlibdeps found.
cpack -G DEB --config "$RELEASE_DIR/CPackConfig.cmake" -B "$Scratch/package" >"$Scratch/cpack.log" 2>&1 || { cat "$Scratch/cpack.log" >&2; exit 1; }
Package=$(find "$Scratch/package" -maxdepth 1 -name 'halvorin_*.deb' -print -quit)
if [ -z "$Package" ]; then
	echo "test.sh: cpack made no package:" >&2
	cat "$Scratch/cpack.log" >&2
	exit 1
fi
Depends=$(dpkg-deb -f "$Package" Depends)
Files=$(dpkg-deb -c "$Package")
for Expected in ' \./usr/bin/halvorin$' ' \./usr/bin/halvorin-devservice$' ' \./usr/share/halvorin/Content/Maps/L_FloorPlan\.json$' ' \./usr/share/applications/halvorin\.desktop$'; do
	if ! grep -qE -- "$Expected" <<<"$Files"; then
		echo "test.sh: the Debian package lacks $Expected:" >&2
		echo "$Files" >&2
		exit 1
	fi
done
if ! grep -q 'libc6' <<<"$Depends"; then
	echo "test.sh: the Debian package's dependencies were not found: \"$Depends\"" >&2
	exit 1
fi
echo "test.sh: built $(basename "$Package")"
