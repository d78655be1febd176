#!/usr/bin/env python3
"""Every QML module the views import, and every module those import in turn,
is installed: a missing one (say a module only the Qt Quick file dialog needs)
otherwise shows up as a crash when the user opens that view.

usage: check-qml-imports.py <qt-qml-dir> <source-dir>...
"""
import pathlib
import re
import sys

IMPORT = re.compile(r'^\s*import\s+([A-Za-z_][\w.]*)', re.M)
OWN = ('TavrinUI', 'Tavrin')  # the project's own modules, built with it


def imports_of(files):
    found = set()
    for f in files:
        found.update(IMPORT.findall(f.read_text(encoding='utf-8', errors='replace')))
    return found


def module_files(qml_root, module):
    folder = qml_root.joinpath(*module.split('.'))
    qmldir = folder / 'qmldir'
    if not qmldir.is_file():
        return None
    # Style variants (+Style) and the designer's own files are not loaded by the app.
    files = [p for p in folder.glob('**/*.qml')
             if not any(part.startswith('+') or part == 'designer' for part in p.relative_to(folder).parts)]
    deps = set()
    for line in qmldir.read_text().splitlines():
        words = line.split()
        if len(words) >= 2 and words[0] in ('import', 'depends') and words[1] != 'auto':
            deps.add(words[1])
    return files, deps


def main():
    qml_root = pathlib.Path(sys.argv[1])
    sources = [p for d in sys.argv[2:] for p in pathlib.Path(d).glob('**/*.qml') if 'build' not in p.parts]
    wanted = {m: 'the views' for m in imports_of(sources) if m != 'QtTest' and m.split('.')[0] not in OWN}
    seen, missing = set(), []
    while wanted:
        module, by = wanted.popitem()
        if module in seen:
            continue
        seen.add(module)
        found = module_files(qml_root, module)
        if found is None:
            missing.append(f'{module} (imported by {by})')
            continue
        files, deps = found
        for dep in (deps | imports_of(files)) - seen:
            if not dep.startswith('QtQuick.tooling'):
                wanted.setdefault(dep, module)
    for m in sorted(missing):
        print(f'QML module not installed: {m}')
    print(f'{len(seen)} QML modules checked, {len(missing)} missing')
    return 1 if missing else 0


if __name__ == '__main__':
    sys.exit(main())
