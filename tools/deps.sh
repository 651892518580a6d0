# Sourced by run.sh and test.sh: makes sure the Debian packages the build needs are installed.
# As root the missing ones are installed with apt-get; otherwise the script names them and stops.

OSTREL_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libsdl2-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
    libexpat1-dev libpng-dev libjpeg-dev libogg-dev libvorbis-dev libmuparser-dev
    libgtest-dev libgmock-dev libbenchmark-dev unicode-data
    libfreetype-dev fonts-dejavu-core
)
OSTREL_OPTIONAL_PACKAGES=(ccache libsndfile1-dev libsdl2-mixer-dev libpixman-1-dev libimgui-dev)

ostrel_missing_packages() {
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            printf '%s\n' "$package"
        fi
    done
}

ostrel_ensure_packages() {
    local missing optional
    mapfile -t missing < <(ostrel_missing_packages "${OSTREL_PACKAGES[@]}")
    mapfile -t optional < <(ostrel_missing_packages "${OSTREL_OPTIONAL_PACKAGES[@]}")
    if [ "${#missing[@]}" -eq 0 ] && [ "${#optional[@]}" -eq 0 ]; then
        return 0
    fi
    if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
        echo "Installing Debian packages: ${missing[*]} ${optional[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}" "${optional[@]}" >/dev/null
        return 0
    fi
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "Missing Debian packages: ${missing[*]}" >&2
        echo "Install them with: sudo apt-get install ${missing[*]}" >&2
        return 1
    fi
}
