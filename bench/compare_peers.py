#!/usr/bin/env python3
"""Tamvoria's trial balance against `ledger balance` and `hledger balance`.

Exports the set's posted entries as a plain-text journal (once per set), then
runs each of the three as a fresh process on the same entries, best of N runs,
checks that every account's balance agrees to the cent, and prints the times,
the peak memory and the ratios. Any disagreement or failed run exits with 1.
"""
import argparse
import os
import subprocess
import sys
import time
from decimal import Decimal


def run_timed(argv):
    """Runs argv; returns (stdout, seconds, peak resident MB)."""
    start = time.monotonic()
    proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out = proc.stdout.read()
    err = proc.stderr.read()
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.monotonic() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"{argv[0]} failed ({proc.returncode}): {err.decode(errors='replace')[-2000:]}")
    return out.decode(), seconds, usage.ru_maxrss / 1024.0


def best_of(argv, runs):
    results = [run_timed(argv) for _ in range(runs)]
    return results[0][0], min(r[1] for r in results), max(r[2] for r in results)


def parse_tamvoria(text):
    balances = {}
    for line in text.splitlines():
        code, amount = line.split("\t")
        balances[code] = Decimal(amount)
    return balances


def parse_peer(text):
    """`AMOUNT  ACCOUNT` lines of a flat balance report without a total."""
    balances = {}
    for line in text.splitlines():
        parts = line.split()
        if len(parts) != 2:
            continue
        balances[parts[1]] = Decimal(parts[0].replace(",", ""))
    return balances


def disagreements(name, ours, theirs):
    found = []
    for code in sorted(set(ours) | set(theirs)):
        a, b = ours.get(code, Decimal(0)), theirs.get(code, Decimal(0))
        if abs(a - b) >= Decimal("0.005"):
            found.append(f"  account {code}: Tamvoria {a}, {name} {b}")
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True, help="the tamvoria_bench program")
    parser.add_argument("--file", required=True, help="a generated set")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--company", help="the company whose books are compared (the shop's by default)")
    args = parser.parse_args()

    company = [args.company] if args.company else []
    journal = os.path.splitext(args.file)[0] + ".journal"
    if not os.path.exists(journal) or os.path.getmtime(journal) < os.path.getmtime(args.file):
        subprocess.run([args.tool, "journal", args.file, journal + ".partial"] + company, check=True)
        os.replace(journal + ".partial", journal)
    lines = sum(1 for line in open(journal, encoding="utf-8") if line.startswith("    "))

    tb_out, tb_s, tb_mb = best_of([args.tool, "trial-balance", args.file] + company, args.runs)
    ours = parse_tamvoria(tb_out)
    peers = {}
    for name, argv in (("ledger", ["ledger", "-f", journal, "balance", "--flat", "--no-total"]),
                       ("hledger", ["hledger", "-f", journal, "balance", "--flat", "--no-total"])):
        out, seconds, mb = best_of(argv, args.runs)
        peers[name] = (parse_peer(out), seconds, mb)

    print(f"\nTrial balance of {os.path.basename(args.file)}: {lines:,} posted lines, "
          f"{len(ours)} accounts, best of {args.runs} runs, each a fresh process")
    print(f"{'engine':<10}{'seconds':>10}{'peak MB':>10}{'ratio':>10}  agrees")
    print(f"{'tamvoria':<10}{tb_s:>10.3f}{tb_mb:>10.0f}{1:>10.1f}")
    failed = False
    for name, (balances, seconds, mb) in peers.items():
        bad = disagreements(name, ours, balances)
        print(f"{name:<10}{seconds:>10.3f}{mb:>10.0f}{seconds / tb_s:>10.1f}  "
              f"{'yes, every account to the cent' if not bad else 'NO'}")
        if bad:
            failed = True
            print("\n".join(bad[:20]))
    print("(ratio: the engine's time over Tamvoria's; above 1 means Tamvoria is faster)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
