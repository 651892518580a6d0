# Sourced by run.sh and test.sh: makes sure the Debian packages the build needs are installed.
# As root the missing ones are installed with apt-get; otherwise the script names them and stops.
# OSTREL_EXTRA_PACKAGES=1 also installs the extras: ccache and what the benchmarks need or compare
# against. A package install running elsewhere is waited for (up to OSTREL_APT_LOCK_TIMEOUT
# seconds, 600 by default) instead of failing on apt's lock.

OSTREL_PACKAGES=(
    cmake ninja-build g++ pkg-config mold
    libsdl2-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
    libexpat1-dev libpng-dev libjpeg-dev libogg-dev libvorbis-dev libmuparser-dev
    libgtest-dev libgmock-dev unicode-data
    libfreetype-dev fonts-dejavu-core
)
OSTREL_EXTRA_PACKAGES_LIST=(
    ccache libbenchmark-dev libsndfile1-dev libsdl2-mixer-dev libpixman-1-dev libimgui-dev libboost-dev
)

ostrel_missing_packages() {
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            printf '%s\n' "$package"
        fi
    done
}

ostrel_ensure_packages() {
    local wanted=("${OSTREL_PACKAGES[@]}")
    if [ "${OSTREL_EXTRA_PACKAGES:-0}" = 1 ]; then
        wanted+=("${OSTREL_EXTRA_PACKAGES_LIST[@]}")
    fi
    local missing
    mapfile -t missing < <(ostrel_missing_packages "${wanted[@]}")
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
        echo "Installing Debian packages: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        local timeout=${OSTREL_APT_LOCK_TIMEOUT:-600}
        local install=(apt-get -o "DPkg::Lock::Timeout=$timeout" install -y -qq --no-install-recommends)
        # The package lists on hand usually do; they are refreshed only when they do not.
        if "${install[@]}" "${missing[@]}" >/dev/null 2>&1; then
            return 0
        fi
        # apt's lock time-out covers dpkg's locks but not the package lists' lock of `update`.
        local deadline=$((SECONDS + timeout))
        until apt-get -o "DPkg::Lock::Timeout=$timeout" update -qq; do
            if [ "$SECONDS" -ge "$deadline" ]; then
                return 1
            fi
            echo "Waiting for another package manager to finish..." >&2
            sleep 5
        done
        "${install[@]}" "${missing[@]}" >/dev/null
        return 0
    fi
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    return 1
}
