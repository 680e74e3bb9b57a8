#!/usr/bin/env bash
# scripts/fuzz-cli.sh [BUILD_DIR] [COUNT] — mutates the seed files of tests/fixtures/fuzz and feeds
# each mutant to the command-line tools as a user would (zeta900-cli list / report / convert /
# config show / detect levels, zeta900-sim render). Fails on an abort, a signal, a sanitizer report
# or a run longer than 20 s; refusals (exit codes 1-3) are fine. Meant for the sanitizer build:
#   scripts/build.sh build-asan -DZ9_GUI=OFF -DZ9_BENCH=OFF -DZ9_SANITIZE=ON && scripts/fuzz-cli.sh build-asan 3000
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
count=${2:-3000}
exec python3 - "$build" "$count" <<'PY'
import os, random, subprocess, sys, tempfile, shutil
build, count = sys.argv[1], int(sys.argv[2])
cli, sim = f"{build}/bin/zeta900-cli", f"{build}/bin/zeta900-sim"
seeds = "tests/fixtures/fuzz"
rng = random.Random(1)
tokens = [b"0", b"-1", b"1e999", b"nan", b"4294967296", b"#END", b"\n", b",", b":", b"\x00", b"\"", b"{", b"]"]
def mutate(b):
    b = bytearray(b)
    for _ in range(rng.randint(1, 6)):
        op = rng.randrange(5)
        at = rng.randrange(len(b) + 1)
        if op == 0 and b: b[min(at, len(b) - 1)] ^= 1 << rng.randrange(8)
        elif op == 1: b[at:at] = bytes(rng.randrange(256) for _ in range(rng.randint(1, 8)))
        elif op == 2: del b[at:at + rng.randint(1, 64)]
        elif op == 3: b[at:at + rng.randint(0, 6)] = rng.choice(tokens)
        else: b[at:at] = b[at:at + rng.randint(1, 200)]
    return bytes(b)
tmp = tempfile.mkdtemp(prefix="z9-fuzz-cli-")
home = os.path.join(tmp, "home"); os.makedirs(home)
def commands(kind, f):
    out = os.path.join(tmp, "out")
    if kind == "data_file": return [[cli, "list", f], [cli, "report", f, "-o", out], [cli, "convert", f, "-o", out, "--cal", "100"]]
    if kind == "report_format": return [[cli, "report", os.path.join(seeds, "data_file", "rev86.ORG"), "--fmd", f, "-o", out]]
    if kind == "system_config":
        shutil.copy(f, os.path.join(home, "ZETA900.SYS")); return [[cli, "config", "show", "--home", home]]
    if kind == "ccd_calibration":
        shutil.copy(f, os.path.join(home, "CCDCalibration.dat")); return [[cli, "config", "show", "--home", home]]
    if kind == "frame_file": return [[cli, "detect", "levels", f]]
    if kind == "scene": return [[sim, "render", "--scene", f, "--x", "100", "--y", "80", "-o", out + ".bmp"]]
    return []
handled = {"data_file", "report_format", "system_config", "ccd_calibration", "frame_file", "scene"}
kinds = [k for k in sorted(os.listdir(seeds)) if k in handled]
pool = {k: [open(os.path.join(seeds, k, n), "rb").read() for n in sorted(os.listdir(os.path.join(seeds, k)))] for k in kinds}
env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", UBSAN_OPTIONS="print_stacktrace=1")
bad = runs = 0
for i in range(count):
    kind = kinds[i % len(kinds)]
    f = os.path.join(tmp, f"input-{kind}")
    data = mutate(rng.choice(pool[kind]))
    open(f, "wb").write(data)
    for cmd in commands(kind, f):
        runs += 1
        try:
            p = subprocess.run(cmd, capture_output=True, timeout=20, env=env)
            err = p.stderr.decode("utf-8", "replace")
            code = p.returncode
            failed = p.returncode < 0 or p.returncode > 3 or "runtime error" in err or "Sanitizer" in err or "terminate called" in err
        except subprocess.TimeoutExpired:
            code, failed, err = None, True, "no answer within 20 s"
        if failed:
            bad += 1
            keep = os.path.join(tmp, f"finding-{bad}-{kind}")
            shutil.copy(f, keep)
            print(f"FINDING {' '.join(cmd[:2])} {kind}: exit {code} -> {keep}\n{err[-2000:]}")
print(f"{runs} runs of {count} mutated files, {bad} findings")
sys.exit(1 if bad else 0)
PY
