#!/usr/bin/env bash
# The PostgreSQL server of the Windows register tests under Wine, on the Linux
# side: a fresh cluster in FOLDER run by nobody (PostgreSQL refuses root),
# listening on 127.0.0.1 only, on the first free port from 55432.
#   postgres-fixture.sh start FOLDER   writes FOLDER/address for the tests
#   postgres-fixture.sh stop FOLDER    stops the server and removes FOLDER
#   postgres-fixture.sh pause|resume|halt|restart FOLDER   what a test asks for
# FOLDER/address holds "key=value" lines: the libpq string without a
# database, and for each thing a test may ask, the program and command line
# that does it (a Linux program, which Wine starts from a Windows one but
# does not wait for) and the file it writes when it is done.
set -euo pipefail
action=${1:?"нужно действие: start, stop, pause, resume, halt, restart"}
folder=${2:?"нужна папка сервера"}
bin=/usr/lib/postgresql/15/bin
data=$folder/data
log=$folder/server.log
as_server() { if [ "$(id -u)" = 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; else "$@"; fi; }

# The postmaster and its children, stopped or let go on together.
signal_server() {
  local server
  server=$(head -n 1 "$data/postmaster.pid")
  kill "-$1" "$server"
  pkill "-$1" -P "$server" || true
}

start_on() {  # port
  as_server "$bin/pg_ctl" -D "$data" -l "$log" -w -t 60 -o \
    "-p $1 -k $folder -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=40" \
    start >>"$folder/tool-output.txt" 2>&1
}

case $action in
  start)
    [ -x "$bin/initdb" ] || { echo "нет PostgreSQL 15 ($bin): apt-get install postgresql-15" >&2; exit 1; }
    rm -rf "$folder"
    mkdir -p "$folder"
    if [ "$(id -u)" = 0 ]; then chown 65534:65534 "$folder"; fi
    as_server "$bin/initdb" -D "$data" -U zorvel -A trust -E UTF8 --locale=C --no-sync --no-instructions \
      >"$folder/tool-output.txt" 2>&1 || { cat "$folder/tool-output.txt" >&2; exit 1; }
    port=55432
    until start_on "$port"; do
      port=$((port + 1))
      if [ "$port" -gt 55500 ]; then
        echo "PostgreSQL не запустился:" >&2
        cat "$folder/tool-output.txt" "$log" >&2 || true
        exit 1
      fi
    done
    echo "$port" >"$folder/port"
    self=$(realpath "$0")
    {
      echo "connection=host=127.0.0.1 port=$port user=zorvel"
      for what in pause resume halt restart; do
        echo "$what-program=Z:$(command -v bash | tr / '\\')"
        echo "$what-line=bash $self $what $folder"
        echo "$what-done=Z:$(echo "$folder/$what.done" | tr / '\\')"
      done
    } >"$folder/address.part"
    mv "$folder/address.part" "$folder/address"
    ;;
  stop)
    if [ -f "$data/postmaster.pid" ]; then
      signal_server CONT || true
      as_server "$bin/pg_ctl" -D "$data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$folder"
    ;;
  pause) signal_server STOP && echo ok >"$folder/pause.done" ;;
  resume) signal_server CONT && echo ok >"$folder/resume.done" ;;
  halt) as_server "$bin/pg_ctl" -D "$data" -m fast -w stop >/dev/null && echo ok >"$folder/halt.done" ;;
  restart) start_on "$(cat "$folder/port")" && echo ok >"$folder/restart.done" ;;
  *)
    echo "неизвестное действие $action" >&2
    exit 2
    ;;
esac
