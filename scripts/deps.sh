# Sourced by run.sh and test.sh: installs the Debian packages that are missing.

runtime_packages="libqt6widgets6 libqt6gui6 qt6-qpa-plugins qt6-translations-l10n libgmp10
    fonts-arphic-uming fonts-baekmuk fonts-dejavu-core libxlsxwriter4 libzip4 libfreexl1"
build_packages="cmake g++ make pkg-config qt6-base-dev libgl-dev libgmp-dev libxlsxwriter-dev libzip-dev libfreexl-dev"
# Unit and window tests with a comma-decimal locale, benchmarks, fuzzing; the
# X server and window manager of the smoke test and the start-up measure, the
# session bus of the plan file hand-over; the package test (CPack's Debian
# generator runs file and dpkg-shlibdeps; the MIME package is built with
# update-mime-database); the export tests read the PDF and the workbook back.
test_packages="libgtest-dev locales libbenchmark-dev libxcb1-dev libxcb-damage0-dev clang libclang-rt-14-dev
    xvfb xauth dbus x11-utils openbox wmctrl
    dpkg-dev file desktop-file-utils appstream shared-mime-info adwaita-qt6
    poppler-utils python3-openpyxl"

install_missing() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}
