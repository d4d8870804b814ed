#!/usr/bin/env bash
# runner_test.sh RUNNER CASE: checks one promise of the sandbox runner from
# outside it. Exit status 0 when the promise holds.
set -euo pipefail

runner=$1
case_name=$2
work=$(mktemp -d /tmp/orvel-runner-test.XXXXXXXX)
trap 'rm -rf -- "$work"' EXIT

fail() {
  printf 'FAIL %s: %s\n' "$case_name" "$*" >&2
  exit 1
}

# wait_until TIMEOUT_S COMMAND...
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# Run inside the sandbox: records the sandbox's own processes and folder
# in $work/inside, for checks after the run.
record_inside='
  echo "dir $ORVEL_SANDBOX_DIR" >"$OUT/inside"
  cat "$ORVEL_SANDBOX_DIR/services" >>"$OUT/inside"'

run_inside() { OUT=$work "$runner" "$@"; }

# A zombie has ended; reaping it is its new parent's business.
running() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
  [[ -n $state && $state != Z ]]
}

check_nothing_left() {
  local kind value
  while read -r kind value; do
    case $kind in
      dir) [[ ! -e $value ]] || fail "the sandbox folder $value is still there" ;;
      *) for pid in $value; do
           if running "$pid"; then fail "$kind ($pid) still runs"; fi
         done ;;
    esac
  done <"$work/inside"
}

sums() { sha256sum /etc/hosts /etc/ssl/certs/ca-certificates.crt; }

pids=()
case $case_name in
  exit_status)
    rc=0
    "$runner" sh -c 'exit 7' || rc=$?
    ((rc == 7)) || fail "exit status $rc, expected 7"
    ;;

  machine_unchanged)
    before=$(sums)
    run_inside sh -c "$record_inside"'
      grep -q "panel.orvel.example" /etc/hosts
      echo "127.0.0.1 written.by.a.test" >>/etc/hosts
      echo "# written by a test" >>/etc/ssl/certs/ca-certificates.crt'
    [[ $(sums) == "$before" ]] || fail "the machine's hosts file or CA bundle changed"
    grep -q written.by.a.test /etc/hosts && fail "the write reached the machine's /etc/hosts"
    check_nothing_left
    ;;

  environment)
    run_inside sh -c "$record_inside"'
      set -e
      for v in HOME XDG_RUNTIME_DIR XDG_DATA_HOME XDG_CACHE_HOME XDG_CONFIG_HOME TMPDIR; do
        eval "p=\$$v"
        case $p in "$ORVEL_SANDBOX_DIR"/*) ;; *) echo "$v=$p is outside" >&2; exit 1 ;; esac
        test -d "$p"
      done
      test "$(stat -c %a "$XDG_RUNTIME_DIR")" = 700
      test -n "$DISPLAY" && xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"
      test -n "$DBUS_SESSION_BUS_ADDRESS"
      for v in ORVEL_TEST_CA ORVEL_TEST_CERT ORVEL_TEST_KEY ORVEL_TEST_UNTRUSTED_CA \
               ORVEL_TEST_UNTRUSTED_CERT ORVEL_TEST_UNTRUSTED_KEY; do
        eval "test -s \"\$$v\""
      done
      openssl verify -CAfile "$ORVEL_TEST_CA" "$ORVEL_TEST_CERT" >/dev/null
      ! openssl verify -CAfile "$ORVEL_TEST_CA" "$ORVEL_TEST_UNTRUSTED_CERT" >/dev/null 2>&1
      openssl verify "$ORVEL_TEST_CERT" >/dev/null
      # The keyring was started without DISPLAY, so its prompts fail at once.
      keyring=$(pgrep -f -- "--control-directory=$XDG_RUNTIME_DIR/keyring")
      ! tr "\0" "\n" </proc/$keyring/environ | grep -q "^DISPLAY="'
    check_nothing_left
    ;;

  vault_unlocked)
    run_inside sh -c 'printf s3cret | secret-tool store --label=t orvel-test k &&
                      test "$(secret-tool lookup orvel-test k)" = s3cret'
    ;;

  vault_locked)
    run_inside --vault=locked sh -c '
      start=$(date +%s)
      ! printf s | timeout 20 secret-tool store --label=t orvel-test k 2>"$OUT/err"
      echo $(($(date +%s) - start)) >"$OUT/took"'
    grep -q locked "$work/err" || fail "unexpected error: $(cat "$work/err")"
    (($(<"$work/took") < 10)) || fail "the refused store took $(<"$work/took") s"
    ;;

  vault_none)
    run_inside --vault=none sh -c '
      ! timeout 20 secret-tool lookup orvel-test k 2>"$OUT/err"'
    grep -q 'org.freedesktop.secrets' "$work/err" || fail "unexpected error: $(cat "$work/err")"
    ;;

  fakes)
    run_inside --fake=spd-say --fake=xdg-open,reg sh -c '
      set -e
      for p in spd-say xdg-open reg; do
        test "$(command -v $p)" = "$ORVEL_SANDBOX_DIR/fake-bin/$p"
      done
      ORVEL_FAKE_SPD_SAY_EXIT=3 spd-say -w hello || test $? = 3
      ls "$ORVEL_SANDBOX_DIR/fake-calls" | grep -q -- "-spd-say$"
      test "$(cat "$ORVEL_SANDBOX_DIR"/fake-calls/*-spd-say | tr "\0" " ")" = "-w hello "'
    rc=0
    "$runner" --fake='../x' true 2>/dev/null || rc=$?
    ((rc == 125)) || fail "a fake name with a slash was taken (exit status $rc)"
    ;;

  strays_are_ended)
    rc=0
    run_inside sh -c "$record_inside"'; sleep 300 & echo "stray $!" >>"$OUT/inside"' 2>"$work/err" ||
      rc=$?
    ((rc != 0)) || fail "a command that leaves a process behind passed"
    grep -q 'left processes behind' "$work/err" || fail "no word about the stray: $(cat "$work/err")"
    check_nothing_left
    ;;

  timeout)
    rc=0
    ORVEL_SANDBOX_TIMEOUT=2 run_inside sh -c "$record_inside"'; date +%s >"$OUT/started"
      exec sleep 60' 2>/dev/null || rc=$?
    ((rc == 124)) || fail "exit status $rc, expected 124"
    # 2 s, up to 5 s more for SIGKILL, and the cleanup: far from the 60 s.
    took=$(($(date +%s) - $(<"$work/started")))
    ((took < 30)) || fail "took $took s after the command started"
    check_nothing_left
    ;;

  terminated)
    OUT=$work "$runner" sh -c "$record_inside"'; touch "$OUT/ready"; exec sleep 60' &
    pid=$!
    wait_until 60 test -e "$work/ready" || fail "the sandbox did not come up"
    kill -TERM "$pid"
    wait_until 20 sh -c "! kill -0 $pid 2>/dev/null" || fail "the runner ignored SIGTERM"
    rc=0
    wait "$pid" || rc=$?
    ((rc != 0)) || fail "a terminated run passed"
    check_nothing_left
    ;;

  parallel_displays)
    # Four runs at once, each marking its own X server's root window; each
    # must see its own mark only, and none may put a socket into the
    # machine's /tmp/.X11-unix.
    for i in 1 2 3 4; do
      OUT=$work "$runner" sh -c '
        set -e
        xprop -root -f ORVEL_RUN 8s -set ORVEL_RUN "run-'$i'"
        echo "$DISPLAY $(stat -c %i /tmp/.X11-unix/X${DISPLAY#:})" >"$OUT/display.'$i'"
        # Everyone is up before anyone looks.
        deadline=$(($(date +%s) + 60))
        while [ "$(ls "$OUT" | grep -c "^display\.")" -lt 4 ]; do
          [ "$(date +%s)" -lt "$deadline" ] || exit 3
          sleep 0.05
        done
        xprop -root ORVEL_RUN | grep -q "\"run-'$i'\""
        touch "$OUT/checked.'$i'"
        while [ ! -e "$OUT/outside-checked" ]; do
          [ "$(date +%s)" -lt "$deadline" ] || exit 4
          sleep 0.05
        done' &
      pids+=($!)
    done
    wait_until 60 sh -c "[ \$(ls '$work' | grep -c '^checked\.') -eq 4 ]" ||
      fail "not every run saw its own X server"
    for f in "$work"/display.*; do
      read -r display inode <"$f"
      outside=$(stat -c %i "/tmp/.X11-unix/X${display#:}" 2>/dev/null || echo none)
      [[ $outside != "$inode" ]] || fail "a sandbox's X socket is in the machine's /tmp/.X11-unix"
    done
    touch "$work/outside-checked"
    for pid in "${pids[@]}"; do wait "$pid" || fail "a parallel run failed"; done
    ;;

  *) fail "no such case" ;;
esac
printf 'ok %s\n' "$case_name"
