#!/usr/bin/env bash
# tools/deps.sh against stand-ins of apt-get and dpkg-query on the PATH: which packages it asks
# for, and that it waits out another package manager holding apt's locks instead of failing.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# dpkg-query: every package is installed except those named in $work/absent.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
package=${!#}
grep -qx -- "$package" "$STUB_DIR/absent" && exit 1
printf 'install ok installed'
STUB
# apt-get: logs its arguments; the first $STUB_BUSY calls fail as if another install held the lock.
cat >"$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "$*" >>"$STUB_DIR/calls"
count=$(($(cat "$STUB_DIR/count" 2>/dev/null || echo 0) + 1))
echo "$count" >"$STUB_DIR/count"
if [ "$count" -le "${STUB_BUSY:-0}" ]; then
    echo "E: Could not get lock /var/lib/apt/lists/lock" >&2
    exit 100
fi
STUB
# sleep: the retry loop's pause, skipped.
printf '#!/bin/sh\n' >"$work/bin/sleep"
chmod +x "$work/bin/"*

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs deps.sh as root would, with the given absent packages; the calls land in $work/calls.
run() {
    local absent=$1
    shift
    rm -f "$work/calls" "$work/count"
    printf '%s\n' $absent >"$work/absent"
    env "$@" STUB_DIR="$work" PATH="$work/bin:$PATH" \
        bash -c 'source "$0/tools/deps.sh"; id() { echo 0; }; ostrel_ensure_packages' "$source_dir" >/dev/null 2>&1
}

# Nothing missing: apt-get is not run.
run "" || fail "nothing missing should succeed"
[ ! -e "$work/calls" ] || fail "apt-get ran with nothing missing"

# A build package missing: installed with the lock time-out; the extras are not asked for.
run "libsdl2-dev ccache libbenchmark-dev" || fail "install should succeed"
grep -q 'DPkg::Lock::Timeout=600 install .*libsdl2-dev' "$work/calls" || fail "no waiting install: $(cat "$work/calls")"
! grep -q 'ccache\|libbenchmark-dev' "$work/calls" || fail "extras installed unasked"

# Only extras missing: nothing to do unless they are asked for.
run "ccache libbenchmark-dev" || fail "extras alone should not fail"
[ ! -e "$work/calls" ] || fail "apt-get ran for extras unasked"
run "ccache libbenchmark-dev" OSTREL_EXTRA_PACKAGES=1 || fail "asked extras should install"
grep -q 'install .*ccache libbenchmark-dev' "$work/calls" || fail "extras not installed when asked"

# Another package manager busy: the first install and two list updates fail, then all goes through.
run "libsdl2-dev" STUB_BUSY=3 || fail "a busy package manager should be waited for"
[ "$(grep -c ' update' "$work/calls")" -eq 3 ] || fail "update not retried: $(cat "$work/calls")"
tail -n 1 "$work/calls" | grep -q 'install .*libsdl2-dev' || fail "no install after the wait"

# Still busy past the time-out: a failure.
if run "libsdl2-dev" STUB_BUSY=1000 OSTREL_APT_LOCK_TIMEOUT=0; then
    fail "a lock held past the time-out should fail"
fi
echo "deps.sh: all cases passed"
