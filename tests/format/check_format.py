#!/usr/bin/env python3
"""Fails on a C++ file that clang-format would change.

Every .h/.hpp/.cpp/.cc/.inc file under the source folders must be left
unchanged by clang-format with the nearest .clang-format, unless it is on the
exclusion list of files written before the style was set down. The list may
only shrink: an entry that is formatted now, or whose file is gone, is an
error too, so it is removed when its file is formatted.

    check_format.py SOURCE_ROOT EXCLUSION_LIST           check
    check_format.py SOURCE_ROOT EXCLUSION_LIST --update  rewrite the list

The second form is the one command to regenerate the list, e.g. after merging
moved files: python3 tests/format/check_format.py . tests/format/unformatted.txt --update
"""

import concurrent.futures
import os
import pathlib
import re
import shutil
import subprocess
import sys

FOLDERS = ("base", "host", "engine", "app", "tests", "bench", "tools", "native")
SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inc"}
# One file per diagnostic is enough: the rest of its lines add nothing.
VIOLATION = re.compile(r"^(.+?):\d+:\d+: (?:error|warning): code should be clang-formatted")
BATCH = 40
HEADER = """\
# Files written before the style was set down, which clang-format would change.
# Regenerate: python3 tests/format/check_format.py . tests/format/unformatted.txt --update
"""


def sources(root):
    """The checked files under `root`, as sorted POSIX paths relative to it."""
    found = []
    for folder in FOLDERS:
        for path in (root / folder).rglob("*"):
            if path.suffix in SUFFIXES and path.is_file():
                found.append(path.relative_to(root).as_posix())
    return sorted(found)


def unformatted_in(root, clang_format, batch):
    """The files of `batch` clang-format would change."""
    run = subprocess.run([clang_format, "--dry-run", "--Werror", "--style=file", *batch],
                         cwd=root, capture_output=True, text=True, errors="replace")
    if run.returncode == 0:
        return set()
    named = set()
    for line in run.stderr.splitlines():
        match = VIOLATION.match(line)
        if match:
            named.add(match.group(1))
    if not named:
        # A failure that names no file (a bad .clang-format, say) must not pass.
        raise RuntimeError(run.stderr.strip() or f"clang-format exited with {run.returncode}")
    return named


def unformatted(root, clang_format, files):
    batches = [files[i:i + BATCH] for i in range(0, len(files), BATCH)]
    found = set()
    with concurrent.futures.ThreadPoolExecutor(max(1, min(8, os.cpu_count() or 1))) as pool:
        for named in pool.map(lambda b: unformatted_in(root, clang_format, b), batches):
            found |= named
    return found


def read_list(path):
    entries = set()
    for line in pathlib.Path(path).read_text().splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            entries.add(line)
    return entries


def check(root, files, bad, excluded):
    """Returns the error lines, given the files, those unformatted and the list."""
    errors = []
    present = set(files)
    for name in sorted(bad - excluded):
        errors.append(f"{name}: not formatted; run clang-format -i {name}")
    for name in sorted(excluded - present):
        errors.append(f"exclusion list: {name} is gone; remove the entry")
    for name in sorted((excluded & present) - bad):
        errors.append(f"exclusion list: {name} is formatted now; remove the entry")
    return errors


def main(argv):
    if len(argv) not in (3, 4) or (len(argv) == 4 and argv[3] != "--update"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1]).resolve()
    list_path = pathlib.Path(argv[2])
    clang_format = os.environ.get("CLANG_FORMAT") or shutil.which("clang-format")
    if not clang_format:
        print("clang-format is not installed; tools/setup installs it", file=sys.stderr)
        return 1
    files = sources(root)
    try:
        bad = unformatted(root, clang_format, files)
    except RuntimeError as error:
        print(f"clang-format failed: {error}", file=sys.stderr)
        return 1
    if len(argv) == 4:
        list_path.write_text(HEADER + "".join(name + "\n" for name in sorted(bad)))
        print(f"{len(files) - len(bad)} files formatted, {len(bad)} listed in {list_path}")
        return 0
    errors = check(root, files, bad, read_list(list_path))
    for line in errors:
        print(line)
    if errors:
        version = subprocess.run([clang_format, "--version"], capture_output=True, text=True).stdout.strip()
        print(f"{len(errors)} format errors ({version})")
        return 1
    print(f"{len(files) - len(bad)} files formatted, {len(bad)} on the exclusion list")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
