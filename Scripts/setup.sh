#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the application need.
# Idempotent: packages already present are left alone, so a second run does nothing.
set -euo pipefail

PACKAGES=(
	build-essential
	cmake
	ninja-build
	ccache
	pkg-config
	python3
	googletest
	libgtest-dev
	libgmock-dev
	libbenchmark-dev
	libssl-dev
	nlohmann-json3-dev
	libcurl4-openssl-dev
	libcpp-httplib-dev
	libpng-dev
	libjpeg-dev
	libstb-dev
	libtinyexr-dev
	libtinygltf-dev
	zlib1g-dev
	libsqlite3-dev
	libfreetype-dev
	libfontconfig-dev
	libcairo2-dev
	libsdl2-dev
	libepoxy-dev
	libegl-mesa0
	libgl1-mesa-dri
	xvfb
	x11-apps
	xdotool
	zenity
	desktop-file-utils
	fonts-dejavu-core
	libcgal-dev
	libgmp-dev
	libmpfr-dev
	clang
	libclang-rt-14-dev
	libmeshoptimizer-dev
	libdraco-dev
	libwebp-dev
	nodejs
)

missing=()
for package in "${PACKAGES[@]}"; do
	if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
		missing+=("$package")
	fi
done

# The Khronos glTF validator that checks exported GLB files, pinned by its lock file; run by node.
install_gltf_validator() {
	local folder
	folder="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/gltf-validator"
	if [ -d "$folder/node_modules/gltf-validator" ]; then
		return 0
	fi
	if command -v npm >/dev/null 2>&1; then
		(cd "$folder" && npm ci --no-audit --no-fund --silent) || echo "setup.sh: the glTF validator could not be installed; its tests will be skipped" >&2
	else
		echo "setup.sh: npm is missing; the glTF validator tests will be skipped" >&2
	fi
}

if [ ${#missing[@]} -eq 0 ]; then
	install_gltf_validator
	exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
	SUDO=()
elif command -v sudo >/dev/null 2>&1; then
	SUDO=(sudo)
else
	echo "setup.sh: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
	exit 1
fi

echo "setup.sh: installing ${missing[*]}"
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
install_gltf_validator
