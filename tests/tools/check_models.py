#!/usr/bin/env python3
"""The models under content/models/ are what tools/art/make_models.sh makes, byte for byte.

Makes every model again with Blender into a temporary folder and compares: a model changed by hand, a script
changed without running it, a model the scripts no longer make or one they make that is not committed all
fail here, each named. Without Blender (CI has none) it says so and exits 77, which counts as skipped.
Usage: check_models.py SOURCE_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile


def models(folder):
    return {name for name in os.listdir(folder) if name.endswith(".glb")} if os.path.isdir(folder) else set()


def main():
    source = sys.argv[1]
    if shutil.which("blender") is None:
        print("Blender is not installed (tools/install-deps.sh art): the models are not remade here")
        return 77
    kept_dir = os.path.join(source, "content", "models")
    with tempfile.TemporaryDirectory() as out:
        subprocess.run(["bash", os.path.join(source, "tools", "art", "make_models.sh"), out], check=True,
                       stdout=subprocess.DEVNULL)
        made, kept = models(out), models(kept_dir)
        problems = [f"content/models/{n}: no script in tools/art/models/ makes it any more" for n in sorted(kept - made)]
        problems += [f"content/models/{n}: the scripts make it, but it is not committed" for n in sorted(made - kept)]
        for name in sorted(made & kept):
            with open(os.path.join(out, name), "rb") as a, open(os.path.join(kept_dir, name), "rb") as b:
                if a.read() != b.read():
                    problems.append(f"content/models/{name}: differs from what tools/art/make_models.sh makes")
    for line in problems:
        print(line)
    if problems:
        print(f"{len(problems)} models out of step: run tools/art/make_models.sh (and change the scripts, not the files)")
        return 1
    print(f"all {len(made)} models match tools/art/make_models.sh")
    return 0


if __name__ == "__main__":
    sys.exit(main())
