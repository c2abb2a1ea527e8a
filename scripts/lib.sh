# Shared by ./run and ./test: install what the build needs, then configure and
# build. Sourced, not run.

MIRELAN_TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian packages that building, testing and showing the window need.
MIRELAN_PACKAGES=(
  g++ cmake ninja-build
  qt6-base-dev qt6-qpa-plugins
  libgtest-dev libgmock-dev
  libbenchmark-dev
  fonts-ipafont-gothic fontconfig
  desktop-file-utils appstream
  pkg-config libical-dev python3-icalendar
)
# What ./test and scripts/fuzz need on top: the fuzzing compiler and runtime.
MIRELAN_TEST_PACKAGES=(clang-14 libfuzzer-14-dev)

mirelan_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the packages that are missing, MIRELAN_PACKAGES and any named as
# arguments; does nothing when all are there.
mirelan_ensure_packages() {
  local missing=() pkg
  for pkg in "${MIRELAN_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  mirelan_as_root apt-get update
  mirelan_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# mirelan_build DIR BUILD_TYPE [cmake options...]
mirelan_build() {
  local dir="$1" type="$2"
  shift 2
  mkdir -p "$dir"
  # ccache, when installed, keeps rebuilds of several checkouts cheap.
  if command -v ccache >/dev/null 2>&1; then
    set -- -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@"
  fi
  # Quiet when it works; the whole configure output when it does not.
  if ! cmake -S "$MIRELAN_TOP" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log" >&2
    return 1
  fi
  cmake --build "$dir" --parallel "$(nproc)"
}

# mirelan_start PROGRAM PICTURE [program arguments...]
# Opens the window; without a display (no DISPLAY or WAYLAND_DISPLAY) renders
# it to PICTURE instead.
mirelan_start() {
  local program="$1" picture="$2"
  shift 2
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    QT_QPA_PLATFORM=offscreen "$program" --screenshot "$picture" "$@"
    echo "No display: the window was rendered to $picture"
  else
    exec "$program" "$@"
  fi
}
