# Shared by tools/run and tools/test: find the project, install what is
# missing from tools/packages.txt, configure and build a preset.

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

say() { printf 'corvenna: %s\n' "$*"; }
die() { printf 'corvenna: %s\n' "$*" >&2; exit 1; }

# wanted_packages SECTION...: the packages listed under those [section]
# headers of tools/packages.txt.
wanted_packages() {
    local sections=" $* "
    sed -e 's/#.*//' -e 's/[[:space:]]//g' "$root/tools/packages.txt" | awk -v want="$sections" '
        /^\[.*\]$/ { section = substr($0, 2, length($0) - 2); next }
        $0 != "" && index(want, " " section " ") { print }'
}

missing_packages() {
    local pkg
    for pkg in $(wanted_packages "$@"); do
        if [ "$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null)" != installed ]; then
            printf '%s\n' "$pkg"
        fi
    done
}

# ensure_packages SECTION...: install what those sections list and is missing.
ensure_packages() {
    command -v dpkg-query >/dev/null 2>&1 ||
        die "this script installs Debian packages, and this system has no dpkg. Install the packages in tools/packages.txt by hand."
    local missing
    missing="$(missing_packages "$@" | tr '\n' ' ')"
    if [ -z "${missing// /}" ]; then
        say "all Debian packages are installed"
        return
    fi
    say "missing Debian packages: $missing"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 ||
            die "installing them needs root, and there is no sudo. As root, run: apt-get install $missing"
        sudo=(sudo)
    fi
    # One unreachable repository should not stop the install from the others.
    local lists_read=yes
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq --error-on=any || lists_read=no
    # shellcheck disable=SC2086
    if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing; then
        [ "$lists_read" = yes ] || die "apt-get could not read the package lists (no network, or no access to the Debian mirrors). Install by hand: $missing"
        die "apt-get could not install: $missing"
    fi
    missing="$(missing_packages "$@" | tr '\n' ' ')"
    [ -z "${missing// /}" ] || die "still missing after apt-get: $missing"
}

build_preset() {
    local preset="$1"
    say "configuring and building the '$preset' preset"
    (cd "$root" && cmake --preset "$preset" >/dev/null) || die "cmake could not configure the '$preset' preset"
    (cd "$root" && cmake --build --preset "$preset") || die "the '$preset' build failed"
}
