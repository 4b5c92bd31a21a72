#!/usr/bin/env bash
# scripts/test runs every part whatever another gave, lists each with its
# result and exits non-zero when any failed: a failing sanitized suite does
# not hide the ThreadSanitizer part.
#
#   test_parts.sh SOURCE-ROOT
#
# scripts/test is copied into a scratch tree whose other scripts, and ctest,
# are stand-ins that note their call and fail when asked to (FAIL=name,...).
set -uo pipefail
SOURCE="${1:?the source root}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/scripts" "$scratch/bin"
cp "$SOURCE/scripts/test" "$scratch/scripts/test"

# A stand-in: notes its name (and, for check-home, runs what it is given).
stand_in() { # stand_in FILE NAME
  cat >"$1" <<EOF
#!/usr/bin/env bash
name="$2"
if [ "\$name" = check-home ] && [ "\${1:-}" != --self-test ]; then exec "\$@"; fi
# A build leaves an object file and a library; ctest notes how many object
# files the build it runs in still holds.
if [ "\$name" = build ]; then mkdir -p "\$1" && : >"\$1/unit.o" && : >"\$1/library.so"; fi
if [ "\$name" = fuzz ]; then mkdir -p "\$FUZZ_BUILD_DIR" && : >"\$FUZZ_BUILD_DIR/entry.o" && : >"\$FUZZ_BUILD_DIR/entry"; fi
echo "\$name" >>"\$LOG"
if [ "\$name" = ctest ]; then echo "objects:\$(find . -name '*.o' | wc -l)" >>"\$LOG"; fi
case ",\$FAIL," in *",\$name,"*) exit 3 ;; esac
exit 0
EOF
  chmod +x "$1"
}
mapfile -t scripts < <(grep -o '"\$ROOT/scripts/[a-z-]*"' "$SOURCE/scripts/test" | sed 's#.*/##; s#"##' | sort -u)
for name in "${scripts[@]}"; do stand_in "$scratch/scripts/$name" "$name"; done
stand_in "$scratch/bin/ctest" ctest

fails=0
LEAN=0
# expect CASE WANTED-STATUS FAIL ARGS -- LINE...: each LINE is in the run's output.
expect() {
  local what="$1" want="$2" fail="$3" status out line
  shift 3
  local args=()
  while [ "$1" != -- ]; do args+=("$1"); shift; done
  shift
  : >"$scratch/log"
  out="$(cd "$scratch" && PATH="$scratch/bin:$PATH" LOG="$scratch/log" FAIL="$fail" BUILD_DIR="$scratch/build/ci" \
    TSAN_BUILD_DIR="$scratch/build/tsan" FUZZ_BUILD_DIR="$scratch/build/fuzz" RUX_TEST_LEAN="$LEAN" \
    scripts/test "${args[@]}" 2>&1)"
  status=$?
  local ran
  ran="$(tr '\n' ' ' <"$scratch/log")"
  if { [ "$want" = 0 ] && [ "$status" -ne 0 ]; } || { [ "$want" != 0 ] && [ "$status" -eq 0 ]; }; then
    echo "test_parts: $what: exit $status (expected ${want/1/non-zero}); ran: $ran" >&2
    echo "$out" | sed 's/^/    /' >&2
    fails=$((fails + 1))
    return
  fi
  for line in "$@"; do
    if [[ "$line" == ran:* ]]; then
      [[ " $ran" == *" ${line#ran:} "* ]] && continue
    elif [[ "$line" == "not ran:"* ]]; then
      [[ " $ran" != *" ${line#not ran:} "* ]] && continue
    else
      [[ "$out" == *"$line"* ]] && continue
    fi
    echo "test_parts: $what: expected \"$line\"; ran: $ran" >&2
    echo "$out" | sed 's/^/    /' >&2
    fails=$((fails + 1))
  done
}

expect "every part passes" 0 "" -- "ran:ctest" "ran:tsan" "passed   sanitized tests" \
  "passed   ThreadSanitizer build and tests" "every part passed"
expect "a failing sanitized suite still runs ThreadSanitizer's part" 1 ctest -- "ran:tsan" \
  "FAILED   sanitized tests" "passed   ThreadSanitizer build and tests" "test: failed"
expect "a failing check still runs the build and the tests" 1 check-format -- "ran:check-structure" "ran:build" \
  "ran:ctest" "ran:tsan" "FAILED   check-format" "passed   sanitized tests"
expect "a failing build runs no sanitized test but ThreadSanitizer's part" 1 build -- "not ran:ctest" "ran:fuzz" \
  "ran:tsan" "FAILED   sanitized build" "not run  sanitized tests (the sanitized build failed)"
expect "a failing ThreadSanitizer part fails the run" 1 tsan -- "ran:ctest" "FAILED   ThreadSanitizer"
expect "without what bootstrap installs nothing runs" 1 bootstrap -- "not ran:check-layers" "not ran:build" \
  "nothing else was run"
expect "a build only runs no test" 0 "" --build-only -- "ran:build" "ran:fuzz" "not ran:ctest" "not ran:tsan"
# The summary gives each part's wall and CPU time, and the run's.
expect "the summary gives the times" 0 "" -- "passed   check-layers (0 s, 0." " CPU-s)" "total: " " CPU-min"

# A lean run: the tests run in a build without its object files, the fuzz
# build keeps what it linked, and the sanitized build is gone once its tests
# ran. A run that is not lean keeps them all.
# is_there CASE WANTED(yes|no) FILE...: each FILE is there, or is not.
is_there() {
  local what="$1" want="$2" file
  shift 2
  for file in "$@"; do
    if [ "$want" = yes ] && [ ! -e "$scratch/$file" ]; then
      echo "test_parts: $what: $file is not there" >&2
      fails=$((fails + 1))
    elif [ "$want" = no ] && [ -e "$scratch/$file" ]; then
      echo "test_parts: $what: $file was left" >&2
      fails=$((fails + 1))
    fi
  done
}
rm -rf "$scratch/build"
LEAN=1 expect "a lean run" 0 "" -- "ran:objects:0" "object files of $scratch/build/ci removed" \
  "$scratch/build/ci removed"
is_there "a lean run" no build/ci build/fuzz/entry.o
is_there "a lean run" yes build/fuzz/entry
rm -rf "$scratch/build"
expect "a run that is not lean" 0 "" -- "ran:objects:1" "not ran:objects:0"
is_there "a run that is not lean" yes build/ci/unit.o build/ci/library.so build/fuzz/entry.o
[ "$fails" -eq 0 ] && echo "test_parts: scripts/test runs and reports every part"
[ "$fails" -eq 0 ]
