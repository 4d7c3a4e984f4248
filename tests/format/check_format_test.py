#!/usr/bin/env python3
"""The format check, over small made-up trees with the project's styles."""

import contextlib
import io
import pathlib
import shutil
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).parent
SOURCE_ROOT = HERE.parent.parent
sys.path.insert(0, str(HERE))
import check_format  # noqa: E402

ATTACHED = "int twice(int x) {\n    if (x < 0) return 0;\n    return 2 * x;\n}\n"
OWN_LINE = "int twice(int x)\n{\n    if (x < 0)\n        return 0;\n    return 2 * x;\n}\n"
SQUASHED = "int twice(int x){return 2*x;}\n"


class CheckFormatTest(unittest.TestCase):
    def run_main(self, files, listed=(), update=False):
        """Returns (exit code, output, list text) for a tree of `files`."""
        with tempfile.TemporaryDirectory() as root:
            root = pathlib.Path(root)
            shutil.copy(SOURCE_ROOT / ".clang-format", root / ".clang-format")
            (root / "host").mkdir()
            shutil.copy(SOURCE_ROOT / "host/.clang-format", root / "host/.clang-format")
            for name, text in files.items():
                path = root / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            list_path = root / "unformatted.txt"
            list_path.write_text("# made up\n" + "".join(name + "\n" for name in listed))
            out = io.StringIO()
            argv = ["check_format.py", str(root), str(list_path)] + (["--update"] if update else [])
            with contextlib.redirect_stdout(out), contextlib.redirect_stderr(out):
                code = check_format.main(argv)
            return code, out.getvalue(), list_path.read_text()

    def test_files_against_the_list(self):
        cases = [
            # (files, listed, passes, expected text)
            ({"engine/a.cpp": ATTACHED}, (), True, "1 files formatted"),
            ({"host/a.cpp": OWN_LINE}, (), True, "1 files formatted"),
            ({"engine/sub/a.h": SQUASHED}, (), False, "engine/sub/a.h: not formatted"),
            ({"app/a.cpp": ATTACHED + "\n\n\n\nint y;\n"}, (), False, "app/a.cpp: not formatted"),
            ({"tests/new_test.cpp": SQUASHED}, (), False, "tests/new_test.cpp: not formatted"),
            ({"host/a.cpp": ATTACHED}, (), False, "host/a.cpp: not formatted"),
            ({"engine/a.cpp": OWN_LINE}, (), False, "engine/a.cpp: not formatted"),
            ({"engine/a.cpp": SQUASHED}, ("engine/a.cpp",), True, "1 on the exclusion list"),
            ({"engine/a.cpp": ATTACHED}, ("engine/a.cpp",), False, "engine/a.cpp is formatted now"),
            ({"engine/a.cpp": ATTACHED}, ("engine/gone.cpp",), False, "engine/gone.cpp is gone"),
            ({"build/a.cpp": SQUASHED, "engine/a.txt": SQUASHED}, (), True, "0 files formatted"),
        ]
        for files, listed, passes, expected in cases:
            with self.subTest(files=files, listed=listed):
                code, out, _ = self.run_main(files, listed)
                self.assertEqual(code, 0 if passes else 1, out)
                self.assertIn(expected, out)

    def test_update_lists_exactly_the_unformatted_files(self):
        files = {"engine/a.cpp": ATTACHED, "engine/b.cpp": SQUASHED, "host/c.h": ATTACHED}
        code, out, text = self.run_main(files, ("engine/gone.cpp", "engine/a.cpp"), update=True)
        self.assertEqual(code, 0, out)
        entries = [line for line in text.splitlines() if not line.startswith("#")]
        self.assertEqual(entries, ["engine/b.cpp", "host/c.h"])

    def test_a_broken_style_fails_instead_of_passing(self):
        with tempfile.TemporaryDirectory() as root:
            root = pathlib.Path(root)
            (root / ".clang-format").write_text("NoSuchOption: 1\n")
            (root / "engine").mkdir()
            (root / "engine/a.cpp").write_text(ATTACHED)
            (root / "list.txt").write_text("")
            out = io.StringIO()
            with contextlib.redirect_stdout(out), contextlib.redirect_stderr(out):
                code = check_format.main(["check_format.py", str(root), str(root / "list.txt")])
            self.assertEqual(code, 1, out.getvalue())
            self.assertIn("clang-format failed", out.getvalue())


if __name__ == "__main__":
    unittest.main()
