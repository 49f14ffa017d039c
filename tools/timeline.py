#!/usr/bin/env python3
"""Prints a diagnosis folder's timeline.tsv as an aligned table.

  tools/timeline.py FOLDER_OR_TSV [--clicks] [--from MS] [--to MS]

--clicks keeps the clicks, the looks at pairs and the reads (what a lost or ignored click
leaves behind); --from and --to cut the lines by their milliseconds. Each line also shows the
time since the line before, so pauses stand out.
"""
import argparse
import pathlib
import sys

CLICK_KINDS = ("click", "click refused", "look", "read", "learnt")


def rows(path, clicks_only, start, end):
    lines = pathlib.Path(path).read_text(encoding="utf-8").splitlines()
    last = None
    for line in lines[1:]:  # the header
        fields = line.split("\t")
        if len(fields) < 2:
            continue
        ms = int(fields[0])
        if clicks_only and fields[1] not in CLICK_KINDS:
            continue
        if (start is not None and ms < start) or (end is not None and ms > end):
            continue
        gap = "" if last is None else f"+{ms - last}"
        last = ms
        yield [str(ms), gap] + fields[1:]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("path")
    parser.add_argument("--clicks", action="store_true")
    parser.add_argument("--from", dest="start", type=int)
    parser.add_argument("--to", dest="end", type=int)
    args = parser.parse_args()
    path = pathlib.Path(args.path)
    if path.is_dir():
        path = path / "timeline.tsv"
    table = list(rows(path, args.clicks, args.start, args.end))
    if not table:
        print("(no lines)")
        return 0
    columns = max(len(r) for r in table)
    widths = [max(len(r[i]) for r in table if i < len(r)) for i in range(columns)]
    for r in table:
        cells = [r[0].rjust(widths[0]), r[1].rjust(widths[1])]
        cells += [c.ljust(widths[i + 2]) for i, c in enumerate(r[2:])]
        print("  ".join(cells).rstrip())
    return 0


if __name__ == "__main__":
    sys.exit(main())
