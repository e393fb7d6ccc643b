# Sourced by run.sh and test.sh: installs every Debian package the project
# needs that is missing, then configures and builds the main tree in build/.
# (test.sh builds and checks the sanitizer and fuzz trees besides; see there.)

KARV_PACKAGES=(cmake make g++ clang clang-format libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
    libgsl-dev libeigen3-dev libwxgtk3.2-dev xvfb xauth x11-utils python3)

karv_install_packages() {
    local missing=()
    local p
    for p in "${KARV_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update
    $sudo apt-get install -y "${missing[@]}"
}

karv_jobs() {
    nproc 2>/dev/null || echo 2
}

# Configures and builds build/; further arguments go to cmake (later ones
# override the defaults, as -DKARV_TESTS=OFF does).
karv_build() {
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARV_GUI=ON -DKARV_TESTS=ON -DKARV_BENCH=ON "$@"
    cmake --build build -j"$(karv_jobs)"
}
