#!/usr/bin/env python3
"""The JSON under content/ is what tools/content/make_content.py writes, byte for byte.

Makes the content again into a temporary folder and compares: a file edited by hand, a script changed
without running it, or a JSON file the scripts no longer make all fail here, each named.
Usage: check_generated.py SOURCE_DIR
"""
import os
import subprocess
import sys
import tempfile


def json_files(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            if name.endswith(".json"):
                found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def main():
    source = sys.argv[1]
    content = os.path.join(source, "content")
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([sys.executable, os.path.join(source, "tools", "content", "make_content.py"), "--out", out],
                       check=True, stdout=subprocess.DEVNULL)
        made = json_files(out)
        kept = json_files(content)
        problems = []
        for name in sorted(kept - made):
            problems.append(f"content/{name}: no script in tools/content/ makes it any more")
        for name in sorted(made - kept):
            problems.append(f"content/{name}: the scripts make it, but it is not in content/")
        for name in sorted(made & kept):
            with open(os.path.join(out, name), "rb") as a, open(os.path.join(content, name), "rb") as b:
                if a.read() != b.read():
                    problems.append(f"content/{name}: differs from what tools/content/ makes")
    for line in problems:
        print(line)
    if problems:
        print(f"{len(problems)} generated files out of step: run python3 tools/content/make_content.py "
              "(and change the scripts, not the JSON)")
        return 1
    print(f"all {len(made)} generated JSON files match tools/content/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
