#!/usr/bin/env bash
# Installs the Debian packages the build and the tests use, only when some are missing.
# Silent when everything is there; otherwise it says what it installs and how far along it is.
# Safe to run again and again.
#   install-deps.sh       the desktop build and its tests
#   install-deps.sh web   also the browser build and its tests (make web, make test-web)
#   install-deps.sh fuzz  also clang and libFuzzer with the sanitizer runtimes (make fuzz)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libglm-dev libbullet-dev nlohmann-json3-dev
  libimgui-dev libstb-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth libgl1-mesa-dri python3
)
if [[ ${1:-} == web ]]; then
  # emscripten, apt-get source's unpacker, and the browser of the browser check.
  packages+=(emscripten dpkg-dev chromium)
fi
if [[ ${1:-} == fuzz ]]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi

say() { echo "runshot set-up: $*"; }
complain() { echo "runshot set-up: $*" >&2; }

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  complain "this needs Debian 12 or a derivative (dpkg and apt-get were not found)."
  complain "  install these packages (or your system's equivalents) by hand: ${packages[*]}"
  exit 1
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
count="${#missing[@]} package"; [[ ${#missing[@]} -eq 1 ]] || count+="s"

# Root first: say so before claiming to install anything.
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    complain "$count missing, and installing needs root, but this is not root and sudo is not installed."
    complain "  as root, run:  apt-get install ${missing[*]}"
    exit 1
  fi
  if ! sudo -n true 2>/dev/null; then
    say "installing $count needs root: sudo asks for your password."
    if ! sudo -v; then
      complain "no root rights (sudo refused)."
      complain "  as root, run:  apt-get install ${missing[*]}"
      exit 1
    fi
  fi
  sudo=(sudo)
fi

say "installing $count: ${missing[*]}"
log=$(mktemp -t runshot-install.XXXXXX)
trap 'rm -f "$log"' EXIT

say "  updating the package lists ..."
if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >"$log" 2>&1; then
  complain "updating the package lists failed; apt-get said:"
  tail -n 15 "$log" >&2
  exit 1
fi

# apt-get reports its progress on a status channel ("dlstatus:<n>:<percent>:<text>" while it
# downloads, "pmstatus:<package>:<percent>:<text>" while it unpacks and sets up), here mixed into
# its output (sudo closes any other channel): show a line each time a phase is another tenth
# further, and keep the rest in the log for when something fails.
show_progress() {
  local line kind percent step last_dl=-1 last_pm=-1
  while IFS= read -r line; do
    kind=${line%%:*}
    case "$kind" in
      dlstatus|pmstatus)
        percent=$(cut -d: -f3 <<<"$line"); step=$(( ${percent%%.*} / 10 ))
        if [[ $kind == dlstatus ]] && (( step > last_dl )); then
          last_dl=$step; printf '  [%3d%%] downloading\n' $(( step * 10 ))
        elif [[ $kind == pmstatus ]] && (( step > last_pm )); then
          last_pm=$step; printf '  [%3d%%] installing: %s\n' $(( step * 10 )) "$(cut -d: -f4- <<<"$line")"
        fi ;;
      *) echo "$line" >>"$log" ;;
    esac
  done
}

say "  downloading and installing (a minute or two on a fresh machine) ..."
if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends -o APT::Status-Fd=1 "${missing[@]}" 2>&1 \
     | show_progress; then
  complain "installing failed; apt-get said:"
  tail -n 15 "$log" >&2
  exit 1
fi
say "done: $count installed."
