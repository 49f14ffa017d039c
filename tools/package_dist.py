#!/usr/bin/env python3
"""Packs the players' zip: lanxi.exe, README.txt, LICENSE, the third-party notices and
SHA256SUMS, with fixed times and order so that the same inputs give the same bytes."""
import argparse
import hashlib
import re
import time
import zipfile
from pathlib import Path


def players_readme(markdown: str, version: str) -> bytes:
    """The Chinese players' part of README.md as plain text for Notepad: UTF-8 with a BOM,
    CRLF line ends."""
    lines = markdown.splitlines()
    end = next(i for i, line in enumerate(lines) if line.startswith("## For developers"))
    out = []
    for line in lines[:end]:
        if line.startswith("## 给玩家") or (not line.strip() and out and not out[-1].strip()):
            continue
        if line.startswith("# "):
            line = f"{line[2:]} {version}"
        line = line.replace("**", "").replace("`", "")
        out.append(line)
    while out and not out[-1].strip():
        out.pop()
    return "\ufeff".encode() + ("\r\n".join(out) + "\r\n").encode("utf-8")


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--exe", type=Path, required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--time", type=int, required=True, help="the entries' time, Unix seconds")
    parser.add_argument("--readme", type=Path, required=True)
    parser.add_argument("--license", type=Path, required=True)
    parser.add_argument("--notices", type=Path, required=True)
    parser.add_argument("--out", type=Path, required=True)
    args = parser.parse_args()
    if not re.fullmatch(r"\d+\.\d+\.\d+", args.version):
        parser.error(f"not a version: {args.version!r}")

    files = {
        "lanxi.exe": args.exe.read_bytes(),
        "README.txt": players_readme(args.readme.read_text(encoding="utf-8"), args.version),
        "LICENSE": args.license.read_bytes(),
        args.notices.name: args.notices.read_bytes(),
    }
    files["SHA256SUMS"] = "".join(
        f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data in files.items()
    ).encode()

    # Zip times are local times of day with two-second steps, from 1980 on.
    when = time.gmtime(max(args.time, 315532800))[:6]
    args.out.mkdir(parents=True, exist_ok=True)
    target = args.out / f"lanxi-{args.version}-win64.zip"
    with zipfile.ZipFile(target, "w") as archive:
        for name, data in files.items():
            entry = zipfile.ZipInfo(name, date_time=when)
            entry.create_system = 3  # Unix, so that unzip there restores readable files
            entry.external_attr = (0o100755 if name.endswith(".exe") else 0o100644) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(entry, data, compresslevel=9)
    digest = hashlib.sha256(target.read_bytes()).hexdigest()
    print(f"{target}: {target.stat().st_size} bytes, sha256 {digest}")
    for name, data in files.items():
        print(f"  {name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
