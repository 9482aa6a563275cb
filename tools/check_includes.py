#!/usr/bin/env python3
"""Rejects an #include that goes against the layers: the engine knows nothing of the game, the
service stand-ins know only the engine, only app/ sees everything, and SDL stays in its backend."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent / "src"

# Folder (first one or two path parts under src/) -> the folders it may include from.
ALLOWED = {
    "engine": {"engine"},
    "sdk": {"engine", "sdk"},
    "utils": {"engine", "utils"},
    "songcontent": {"engine", "songcontent"},
    "frontend/catalog": {"engine", "frontend/catalog"},
    "gameplay/assets": {"engine", "gameplay/assets"},
    "gameplay": {"engine", "gameplay", "gameplay/assets", "frontend/catalog", "songcontent", "sdk", "utils"},
    "frontend": {"engine", "frontend", "frontend/catalog", "gameplay/assets", "sdk", "utils"},
    "ads/cross_promotion": {"engine", "ads/cross_promotion", "sdk", "utils"},  # a leaf of its own
    "ads": {"engine", "ads", "services", "sdk", "utils"},
    "services": {"engine", "ads", "services", "sdk", "utils"},
    "console": {"engine", "console", "ads", "services", "sdk", "utils"},
    "app": None,  # everything
}
INCLUDE = re.compile(r'^\s*#\s*include\s+["<]([^">]+)[">]')


def area_of(rel: str):
    parts = rel.split("/")
    two = "/".join(parts[:2])
    if two in ALLOWED:
        return two
    return parts[0] if parts[0] in ALLOWED else None


def main() -> int:
    bad = []
    for path in sorted(ROOT.rglob("*")):
        if path.suffix not in {".h", ".hpp", ".cpp"}:
            continue
        rel = path.relative_to(ROOT).as_posix()
        area = area_of(rel)
        allowed = ALLOWED.get(area) if area else None
        for n, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            inc = m.group(1)
            if re.match(r"SDL", inc) and not rel.startswith("engine/backend/sdl/"):
                bad.append(f"{rel}:{n}: SDL header outside engine/backend/sdl: {inc}")
                continue
            target = area_of(inc)
            if target is None or allowed is None:
                continue
            if rel.startswith("engine/") and not rel.startswith("engine/backend/") and inc.startswith("engine/backend/"):
                bad.append(f"{rel}:{n}: the engine's layers may not include a backend: {inc}")
            if target not in allowed:
                bad.append(f"{rel}:{n}: {area} may not include {inc}")
    for b in bad:
        print(b)
    if bad:
        print(f"{len(bad)} include(s) against the layers")
        return 1
    print("includes follow the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
