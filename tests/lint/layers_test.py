#!/usr/bin/env python3
"""layers.py shown to catch each kind of include it forbids: the program's folders are copied,
one forbidden line is planted at a time, and the check must fail on it and name it; the copy as
it is must pass.

Usage: layers_test.py SOURCE_DIR
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

FOLDERS = ("text", "platform", "questionnaire", "record", "diagnostics", "interview", "study",
           "command")

# Where a forbidden line is planted, the line, and the words the check must say of it.
PLANTS = [
    ("interview/interview.cpp", '#include "platform/internal/save_steps.hpp"', "inside the platform"),
    ("study/study_reader.cpp", '#include "platform/linux/calls.hpp"', "inside the platform"),
    ("diagnostics/shown_name.cpp", '#include "platform/windows/names.hpp"', "inside the platform"),
    ("platform/linux/new_file.cpp", '#include "platform/windows/names.hpp"', "another half's"),
    ("platform/windows/new_file.cpp", '#include "platform/linux/calls.hpp"', "another half's"),
    ("platform/atomic_save.cpp", '#include "platform/linux/calls.hpp"', "another half's"),
    ("command/program.cpp", "#ifdef _WIN32\n#endif", "asks _WIN32"),
    ("main.cpp", "#if defined(_WIN32)\n#endif", "asks _WIN32"),
    ("record/result_text.cpp", '#include "interview/interview.hpp"', "may not use"),
    ("platform/files.hpp", '#include "record/word.hpp"', "may not use"),
    ("text/utf8.cpp", '#include "platform/files.hpp"', "may not use"),
    ("study/numerics/scale_statistics.cpp", '#include "record/run_record.hpp"', "may not use"),
    ("study/numerics/sha256.hpp", '#include "study/summary.hpp"', "may not use"),
    ("study/numerics/f_distribution.cpp", '#include "study/page/html.hpp"', "may not use"),
    ("study/summary.cpp", '#include "study/page/page_parts.hpp"', "may not use"),
    ("platform/standard_input.hpp", '#include "platform/internal/patience.hpp"',
     "a public header shows none of it"),
]
# Files made in one half only, each of which the check must name: a step without its namesake.
LONE_FILES = ["platform/linux/lonely_step.cpp", "platform/windows/lonely_step.cpp"]


def check(tree: pathlib.Path, layers: pathlib.Path) -> subprocess.CompletedProcess:
    return subprocess.run([sys.executable, str(layers), str(tree)], capture_output=True, text=True,
                          check=False)


def main() -> int:
    source = pathlib.Path(sys.argv[1])
    layers = source / "tests" / "lint" / "layers.py"
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        tree = pathlib.Path(scratch)
        for folder in FOLDERS:
            shutil.copytree(source / folder, tree / folder)
        shutil.copy(source / "main.cpp", tree / "main.cpp")
        clean = check(tree, layers)
        if clean.returncode != 0:
            failures.append(f"the tree as it is fails:\n{clean.stdout}")
        for path, line, said in PLANTS:
            planted = tree / path
            before = planted.read_text(encoding="utf-8")
            planted.write_text(line + "\n" + before, encoding="utf-8")
            got = check(tree, layers)
            planted.write_text(before, encoding="utf-8")
            if got.returncode != 1 or f"{path}: " not in got.stdout or said not in got.stdout:
                failures.append(f"{line!r} in {path} was not caught as {said!r}: {got.stdout!r}")
        for path in LONE_FILES:
            lone = tree / path
            lone.write_text("// A step of one half only.\n", encoding="utf-8")
            got = check(tree, layers)
            lone.unlink()
            if got.returncode != 1 or f"{path[len('platform/'):]}: has no namesake" not in got.stdout:
                failures.append(f"{path}, alone in its half, was not caught: {got.stdout!r}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
