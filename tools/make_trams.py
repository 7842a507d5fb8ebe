#!/usr/bin/env python3
"""Generates the trams: the playable templates (TRAMS), the display models of
the selection screen and the try-tram offer (TRAMDISPLAY), their livery
materials and the body materials the player can buy.

    python3 tools/make_trams.py            # writes into content/Resources

tools/make_levels.py runs it too. Every tram faces +Z with its wheels on the
rail at y = 0. The first child of a tram is its body panel: the bought body
material goes on that renderer, so it must stay first. The liveries (upper
band, roof, doors, front) stay the tram's own.
"""
import math
import os
import sys

from content_tree import node, write_json

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "Resources")

# The body materials of the material window, by tile. Material 0 is free;
# material i costs i * 1000 coins.
BODY_MATERIALS = [
    ("Cream", "#f3ead8"), ("Signal Red", "#e63946"), ("Sea Green", "#2a9d8f"), ("Marigold", "#f4a100"),
    ("Royal Blue", "#3a5fcd"), ("Plum", "#8e44ad"), ("Graphite", "#4a4e57"), ("Mint", "#7fd8be"),
    ("Rose Gold", "#e8a598"),
]

# Each tram: its name, length in metres, roof and front shapes, two
# sections or one, and its livery (upper band, roof, doors, front).
TRAMS = [
    {"name": "City Classic", "length": 13, "roof": "flat", "front": "flat", "sections": 1,
     "band": "#c0392b", "roof_color": "#7b2d26", "doors": "#f1c40f", "front_color": "#c0392b", "price": 0},
    {"name": "Harbour Runner", "length": 15, "roof": "round", "front": "slant", "sections": 1,
     "band": "#1f7a8c", "roof_color": "#e1e5f2", "doors": "#ff9f1c", "front_color": "#1f7a8c", "price": 3000},
    {"name": "Sunset Glider", "length": 16, "roof": "cooling", "front": "nose", "sections": 1,
     "band": "#f77f00", "roof_color": "#3d405b", "doors": "#fcbf49", "front_color": "#d62828", "price": 8000},
    {"name": "Blue Arrow", "length": 19, "roof": "flat", "front": "bullet", "sections": 2,
     "band": "#14213d", "roof_color": "#e5e5e5", "doors": "#00b4d8", "front_color": "#14213d", "price": 15000},
    {"name": "Night Owl", "length": 18, "roof": "round", "front": "nose", "sections": 2,
     "band": "#5a189a", "roof_color": "#240046", "doors": "#ffd60a", "front_color": "#9d4edd", "price": 25000},
]

WIDTH = 2.7
FLOOR = 0.75  # top of the bogies
BODY_TOP = 1.95  # top of the body panel, bottom of the windows
WINDOW_TOP = 2.95
ROOF_Y = 3.25


def write(path, doc):
    write_json(ROOT, path, doc)


def material(color, shader="Flat", extra=None):
    fields = {"shader": shader, "color": color}
    if extra:
        fields["colors"] = extra
    return {"type": "Material", "fields": fields}


def body_material_path(index):
    return "Materials/TramBody/Body%d" % index


def write_materials():
    for i, (_, color) in enumerate(BODY_MATERIALS):
        # "_RimColor" follows the town's colour theme.
        write(body_material_path(i) + ".json", material(color, extra={"_RimColor": "#1d2a3a"}))
    for i, t in enumerate(TRAMS):
        write("Materials/Tram%d/Band.json" % i, material(t["band"]))
        write("Materials/Tram%d/Roof.json" % i, material(t["roof_color"]))
        write("Materials/Tram%d/Doors.json" % i, material(t["doors"]))
        write("Materials/Tram%d/Front.json" % i, material(t["front_color"]))
    write("Materials/TramParts/Glass.json", material("#2b3a55"))
    write("Materials/TramParts/Frame.json", material("#23262e"))
    write("Materials/TramParts/Metal.json", material("#9aa3ad"))
    write("Materials/TramParts/Headlight.json", material("#fff6c2", shader="Unlit"))
    write("Materials/TramParts/TailLight.json", material("#ff3b30", shader="Unlit"))
    write("Materials/TramParts/Sign.json", material("#ffb000", shader="Unlit"))


def r3(v):
    return [round(float(x), 3) for x in v]


def obj(name, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), components=None, children=None, tag=None,
        active=True):
    return node(name, components, children, r3(pos), r3(rot), r3(scale), tag, active)


def part(name, primitive, mat, pos, scale, rot=(0, 0, 0)):
    return obj(name, pos, rot, scale, [{"type": "MeshFilter", "fields": {"primitive": primitive}},
                                       {"type": "MeshRenderer", "fields": {"materials": [{"asset": mat}]}}])


def livery(index, what):
    return "Materials/Tram%d/%s" % (index, what)


GLASS = "Materials/TramParts/Glass"
FRAME = "Materials/TramParts/Frame"
METAL = "Materials/TramParts/Metal"


def sections(t):
    """(centre z, length) of each car body; two cars meet at a short joint."""
    length = t["length"]
    if t["sections"] == 1:
        return [(0.0, length)]
    joint = 0.8
    car = (length - joint) / 2
    return [(-(car + joint) / 2, car), ((car + joint) / 2, car)]


def car_parts(index, t, k, z, length):
    """Windows, doors, upper band and roof of one car body."""
    parts = []
    band_h = ROOF_Y - WINDOW_TOP
    parts.append(part("Band %d" % k, "Cube", livery(index, "Band"), (0, WINDOW_TOP + band_h / 2, z),
                      (WIDTH, band_h, length)))
    # Windows along both sides, with two doors per side on each car.
    n_windows = max(3, int(length // 2.6))
    pitch = (length - 1.2) / n_windows
    doors = {1, n_windows - 2} if n_windows >= 5 else {1}
    for w in range(n_windows):
        wz = z - length / 2 + 0.6 + pitch * (w + 0.5)
        for side in (-1, 1):
            x = side * (WIDTH / 2 + 0.02)
            if w in doors:
                parts.append(part("Door %d.%d%s" % (k, w, "L" if side < 0 else "R"), "Cube", livery(index, "Doors"),
                                  (x, (FLOOR + WINDOW_TOP) / 2, wz), (0.06, WINDOW_TOP - FLOOR - 0.1, pitch - 0.35)))
                parts.append(part("Door Glass %d.%d%s" % (k, w, "L" if side < 0 else "R"), "Cube", GLASS,
                                  (x + side * 0.02, 2.25, wz), (0.05, 1.1, pitch - 0.75)))
            else:
                parts.append(part("Window %d.%d%s" % (k, w, "L" if side < 0 else "R"), "Cube", GLASS,
                                  (x, (BODY_TOP + WINDOW_TOP) / 2 + 0.02, wz), (0.05, WINDOW_TOP - BODY_TOP - 0.2,
                                                                              pitch - 0.3)))
    # Roof shape.
    roof = livery(index, "Roof")
    if t["roof"] == "round":
        parts.append(part("Roof %d" % k, "Cylinder", roof, (0, ROOF_Y, z), (WIDTH - 0.1, length / 2 - 0.1, 0.7),
                          (90, 0, 0)))
    else:
        parts.append(part("Roof %d" % k, "Cube", roof, (0, ROOF_Y + 0.1, z), (WIDTH - 0.3, 0.2, length - 0.4)))
    if t["roof"] == "cooling":
        for c in (-1, 1):
            parts.append(part("Cooling Unit %d%s" % (k, "A" if c < 0 else "B"), "Cube", METAL,
                              (0, ROOF_Y + 0.45, z + c * length / 4), (1.6, 0.5, 2.2)))
    # Two bogies under each car, each with four wheels.
    for b, bz in enumerate((z - length / 2 + 2.2, z + length / 2 - 2.2)):
        parts.append(part("Bogie %d.%d" % (k, b), "Cube", FRAME, (0, 0.5, bz), (2.2, 0.35, 2.6)))
        for axle in (-0.8, 0.8):
            for side in (-1, 1):
                parts.append(part("Wheel %d.%d%s%s" % (k, b, "F" if axle > 0 else "B", "L" if side < 0 else "R"),
                                  "Cylinder", METAL, (side * 1.05, 0.38, bz + axle), (0.7, 0.06, 0.7), (0, 0, 90)))
    return parts


def front_parts(index, t):
    half = t["length"] / 2
    front = livery(index, "Front")
    parts = []
    kind = t["front"]
    if kind == "flat":
        parts.append(part("Front", "Cube", front, (0, 1.35, half + 0.1), (WIDTH, 1.2, 0.2)))
        parts.append(part("Windscreen", "Cube", GLASS, (0, 2.45, half + 0.05), (WIDTH - 0.3, 0.9, 0.12)))
    elif kind == "slant":
        parts.append(part("Front", "Cube", front, (0, 1.3, half + 0.25), (WIDTH, 1.1, 0.5)))
        parts.append(part("Windscreen", "Cube", GLASS, (0, 2.45, half + 0.2), (WIDTH - 0.25, 1.15, 0.12), (-18, 0, 0)))
    elif kind == "nose":
        parts.append(part("Front", "Sphere", front, (0, 1.25, half), (WIDTH - 0.05, 1.1, 0.9)))
        parts.append(part("Front Cap", "Cube", front, (0, 3.0, half + 0.02), (WIDTH - 0.1, 0.35, 0.25)))
        parts.append(part("Windscreen", "Cube", GLASS, (0, 2.3, half + 0.12), (WIDTH - 0.3, 1.0, 0.12), (-15, 0, 0)))
    else:  # bullet
        parts.append(part("Front", "Capsule", front, (0, 1.7, half + 0.2), (WIDTH, 0.9, 1.2), (90, 0, 0)))
        parts.append(part("Windscreen", "Cube", GLASS, (0, 2.55, half + 0.55), (WIDTH - 0.5, 0.7, 0.12), (-40, 0, 0)))
    for side in (-1, 1):
        parts.append(part("Headlight %s" % ("L" if side < 0 else "R"), "Sphere", "Materials/TramParts/Headlight",
                          (side * 0.85, 1.05, {"flat": half + 0.22, "nose": half + 0.38}.get(kind, half + 0.35)), (0.34, 0.34, 0.12)))
        parts.append(part("Tail Light %s" % ("L" if side < 0 else "R"), "Cube", "Materials/TramParts/TailLight",
                          (side * 0.9, 1.1, -half - 0.03), (0.35, 0.2, 0.06)))
    parts.append(part("Destination Sign", "Cube", "Materials/TramParts/Sign", (0, WINDOW_TOP + 0.15, half + 0.08),
                      (1.5, 0.25, 0.06)))
    parts.append(part("Rear", "Cube", livery(index, "Band"), (0, 2.45, -half - 0.02), (WIDTH - 0.2, 0.9, 0.06)))
    parts.append(part("Bumper", "Cube", FRAME, (0, 0.75, half + 0.2), (WIDTH - 0.2, 0.2, 0.3)))
    return parts


def pantograph(t):
    """A folding current collector on the roof of the front car."""
    z = sections(t)[-1][0]
    top = ROOF_Y + (0.2 if t["roof"] != "round" else 0.35)
    arm = 1.3
    lean = 35
    lower_z = z - math.sin(math.radians(lean)) * arm / 2
    upper_z = z - math.sin(math.radians(lean)) * arm + math.sin(math.radians(lean)) * arm / 2
    rise = math.cos(math.radians(lean)) * arm
    return [
        part("Pantograph Base", "Cube", FRAME, (0, top + 0.08, z), (1.2, 0.16, 1.0)),
        part("Pantograph Lower Arm", "Cube", METAL, (0, top + 0.16 + rise / 2, lower_z), (0.08, arm, 0.08), (lean, 0, 0)),
        part("Pantograph Upper Arm", "Cube", METAL, (0, top + 0.16 + rise * 1.5, upper_z), (0.08, arm, 0.08),
             (-lean, 0, 0)),
        part("Pantograph Head", "Cube", FRAME, (0, top + 0.16 + rise * 2, z), (1.6, 0.08, 0.2)),
    ]


def tram_model(index, t):
    """The body panel first (it takes the bought material), then the rest."""
    cars = sections(t)
    body_top = BODY_TOP - FLOOR
    body = obj("Body", (0, 0, 0), components=[
        {"type": "MeshFilter", "fields": {"primitive": "Cube"}},
        {"type": "MeshRenderer", "fields": {"materials": [{"asset": body_material_path(0)}]}}])
    # One renderer for the whole body of a single car; an articulated tram's
    # body panel spans both cars under the joint's bellows.
    body["transform"]["position"] = r3((0, FLOOR + body_top / 2, 0))
    body["transform"]["scale"] = r3((WIDTH, body_top, t["length"]))
    details = []
    for k, (z, length) in enumerate(cars):
        details += car_parts(index, t, k, z, length)
    if len(cars) == 2:
        details.append(part("Joint", "Cylinder", FRAME, (0, (FLOOR + ROOF_Y) / 2 + 0.4, 0), (WIDTH - 0.2, 0.4, 2.2)))
    details += front_parts(index, t)
    details += pantograph(t)
    details.append(part("Skirt", "Cube", FRAME, (0, 0.62, 0), (WIDTH - 0.1, 0.25, t["length"] - 0.3)))
    return [body, obj("Details", children=details)]


def make_tram(index, t):
    half = t["length"] / 2
    length = t["length"]
    children = tram_model(index, t)
    children += [
        obj("Col Left", (-1.4, 1.5, 0), components=[{"type": "BoxCollider", "fields": {"size": [0.4, 2.5, length - 0.6]}}],
            tag="Player Left C"),
        obj("Col Front", (0, 1.5, half), components=[{"type": "BoxCollider", "fields": {"size": [2.7, 2.5, 0.6]}},
                                                     {"type": "MissingCollision"}],
            tag="Player Front C"),
        obj("Col Right", (1.4, 1.5, 0), components=[{"type": "BoxCollider", "fields": {"size": [0.4, 2.5, length - 0.6]}}],
            tag="Player Right C"),
        # What takes coins and big coins: the tram's whole body.
        obj("Coin Catcher", (0, 1.5, 0), tag="Coins", components=[
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [3.2, 3.2, length]}}]),
        obj("Bonus Catcher", (0, 2.0, 0), tag="BonusCurrency", components=[
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [3.2, 3.5, length]}}]),
        obj("Magnet", (0, 1.2, 0), components=[
            {"type": "SphereCollider", "enabled": False, "fields": {"isTrigger": True, "radius": 9}},
            {"type": "MaganetEffect", "fields": {"target": {"ref": "Coin Catcher"}, "jumpFactor": 2,
                                                 "Duration": 0.45}}]),
        obj("Magnet Effect", (0, 0.1, 0), active=False, children=[
            part("Ring", "Cylinder", "Materials/Magnet", (0, 0, 0), (18, 0.02, 18)),
        ]),
    ]
    return obj("Tram %d" % (index + 1), tag="Player", components=[
        {"type": "TramTrackFollower", "fields": {
            "follow": True, "followSpeed": 10, "acceleration": 5, "tempSpeed": 0, "levelEnd": False,
            "followMode": "Uniform"}},
        {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
        # Hits and boosts shake the follow camera (handed to it in the scene).
        {"type": "CameraShake"},
        {"type": "TramColliderRef", "fields": {
            "colliders": [{"ref": "Col Left", "component": "BoxCollider"},
                          {"ref": "Col Front", "component": "BoxCollider"},
                          {"ref": "Col Right", "component": "BoxCollider"}],
            "magneticCollider": {"ref": "Magnet", "component": "SphereCollider"},
            "magnetVfx": {"ref": "Magnet Effect"}}},
    ], children=children)


def make_tram_display(index, t):
    """The model on the selection screen: turns slowly by itself and follows
    a drag anywhere off the buttons."""
    return obj("Tram %d Display" % (index + 1), tag="Tram", components=[
        {"type": "TramRotation", "fields": {
            "rotationRate": 0.4, "xRotation": True, "yRotation": False, "touchAnywhere": True,
            "tramSelection": {"ref": "."}, "yAngle": 0.1}},
    ], children=tram_model(index, t))


def main():
    write_materials()
    for i, t in enumerate(TRAMS):
        write("TRAMS/Tram_%d.json" % i, make_tram(i, t))
        write("TRAMDISPLAY/Tram_%d.json" % i, make_tram_display(i, t))
    print("%d trams and %d body materials written to %s" % (len(TRAMS), len(BODY_MATERIALS),
                                                            os.path.normpath(ROOT)))


if __name__ == "__main__":
    sys.exit(main())
