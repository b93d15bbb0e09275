# Shared set-up for scripts/install and scripts/test: system packages and fonts.
# Sourced, not executed.

set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Everything the build, the tests and the GUI tests need from Debian.
apt_packages=(
    cmake ninja-build g++ pkg-config
    clang-14 libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    nlohmann-json3-dev libspdlog-dev libfmt-dev
    libcairo2-dev libfreetype-dev libharfbuzz-dev
    libx11-dev libxext-dev libxfixes-dev libxcursor-dev libepoxy-dev
    fonts-dejavu-core
    xvfb xauth xdotool xclip
    ca-certificates curl
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs only what is missing, so a second run costs one dpkg query.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "${apt_packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    echo "installing: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

ensure_fonts() {
    "$repo_root/scripts/fetch-fonts"
}

jobs_count() {
    nproc 2>/dev/null || echo 2
}
