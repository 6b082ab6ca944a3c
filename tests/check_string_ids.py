#!/usr/bin/env python3
"""Every string id of a language module is defined once: the resource compiler takes a second
definition without a word, so one text would silently replace another.
Usage: check_string_ids.py <companions/strings folder>"""
import collections
import os
import re
import sys


def string_ids(folder, script, seen, where):
    path = os.path.join(folder, script)
    in_table = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, start=1):
            include = re.match(r'\s*#include\s+"([^"]+)"', line)
            if include:
                string_ids(folder, include.group(1), seen, where)
                continue
            if re.match(r"\s*STRINGTABLE\b", line):
                in_table = True
            elif re.match(r"\s*END\b", line):
                in_table = False
            entry = re.match(r"\s*(\d+)\s+\"", line)
            if in_table and entry:
                seen[int(entry.group(1))].append("%s:%d" % (script, number))


def main(folder):
    failures = 0
    for module in ("strings_enu.rc", "strings_deu.rc"):
        seen = collections.defaultdict(list)
        string_ids(folder, module, seen, module)
        for sid, places in sorted(seen.items()):
            if len(places) > 1:
                print("%s: string %d is defined %d times: %s" % (module, sid, len(places), ", ".join(places)))
                failures += 1
    print("string ids: %s" % ("%d defined twice" % failures if failures else "each defined once"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
