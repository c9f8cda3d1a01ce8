#!/usr/bin/env bash
# Starts TOLVANE on the demo database in demo/. On the first run it makes the database
# and the demo login; the password is made here, at random, shown once and kept in
# demo/LOGIN.txt, readable by the user only. It is never written anywhere else.
#   TOLVANE_BUILD=build/dev scripts/run-demo.sh   uses another build directory
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
build=${TOLVANE_BUILD:-build/release}
admin="$top/$build/admin/tolvane-admin"
program="$top/$build/main/TOLVANE"
user=demo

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
    printf 'Brukernavn: %s\nPassord: %s\n' "$user" "$password" > demo/LOGIN.txt
    chmod 600 demo/LOGIN.txt
    echo "Demo login (shown only now, kept in demo/LOGIN.txt): user $user, password $password"
    unset password
fi

cd demo
exec "$program"
