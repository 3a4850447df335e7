# What the scripts share. They source it, and are then in the root of the checkout.

set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

tools=(cmake ninja-build g++ libthrust-dev)
[[ ${CXX:-} != *clang* ]] || tools+=(libomp-dev)
libraries=(libtiff-dev libmatio-dev zlib1g-dev qtbase5-dev)

# Installs those of the given Debian packages that are missing. Elsewhere it only names them.
need() {
    if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
        echo "This needs what Debian calls: $*"
        return
    fi
    local package missing=() asRoot=()
    for package in "$@"; do
        [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] ||
            missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    echo "Installing missing packages: ${missing[*]}"
    ((EUID == 0)) || asRoot=(sudo)
    quietly "${asRoot[@]}" apt-get update
    quietly "${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}"
}

# Runs a command, and shows its output only if it fails.
quietly() {
    local output
    output=$("$@" 2>&1) || { echo "$output" >&2 && return 1; }
}

# Configures and builds a preset. Warnings are errors in CI.
build() {
    local strict=OFF
    [[ -z ${CI:-} ]] || strict=ON
    cmake --preset "$1" -DCMAKE_COMPILE_WARNING_AS_ERROR=$strict | sed -n 's/^-- vn: /vn: /p'
    echo "Building in build/$1 ..."
    quietly cmake --build "build/$1"
}

# Installs a built preset inside its folder, and builds the example against that as any client would.
buildExample() {
    quietly cmake --install "build/$1" --prefix "$PWD/build/$1/installed"
    quietly cmake -S examples -B "build/$1/example" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_PREFIX_PATH="$PWD/build/$1/installed"
    quietly cmake --build "build/$1/example"
}
