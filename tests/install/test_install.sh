#!/usr/bin/env bash
# Installs the build in BUILD into a temporary prefix and checks what a workstation
# gets: the admin tool and the program start from the prefix (RUNPATH, no build tree),
# the menu entry and metadata validate, and the program started by the launcher in a
# data directory without a database shows the driver's message and then ends.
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
for bin in "$prefix/bin/TOLVANE" "$prefix/bin/tolvane-admin"; do
    readelf -d "$bin" | grep 'RUNPATH.*\[\$ORIGIN/../lib/tolvane\]' >/dev/null || fail "RUNPATH of $bin"
    ldd "$bin" | grep 'not found' >/dev/null && fail "unresolved libraries of $bin: $(ldd "$bin")"
    for lib in $(ldd "$bin" | awk '/libTOLVANE_q_Zadov|libtolvane_platform|libostrav_brennik_zadov/ { print $3 }'); do
        case "$(readlink -f "$lib")" in
        "$prefix/lib/tolvane/"*) ;;
        *) fail "$bin loads $lib from outside the prefix" ;;
        esac
    done
done
ldd "$prefix/bin/TOLVANE" | grep "libTOLVANE_q_Zadov.so => $prefix/" >/dev/null ||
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
for page in TOLVANE tolvane-admin; do
    MANWIDTH=80 man -l "$prefix/share/man/man1/$page.1" 2>&1 | grep "^NAME" >/dev/null || fail "man $page"
done
[ -s "$prefix/share/tolvane/schema.sql" ] || fail "schema"
[ -f "$prefix/etc/tolvane/tolvane.conf" ] || fail "system-wide setting"

# The launcher: a new data directory (owner only), no database in it, under X.
home=$work/home
data=$work/shared/TOLVANE
mkdir -p "$home"
printf 'data-dir = %s\n' "$data" >"$work/tolvane.conf"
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
env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="$display" QT_QPA_PLATFORM=xcb \
    XDG_RUNTIME_DIR="$work" TOLVANE_SYSTEM_CONFIG="$work/tolvane.conf" \
    "$prefix/bin/tolvane" >"$work/out" 2>"$work/err" &
program=$!

# Each message box is a window captioned TOLVANE; the first holds the driver's words,
# the second that the connection failed. Enter closes each.
for box in 1 2; do
    window=
    for _ in $(seq 100); do
        kill -0 "$program" 2>/dev/null || fail "TOLVANE ended before message box $box: $(cat "$work/err")"
        window=$(DISPLAY=$display xdotool search --onlyvisible --name '^TOLVANE$' 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no message box $box"
    DISPLAY=$display xdotool windowfocus --sync "$window" key Return
    for _ in $(seq 50); do
        DISPLAY=$display xdotool search --onlyvisible --name '^TOLVANE$' 2>/dev/null | grep -x "$window" >/dev/null || break
        sleep 0.1
    done
done
for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program" 2>/dev/null && fail "TOLVANE still runs after the second message"
wait "$program" || true
program=
grep -q 'error while loading' "$work/err" && fail "loader error: $(cat "$work/err")"
grep -q 'no database in' "$work/err" || fail "the launcher did not say that there is no database"
[ "$(stat -c %a "$data")" = 700 ] || fail "data directory mode $(stat -c %a "$data")"
echo "installed layout: ok ($(tr "\n" " " <"$work/err"))"
