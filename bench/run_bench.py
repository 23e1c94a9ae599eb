#!/usr/bin/env python3
"""run_bench.py - our -lh5-/-lh6-/-lh7- beside jlha, lhasa, 7z, bsdtar and gzip.

Times whole processes on the corpus of make-corpus.sh, the way bench/peers.md
measured the other tools: every command (A) alternates with a reference (B),
A B A B ..., after one warm-up pair; a row gives the median wall time, the
median of the pair-by-pair ratios A/B, peak RSS, output size and MB/s.
Compression rows have B = gzip -6 of the same file; decompression rows have
B = gzip -dc. All figures come from one run of this script, so they are
comparable with each other even on a busy machine.

usage: run_bench.py --bin BUILD/bin [--corpus DIR] [--runs N] [--tree]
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
    """Runs `cmd` (a shell string); returns (wall seconds, peak RSS KiB)."""
    with tempfile.NamedTemporaryFile("r") as t:
        start = time.monotonic()
        rc = subprocess.call(["/usr/bin/time", "-f", "%M", "-o", t.name, "sh", "-c", cmd],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wall = time.monotonic() - start
        if rc != 0:
            sys.exit(f"bench: failed ({rc}): {cmd}")
        lines = [l for l in t.read().split("\n") if l.strip()]
        return wall, int(lines[-1]) if lines else 0


def pair(a, b, runs, prepare=None):
    """A/B alternation; returns dict with medians."""
    aw, bw, ratios, rss = [], [], [], []
    for i in range(runs + 1):
        if prepare:
            prepare()
        ta, ma = timed(a)
        if prepare:
            prepare()
        tb, _ = timed(b)
        if i == 0:
            continue  # warm-up
        aw.append(ta)
        bw.append(tb)
        ratios.append(ta / tb)
        rss.append(ma)
    return {"wall": statistics.median(aw), "min": min(aw), "max": max(aw),
            "ratio": statistics.median(ratios), "rmin": min(ratios), "rmax": max(ratios),
            "rss": max(rss) / 1024, "bwall": statistics.median(bw)}


def q(s):
    return "'" + s.replace("'", "'\\''") + "'"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True, help="folder holding lzh_pack and lzh_unpack")
    ap.add_argument("--corpus", default="/tmp/lzhbench/corpus")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--level", type=int, default=6, help="our compression level")
    ap.add_argument("--tree", action="store_true", help="also compress the whole full/ tree")
    args = ap.parse_args()
    args.runs = max(args.runs, 1)

    big = os.path.join(args.corpus, "big.bin")
    if not os.path.isfile(big):
        sys.exit(f"bench: {big} is missing; build the corpus with "
                 f"make-corpus.sh {args.corpus} (README.md, section Benchmarks)")
    bindir = os.path.abspath(args.bin)
    pack = os.path.join(bindir, "lzh_pack")
    unpack = os.path.join(bindir, "lzh_unpack")
    for p in (pack, unpack):
        if not os.access(p, os.X_OK):
            sys.exit(f"bench: {p} is not built (configure with -DTOLVEK_BUILD_BENCH=ON)")
    have = {t: shutil.which(t) is not None for t in ("jlha", "lhasa", "7z", "bsdtar", "gzip")}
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

    if args.tree:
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
