#!/usr/bin/env python3
"""Fails on an include that runs against the layers.

host/ includes only host/; native/ (a library of its own) only native/ and
the host process layer compiled into it;
engine/ includes host/ and engine/; app/ includes
app/ and the engine's facade (engine/vsl/), plus the engine headers named in
the allow-list. The list may only shrink: an entry that no longer matches an
include is an error too, so it is removed when its include goes.

    check_layers.py SOURCE_ROOT ALLOW_LIST
"""

import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
OURS = ("host/", "engine/", "app/", "base/", "native/")
SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inc"}
# The host files the native library is built with.
NATIVE_FROM_HOST = {"host/process.h", "host/result.h", "host/verify.h", "host/desktop/global_input.h"}


def layer_errors(layer, name):
    """Why `layer` may not include `name`, or None when it may."""
    if name.startswith("../") or "/../" in name:
        return "relative include across folders"
    if layer == "host" and name.startswith(("engine/", "app/")):
        return "host includes " + name.split("/")[0]
    if layer == "native" and not name.startswith("native/") and name not in NATIVE_FROM_HOST:
        return "native includes " + name.split("/")[0]
    if layer != "native" and name.startswith("native/"):
        return layer + " includes native"
    if layer == "engine" and name.startswith("app/"):
        return "engine includes app"
    if layer == "app":
        if name.startswith("host/"):
            return "app includes host"
        if name.startswith("engine/") and not name.startswith("engine/vsl/"):
            return "app includes an engine internal"
    return None


def read_allow_list(path):
    entries = set()
    for line in pathlib.Path(path).read_text().splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        source, _, header = line.partition(" ")
        entries.add((source, header.strip()))
    return entries


def check(root, allowed):
    """Returns the error lines for the tree under `root`."""
    root = pathlib.Path(root)
    errors = []
    used = set()
    for layer in ("host", "native", "engine", "app"):
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in SUFFIXES or not path.is_file():
                continue
            source = path.relative_to(root).as_posix()
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                bracket, name = match.groups()
                if bracket == "<" and not name.startswith(OURS):
                    continue  # a system or library header
                why = layer_errors(layer, name)
                if why is None:
                    continue
                if why == "app includes an engine internal" and (source, name) in allowed:
                    used.add((source, name))
                    continue
                errors.append(f"{source}:{number}: {why}: {name}")
    for source, name in sorted(allowed - used):
        errors.append(f"allow-list: {source} no longer includes {name}; remove the entry")
    return errors


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    errors = check(argv[1], read_allow_list(argv[2]))
    for line in errors:
        print(line)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
