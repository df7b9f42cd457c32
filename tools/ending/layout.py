#!/usr/bin/env python3
"""Lays out the level ending from its preset.

Reads assets/data/Ending/EndingPreset.asset.json (a GeneratorPreset) and writes
assets/templates/ending/Ending.template.json: the finish line, one platform per row with its
colour from the preset's gradient and its multiplier label, the lines of blocks with their rising
health, and the high-score marker, under a RunnerEndingGenerator. A level places the ending with
one object: {"name": "Ending", "template": "Ending", "position": [...]} where the road runs
straight along +z.

    tools/ending/layout.py           # writes the template
    tools/ending/layout.py --check   # fails when the committed template is not what the preset gives

The rules (also in src/ending/GeneratorPreset.h):
- row r (0 .. ObjectRowCount - 1) is platform r, centred EndingStartingPoint + r x
  DistanceBetweenPlatforms along the road, coloured ColorGradient at r / (rows - 1), labelled
  "X" + (r + 1);
- each kind of EndingObjects puts a line on every row r >= 1 with r % Frequency == 0:
  ObjectPerRow objects DistanceBetweenObjects apart, centred across the road, RowDistance before
  the platform's centre, moved by PositionOffset; the k-th line placed has m_StartHealth +
  k x m_AddHealthPerRow health;
- the high-score marker stands at the first platform.
"""
import argparse
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
PRESET = ROOT / "assets/data/Ending/EndingPreset.asset.json"
TEMPLATE = ROOT / "assets/templates/ending/Ending.template.json"


def parse_colour(value):
    if isinstance(value, list):
        return [float(c) for c in value] + [1.0] * (4 - len(value))
    text = value.lstrip("#")
    channels = [int(text[i:i + 2], 16) / 255 for i in range(0, len(text), 2)]
    return channels + [1.0] * (4 - len(channels))


def sample(keys, t, get):
    """The engine's gradient: clamped at the ends, linear between keys sorted by time."""
    keys = sorted(keys, key=lambda k: k["time"])
    if t <= keys[0]["time"]:
        return get(keys[0])
    for before, after in zip(keys, keys[1:]):
        if t <= after["time"]:
            span = after["time"] - before["time"]
            f = (t - before["time"]) / span if span > 0 else 1.0
            a, b = get(before), get(after)
            return [x + (y - x) * f for x, y in zip(a, b)]
    return get(keys[-1])


def evaluate(gradient, t):
    colour = sample(gradient["colorKeys"], t, lambda k: parse_colour(k["color"])[:3]) if gradient.get("colorKeys") else [1.0, 1.0, 1.0]
    alpha = sample(gradient["alphaKeys"], t, lambda k: [k["alpha"]])[0] if gradient.get("alphaKeys") else 1.0
    return [num(c) for c in colour + [alpha]]


def num(value):
    value = round(float(value), 4)
    return int(value) if value == int(value) else value


def template_name(ref):
    return ref["template"]


def layout(preset):
    rows = int(preset["ObjectRowCount"])
    start = preset.get("EndingStartingPoint", [0, 0, 0])
    spacing = float(preset["DistanceBetweenPlatforms"])
    platform = template_name(preset["PlatformObject"])

    def row_z(r):
        return start[2] + r * spacing

    platforms = []
    for r in range(rows):
        t = r / (rows - 1) if rows > 1 else 0.0
        platforms.append({
            "name": f"Platform_{r}",
            "template": platform,
            "position": [num(start[0]), num(start[1]), num(row_z(r))],
            "components": [{"type": "EndingGroundController", "RuntimeColor": evaluate(preset["ColorGradient"], t)}],
            "children": [{"name": "Label", "components": [{"type": "TextLabel", "m_Text": f"X{r + 1}"}]}],
        })

    lines = []
    health = float(preset.get("m_StartHealth", 100))
    step = float(preset.get("m_AddHealthPerRow", 100))
    for kind in preset.get("EndingObjects", []):
        frequency = int(kind.get("Frequency", 1))
        if frequency <= 0:
            continue
        count = int(round(float(kind.get("ObjectPerRow", 0))))
        gap = float(kind.get("DistanceBetweenObjects", 0))
        offset = kind.get("PositionOffset", [0, 0, 0])
        placed = 0
        for r in range(1, rows):
            if r % frequency:
                continue
            objects = []
            for j in range(count):
                x = (j - (count - 1) / 2) * gap + offset[0]
                objects.append({
                    "name": f"Block_{j}",
                    "template": template_name(kind["ObjectTemplate"]),
                    "position": [num(x), num(offset[1]), 0],
                    "components": [{"type": "ModuleDamageable", "m_MaxHealth": num(health + placed * step)}],
                })
            z = row_z(r) - float(kind.get("RowDistance", 0)) + offset[2]
            lines.append({"name": f"Line_{len(lines) + 1}", "position": [num(start[0]), 0, num(z)], "children": objects})
            placed += 1

    return {
        "name": "Ending",
        "components": [{
            "type": "RunnerEndingGenerator",
            "id": "generator",
            "GeneratorPreset": {"asset": PRESET.name.split(".")[0]},
            "ObstacleHolder": {"ref": "obstacles"},
            "PlatformHolder": {"ref": "platforms"},
        }],
        "children": [
            {"name": "FinishLine", "template": "FinishLine"},
            {"name": "Platforms", "id": "platforms", "children": platforms},
            {"name": "Obstacles", "id": "obstacles", "children": lines},
            {
                "name": "HighScore",
                "template": template_name(preset["HighScoreObject"]),
                "position": [num(start[0]), 0, num(row_z(0))],
                "components": [{"type": "HighScoreController", "m_RunnerEndingGenerator": {"ref": "generator"}}],
            },
        ],
    }


def dump(value, indent=0):
    """JSON with short values on one line, as the hand-written content files are."""
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= 110 or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        return "[\n" + ",\n".join(pad + dump(v, indent + 2) for v in value) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dump(v, indent + 2) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed template instead of writing it")
    args = parser.parse_args()
    preset = json.loads(PRESET.read_text())
    text = dump(layout(preset)) + "\n"
    if args.check:
        committed = TEMPLATE.read_text() if TEMPLATE.exists() else ""
        if committed != text:
            print(f"{TEMPLATE.relative_to(ROOT)} is not what {PRESET.relative_to(ROOT)} lays out; run tools/ending/layout.py", file=sys.stderr)
            return 1
        print("the ending template matches its preset")
        return 0
    TEMPLATE.write_text(text)
    print(f"wrote {TEMPLATE.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
