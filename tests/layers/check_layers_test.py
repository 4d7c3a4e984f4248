#!/usr/bin/env python3
"""The layering check, over small made-up trees."""

import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import check_layers  # noqa: E402


class CheckLayersTest(unittest.TestCase):
    def run_check(self, files, allowed=()):
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                path = pathlib.Path(root) / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            return check_layers.check(root, set(allowed))

    def test_includes_by_layer(self):
        cases = [
            ("host/a.cpp", '#include "host/b.h"', False),
            ("host/a.cpp", '#include "engine/Files/Code/Code_Value.h"', True),
            ("host/gfx/a.h", '#include "app/core/x.h"', True),
            ("host/a.cpp", "#include <engine/x.h>", True),
            ("host/a.cpp", "#include <vector>", False),
            ("engine/Files/a.cpp", '#include "host/file.h"', False),
            ("engine/Files/a.cpp", '#include "app/core/x.h"', True),
            ("engine/Files/a.cpp", '  #  include "app/core/x.h"', True),
            ("engine/Files/a.cpp", '#include "../../app/x.h"', True),
            ("app/core/a.cpp", '#include "engine/vsl/vsl.h"', False),
            ("app/core/a.cpp", '#include "app/core/b.h"', False),
            ("app/core/a.cpp", '#include "engine/Files/Code/Code_Value.h"', True),
            ("app/core/a.cpp", '#include "host/file.h"', True),
            ("native/a.cpp", '#include "native/b.h"', False),
            ("native/a.cpp", '#include "host/file.h"', True),
            ("native/a.cpp", '#include "host/desktop/global_input.h"', False),
            ("native/a.cpp", '#include "host/desktop/window.h"', True),
            ("native/a.cpp", "#include <SDL.h>", False),
            ("engine/Files/a.cpp", '#include "native/exports.h"', True),
        ]
        for source, line, bad in cases:
            with self.subTest(source=source, line=line):
                errors = self.run_check({source: line + "\n"})
                self.assertEqual(bool(errors), bad, errors)

    def test_allow_list_admits_only_its_own_pairs(self):
        include = '#include "engine/Files/Code/Code_Value.h"\n'
        entry = ("app/core/a.cpp", "engine/Files/Code/Code_Value.h")
        self.assertEqual(self.run_check({"app/core/a.cpp": include}, [entry]), [])
        self.assertTrue(self.run_check({"app/core/b.cpp": include}, [entry]))

    def test_stale_allow_list_entry_fails(self):
        errors = self.run_check({"app/core/a.cpp": "\n"}, [("app/core/a.cpp", "engine/Files/Code/Code_Value.h")])
        self.assertEqual(len(errors), 1)
        self.assertIn("remove the entry", errors[0])


if __name__ == "__main__":
    unittest.main()
