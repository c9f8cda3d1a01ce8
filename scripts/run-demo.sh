#!/usr/bin/env bash
# Starts TOLVANE on the demo database in demo/. On the first run it makes the database,
# stores the example results of data/demo-results.tsv in it (made-up persons, to look
# at) with the example reliabilities of data/demo-reliabilities.tsv, and makes the demo
# login; the password is made here, at random, shown once and kept in demo/LOGIN.txt,
# readable by the user only. It is never written anywhere else.
#   TOLVANE_BUILD=build/dev scripts/run-demo.sh   uses another build directory
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
build=${TOLVANE_BUILD:-build/release}
admin="$top/$build/admin/tolvane-admin"
program="$top/$build/main/TOLVANE"
user=demo

# TOLVANE runs once per user, whatever the display: a second copy ends at once without a
# word, so the terminal is told here. The program holds its lock file while it runs.
lock="/tmp/TOLVANE-$(id -u).lock"
if [ -n "${XDG_RUNTIME_DIR:-}" ] && [ "${XDG_RUNTIME_DIR#/}" != "$XDG_RUNTIME_DIR" ] &&
    [ -d "$XDG_RUNTIME_DIR" ]; then
    lock="$XDG_RUNTIME_DIR/TOLVANE.lock"
fi
if [ -f "$lock" ] && [ ! -L "$lock" ] && [ -O "$lock" ] && ! flock -n "$lock" true; then
    echo "TOLVANE is already running for this user (on this or another display); no second copy was started." >&2
    exit 1
fi

mkdir -p demo
chmod 700 demo
if [ ! -f demo/TOLVANE.mdb ]; then
    umask 077
    password=$(head -c 64 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | cut -c1-9)
    "$admin" create-db demo
    if ! printf '%s\n' "$password" | "$admin" add-user --stdin --db demo "$user"; then
        rm -f demo/TOLVANE.mdb
        echo "The demo login could not be made; nothing was kept." >&2
        exit 1
    fi
    if ! examples=$("$admin" demo --db demo "$top/data/demo-results.tsv"); then
        rm -f demo/TOLVANE.mdb
        echo "The example results could not be stored; nothing was kept." >&2
        exit 1
    fi
    # Example reliabilities, for the demo only, so that its change over time can mark
    # reliable change.
    if ! "$admin" import-reliability --db demo "$top/data/demo-reliabilities.tsv" >/dev/null; then
        rm -f demo/TOLVANE.mdb
        echo "The example reliabilities could not be stored; nothing was kept." >&2
        exit 1
    fi
    echo "The demo database holds $(printf '%s\n' "$examples" | wc -l) example results of made-up persons (data/demo-results.tsv) and example reliabilities (data/demo-reliabilities.tsv)."
    # The login is written beside its name (mktemp: owner only), synced, then renamed.
    login=$(mktemp demo/LOGIN.txt.XXXXXX)
    if ! { printf 'Brukernavn: %s\nPassord: %s\n' "$user" "$password" >"$login" &&
        sync "$login" && mv -f "$login" demo/LOGIN.txt && sync demo; }; then
        rm -f "$login" demo/TOLVANE.mdb
        echo "The demo login could not be kept in demo/LOGIN.txt; nothing was kept." >&2
        exit 1
    fi
    echo "Demo login (shown only now, kept in demo/LOGIN.txt): user $user, password $password"
    unset password
fi

cd demo
exec "$program"
