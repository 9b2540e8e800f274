#!/usr/bin/env python3
"""Compares the ratios of two benchmark runs (their benchmark.json files) side by side.

Prints every ratio of every program from both runs with their difference relative to the smaller and the load
average each run saw; exits 1 when any ratio differs by more than the tolerance (default 15 %).
Usage: scripts/compare_benchmarks.py FIRST.json SECOND.json [--tolerance PERCENT]
"""
import argparse
import json
import sys

# Exit codes: the runs agree, a ratio differs by more than the tolerance, a file is unusable.
EXIT_AGREE = 0
EXIT_DIFFER = 1
EXIT_UNUSABLE = 2
DEFAULT_TOLERANCE_PERCENT = 15.0


def load(path):
    """The parsed report, or None with the reason on stderr."""
    try:
        with open(path, encoding="utf-8") as report:
            data = json.load(report)
        data["programs"]  # every report has it
        return data
    except (OSError, ValueError, KeyError, TypeError) as failure:
        print(f"compare_benchmarks: {path}: {failure}", file=sys.stderr)
        return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("first")
    parser.add_argument("second")
    parser.add_argument("--tolerance", type=float, default=DEFAULT_TOLERANCE_PERCENT, help="per cent")
    args = parser.parse_args()
    runs = [load(args.first), load(args.second)]
    if None in runs:
        return EXIT_UNUSABLE
    for name, run in zip((args.first, args.second), runs):
        machine = run.get("machine", {})
        print(f"{name}: load average {machine.get('load_average_start', '?')} at the start, "
              f"{machine.get('load_average_end', '?')} at the end")
    worst = 0.0
    print(f"{'program':<12} {'ratio':<34} {'first':>9} {'second':>9} {'differ':>8}")
    for program, figures in runs[0]["programs"].items():
        other = runs[1]["programs"].get(program)
        if other is None or "ratios" not in figures or "ratios" not in other:
            print(f"compare_benchmarks: {program}: no ratios in both runs", file=sys.stderr)
            return EXIT_UNUSABLE
        for ratio, first in figures["ratios"].items():
            second = other["ratios"].get(ratio, 0.0)
            smaller = min(first, second)  # the stricter of the two bases
            differ = abs(first - second) / smaller * 100.0 if smaller > 0.0 else float("inf")
            worst = max(worst, differ)
            flag = "" if differ <= args.tolerance else "  over tolerance"
            print(f"{program:<12} {ratio:<34} {first:>9.4f} {second:>9.4f} {differ:>7.1f}%{flag}")
    print(f"largest difference {worst:.1f}% (tolerance {args.tolerance:g}%)")
    return EXIT_AGREE if worst <= args.tolerance else EXIT_DIFFER


if __name__ == "__main__":
    sys.exit(main())
