#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
"""debian/control's Build-Depends against the one install list, scripts/install-deps.sh:
every build dependency is a package that the script installs, and none is one that another
build dependency already pulls in (read from dpkg's records of the installed packages, which
the script has installed). A test tool (<!nocheck>) pulled in by a package that every build
needs is redundant; a package every build needs is not, when only a test tool pulls it in."""
import re
import subprocess
import sys
from pathlib import Path

top = Path(__file__).resolve().parents[2]


def names(field):
    """(name, profile) of each entry of a relation field; the first of alternatives."""
    out = []
    for entry in field.split(","):
        entry = entry.strip()
        if not entry:
            continue
        first = entry.split("|")[0]
        profile = " ".join(re.findall(r"<([^>]*)>", entry))
        out.append((re.match(r"\s*([a-z0-9][a-z0-9+.-]*)", first).group(1), profile))
    return out


def field(text, name):
    m = re.search(rf"^{name}:(.*(?:\n[ \t].*)*)", text, re.M)
    return m.group(1) if m else ""


control = (top / "debian/control").read_text()
build_depends = names(field(control, "Build-Depends"))
listed = set(subprocess.run(["bash", str(top / "scripts/install-deps.sh"), "--list"],
                            check=True, capture_output=True, text=True).stdout.split())

# Every installed package: its own dependencies (no alternatives: those pull in nothing for
# sure) and what it provides.
records = subprocess.run(
    ["dpkg-query", "-W", "-f", "${Package}\t${Status}\t${Depends}, ${Pre-Depends}\t${Provides}\n"],
    check=True, capture_output=True, text=True).stdout
depends, provided_by = {}, {}
for line in records.splitlines():
    package, status, deps, provides = line.split("\t")
    if not status.endswith(" installed"):
        continue
    depends[package] = {n for e in deps.split(",") if e.strip() and "|" not in e
                        for n, _ in names(e)}
    for n, _ in names(provides):
        provided_by.setdefault(n, set()).add(package)


def real(name):
    """The installed package behind a name: itself, or its one provider (debhelper-compat)."""
    if name in depends:
        return name
    providers = provided_by.get(name, set())
    return next(iter(providers)) if len(providers) == 1 else None


def pulled_in(package):
    """Everything a package brings in with it, however deep: Debian 12's dependencies are fixed
    for its whole life, so a package pulled in today is pulled in on every Debian 12."""
    seen, todo = set(), [package]
    while todo:
        for dep in depends.get(todo.pop(), ()):
            dep = real(dep) or dep
            if dep not in seen:
                seen.add(dep)
                todo.append(dep)
    return seen


faults = []
for name, _ in build_depends:
    package = real(name)
    if package is None:
        faults.append(f"{name}: not installed here (scripts/install-deps.sh installs it?)")
    elif package not in listed:
        faults.append(f"{name}: not in scripts/install-deps.sh")
closures = {name: pulled_in(real(name) or name) for name, _ in build_depends}
for name, profile in build_depends:
    for other, other_profile in build_depends:
        if other != name and (real(name) or name) in closures[other] and other_profile in ("", profile):
            faults.append(f"{name}: already pulled in by {other}")
            break

for fault in faults:
    print(fault)
print(f"{len(build_depends)} build dependencies, {len(faults)} faults")
sys.exit(1 if faults else 0)
