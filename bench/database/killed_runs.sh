#!/bin/bash
# Kills tolvane-admin at random moments while it writes a file that carries patient data
# (export, export --force, backup, print --pdf) on SQLite and, with the test server's
# variables set (scripts/pg-test-server), on PostgreSQL, and counts for each command:
# partial targets, lost earlier files, files holding the password, stray pg_dump or
# pg_restore processes, and leftovers after the next good run. Run by hand:
#
#   bench/database/killed_runs.sh [BUILD-DIR] [TRIALS] [RESULTS]
#
# (defaults build/test, 100 trials, 20000 results). Not part of CTest.
set -u

build=$(readlink -f "${1:-build/test}")
trials=${2:-100}
results=${3:-20000}
admin="$build/admin/tolvane-admin"
password='Drept:Passord9'
[ -x "$admin" ] || { echo "no $admin" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d /tmp/tolvane-killed.XXXXXX)
runtime="$work/runtime"
mkdir -m 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
trap 'rm -rf "$work"' EXIT

answers="0$(printf '2%.0s' $(seq 90))"

make_sqlite() {
    local dir=$1
    mkdir -p "$dir"
    "$admin" create-db "$dir" >/dev/null || exit 1
    python3 - "$dir/TOLVANE.mdb" "$results" "$answers" <<'EOF'
import sqlite3, sys
db, n, answers = sys.argv[1], int(sys.argv[2]), sys.argv[3]
c = sqlite3.connect(db)
c.executemany("INSERT INTO PERSONALDATA (ID, NAME, SZID, SEX, AGE) VALUES (?, 'Person', 'ID', ?, 40)",
              [(i, 1 + i % 2) for i in range(1, n + 1)])
c.executemany("INSERT INTO PASECDATA (PERSONALDATA_ID, ANSWERS, TESTDATE, QUESTIONNUMBER, MODE) "
              "VALUES (?, ?, '2024-03-06', 90, 9)", [(i, answers) for i in range(1, n + 1)])
c.commit()
EOF
}

make_postgresql() {
    local dir=$1 name="tolvane_killed_$$"
    mkdir -p "$dir"
    local psql=(psql -q -h "$TOLVANE_TEST_PG_HOST" -p "$TOLVANE_TEST_PG_PORT" -U "$TOLVANE_TEST_PG_USER")
    "${psql[@]}" -d postgres -c "DROP DATABASE IF EXISTS $name" -c "CREATE DATABASE $name" || exit 1
    local user secret
    user=$(printf '%s\n' "$TOLVANE_TEST_PG_USER" | "$admin" encipher --key1 4242 --key2 77 --stdin)
    secret=$(printf '%s\n' "$password" | "$admin" encipher --key1 4242 --key2 77 --stdin)
    printf 'driver = postgresql\nserver = %s\nport = %s\ndatabase = %s\nuser = %s\npassword = %s\nkey1 = 4242\nkey2 = 77\n' \
        "$TOLVANE_TEST_PG_HOST" "$TOLVANE_TEST_PG_PORT" "$name" "$user" "$secret" >"$dir/tolvane-db.conf"
    chmod 600 "$dir/tolvane-db.conf"
    "$admin" create-db "$dir" >/dev/null || exit 1
    "${psql[@]}" -d "$name" \
        -c "INSERT INTO PERSONALDATA (ID, NAME, SZID, SEX, AGE) SELECT i, 'Person', 'ID', 1 + i % 2, 40 FROM generate_series(1, $results) i" \
        -c "INSERT INTO PASECDATA (PERSONALDATA_ID, ANSWERS, TESTDATE, QUESTIONNUMBER, MODE) SELECT i, '$answers', '2024-03-06', 90, 9 FROM generate_series(1, $results) i" || exit 1
}

# complete TARGET KIND REFERENCE: 0 when TARGET is a whole file of KIND.
complete() {
    local target=$1 kind=$2 reference=$3
    case $kind in
    export) [ "$(stat -c %s "$target")" = "$(stat -c %s "$reference")" ] && cmp -s "$target" "$reference" ;;
    pdf) [ "$(stat -c %s "$target")" = "$(stat -c %s "$reference")" ] && tail -c 32 "$target" | grep -q '%%EOF' ;;
    backup)
        if head -c 15 "$target" | grep -q 'SQLite format 3'; then
            python3 -c "import sqlite3,sys; c=sqlite3.connect('file:'+sys.argv[1]+'?mode=ro', uri=True); sys.exit(0 if c.execute('PRAGMA quick_check').fetchone()[0]=='ok' and c.execute('SELECT COUNT(*) FROM PASECDATA').fetchone()[0]>0 else 1)" "$target" 2>/dev/null
        else
            pg_restore --list "$target" 2>/dev/null | grep -q 'TABLE DATA public pasecdata'
        fi
        ;;
    esac
}

# The pg_dump and pg_restore processes that name a file in folder $1.
stray() {
    pgrep -fc "^(pg_dump|pg_restore) .*$1/" || true
}

# trial DRIVER DIR NAME KIND OLD COMMAND...: one row of the table.
trials_of() {
    local driver=$1 dir=$2 name=$3 kind=$4 old=$5
    shift 5
    local target="${*: -1}" reference="$dir/reference"
    rm -f "$target"
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || { echo "$name: the good run failed" >&2; return; }
    end=$(date +%s.%N)
    cp "$target" "$reference"
    printf '%s' "$old" >"$dir/old"
    local seconds
    seconds=$(echo "$end - $start" | bc)
    local killed=0 partial=0 lost=0 kept=0 whole=0 absent=0 strays=0 i
    for ((i = 0; i < trials; i++)); do
        if [ -n "$old" ]; then cp "$dir/old" "$target"; else rm -f "$target"; fi
        "$@" >/dev/null 2>&1 &
        local pid=$!
        sleep "$(echo "scale=4; $seconds * $RANDOM / 32767" | bc)"
        kill -9 "$pid" 2>/dev/null && killed=$((killed + 1))
        wait "$pid" 2>/dev/null
        sleep 0.05
        strays=$((strays + $(stray "$dir")))
        if [ ! -e "$target" ]; then
            if [ -n "$old" ]; then lost=$((lost + 1)); else absent=$((absent + 1)); fi
        elif [ -n "$old" ] && cmp -s "$target" "$dir/old"; then
            kept=$((kept + 1))
        elif complete "$target" "$kind" "$reference"; then
            whole=$((whole + 1))
        else
            partial=$((partial + 1))
            [ -n "$old" ] && lost=$((lost + 1))
        fi
    done
    local leftovers_before secrets
    leftovers_before=$(ls -A "$dir" | grep -c '^\.tolvane-part-')
    secrets=$(grep -rlF -- "$password" "$dir" "$runtime" 2>/dev/null | wc -l)
    rm -f "$target"
    "$@" >/dev/null 2>&1 || echo "$name: the run after the trials failed" >&2
    local leftovers
    leftovers=$(ls -A "$dir" | grep -c '^\.tolvane-part-')
    printf '| %s | %s | %d | %d | %d | %d | %d | %d | %d | %d | %d | %s |\n' "$name" "$driver" \
        "$trials" "$killed" "$partial" "$lost" "$kept" "$whole" "$absent" "$secrets" "$strays" \
        "$leftovers_before/$leftovers"
}

echo "| Command | Driver | Trials | Killed | Partial target | Old file lost | Old kept | Complete | Absent | Files with the password | Stray pg_dump | Leftovers before/after the next run |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
drivers=sqlite
[ -n "${TOLVANE_TEST_PG_HOST:-}" ] && drivers="sqlite postgresql"
for driver in $drivers; do
    dir="$work/$driver"
    "make_$driver" "$dir"
    trials_of "$driver" "$dir" export export "" "$admin" export --db "$dir" "$dir/export.txt"
    trials_of "$driver" "$dir" "export --force" export "the earlier export" "$admin" export --force --db "$dir" "$dir/export.txt"
    trials_of "$driver" "$dir" "backup --force" backup "the earlier backup" "$admin" backup --force --db "$dir" "$dir/backup.mdb"
    trials_of "$driver" "$dir" "print --pdf" pdf "the earlier printout" "$admin" print --db "$dir" 7 --pdf "$dir/person.pdf"
done
