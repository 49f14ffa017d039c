#!/usr/bin/env python3
"""Fails when a file of the program includes a folder its layer may not use.

The folders are layers: each may include only the folders listed for it, all of them below it,
so the include graph has no cycle. The solver is pure (the grid in, pairs out), ui/ holds only
the Win32 view (every file a _win file), and the practice game shares nothing with the player.
"""
import pathlib
import re
import sys

ALLOWED = {
    "base": set(),
    "image": {"base"},
    "os": {"base", "image"},
    "game": {"base", "image", "os"},
    "board": {"base", "image", "os", "game"},
    "solver": {"base", "board"},
    "input": {"base", "image", "os", "game", "board"},
    "state": {"base", "image", "os", "game", "board"},
    "player": {"base", "image", "os", "game", "board", "solver", "input", "state"},
    "hint": {"base", "image", "os", "game", "board", "solver", "input", "state", "player"},
    "autoplay": {"base", "image", "os", "game", "board", "solver", "input", "state", "player"},
    "diagnosis": {"base", "image", "os", "game", "board", "solver", "input", "state"},
    "control": {"base", "image", "os", "game", "board", "solver", "input", "state", "player",
                "hint", "autoplay", "diagnosis"},
    "resources": set(),
    "ui": {"base", "image", "os", "game", "board", "solver", "input", "state", "player", "hint",
           "autoplay", "diagnosis", "control", "resources"},
    "practice": set(),
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def problems(root):
    for layer, allowed in ALLOWED.items():
        for path in sorted((root / layer).glob("*")):
            if path.suffix not in (".h", ".cpp", ".rc"):
                continue
            if layer == "ui" and not path.stem.endswith("_win"):
                yield f"{path.relative_to(root)}: ui/ holds only Win32 files (*_win)"
            for target in INCLUDE.findall(path.read_text(encoding="utf-8")):
                folder = target.split("/")[0] if "/" in target else layer
                if folder != layer and folder not in allowed:
                    yield f"{path.relative_to(root)}: includes {target} ({layer}/ may not use {folder}/)"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    found = list(problems(root))
    for line in found:
        print(line)
    print(f"layers: {len(found)} problem(s)")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
