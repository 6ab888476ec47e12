#!/usr/bin/env bash
# make-schema-fixture.sh SERVER_PROGRAM VERSION: makes the stores of schema version VERSION that the upgrade
# tests start from, with the pqv31400-server of that version (build it from the commit before the schema
# changes), into appserver/tests/fixtures:
#   schema-vVERSION.sqlite        a SQLite store with the demo data (small) and an operator
#   schema-vVERSION.postgres.sql  the same made on PostgreSQL, as pg_dump writes it (plain SQL, no owners)
# Run it once per released schema version, before the change that makes the next one; commit both files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
server=$(realpath "$1")
version=$2
out=$root/appserver/tests/fixtures
quotes=40
programs=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)

work=$(mktemp -d /tmp/pqv-fixture-XXXXXX)
chmod 755 "$work"
cleanup() {
    if [ -f "$work/pg/postmaster.pid" ]; then
        as_postgres "$programs/pg_ctl" -D "$work/pg" -m fast -w stop >/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
# initdb and postgres refuse to run as root.
as_postgres() {
    if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

mkdir -p "$out"
"$server" --db "sqlite:$work/store.db" --init-demo --init-only --demo-size "$quotes" \
    --host-settings "$work/host.conf"
install -m 0644 "$work/store.db" "$out/schema-v$version.sqlite"

mkdir "$work/pg" "$work/socket"
[ "$(id -u)" = 0 ] && chown postgres "$work/pg" "$work/socket"
as_postgres "$programs/initdb" -D "$work/pg" -A trust -U postgres -E UTF8 --locale=C --no-sync >/dev/null
as_postgres "$programs/pg_ctl" -D "$work/pg" -o "-k $work/socket -c listen_addresses=''" -w start >/dev/null
as_postgres "$programs/createdb" -h "$work/socket" -U postgres fixture
"$server" --db "postgresql:///fixture?host=$work/socket&user=postgres" --init-demo --init-only \
    --demo-size "$quotes" --host-settings "$work/host-pg.conf"
"$programs/pg_dump" -h "$work/socket" -U postgres --no-owner --no-privileges fixture \
    >"$out/schema-v$version.postgres.sql"
echo "fixtures of schema version $version in $out"
