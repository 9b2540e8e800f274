#!/usr/bin/env python3
"""Rewrites the speed table of docs/speed.md from one full benchmark run (its benchmark.json).

The table lies between the page's two marker lines; everything else on the page stays as it is.
A run that left out a program or flyscape's fast path (--program) leaves the page as it was.
Usage: scripts/speed_table.py BENCHMARK.json [PAGE.md]
"""
import json
import sys

BEGIN = "<!-- speed table: scripts/benchmark.sh writes what follows, up to the end mark -->"
END = "<!-- end of the speed table -->"
PROGRAMS = ("voxelscape", "paintscape")
# Exit codes: written, left as it was (a partial run), a file unusable.
EXIT_WRITTEN = 0
EXIT_PARTIAL = 1
EXIT_UNUSABLE = 2
KIB_PER_MIB = 1024.0
PERCENT = 100.0


# Figures below this many milliseconds are shown to two decimals, the others to one.
SMALL_FIGURE = 10.0


def spread(figure):
    """A median with its 90th percentile in brackets."""
    digits = "%.2f (%.2f)" if figure["median"] < SMALL_FIGURE else "%.1f (%.1f)"
    return digits % (figure["median"], figure["p90"])


def table(report):
    """The table's lines: the machine, then a row per figure, a column per program."""
    machine = report["machine"]
    programs = [report["programs"][name] for name in PROGRAMS]
    fast = report["fast_path"]

    def row(label, cells, flyscape="–"):
        return "| %s | %s | %s |" % (label, " | ".join(cells), flyscape)

    lines = [
        "%d flight positions, %s window; %s; %d CPUs (%s); load average %.1f at the start, %.1f at the end." % (
            report["frames_per_lap"], machine["window"], machine["opengl"], machine["cpus"], machine["processor"],
            machine["load_average_start"], machine["load_average_end"]),
        "Milliseconds unless noted: medians, 90th percentile in brackets.",
        "",
        "| | voxelscape | paintscape | flyscape |",
        "|---|---|---|---|",
        row("start-up without the question (one run)", ["%.0f" % p["startup"]["total_without_question"] for p in programs]),
        row("reading both maps into the grids", [spread(p["startup"]["map_reading"]) for p in programs]),
        row("setting up the scene, maps included", [spread(p["startup"]["scene_set_up"]) for p in programs]),
        row("renderer's own CPU time per frame", [spread(p["frame"]["renderer_cpu"]) for p in programs]),
        row("whole frame as the program runs it", [spread(p["frame"]["whole"]) for p in programs]),
        row("whole frame beside flyscape's, each in turn", [spread(fast["voxelscape_frame"]), "–"],
            "classic view %s, free view %d × %d %s" % (spread(fast["classic_frame"]), fast["free_width"],
                                                      fast["free_height"], spread(fast["free_frame"]))),
        row("frames per second", ["%.1f" % p["frames_per_second"] for p in programs]),
        row("points per frame (median)", ["{:,.0f}".format(p["points_per_frame"]["median"]) for p in programs]),
        row("point calls ÷ one vertex array, drawing the points (×)",
            ["%.2f" % p["ratios"]["real_over_batched_points_draw"] for p in programs]),
        row("whole frame ÷ the same with one vertex array (×)",
            ["%.2f" % p["ratios"]["real_over_batched_whole_frame"] for p in programs]),
        row("our own code's share of the process's CPU time (%)",
            ["%.1f" % (p["ratios"]["own_code_share_of_process_cpu"] * PERCENT) for p in programs]),
        row("voxelscape's frame ÷ flyscape's classic frame of it (×)", ["–", "–"], "%.2f" % fast["voxelscape_over_classic"]),
        row("free view ÷ classic view, whole frame (×)", ["–", "–"], "%.2f" % fast["free_over_classic"]),
    ] + [
        row("free view ÷ reference renderer, whole frame, %d × %d (×)" % (size["width"], size["height"]),
            ["–", "–"], ", ".join("distance %.0f: %.2f" % (d["distance"], d["free_over_reference"])
                                 for d in size["distances"]))
        for size in report.get("versus_reference", [])
    ] + [
        row("peak resident memory (MiB)", ["%.0f" % (p["peak_resident_kib"] / KIB_PER_MIB) for p in programs],
            "%.0f" % (fast["peak_resident_kib"] / KIB_PER_MIB)),
    ]
    return lines


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return EXIT_UNUSABLE
    page_path = sys.argv[2] if len(sys.argv) == 3 else "docs/speed.md"
    try:
        with open(sys.argv[1], encoding="utf-8") as source:
            report = json.load(source)
        with open(page_path, encoding="utf-8") as source:
            page = source.read().split("\n")
    except (OSError, ValueError) as failure:
        print("speed_table: %s" % failure, file=sys.stderr)
        return EXIT_UNUSABLE
    if any(name not in report.get("programs", {}) for name in PROGRAMS) or not report.get("fast_path"):
        print("speed_table: %s left as it was: only a run of every program and the fast path (no --program) "
              "makes its table" % page_path, file=sys.stderr)
        return EXIT_PARTIAL
    if BEGIN not in page or END not in page or page.index(END) < page.index(BEGIN):
        print("speed_table: %s has no speed table between its marks" % page_path, file=sys.stderr)
        return EXIT_UNUSABLE
    page = page[:page.index(BEGIN) + 1] + table(report) + page[page.index(END):]
    with open(page_path, "w", encoding="utf-8") as target:
        target.write("\n".join(page))
    print("speed_table: the table of %s rewritten" % page_path)
    return EXIT_WRITTEN


if __name__ == "__main__":
    sys.exit(main())
