#!/usr/bin/env python3
"""Generates the resources of the resident-font module QELT_F01 into fontdata/generated.

    generate_fontdata.py                write the generated folder
    generate_fontdata.py --out DIR      write into DIR instead
    generate_fontdata.py --check        generate into a temporary folder and compare it byte for
                                        byte with the checked-in generated folder (exit 1 on any
                                        difference)

Metric sources are read from --fonts-dir (default /usr/share/fonts), where the Debian packages
fonts-urw-base35 and fonts-liberation2 install them. Standard library only.
"""

import sys

sys.dont_write_bytecode = True  # keep the source folder free of caches

import argparse  # noqa: E402
import os  # noqa: E402
import tempfile  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from fontgen.build import build_all  # noqa: E402
from fontgen.source_face import SourceError  # noqa: E402

GENERATED = os.path.join(HERE, "generated")


def write(files, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name in os.listdir(out_dir):
        if name not in files and os.path.isfile(os.path.join(out_dir, name)):
            os.remove(os.path.join(out_dir, name))
    for name, data in sorted(files.items()):
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)


def compare(fresh_dir, checked_in_dir):
    """Differences between two folders, one line each."""
    fresh = set(os.listdir(fresh_dir))
    checked_in = set(os.listdir(checked_in_dir)) if os.path.isdir(checked_in_dir) else set()
    problems = ["missing from %s: %s" % (checked_in_dir, n) for n in sorted(fresh - checked_in)]
    problems += ["not produced by the generator: %s" % n for n in sorted(checked_in - fresh)]
    for name in sorted(fresh & checked_in):
        with open(os.path.join(fresh_dir, name), "rb") as f:
            a = f.read()
        with open(os.path.join(checked_in_dir, name), "rb") as f:
            b = f.read()
        if a != b:
            at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
            problems.append("%s differs: %d bytes generated, %d checked in, first difference at byte %d"
                            % (name, len(a), len(b), at))
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=GENERATED, help="folder to write (default: fontdata/generated)")
    parser.add_argument("--fonts-dir", default="/usr/share/fonts", help="root of the installed font files")
    parser.add_argument("--check", action="store_true", help="compare with the checked-in files instead")
    args = parser.parse_args(argv)

    try:
        files = build_all(args.fonts_dir)
    except SourceError as e:
        print("generate_fontdata: %s" % e, file=sys.stderr)
        return 2

    if not args.check:
        write(files, args.out)
        print("generate_fontdata: wrote %d files to %s" % (len(files), args.out))
        return 0

    with tempfile.TemporaryDirectory(prefix="qelt_fontdata_") as tmp:
        write(files, tmp)
        problems = compare(tmp, GENERATED)
    if problems:
        for p in problems:
            print("generate_fontdata: %s" % p, file=sys.stderr)
        print("generate_fontdata: the checked-in files are out of date; if sources.txt differs, the installed "
              "metric sources changed. Run fontdata/generate_fontdata.py and review the result.", file=sys.stderr)
        return 1
    print("generate_fontdata: %d generated files match the checked-in files" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
