#!/usr/bin/env bash
# Installs the build in BUILD into a temporary prefix and checks what a workstation
# gets: the admin tool and the program start from the prefix (RUNPATH, no build tree),
# only the launcher and the admin tool are commands, the menu entry and metadata
# validate; started by the launcher, the program sets up an empty data directory on its
# first start (database and first user) and the login follows, and with a settings file
# naming a server that does not answer it shows the driver's message, then that the
# connection failed, and ends.
#   test_install.sh BUILD
set -euo pipefail
# A grep at the end of a pipe reads all of its input (>/dev/null, never -q): under
# pipefail a writer cut off by grep's early exit fails the pipe whatever was found.
build=$1
work=$(mktemp -d /tmp/tolvane-install.XXXXXX)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    [ -n "${program:-}" ] && kill "$program" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

# The binaries find the project's libraries in the prefix.
[ ! -e "$prefix/bin/TOLVANE" ] || fail "the program is a command beside the launcher"
readelf -d "$prefix/bin/tolvane-admin" | grep 'RUNPATH.*\[\$ORIGIN/../lib/tolvane\]' >/dev/null ||
    fail "RUNPATH of tolvane-admin"
readelf -d "$prefix/lib/tolvane/TOLVANE" | grep 'RUNPATH.*\[\$ORIGIN\]' >/dev/null || fail "RUNPATH of TOLVANE"
for bin in "$prefix/lib/tolvane/TOLVANE" "$prefix/bin/tolvane-admin"; do
    ldd "$bin" | grep 'not found' >/dev/null && fail "unresolved libraries of $bin: $(ldd "$bin")"
    for lib in $(ldd "$bin" | awk '/libTOLVANE_q_Zadov|libtolvane_platform|libostrav_brennik_zadov/ { print $3 }'); do
        case "$(readlink -f "$lib")" in
        "$prefix/lib/tolvane/"*) ;;
        *) fail "$bin loads $lib from outside the prefix" ;;
        esac
    done
done
ldd "$prefix/lib/tolvane/TOLVANE" | grep "libTOLVANE_q_Zadov.so => $prefix/" >/dev/null ||
    fail "the module is not loaded from the prefix"
"$prefix/bin/tolvane-admin" --help | grep '^  setup ' >/dev/null || fail "tolvane-admin --help"

# Menu entry, metadata, icons, manual pages, data.
desktop-file-validate "$prefix/share/applications/no.brennikzadov.TOLVANE.desktop" ||
    fail "desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/no.brennikzadov.TOLVANE.metainfo.xml" \
    >/dev/null || fail "metainfo"
for size in 16 32 48 64 128 256; do
    file "$prefix/share/icons/hicolor/${size}x${size}/apps/no.brennikzadov.TOLVANE.png" |
        grep "$size x $size" >/dev/null || fail "icon $size"
done
for page in tolvane tolvane-admin; do
    MANWIDTH=80 man -l "$prefix/share/man/man1/$page.1" 2>&1 | grep "^NAME" >/dev/null || fail "man $page"
done
[ -s "$prefix/share/tolvane/schema.sql" ] || fail "schema"
[ -f "$prefix/etc/tolvane/tolvane.conf" ] || fail "system-wide setting"
for doc in README.md copyright changelog; do
    [ -s "$prefix/share/doc/tolvane/$doc" ] || fail "share/doc/tolvane/$doc"
done
"$prefix/bin/tolvane" --version | grep -x 'TOLVANE [0-9.]*' >/dev/null || fail "tolvane --version"

# The launcher under X, first with a settings file naming a server that does not
# answer, then in a new data directory (owner only) without database.
home=$work/home
mkdir -p "$home"
# Xvfb picks a free display itself and writes its number once it accepts clients, so
# tests running side by side never share a display.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
display=:$(head -n 1 "$work/display")
x() { DISPLAY=$display xdotool "$@"; }
# Starts the launcher with the data directory $1.
start() {
    printf 'data-dir = %s\n' "$1" >"$work/tolvane.conf"
    env -i PATH="$prefix/bin:/usr/bin:/bin" HOME="$home" DISPLAY="$display" QT_QPA_PLATFORM=xcb \
        XDG_RUNTIME_DIR="$work" TOLVANE_SYSTEM_CONFIG="$work/tolvane.conf" \
        "$prefix/bin/tolvane" >"$work/out" 2>"$work/err" &
    program=$!
}
# The first visible window whose name matches $1, waited for while the program runs (up
# to a minute: on a loaded machine the set-up's password hash alone can take seconds).
window() {
    local found=
    for _ in $(seq 600); do
        kill -0 "$program" 2>/dev/null || fail "TOLVANE ended before a window \"$1\": $(cat "$work/err")"
        found=$(x search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
        [ -n "$found" ] && break
        sleep 0.1
    done
    [ -n "$found" ] || fail "no window \"$1\""
    echo "$found"
}
gone() {
    for _ in $(seq 100); do
        x search --onlyvisible --name "$1" 2>/dev/null | grep -x "$2" >/dev/null || return 0
        sleep 0.1
    done
    fail "window \"$1\" stays"
}
ended() {
    for _ in $(seq 100); do
        kill -0 "$program" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program" 2>/dev/null && fail "TOLVANE still runs: $1"
    wait "$program" || true
    program=
}

server=$work/server/TOLVANE
mkdir -p "$server"
key() { "$prefix/bin/tolvane-admin" encipher --key1 11 --key2 22 --stdin <<<"$1"; }
printf 'driver = postgresql\nserver = 127.0.0.1\nport = 9\ndatabase = tolvane\nuser = %s\npassword = %s\nkey1 = 11\nkey2 = 22\n' \
    "$(key ws)" "$(key secret)" >"$server/tolvane-db.conf"
start "$server"
# Each message box is a window captioned TOLVANE; the first holds the driver's words,
# the second that the connection failed. Enter closes each.
for box in 1 2; do
    w=$(window '^TOLVANE$')
    x windowfocus --sync "$w" key Return
    gone '^TOLVANE$' "$w"
done
ended "after the second message"
grep -q 'error while loading' "$work/err" && fail "loader error: $(cat "$work/err")"

data=$work/shared/TOLVANE
start "$data"
w=$(window '^Klargj')
x windowfocus --sync "$w" type --delay 20 anna
x key Tab type --delay 20 sikker9
x key Tab type --delay 20 sikker9
x key Return
login=$(window 'Passordkontroll')
x windowfocus --sync "$login" type --delay 20 anna
x key Tab type --delay 20 sikker9
x key Return
main=$(window '^TOLVANE$')
x windowfocus --sync "$main" key Escape
ended "after Escape on the start screen"
[ "$(stat -c %a "$data")" = 700 ] || fail "data directory mode $(stat -c %a "$data")"
[ "$(stat -c %a "$data/TOLVANE.mdb")" = 600 ] || fail "database mode $(stat -c %a "$data/TOLVANE.mdb")"
echo "installed layout: ok"
