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
  scdoc
  qt6-l10n-tools                  # lrelease builds the terminal's Japanese texts
  libsecret-1-dev                 # the secret store's header; the sync loads the library itself
)
# What ./test and scripts/fuzz need on top, one purpose a line.
MIRELAN_TEST_PACKAGES=(
  clang-14 libfuzzer-14-dev       # the fuzzing compiler and runtime
  xvfb xauth openbox xdotool wmctrl  # an X server (xvfb-run needs xauth) and a window manager for the desktop's close request
  at-spi2-core python3-pyatspi dbus-daemon  # a screen reader's bus and a client of it
  syncthing                       # the file-sync tool of the synced-folder test
  reuse                           # the licence check of the tree
  man-db locales                  # reading the manual pages, in Japanese too
  radicale xandikos               # the CalDAV servers the sync is tested against
  python3-caldav                  # the other device of the sync tests
  openssl                         # a certificate of its own for the sync client's https test
  gnome-keyring libsecret-tools dbus-daemon dbus-bin  # a real secret store on a private session bus
  bash-completion zsh             # the shell completion, tried in both shells
  strace                          # which files a sync with nothing to do opens
  calcurse taskwarrior            # programs that write the files the import is tested with
  dunst                           # a notification server for the reminders' tests
  faketime                        # the reminders' clock set to the minute a test needs
  trayer x11-utils desktop-file-utils  # an X11 tray, its window tree (xwininfo), the login entry's check
)
# What scripts/bench needs on top: the peers it is measured against.
MIRELAN_BENCH_PACKAGES=(
  taskwarrior                     # `task`, beside the terminal commands
  radicale vdirsyncer             # the sync's server and the program it is measured against
)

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

# mirelan_ensure_locale NAME: makes the locale NAME (e.g. ja_JP.UTF-8) when the
# machine lacks it, for the checks that read the program in Japanese.
mirelan_ensure_locale() {
  local name="$1" lang="${1%%.*}"
  if locale -a 2>/dev/null | grep -qix "${lang}.utf-\?8"; then return 0; fi
  mirelan_as_root localedef -i "$lang" -f UTF-8 "$name"
}

# mirelan_start PROGRAM PICTURE [program arguments...]
# Opens the window; without a display (no DISPLAY or WAYLAND_DISPLAY) renders
# it to PICTURE instead.
mirelan_start() {
  local program="$1" picture="$2"
  shift 2
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # Status 1 means a box was answered by itself (its text went to standard
    # error); the picture is written all the same.
    local status=0
    rm -f "$picture"
    QT_QPA_PLATFORM=offscreen "$program" --screenshot "$picture" "$@" || status=$?
    [ -s "$picture" ] && echo "No display: the window was rendered to $picture"
    return "$status"
  else
    exec "$program" "$@"
  fi
}
