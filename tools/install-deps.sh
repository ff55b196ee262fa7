#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
#
# Installs the Debian packages that building SORAVEL needs and that the machine lacks; with
# "package", "test", "bench", "windows" or "debian13", those for making the .deb, testing,
# benchmarking, cross-building for Windows or testing on Debian 13 as well. Uses sudo when not run as root. Debian 12 and
# Debian 13 name a few packages differently; the release comes from /etc/os-release.
set -euo pipefail

case "$(. /etc/os-release && echo "${VERSION_CODENAME:-}")" in
    bookworm) clang_runtime=libclang-rt-14-dev ;;
    # Debian 13 and later name the runtime of the default clang without its version.
    *) clang_runtime=libclang-rt-dev ;;
esac

# The Wayland activation request needs Qt's platform interface (qt6-base-private-dev) and
# the Wayland client library's declarations (libwayland-dev); like the font and Qt's texts,
# Qt's Wayland plugin is for running the program built here (on a Wayland desktop without
# X11).
build=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-base-private-dev
       libgl-dev libwayland-dev fonts-ipafont-gothic qt6-translations-l10n qt6-wayland)
test=(passwd util-linux xvfb openbox xdotool x11-utils wmctrl dbus-x11 dbus-daemon dbus-bin at-spi2-core python3-pyatspi python3-xlib faketime
      dunst notification-daemon mate-notification-daemon
      xsettingsd
      desktop-file-utils appstream dpkg-dev file devscripts lintian locales fonts-noto-cjk
      pulseaudio pulseaudio-utils libcanberra0 libcanberra-pulse sound-theme-freedesktop
      clang "$clang_runtime" clang-format clang-tidy git
      orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
      sway weston xwayland)

# What `cpack` needs for the .deb: `file`, and dpkg-shlibdeps (dpkg-dev) for its dependencies.
package=(file dpkg-dev)

bench=(python3-xlib linux-perf valgrind)

# The Debian 13 root that tools/test-debian13 makes and fills from Debian 12.
debian13=(debootstrap rsync)

# The Windows program: cross-compilers, Debian's qt6-base source (dpkg-dev unpacks it), the
# installer's builder and signer, and Wine with the version-block reader for its tests.
windows=(g++-mingw-w64-x86-64-posix mingw-w64-tools dpkg-dev xz-utils wine wine64 python3-pefile
         unzip wixl msitools osslsigncode openssl)

wanted=("${build[@]}")
[ "${1:-}" = package ] && wanted+=("${package[@]}")
[ "${1:-}" = test ] && wanted+=("${test[@]}")
[ "${1:-}" = bench ] && wanted+=("${bench[@]}")
[ "${1:-}" = windows ] && wanted+=("${windows[@]}")
[ "${1:-}" = debian13 ] && wanted+=("${debian13[@]}")

missing=()
for name in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$name")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
# Another apt run (an unattended upgrade, a second set-up) may hold the lock for a while: wait
# for it rather than fail.
lock=(-o DPkg::Lock::Timeout=600)
"${sudo[@]}" apt-get "${lock[@]}" update
# sudo starts apt-get with a clean environment: the front end is handed through `env`.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" install -y --no-install-recommends "${missing[@]}"
