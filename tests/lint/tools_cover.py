#!/usr/bin/env python3
"""Checks that the tools see the whole tree: every C++ file is as .clang-format lays it out, and
every header of the program is one that clang-tidy's header filter takes in.

Usage: tools_cover.py SOURCE_DIR CLANG_FORMAT. Prints each file out of reach or out of format, and
exits 1.
"""
import pathlib
import re
import subprocess
import sys

# The program's folders; the tests, the benchmarks and the build trees are not the program's.
PROGRAM = ("command", "diagnostics", "interview", "platform", "questionnaire", "record", "study",
           "text")
SKIPPED = ("build", ".git")


def cpp_files(source: pathlib.Path) -> list:
    return sorted(path for pattern in ("*.cpp", "*.hpp", "*.h") for path in source.rglob(pattern)
                  if path.relative_to(source).parts[0] not in SKIPPED)


def header_filter(source: pathlib.Path) -> re.Pattern:
    found = re.search(r"^HeaderFilterRegex:\s*'([^']*)'", (source / ".clang-tidy").read_text(),
                      re.MULTILINE)
    return re.compile(found.group(1) if found else "$^")


def main() -> int:
    source = pathlib.Path(sys.argv[1]).resolve()
    clang_format = sys.argv[2]
    problems = []
    checked = header_filter(source)
    for path in cpp_files(source):
        relative = path.relative_to(source)
        if (relative.parts[0] in PROGRAM and path.suffix == ".hpp" and
                not checked.search(str(path))):
            problems.append(f"{relative}: a header clang-tidy's HeaderFilterRegex leaves out")
    formatted = subprocess.run([clang_format, "--dry-run", "--Werror"] +
                               [str(path) for path in cpp_files(source)],
                               capture_output=True, text=True, check=False)
    for line in formatted.stderr.splitlines():
        if ": error: " in line:
            problems.append(line.replace(str(source) + "/", ""))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
