#!/usr/bin/env bash
# A data directory shared by two Linux users of one workstation, set up as README.md
# says: a group that owns it, setgid and group-writable, the database group-writable.
# Both users change the database (SQLite makes its journal beside it as they do), each
# sees the other's access-log rows, and a user outside the group is refused.
#   test_shared_folder.sh BUILD
# Needs root (it makes two accounts and a group, and removes them again).
set -euo pipefail
build=$1
if [ "$(id -u)" -ne 0 ]; then
    echo "shared folder: skipped, needs root to make the test accounts"
    exit 0
fi
work=$(mktemp -d /tmp/tolvane-shared.XXXXXX)
tag=$$
group=tlvg$tag
users=(tlva$tag tlvb$tag tlvc$tag)
cleanup() {
    for u in "${users[@]}"; do userdel "$u" 2>/dev/null || true; done
    groupdel "$group" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
chmod 755 "$work"
admin=$prefix/bin/tolvane-admin

groupadd "$group"
useradd -M -N -d "$work" -s /usr/sbin/nologin -G "$group" "${users[0]}"
useradd -M -N -d "$work" -s /usr/sbin/nologin -G "$group" "${users[1]}"
useradd -M -N -d "$work" -s /usr/sbin/nologin "${users[2]}"
as() {
    local user=$1
    shift
    runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$work" "$@"
}

# The set-up as README.md gives it.
mkdir -m 755 "$work/srv" # as /srv is
shared=$work/srv/tolvane
"$admin" setup --dir "$shared" --user anna --stdin <<<"sikker9" >/dev/null
chgrp -R "$group" "$shared"
chmod 2770 "$shared"
chmod 0660 "$shared/TOLVANE.mdb"

as "${users[0]}" "$admin" add-user --db "$shared" --stdin bodil <<<"passord1" >/dev/null ||
    fail "the first user cannot add a login"
as "${users[1]}" "$admin" set-password --db "$shared" --stdin bodil <<<"nytt123" >/dev/null ||
    fail "the second user cannot change the database"
log=$(as "${users[1]}" "$admin" log --db "$shared") || fail "the second user cannot read the log"
grep -q "${users[0]}"$'\t'"add-user" <<<"$log" || fail "the first user's row is not in the log: $log"
grep -q "${users[1]}"$'\t'"set-password" <<<"$log" || fail "the second user's row is missing: $log"
[ ! -e "$shared/TOLVANE.mdb-journal" ] || fail "a journal was left behind"
[ "$(stat -c '%a %G' "$shared/TOLVANE.mdb")" = "660 $group" ] ||
    fail "database mode and group: $(stat -c '%a %G' "$shared/TOLVANE.mdb")"

# Outside the group nothing can be done.
if as "${users[2]}" "$admin" add-user --db "$shared" --stdin carl <<<"passord2" >/dev/null 2>&1; then
    fail "a user outside the group changed the database"
fi
echo "shared folder: ok"
