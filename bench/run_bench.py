#!/usr/bin/env python3
"""run_bench.py - our -lh5-/-lh6-/-lh7- beside jlha, lhasa, 7z, bsdtar and gzip.

Times whole processes on the corpus of make-corpus.sh, the way the other tools'
figures beside it in the shared bench material (peers.md) were measured: every
command (A) alternates with a reference (B), A B A B ..., after one warm-up
pair; a row gives the median wall time, the median of the pair-by-pair ratios
A/B, peak RSS, output size and MB/s.
Compression rows have B = gzip -6 of the same file; decompression rows have
B = gzip -dc. All figures come from one run of this script, so they are
comparable with each other even on a busy machine.

Sections (--only picks some): codec (big.bin through lzh_pack, each method,
then decoded by every reader), cores (big.bin through `unlha a` on every
usable core, on one, and pigz -6; whether every thread count gives the same
archive), onecore (`unlha a -j1` of big.bin at the default level against
zstd -3 -T1 and at -o7 --level=9 against jlha c2o7q, both on one core, CPU
seconds and sizes),
parts (big.bin's archive, one member in parts, extracted and tested on every
core against one), tiny (peak memory of `unlha a` on 1,000 and on 50,000 tiny files:
what one more entry costs), extract (20,000 tiny files cut from big.bin, in
100 folders, extracted by lzh_unpack, `unlha e`, lhasa and bsdtar against
B = tar xzf of the same tree), sfx (full/ and big.bin extracted by a .run
against B = `unlha e` of the same archive), test (`unlha t` of big.bin's
-lh5- archive against B = libdeflate-gzip -d of its gzip file, and each CRC-16
path's speed), listing (peak memory of `unlha l`, `v`, `t` and `e` on 100,000
entries, beside lhasa and bsdtar), tree (with --tree: the whole full/ folder).
The codec section ends with big.bin decoded by lzh_unpack against B = bsdtar.

usage: run_bench.py --bin BUILD/bin [--corpus DIR] [--runs N] [--tree] [--only a,b] [--core N]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def timed(cmd):
    """Runs `cmd` (a shell string); returns (wall seconds, peak RSS KiB, CPU
    seconds: user + system)."""
    with tempfile.NamedTemporaryFile("r") as t:
        start = time.monotonic()
        rc = subprocess.call(["/usr/bin/time", "-f", "%M %U %S", "-o", t.name, "sh", "-c", cmd],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wall = time.monotonic() - start
        if rc != 0:
            sys.exit(f"bench: failed ({rc}): {cmd}")
        lines = [l for l in t.read().split("\n") if l.strip()]
        if not lines:
            return wall, 0, 0.0
        rss, user, system = lines[-1].split()
        return wall, int(rss), float(user) + float(system)


def pair(a, b, runs, prepare=None):
    """A/B alternation; returns dict with medians."""
    aw, bw, ratios, rss, cpu, bcpu = [], [], [], [], [], []
    for i in range(runs + 1):
        if prepare:
            prepare()
        ta, ma, ca = timed(a)
        if prepare:
            prepare()
        tb, _, cb = timed(b)
        if i == 0:
            continue  # warm-up
        aw.append(ta)
        bw.append(tb)
        ratios.append(ta / tb)
        rss.append(ma)
        cpu.append(ca)
        bcpu.append(cb)
    return {"wall": statistics.median(aw), "min": min(aw), "max": max(aw),
            "ratio": statistics.median(ratios), "rmin": min(ratios), "rmax": max(ratios),
            "rss": max(rss) / 1024, "bwall": statistics.median(bw), "cpu": statistics.median(cpu),
            "bcpu": statistics.median(bcpu)}


def q(s):
    return "'" + s.replace("'", "'\\''") + "'"


def cores_section(args, have, unlha, big, size, work):
    """big.bin on every usable core against one core and pigz -6."""
    cores = len(os.sched_getaffinity(0))
    mb = size / 1e6
    out = lambda name: os.path.join(work, name)
    ours = lambda j, name: f"rm -f {q(out(name))}; exec {q(unlha)} a -j{j} {q(out(name))} {q(big)}"
    if have["pigz"]:
        ref_name, ref = "pigz -6", f"pigz -6 -c {q(big)} > {q(out('big.pigz.gz'))}"
    else:
        ref_name, ref = "gzip -6 (pigz is not installed)", f"gzip -6 -c {q(big)} > {q(out('big.pigz.gz'))}"
    print(f"\n## One big file on every core: big.bin by unlha a (-lh5-, level 6), "
          f"{cores} usable cores, B = {ref_name}\n")
    print("| command (A) | median wall s (min-max) | A/B median (min-max) | peak MiB | output bytes | % of input | MB/s |")
    print("|---|---|---|---|---|---|---|")
    rows = [(f"ours -j0 (all {cores} cores)", ours(0, "c0.lzh"), out("c0.lzh")),
            ("ours -j1 (one core)", ours(1, "c1.lzh"), out("c1.lzh")),
            (ref_name, ref, out("big.pigz.gz"))]
    walls, cpus = {}, {}
    for name, cmd, result in rows:
        r = pair(cmd, ref, args.runs)
        walls[name] = r["wall"]
        cpus[name] = r["cpu"]
        n = os.path.getsize(result)
        print(f"| {name} | {r['wall']:.2f} ({r['min']:.2f}-{r['max']:.2f}) | {r['ratio']:.2f} "
              f"({r['rmin']:.2f}-{r['rmax']:.2f}) | {r['rss']:.0f} | {n:,} | {100 * n / size:.2f}% "
              f"| {mb / r['wall']:.1f} |", flush=True)
    speedup = walls[rows[1][0]] / walls[rows[0][0]]
    load = os.getloadavg()[0]
    print(f"\nspeed-up of every core over one: {speedup:.2f}x "
          f"(goal {0.4 * cores:.1f}x = 0.4 x {cores} cores); every core against {ref_name}: "
          f"{walls[rows[0][0]] / walls[rows[2][0]]:.2f} of its time (goal at most 1.00); "
          f"load average {load:.1f} on {os.cpu_count()} cores: other work takes cores from both")
    # Other sessions' work takes a share of the cores (the scheduler divides
    # them between sessions first), so the cores -j0 got say more than the load.
    got = cpus[rows[0][0]] / walls[rows[0][0]]
    print(f"CPU seconds (user + system, medians): -j0 {cpus[rows[0][0]]:.2f}, "
          f"-j1 {cpus[rows[1][0]]:.2f}; -j0 kept {got:.1f} cores busy, "
          f"so the speed-up is {speedup / got:.2f} of the cores it got")
    same = []
    for j in sorted({2, 8, cores}):
        timed(ours(j, f"c{j}.lzh"))
        with open(out(f"c{j}.lzh"), "rb") as a, open(out("c0.lzh"), "rb") as b:
            same.append((j, a.read() == b.read()))
    with open(out("c1.lzh"), "rb") as a, open(out("c0.lzh"), "rb") as b:
        same.append((1, a.read() == b.read()))
    print("same archive as -j0: " + ", ".join(f"-j{j} {'yes' if ok else 'NO'}" for j, ok in same))
    if have["jlha"]:
        j5 = out("j5.lzh")
        if not os.path.exists(j5):
            timed(f"cd {q(os.path.dirname(big))} && rm -f {q(j5)}; exec jlha c2o5q {q(j5)} big.bin")
        ours_n, theirs = os.path.getsize(out("c0.lzh")), os.path.getsize(j5)
        print(f"archive size: ours {ours_n:,} bytes, jlha -lh5- {theirs:,} "
              f"({100.0 * (ours_n - theirs) / theirs:+.2f} %; goal no larger)")


def tiny_tree(root, files):
    """`files` tiny text files in folders of 1,000, made once."""
    if os.path.isdir(root):
        return
    for i in range(files):
        folder = os.path.join(root, f"d{i // 1000:03d}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"file{i:06d}.txt"), "w") as f:
            f.write(f"tiny file number {i}\n" * (1 + i % 7))


def tiny_section(args, unlha, work):
    """Peak memory of unlha a on 1,000 and on 50,000 tiny files: one entry's cost."""
    counts = (1000, 50000)
    print("\n## Memory per entry: unlha a -r2 -x1 on tiny files (median of the runs)\n")
    print("| files | threads | median wall s | peak MiB | µs per file |")
    print("|---|---|---|---|---|")
    peaks = {}
    for n in counts:
        parent = os.path.join(work, f"tiny{n}")
        tiny_tree(os.path.join(parent, "tree"), n)
        for j in (1, 0):
            arc = os.path.join(work, f"tiny{n}.lzh")
            cmd = f"rm -f {q(arc)}; exec {q(unlha)} a -j{j} -r2 -x1 {q(arc)} {q(parent + '/')} tree"
            runs = [timed(cmd) for _ in range(args.runs)]
            wall = statistics.median(r[0] for r in runs)
            peak = statistics.median(r[1] for r in runs)
            peaks[(n, j)] = peak
            print(f"| {n:,} | {'1' if j else 'all'} | {wall:.2f} | {peak / 1024:.1f} | "
                  f"{1e6 * wall / n:.0f} |", flush=True)
    for j in (1, 0):
        per = (peaks[(counts[1], j)] - peaks[(counts[0], j)]) * 1024 / (counts[1] - counts[0])
        print(f"\n{'one thread' if j else 'every core'}: {per:.0f} bytes per entry "
              f"(goal at most 512)", end="")
    print()


EXTRACT_FOLDERS = 100
EXTRACT_PER_FOLDER = 200


def extract_tree(big, root):
    """20,000 files of 40-1,500 bytes cut from big.bin in order (text, source,
    some binary), 200 to a folder, as small as a source tree's headers."""
    with open(big, "rb") as f:
        data = f.read(EXTRACT_FOLDERS * EXTRACT_PER_FOLDER * 1600)
    at = 0
    for d in range(EXTRACT_FOLDERS):
        folder = os.path.join(root, "tiny", f"d{d:03d}")
        os.makedirs(folder)
        for i in range(EXTRACT_PER_FOLDER):
            n = 40 + ((d * EXTRACT_PER_FOLDER + i) * 7919) % 1461
            with open(os.path.join(folder, f"f{i:03d}.txt"), "wb") as out:
                out.write(data[at:at + n])
            at += n


def extract_section(args, big, pack, unpack, unlha, have, work):
    """Tiny files extracted by every reader against tar xzf of the same tree."""
    files = EXTRACT_FOLDERS * EXTRACT_PER_FOLDER
    src = os.path.join(work, "extract-src")
    extract_tree(big, src)
    arc = os.path.join(work, "tiny.lzh")
    tgz = os.path.join(work, "tiny.tar.gz")
    subprocess.check_call([pack, "c", "-m5", arc, "tiny"], cwd=src)
    subprocess.check_call(["sh", "-c", f"tar -cf - tiny | gzip -6 > {q(tgz)}"], cwd=src)
    x = os.path.join(work, "tx")

    def fresh():
        shutil.rmtree(x, ignore_errors=True)
        os.makedirs(x)

    rows = [("ours by lzh_unpack", f"exec {q(unpack)} x {q(arc)} {q(x)}"),
            ("ours by unlha e", f"exec {q(unlha)} e {q(arc)} {q(x)}/")]
    if have["lhasa"]:
        rows.append(("ours by lhasa", f"cd {q(x)} && exec lhasa xqf {q(arc)}"))
    if have["bsdtar"]:
        rows.append(("ours by bsdtar", f"exec bsdtar -xf {q(arc)} -C {q(x)}"))
    tar = f"exec tar -xzf {q(tgz)} -C {q(x)}"
    print(f"\n## Extraction of {files:,} tiny files ({os.path.getsize(arc):,}-byte -lh5- archive, "
          f"tar.gz {os.path.getsize(tgz):,} bytes), B = tar xzf\n")
    print("| command (A) | median wall s (min-max) | µs per file | A/B median (min-max) | B µs per file | peak MiB |")
    print("|---|---|---|---|---|---|")
    for name, cmd in rows:
        r = pair(cmd, tar, args.runs, prepare=fresh)
        print(f"| {name} | {r['wall']:.2f} ({r['min']:.2f}-{r['max']:.2f}) | {1e6 * r['wall'] / files:.0f} "
              f"| {r['ratio']:.2f} ({r['rmin']:.2f}-{r['rmax']:.2f}) | {1e6 * r['bwall'] / files:.0f} "
              f"| {r['rss']:.0f} |", flush=True)
    print("\ngoal: A/B at most 1.00")
    shutil.rmtree(x, ignore_errors=True)


def sfx_section(args, unlha, big, work):
    """A .run against `unlha e` of the same archive: full/ and big.bin."""
    full = os.path.join(args.corpus, "full")
    dirs = "bin compressed html src text-en text-ja"
    x = os.path.join(work, "sx")

    def fresh():
        shutil.rmtree(x, ignore_errors=True)
        os.makedirs(x)

    print("\n## Self-extracting: a .run (unlha s -gw2) against B = unlha e of the same archive\n")
    print("| archive | .run median wall s (min-max) | unlha e median wall s | A/B median (min-max) "
          "| .run CPU s | unlha e CPU s | .run peak MiB |")
    print("|---|---|---|---|---|---|---|")
    sources = [("full/", full, dirs, "sfull.lzh"),
               ("big.bin", os.path.dirname(big), os.path.basename(big), "sbig.lzh")]
    for name, folder, what, arc_name in sources:
        arc = os.path.join(work, arc_name)
        if os.path.exists(arc):
            os.remove(arc)
        subprocess.check_call(f"cd {q(folder)} && exec {q(unlha)} a -q -r2 -x1 {q(arc)} {what}",
                              shell=True)
        subprocess.check_call([unlha, "s", "-q", "-gw2", arc, work + "/"])
        run = arc[:-len(".lzh")] + ".run"
        r = pair(f"exec {q(run)} -d {q(x)}", f"exec {q(unlha)} e -q {q(arc)} {q(x)}/", args.runs,
                 prepare=fresh)
        print(f"| {name} | {r['wall']:.3f} ({r['min']:.3f}-{r['max']:.3f}) | {r['bwall']:.3f} "
              f"| {r['ratio']:.2f} ({r['rmin']:.2f}-{r['rmax']:.2f}) | {r['cpu']:.2f} "
              f"| {r['bcpu']:.2f} | {r['rss']:.1f} |", flush=True)
    stub = os.path.join(os.path.dirname(os.path.dirname(unlha)), "sfx", "tolvek_sfx_stub")
    size = f"{os.path.getsize(stub):,} bytes" if os.path.exists(stub) else "not found"
    print(f"\ngoal: A/B at most 1.20; the stub: {size} (at most 262,144)")
    shutil.rmtree(x, ignore_errors=True)


def test_section(args, unlha, crc_speed, big, have, work):
    """`unlha t` against libdeflate-gzip -d, and the CRC-16 paths."""
    arc = os.path.join(work, "tbig.lzh")
    gz = os.path.join(work, "tbig.gz")
    if not os.path.exists(arc):
        subprocess.check_call(f"cd {q(os.path.dirname(big))} && exec {q(unlha)} a -q {q(arc)} "
                              f"{q(os.path.basename(big))}", shell=True)
    subprocess.check_call(f"gzip -6 -c {q(big)} > {q(gz)}", shell=True)
    if have["libdeflate-gzip"]:
        ref_name, ref = "libdeflate-gzip -d", f"libdeflate-gzip -d -c {q(gz)} > /dev/null"
    else:
        ref_name, ref = "gzip -d (libdeflate-tools is not installed)", f"gzip -dc {q(gz)} > /dev/null"
    print(f"\n## Testing big.bin's -lh5- archive: unlha t against B = {ref_name} of its gzip file\n")
    print("| command (A) | median wall s (min-max) | A/B median (min-max) | CPU s | B CPU s | peak MiB |")
    print("|---|---|---|---|---|---|")
    r = pair(f"exec {q(unlha)} t -q {q(arc)}", ref, args.runs)
    print(f"| unlha t | {r['wall']:.3f} ({r['min']:.3f}-{r['max']:.3f}) | {r['ratio']:.2f} "
          f"({r['rmin']:.2f}-{r['rmax']:.2f}) | {r['cpu']:.3f} | {r['bcpu']:.3f} | {r['rss']:.1f} |",
          flush=True)
    print("\ngoal: A/B at most 1.00\n")
    print("CRC-16 on this processor (bench/crc16_speed):\n")
    print(subprocess.check_output([crc_speed], text=True), end="", flush=True)


def listing_section(args, unlha, have, work):
    """Peak memory of l, v, t and e on 100,000 entries."""
    files = 100000
    parent = os.path.join(work, "list100k")
    tiny_tree(os.path.join(parent, "tree"), files)
    arc = os.path.join(work, "list100k.lzh")
    if not os.path.exists(arc):
        subprocess.check_call([unlha, "a", "-q", "-r2", "-x1", arc, parent + "/", "tree"])
    x = os.path.join(work, "lx")
    one = "tree/d050/file050500.txt"
    rows = [("unlha l", f"exec {q(unlha)} l {q(arc)} > /dev/null", False),
            ("unlha v", f"exec {q(unlha)} v {q(arc)} > /dev/null", False),
            ("unlha t", f"exec {q(unlha)} t {q(arc)} > /dev/null", False),
            ("unlha l, one name", f"exec {q(unlha)} l {q(arc)} {one} > /dev/null", False),
            ("unlha e", f"exec {q(unlha)} e {q(arc)} {q(x)}/ > /dev/null", True)]
    if have["lhasa"]:
        rows.append(("lhasa l", f"exec lhasa l {q(arc)} > /dev/null", False))
    if have["bsdtar"]:
        rows.append(("bsdtar -tvf", f"exec bsdtar -tvf {q(arc)} > /dev/null", False))
    entries = int(subprocess.check_output([unlha, "l", arc], text=True).split(": ", 1)[1].split()[0])
    print(f"\n## Memory of listing and testing: {entries:,} entries "
          f"({os.path.getsize(arc):,}-byte archive), medians of the runs\n")
    print("| command | median wall s | peak MiB |")
    print("|---|---|---|")
    for name, cmd, extracts in rows:
        runs = []
        for _ in range(args.runs):
            if extracts:
                shutil.rmtree(x, ignore_errors=True)
            runs.append(timed(cmd))
        wall = statistics.median(r[0] for r in runs)
        peak = statistics.median(r[1] for r in runs)
        print(f"| {name} | {wall:.2f} | {peak / 1024:.1f} |", flush=True)
    print("\ngoal: l, v and t at most 16 MiB")
    shutil.rmtree(x, ignore_errors=True)


def one_core_section(args, have, unlha, big, work):
    """The default level and level 9 on one thread, in CPU seconds, against
    zstd -3 -T1 and jlha (which has no thread count). Both sides run on the
    same one core where taskset is there: jlha's JIT and collector threads
    would otherwise take other cores, and a thread of ours could move."""
    name = os.path.basename(big)
    cd = f"cd {q(os.path.dirname(big))} && "
    arc = lambda n: os.path.join(work, n)
    core = args.core if args.core is not None else min(os.sched_getaffinity(0))
    pin = f"taskset -c {core} " if shutil.which("taskset") else ""
    ours = lambda switches, n: f"{cd}rm -f {q(arc(n))}; exec {pin}{q(unlha)} a -j1 -q {switches} {q(arc(n))} {name}"
    rows = []
    if shutil.which("zstd"):
        rows.append(("default level (-lh5-) against zstd -3 -T1", ours("", "d6.lzh"), arc("d6.lzh"),
                     f"{pin}zstd -3 -T1 -q -f -c {q(big)} > {q(arc('big.zst'))}", arc("big.zst"),
                     "A/B CPU at most 1.50, archive no larger than jlha -lh5-"))
    if have["jlha"]:
        rows.append(("-o7 --level=9 against jlha c2o7q", ours("-o7 --level=9", "d9.lzh"),
                     arc("d9.lzh"),
                     f"{cd}rm -f {q(arc('j7.lzh'))}; exec {pin}jlha c2o7q {q(arc('j7.lzh'))} {name}",
                     arc("j7.lzh"), "A/B wall at most 1.00, archive under 28,430,112 bytes"))
    if not rows:
        print("\n## One thread: skipped (neither zstd nor jlha is installed)")
        return
    where = f"on core {core}" if pin else "unpinned"
    print(f"\n## One thread: unlha a -j1 of big.bin, CPU seconds against B ({where})\n")
    print("| row | A median wall s | B median wall s | A/B wall | A CPU s | B CPU s | A/B CPU "
          "| A bytes | B bytes | goal |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for label, a, a_out, b, b_out, goal in rows:
        r = pair(a, b, args.runs)
        print(f"| {label} | {r['wall']:.2f} | {r['bwall']:.2f} | {r['ratio']:.2f} | {r['cpu']:.2f} "
              f"| {r['bcpu']:.2f} | {r['cpu'] / r['bcpu']:.2f} | {os.path.getsize(a_out):,} "
              f"| {os.path.getsize(b_out):,} | {goal} |", flush=True)
    if have["jlha"]:
        j5 = arc("j5.lzh")
        timed(f"{cd}rm -f {q(j5)}; exec jlha c2o5q {q(j5)} {name}")
        print(f"\njlha c2o5q (-lh5-): {os.path.getsize(j5):,} bytes")


def parts_section(args, unlha, pack, big, work):
    """One member in parts extracted and tested on every core against one core,
    and against the floor: the same file stored (-lh0-), which only reads,
    checks and writes."""
    arc = os.path.join(work, "pbig.lzh")
    stored = os.path.join(work, "pbig0.lzh")
    subprocess.check_call(f"cd {q(os.path.dirname(big))} && rm -f {q(arc)} {q(stored)} && "
                          f"{q(unlha)} a -q {q(arc)} {q(os.path.basename(big))} && exec {q(pack)} "
                          f"c -m0 {q(stored)} {q(os.path.basename(big))}", shell=True)
    cores = len(os.sched_getaffinity(0))
    x = os.path.join(work, "px")

    def fresh():
        shutil.rmtree(x, ignore_errors=True)
        os.makedirs(x)

    load = os.getloadavg()[0]
    print(f"\n## One member in parts (big.bin, -lh5-) on every core ({cores}) against "
          f"B = the same on one core (taskset -c 0), and against B = the file stored (-lh0-)\n")
    print("| command | B | median wall s (min-max) | B median wall s | A/B (median of pairs) "
          "| CPU s A | CPU s B |")
    print("|---|---|---|---|---|---|---|")
    for name, a in (("unlha e", arc), ("unlha t", arc)):
        cmd = (f"exec {q(unlha)} e -q {q(a)} {q(x)}/" if name == "unlha e"
               else f"exec {q(unlha)} t -q {q(a)}")
        for bname, b in (("one core", "taskset -c 0 " + cmd.replace("exec ", "", 1)),
                         ("-lh0-", cmd.replace(q(arc), q(stored)))):
            r = pair(cmd, b, args.runs, prepare=fresh)
            print(f"| {name} | {bname} | {r['wall']:.3f} ({r['min']:.3f}-{r['max']:.3f}) "
                  f"| {r['bwall']:.3f} | {r['ratio']:.2f} ({1 / r['ratio']:.2f}x) | {r['cpu']:.2f} "
                  f"| {r['bcpu']:.2f} |", flush=True)
    print(f"\ngoal: e at least {0.3 * cores:.1f}x faster than one core (0.3 x {cores} cores); "
          f"load average {load:.1f} before, {os.getloadavg()[0]:.1f} after: other work takes "
          f"cores")
    shutil.rmtree(x, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True, help="folder holding lzh_pack and lzh_unpack")
    ap.add_argument("--corpus", default="/tmp/lzhbench/corpus")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--level", type=int, default=6, help="our compression level")
    ap.add_argument("--tree", action="store_true", help="also compress the whole full/ tree")
    ap.add_argument("--core", type=int, default=None,
                    help="the one core of the onecore section (default: the first usable)")
    ap.add_argument("--only",
                    default="codec,cores,onecore,parts,tiny,extract,sfx,test,listing,tree",
                    help="sections to run, comma-separated (tree also needs --tree)")
    args = ap.parse_args()
    only = set(args.only.split(","))
    args.runs = max(args.runs, 1)

    big = os.path.join(args.corpus, "big.bin")
    if not os.path.isfile(big):
        sys.exit(f"bench: {big} is missing; build the corpus with "
                 f"make-corpus.sh {args.corpus} (README.md, section Benchmarks)")
    bindir = os.path.abspath(args.bin)
    pack = os.path.join(bindir, "lzh_pack")
    unpack = os.path.join(bindir, "lzh_unpack")
    unlha = os.path.join(bindir, "unlha")
    crc_speed = os.path.join(bindir, "crc16_speed")
    for p in (pack, unpack, unlha, crc_speed):
        if not os.access(p, os.X_OK):
            sys.exit(f"bench: {p} is not built (configure with -DTOLVEK_BUILD_BENCH=ON)")
    have = {t: shutil.which(t) is not None
            for t in ("jlha", "lhasa", "7z", "bsdtar", "gzip", "pigz", "libdeflate-gzip")}
    if not have["gzip"]:
        sys.exit("bench: gzip is needed as the reference")

    work = tempfile.mkdtemp(prefix="lzhbench-")
    size = os.path.getsize(big)
    mb = size / 1e6
    out = lambda name: os.path.join(work, name)
    corpus = q(args.corpus)
    L = args.level
    print(f"# LZH bench: {big} ({size:,} bytes), {args.runs} counted runs per row, "
          f"our level {L}, {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}")
    print(f"# tools: " + ", ".join(t for t, ok in have.items() if ok) + "\n")

    gz6 = f"gzip -6 -c {q(big)} > {q(out('big.gz'))}"
    if "codec" in only:
        comp = [
            (f"ours -lh5- (level {L})", f"exec {q(pack)} c -m5 -l{L} {q(out('o5.lzh'))} big.bin", out("o5.lzh")),
            (f"ours -lh6- (level {L})", f"exec {q(pack)} c -m6 -l{L} {q(out('o6.lzh'))} big.bin", out("o6.lzh")),
            (f"ours -lh7- (level {L})", f"exec {q(pack)} c -m7 -l{L} {q(out('o7.lzh'))} big.bin", out("o7.lzh")),
        ]
        if have["jlha"]:
            comp += [
                ("jlha c2o5q (-lh5-)", f"rm -f {q(out('j5.lzh'))}; exec jlha c2o5q {q(out('j5.lzh'))} big.bin", out("j5.lzh")),
                ("jlha c2o7q (-lh7-)", f"rm -f {q(out('j7.lzh'))}; exec jlha c2o7q {q(out('j7.lzh'))} big.bin", out("j7.lzh")),
            ]
        comp += [("gzip -6", gz6, out("big.gz")),
                 ("gzip -9", f"gzip -9 -c {q(big)} > {q(out('big9.gz'))}", out("big9.gz"))]

        print("## Compression of big.bin, B = gzip -6\n")
        print("| command (A) | median wall s (min-max) | A/B median (min-max) | peak MiB | output bytes | % of input | MB/s |")
        print("|---|---|---|---|---|---|---|")
        for name, cmd, result in comp:
            r = pair(f"cd {corpus} && {cmd}", gz6, args.runs)
            n = os.path.getsize(result)
            print(f"| {name} | {r['wall']:.2f} ({r['min']:.2f}-{r['max']:.2f}) | {r['ratio']:.2f} "
                  f"({r['rmin']:.2f}-{r['rmax']:.2f}) | {r['rss']:.0f} | {n:,} | {100 * n / size:.2f}% "
                  f"| {mb / r['wall']:.1f} |", flush=True)

        print("\n## Decompression (to a file) of big.bin, B = gzip -dc big.gz > file\n")
        x = out("x")
        gzd = f"gzip -dc {q(out('big.gz'))} > {q(out('gz.out'))}"

        def fresh():
            shutil.rmtree(x, ignore_errors=True)
            os.makedirs(x)

        dec = []
        for tag, arc in (("ours -lh5-", "o5.lzh"), ("ours -lh7-", "o7.lzh"), ("jlha -lh5-", "j5.lzh"),
                         ("jlha -lh7-", "j7.lzh")):
            a = out(arc)
            if not os.path.exists(a):
                continue
            dec.append((f"{tag} by lzh_unpack (ours)", f"exec {q(unpack)} x {q(a)} {q(x)}"))
            if have["bsdtar"]:
                dec.append((f"{tag} by bsdtar", f"exec bsdtar -xf {q(a)} -C {q(x)}"))
            if have["7z"]:
                dec.append((f"{tag} by 7z", f"exec 7z x -y -bd -o{q(x)} {q(a)}"))
            if have["lhasa"]:
                dec.append((f"{tag} by lhasa", f"cd {q(x)} && exec lhasa xqf {q(a)}"))
        print("| command (A) | median wall s (min-max) | A/B median (min-max) | peak MiB | MB/s |")
        print("|---|---|---|---|---|")
        for name, cmd in dec:
            r = pair(cmd, gzd, args.runs, prepare=fresh)
            print(f"| {name} | {r['wall']:.2f} ({r['min']:.2f}-{r['max']:.2f}) | {r['ratio']:.2f} "
                  f"({r['rmin']:.2f}-{r['rmax']:.2f}) | {r['rss']:.0f} | {mb / r['wall']:.1f} |", flush=True)

        if have["bsdtar"]:
            print("\n## Decoding big.bin to a file: ours against B = bsdtar -xf of the same archive\n")
            print("| archive | ours median wall s | bsdtar median wall s | A/B median (min-max) |")
            print("|---|---|---|---|")
            for tag, arc in (("ours -lh5-", "o5.lzh"), ("ours -lh7-", "o7.lzh")):
                a = out(arc)
                r = pair(f"exec {q(unpack)} x {q(a)} {q(x)}", f"exec bsdtar -xf {q(a)} -C {q(x)}",
                         args.runs, prepare=fresh)
                print(f"| {tag} | {r['wall']:.3f} | {r['bwall']:.3f} | {r['ratio']:.2f} "
                      f"({r['rmin']:.2f}-{r['rmax']:.2f}) |", flush=True)
            print("\ngoal: A/B at most 0.50")

    if "cores" in only:
        cores_section(args, have, unlha, big, size, work)
    if "onecore" in only:
        one_core_section(args, have, unlha, big, work)
    if "parts" in only:
        parts_section(args, unlha, pack, big, work)
    if "tiny" in only:
        tiny_section(args, unlha, work)
    if "extract" in only:
        extract_section(args, big, pack, unpack, unlha, have, work)
    if "sfx" in only:
        sfx_section(args, unlha, big, work)
    if "test" in only:
        test_section(args, unlha, crc_speed, big, have, work)
    if "listing" in only:
        listing_section(args, unlha, have, work)

    if args.tree and "tree" in only:
        full = os.path.join(args.corpus, "full")
        dirs = "bin compressed html src text-en text-ja"
        tgz = f"cd {q(full)} && tar -cf - {dirs} | gzip -6 > {q(out('full.tar.gz'))}"
        total = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(full) for f in fs)
        print(f"\n## Compression of the full/ tree ({total:,} bytes), B = tar | gzip -6\n")
        print("| command (A) | median wall s | A/B median | peak MiB | archive bytes | % of input | MB/s |")
        print("|---|---|---|---|---|---|---|")
        rows = [(f"ours -lh5- (level {L})", f"exec {q(pack)} c -m5 -l{L} {q(out('f5.lzh'))} {dirs}", out("f5.lzh")),
                (f"ours -lh7- (level {L})", f"exec {q(pack)} c -m7 -l{L} {q(out('f7.lzh'))} {dirs}", out("f7.lzh"))]
        if have["jlha"]:
            rows.append(("jlha c2o5q", f"rm -f {q(out('fj5.lzh'))}; exec jlha c2o5q {q(out('fj5.lzh'))} {dirs}", out("fj5.lzh")))
        for name, cmd, result in rows:
            r = pair(f"cd {q(full)} && {cmd}", tgz, args.runs)
            n = os.path.getsize(result)
            print(f"| {name} | {r['wall']:.2f} | {r['ratio']:.2f} | {r['rss']:.0f} | {n:,} | "
                  f"{100 * n / total:.2f}% | {total / 1e6 / r['wall']:.1f} |", flush=True)

    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
