#!/usr/bin/env python3
"""Prints a deb-src entry for every active binary entry of this machine's APT sources (the same
mirrors, suites, components and keys), in the deb822 format, for `apt-get source`."""
import glob
import re

stanzas = []
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    if path.endswith("quillo-deb-src.sources"):
        continue
    for stanza in open(path, encoding="utf-8").read().split("\n\n"):
        lines = [l for l in stanza.splitlines() if l.strip() and not l.lstrip().startswith("#")]
        fields = dict(l.split(":", 1) for l in lines if ":" in l and not l.startswith(" "))
        if "deb" not in fields.get("Types", "").split() or fields.get("Enabled", "yes").strip() == "no":
            continue
        stanzas.append("\n".join("Types: deb-src" if l.startswith("Types:") else l for l in lines))

for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        text = open(path, encoding="utf-8").read()
    except OSError:
        continue
    for line in text.splitlines():
        m = re.match(r"\s*deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s+(.*)", line)
        if not m:
            continue
        options = m.group(1) or ""
        signed = re.search(r"signed-by=(\S+?)[\s\]]", options)
        entry = ["Types: deb-src", f"URIs: {m.group(2)}", f"Suites: {m.group(3)}", f"Components: {m.group(4).strip()}"]
        if signed:
            entry.append(f"Signed-By: {signed.group(1)}")
        stanzas.append("\n".join(entry))

print("\n\n".join(stanzas))
