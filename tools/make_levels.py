#!/usr/bin/env python3
"""Generates the level templates and their materials; the trams come from make_trams.py.

    python3 tools/make_levels.py            # writes into content/Resources

Every level is a stretch of town around one track that starts at the origin
heading +Z (where the game scene's tram spawner stands). Lengths, traffic and
coin layouts follow the level number; the same number always gives the same
level. Bonus levels are coin runs with little traffic.
"""
import math
import os
import random
import sys

import make_trams
from content_tree import node, write_json
import world_content as wc

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "Resources")

# --- materials --------------------------------------------------------------

PALETTES = [  # one per district: walls, roofs, accents
    {"walls": ["#e8c39e", "#d9a066", "#f2e0c9", "#c98f6b"], "roofs": ["#8c4a3b", "#6b3a2e"], "accent": "#f5d76e"},
    {"walls": ["#a8d5e2", "#f9a620", "#ffd449", "#f6efe9"], "roofs": ["#548c2f", "#104f55"], "accent": "#ef6f6c"},
    {"walls": ["#cdb4db", "#ffc8dd", "#bde0fe", "#a2d2ff"], "roofs": ["#5a4e7c", "#3d405b"], "accent": "#f4a261"},
    {"walls": ["#e9edc9", "#ccd5ae", "#faedcd", "#d4a373"], "roofs": ["#6b705c", "#a5a58d"], "accent": "#e76f51"},
]

BASE_MATERIALS = {
    "Ground": "#8cc084", "Road": "#4a4e57", "RoadLine": "#f1f1e6", "Pavement": "#c9c5bc",
    "Platform": "#d8d2c4", "PlatformRoof": "#3d5a80", "Trunk": "#7a5236", "Leaves": "#4f9d4a",
    "LeavesDark": "#2f7a3d", "Lamp": "#39424e", "LampGlow": "#fff3b0", "Coin": "#ffcc2e",
    "BigCoin": "#ffb703", "GoldCart": "#e9b10a", "Rail": "#a7adb8", "Marker": "#ff5a5f",
    "Glass": "#9fc9e8", "Water": "#5fa8d3", "TramWindow": "#273043", "TramDark": "#1f2430",
    "Magnet": "#6ec1e4", "Zebra": "#f7f7f2", "Track": "#ffffff", "Barrier": "#e63946",
}

def material(name, color, shader="Flat", extra=None):
    fields = {"shader": shader, "color": color}
    if extra:
        fields["colors"] = extra
    return {"type": "Material", "fields": fields}


def write(path, doc):
    write_json(ROOT, path, doc)


def write_materials():
    for name, color in BASE_MATERIALS.items():
        write("Materials/%s.json" % name, material(name, color))
    for d, pal in enumerate(PALETTES):
        for i, c in enumerate(pal["walls"]):
            write("Materials/District%d/Wall%d.json" % (d, i), material("Wall", c))
        for i, c in enumerate(pal["roofs"]):
            write("Materials/District%d/Roof%d.json" % (d, i), material("Roof", c))
        write("Materials/District%d/Accent.json" % d, material("Accent", pal["accent"]))
    for name, color in wc.WORLD_MATERIALS.items():
        write("Materials/World/%s.json" % name, material(name, color))
    for name, color, shader in (wc.SHIELD_MATERIAL, wc.CROSSING_LAMP_MATERIAL):
        write("Materials/World/%s.json" % name, material(name, color, shader))


def mat(path):
    return {"asset": "Materials/" + path}


# --- object helpers ---------------------------------------------------------


def r3(v):
    return [round(float(x), 3) for x in v]


def obj(name, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), components=None, children=None, tag=None,
        active=True, layer=None):
    return node(name, components, children, r3(pos), r3(rot), r3(scale), tag, active, layer)


def shape(primitive, material_path):
    return [{"type": "MeshFilter", "fields": {"primitive": primitive}},
            {"type": "MeshRenderer", "fields": {"materials": [mat(material_path)]}}]


def mesh_obj(name, primitive, material_path, pos, scale, rot=(0, 0, 0), extra=None, tag=None, children=None,
             active=True):
    comps = shape(primitive, material_path) + (extra or [])
    return obj(name, pos, rot, scale, comps, tag=tag, children=children, active=active)


def box_trigger(size, center=(0, 0, 0)):
    return {"type": "BoxCollider", "fields": {"isTrigger": True, "size": r3(size), "center": r3(center)}}


def sphere_trigger(radius):
    return {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": radius}}


# --- track geometry ---------------------------------------------------------


class Track:
    """Centre line built like a turtle walk; points every few metres."""

    def __init__(self):
        self.points = [(0.0, 0.0)]
        self.heading = 0.0  # radians, 0 = +Z
        self.length = 0.0
        self.curves = []  # (start distance, end distance)

    def pos(self):
        return self.points[-1]

    def straight(self, length, step=10.0):
        if length < 1.0:
            # A sliver of a straight would be a point on top of the last one,
            # which kinks the rails and the tram's heading: stretch the last
            # point instead.
            x, z = self.points.pop()
            self.points.append((x + math.sin(self.heading) * length, z + math.cos(self.heading) * length))
            self.length += length
            return
        n = max(1, int(round(length / step)))
        for _ in range(n):
            x, z = self.pos()
            d = length / n
            self.points.append((x + math.sin(self.heading) * d, z + math.cos(self.heading) * d))
            self.length += d

    def arc(self, radius, degrees, step=6.0):
        total = abs(math.radians(degrees)) * radius
        n = max(2, int(round(total / step)))
        sign = 1 if degrees > 0 else -1
        start = self.length
        dtheta = math.radians(degrees) / n
        for _ in range(n):
            x, z = self.pos()
            chord = 2 * radius * math.sin(abs(dtheta) / 2)
            mid = self.heading + dtheta / 2
            self.points.append((x + math.sin(mid) * chord, z + math.cos(mid) * chord))
            self.heading += dtheta
            self.length += chord
        self.curves.append((start, self.length))

    def sample(self, distance):
        """Position and heading at a distance along the polyline."""
        acc = 0.0
        for (ax, az), (bx, bz) in zip(self.points, self.points[1:]):
            seg = math.hypot(bx - ax, bz - az)
            if acc + seg >= distance or (bx, bz) == self.points[-1]:
                t = 0 if seg == 0 else min(1.0, max(0.0, (distance - acc) / seg))
                return (ax + (bx - ax) * t, az + (bz - az) * t), math.atan2(bx - ax, bz - az)
            acc += seg
        return self.points[-1], self.heading

    def distance_to(self, x, z):
        best = 1e9
        for (ax, az), (bx, bz) in zip(self.points, self.points[1:]):
            dx, dz = bx - ax, bz - az
            seg2 = dx * dx + dz * dz
            t = 0 if seg2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / seg2))
            px, pz = ax + dx * t, az + dz * t
            best = min(best, math.hypot(x - px, z - pz))
        return best


def build_track(rng, length):
    t = Track()
    t.straight(30)
    turn = rng.choice([-1, 1])
    while t.length < length - 60:
        left = length - 60 - t.length
        kind = rng.random()
        if kind < 0.45 or left < 60:
            t.straight(min(left, rng.uniform(40, 90)))
        else:
            # Curves alternate in direction so the town stays compact.
            deg = rng.uniform(25, 70) * turn
            turn = -turn
            t.arc(rng.uniform(45, 90), deg)
    t.straight(60)
    return t


# --- level layout -----------------------------------------------------------


def right_of(heading):
    return math.cos(heading), -math.sin(heading)


def yaw_deg(heading):
    return math.degrees(heading)


def level_params(number, bonus):
    if bonus:
        return {"length": 300 + 20 * number, "car_lanes": 1, "ped_lanes": 0, "trains": 0,
                "coin_every": 14, "big_coins": 6, "carts": 3}
    k = (number - 1) / 29.0
    return {
        "length": 250 + 450 * k,
        "car_lanes": 1 if number <= 3 else min(5, 2 + (number - 4) // 6),
        "ped_lanes": 0 if number < 4 else min(3, 1 + (number - 4) // 8),
        "trains": 0 if number < 8 else (1 if number < 20 else 2),
        "coin_every": 45,
        "big_coins": 1 + number // 10,
        "carts": 1 if number % 3 == 0 else 0,
    }


ARM_SEGMENTS = 7
ARM_SEGMENT = 0.75


def crossing_barrier(name, x, z, yaw):
    """A level-crossing barrier beside the tram track: a tall post with a
    crossing sign and two red lamps that flash in turn, and a striped arm
    with a lamp at its tip that swings down across the track. The arm lies
    along local -x (towards the track) when down; the crossing's
    CrossingBarrier swings it and flashes the lit lamps."""
    arm = [mesh_obj("Arm %d" % i, "Cube", "Barrier" if i % 2 == 0 else "World/BarrierWhite",
                    (-0.3 - (i + 0.5) * ARM_SEGMENT, 0, 0), (ARM_SEGMENT, 0.18, 0.18)) for i in range(ARM_SEGMENTS)]
    tip = -0.3 - ARM_SEGMENTS * ARM_SEGMENT
    arm += [mesh_obj("Tip Lamp Off", "Sphere", "World/CrossingLampOff", (tip, 0.14, 0), (0.3, 0.3, 0.3)),
            mesh_obj("Tip Lamp", "Sphere", "World/CrossingLampOn", (tip, 0.14, 0), (0.36, 0.36, 0.36), active=False),
            mesh_obj("Weight", "Cube", "Lamp", (0.45, 0, 0), (0.5, 0.35, 0.3))]
    lamps = []
    for side, lx in (("L", -0.5), ("R", 0.5)):
        lamps += [mesh_obj("Lamp %s Off" % side, "Sphere", "World/CrossingLampOff", (lx, 2.45, 0), (0.55, 0.55, 0.55)),
                  mesh_obj("Lamp %s" % side, "Sphere", "World/CrossingLampOn", (lx, 2.45, 0), (0.66, 0.66, 0.66),
                           active=False)]
    return obj(name, (x, 0, z), (0, yaw, 0), children=[
        mesh_obj("Post", "Cylinder", "Lamp", (0, 1.75, 0), (0.2, 1.75, 0.2)),
        mesh_obj("Lamp Bar", "Cube", "Lamp", (0, 2.45, 0), (1.6, 0.6, 0.16)),
        mesh_obj("Sign A", "Cube", "World/BarrierWhite", (0, 3.25, 0), (1.7, 0.28, 0.06), (0, 0, 35)),
        mesh_obj("Sign B", "Cube", "World/BarrierWhite", (0, 3.25, 0), (1.7, 0.28, 0.06), (0, 0, -35)),
        mesh_obj("Sign Rim A", "Cube", "Barrier", (0, 3.25, 0), (1.8, 0.38, 0.04), (0, 0, 35)),
        mesh_obj("Sign Rim B", "Cube", "Barrier", (0, 3.25, 0), (1.8, 0.38, 0.04), (0, 0, -35)),
        obj("Arm", (0, 1.1, 0), (0, 0, -85), children=arm),
    ] + lamps)


def barrier_parts(path):
    """The arm and the lit lamps (left, right, the arm's tip) of the barrier
    at `path`, as references."""
    return ({"ref": path + "/Arm"},
            [{"ref": path + "/Lamp L"}, {"ref": path + "/Lamp R"}, {"ref": path + "/Arm/Tip Lamp"}])


def crossing_warning(lane):
    base = "Trains/Train Lane %d/" % lane
    arms, first, second = [], [], []
    for b_i in range(2):
        arm, lit = barrier_parts(base + "Barrier %d" % b_i)
        arms.append(arm)
        first += [lit[0], lit[2]]
        second.append(lit[1])
    return {"type": "CrossingBarrier", "fields": {
        "train": {"ref": base + "Train"}, "arms": arms, "lampsA": first, "lampsB": second,
        "bellClip": {"asset": "Audio/crossing_bell"}, "raisedAngle": -85, "loweredAngle": 0}}


def make_level(number, bonus=False):
    rng = random.Random(("B" if bonus else "L") + str(number))
    p = level_params(number, bonus)
    track = build_track(rng, p["length"])
    L = track.length
    district = (number - 1) // 8 % len(PALETTES) if not bonus else (number + 1) % len(PALETTES)

    pick = rng.uniform(0.17, 0.27)
    drop = rng.uniform(0.86, 0.92)
    end = min(drop + 0.035, 0.985)

    def frac(f):
        return track.sample(f * L)

    triggers = [
        {"name": "PickUp", "percent": round(pick, 4), "onCross": [{"target": {"ref": "."}, "op": "OnPickUpPoint"}]},
        {"name": "DropOff", "percent": round(drop, 4), "onCross": [{"target": {"ref": "."}, "op": "OnDropOffPoint"}]},
    ]
    for i, (a, b) in enumerate(track.curves):
        triggers.append({"name": "Curve %d in" % (i + 1), "percent": round(a / L, 4),
                         "onCross": [{"target": {"ref": "."}, "op": "OnCurvePoint"}]})
        triggers.append({"name": "Curve %d out" % (i + 1), "percent": round(b / L, 4),
                         "onCross": [{"target": {"ref": "."}, "op": "OffCurvePoint"}]})
    triggers.sort(key=lambda t: t["percent"])

    track_obj = obj("Track", components=[
        {"type": "TrackSpline", "fields": {"points": [[round(x, 3), 0, round(z, 3)] for x, z in track.points],
                                           "triggers": triggers}},
        {"type": "MeshFilter", "fields": {}},
        {"type": "MeshRenderer", "fields": {"materials": [mat("Track")]}},
        {"type": "TrackMesh"},
    ])

    blocked = []  # (x, z, radius) kept clear of scenery

    # Stations: a platform beside the track with a roof, and the passengers'
    # spawn points on it (pick-up) or the drop points beyond it (drop-off).
    def station(name, f, count, point_name):
        (x, z), h = frac(f)
        rx, rz = right_of(h)
        cx, cz = x + rx * 3.4, z + rz * 3.4
        blocked.append((cx, cz, 14))
        pts = []
        for i in range(count):
            along = (i - (count - 1) / 2) * 2.2
            px = cx + math.sin(h) * along + rx * 0.6
            pz = cz + math.cos(h) * along + rz * 0.6
            if point_name == "Drop":
                px, pz = px + rx * 5, pz + rz * 5
            pts.append(obj("%s %d" % (point_name, i + 1), (px, 0.45, pz), (0, yaw_deg(h) - 90, 0)))
        children = [
            mesh_obj("Platform", "Cube", "Platform", (cx, 0.2, cz), (3.2, 0.4, 14), (0, yaw_deg(h), 0)),
            mesh_obj("Roof", "Cube", "PlatformRoof", (cx + rx * 1.2, 4.6, cz + rz * 1.2), (2.4, 0.2, 10),
                     (0, yaw_deg(h), 0)),
            mesh_obj("Post A", "Cylinder", "Lamp", (cx + rx * 1.3 + math.sin(h) * 4, 2.3, cz + rz * 1.3 + math.cos(h) * 4),
                     (0.15, 2.2, 0.15)),
            mesh_obj("Post B", "Cylinder", "Lamp", (cx + rx * 1.3 - math.sin(h) * 4, 2.3, cz + rz * 1.3 - math.cos(h) * 4),
                     (0.15, 2.2, 0.15)),
            mesh_obj("Sign", "Cube", "PlatformRoof", (cx + rx * 1.4, 2.4, cz + rz * 1.4), (0.1, 0.6, 2.4),
                     (0, yaw_deg(h), 0)),
        ] + pts
        return obj(name, children=children), ["Stations/%s/%s %d" % (name, point_name, i + 1) for i in range(count)]

    n_pass = rng.randint(2, 6) if not bonus else rng.randint(2, 3)
    pick_obj, spawn_refs = station("Pickup", pick, n_pass, "Spawn")
    drop_obj, drop_refs = station("Dropoff", drop, n_pass, "Drop")
    stations = obj("Stations", children=[pick_obj, drop_obj])

    # Crossings between the stations, spaced evenly with a little jitter.
    lanes = []
    n_cross = p["car_lanes"] + p["ped_lanes"] + p["trains"]
    slots = [pick + (drop - pick) * (i + 1) / (n_cross + 1) + rng.uniform(-0.02, 0.02) for i in range(n_cross)]
    kinds = ["car"] * p["car_lanes"] + ["ped"] * p["ped_lanes"] + ["train"] * p["trains"]
    rng.shuffle(kinds)
    car_spawns, car_targets, ped_spawns, ped_targets = [], [], [], []
    traffic_children, train_children = [], []
    train_paths = []
    for i, (f, kind) in enumerate(zip(slots, kinds)):
        (x, z), h = frac(f)
        rx, rz = right_of(h)
        side = 1 if i % 2 == 0 else -1
        lane_yaw = yaw_deg(h) + 90
        if kind == "car":
            reach = 30
            k = len(car_spawns) + 1
            sx, sz = x - rx * reach * side, z - rz * reach * side
            tx, tz = x + rx * reach * side, z + rz * reach * side
            blocked.append((x, z, 9))
            lanes.append((x, z, rx, rz, 5.5))
            road_len = reach * 2 + 20
            dashes = [mesh_obj("Dash %d" % d_i, "Cube", "World/Dash",
                               (x + rx * (d_i * 4 - road_len / 2 + 2), 0.05, z + rz * (d_i * 4 - road_len / 2 + 2)),
                               (0.2, 0.02, 2.0), (0, lane_yaw, 0))
                      for d_i in range(int(road_len // 4)) if abs(d_i * 4 - road_len / 2 + 2) > 4]
            kerbs = [mesh_obj("Pavement %s" % s_name, "Cube", "Pavement",
                              (x + math.sin(h) * off, 0.08, z + math.cos(h) * off), (2.2, 0.16, road_len),
                              (0, lane_yaw - 90 + 90, 0))
                     for s_name, off in (("A", 4.6), ("B", -4.6))]
            traffic_children.append(obj("Car Lane %d" % k, children=[
                mesh_obj("Road", "Cube", "Road", (x, 0.02, z), (7, 0.04, road_len), (0, lane_yaw - 90 + 90, 0)),
                obj("CarSpawn", (sx, 0, sz), (0, lane_yaw if side > 0 else lane_yaw + 180, 0)),
                obj("CarTarget", (tx, 0, tz)),
                obj("CarEnd", (tx, 0.5, tz), components=[box_trigger((6, 3, 3))], tag="CarEndTrigger"),
            ] + dashes + kerbs))
            car_spawns.append("Traffic/Car Lane %d/CarSpawn" % k)
            car_targets.append("Traffic/Car Lane %d/CarTarget" % k)
        elif kind == "ped":
            reach = 8
            k = len(ped_spawns) + 1
            blocked.append((x, z, 5))
            zebra = [mesh_obj("Stripe %d" % s, "Cube", "Zebra",
                              (x + math.sin(h) * (s - 2) * 0.8, 0.05, z + math.cos(h) * (s - 2) * 0.8),
                              (0.45, 0.02, 9), (0, lane_yaw, 0)) for s in range(5)]
            traffic_children.append(obj("Ped Lane %d" % k, children=zebra + [
                obj("PedSpawn", (x - rx * reach * side, 0, z - rz * reach * side),
                    (0, lane_yaw if side > 0 else lane_yaw + 180, 0)),
                obj("PedTarget", (x + rx * reach * side, 0, z + rz * reach * side)),
                obj("PedEnd", (x + rx * (reach + 0.5) * side, 0.9, z + rz * (reach + 0.5) * side),
                    components=[box_trigger((2, 2, 2))], tag="PedEndTrigger"),
                mesh_obj("Kerb A", "Cube", "World/Kerb", (x - rx * (reach + 1) * side, 0.08, z - rz * (reach + 1) * side),
                         (2.5, 0.16, 5), (0, lane_yaw + 90, 0)),
                mesh_obj("Kerb B", "Cube", "World/Kerb", (x + rx * (reach + 1) * side, 0.08, z + rz * (reach + 1) * side),
                         (2.5, 0.16, 5), (0, lane_yaw + 90, 0)),
            ]))
            ped_spawns.append("Traffic/Ped Lane %d/PedSpawn" % k)
            ped_targets.append("Traffic/Ped Lane %d/PedTarget" % k)
        else:
            reach = 70
            k = len(train_children) + 1
            blocked.append((x, z, 10))
            lanes.append((x, z, rx, rz, 5))
            train_children.append(obj("Train Lane %d" % k, children=[
                mesh_obj("Rail Bed", "Cube", "Pavement", (x, 0.03, z), (4, 0.06, reach * 2 + 40), (0, lane_yaw, 0)),
                mesh_obj("Rail L", "Cube", "Rail", (x + math.sin(h) * 0.72, 0.12, z + math.cos(h) * 0.72),
                         (0.1, 0.12, reach * 2 + 40), (0, lane_yaw, 0)),
                mesh_obj("Rail R", "Cube", "Rail", (x - math.sin(h) * 0.72, 0.12, z - math.cos(h) * 0.72),
                         (0.1, 0.12, reach * 2 + 40), (0, lane_yaw, 0)),
                obj("TrainStart", (x - rx * reach * side, 0, z - rz * reach * side),
                    (0, lane_yaw if side > 0 else lane_yaw + 180, 0)),
                obj("TrainEnd", (x + rx * reach * side, 0, z + rz * reach * side)),
                # The bell the tram hears as it comes onto the rails, and the
                # crossing's warning: barriers, lamps and bells as the train comes.
                obj("Crossing Bell", (x, 1.5, z), (0, yaw_deg(h), 0), components=[
                    box_trigger((3, 3, 1)), crossing_warning(k)], tag="MissCol"),
                obj("TrainEndMarker", (x + rx * (reach + 16) * side, 1.5, z + rz * (reach + 16) * side),
                    components=[box_trigger((4, 3, 4))], tag="Trigger_train"),
                wc.train("Train", "Trains/Train Lane %d/TrainStart" % k, "Trains/Train Lane %d/TrainEnd" % k,
                         (x - rx * reach * side, 0, z - rz * reach * side),
                         lane_yaw if side > 0 else lane_yaw + 180, speed=15 + (number % 4)),
            ] + [crossing_barrier("Barrier %d" % b_i, x + rx * bx_ * 4.2 + math.sin(h) * bz_ * 5.5,
                                  z + rz * bx_ * 4.2 + math.cos(h) * bz_ * 5.5, yaw_deg(h) + (0 if bz_ > 0 else 180))
                 for b_i, (bx_, bz_) in enumerate(((1, 1), (-1, -1)))]
            ))
            train_paths.append("Trains/Train Lane %d/Train" % k)
    traffic = obj("Traffic", children=traffic_children)
    trains = obj("Trains", children=train_children)

    # Rows of coins along the track, big coins and gold carts.
    coins = []
    d = 25.0
    row = 0
    while d < end * L - 10:
        row += 1
        n = rng.randint(5, 8)
        (x, z), h = track.sample(d)
        coins.append(wc.coin_row("Coin Row %d" % row, (x, 0, z), yaw_deg(h), n))
        d += p["coin_every"] + rng.uniform(-5, 5) + n * 2.5
    for b in range(p["big_coins"]):
        (x, z), h = frac(rng.uniform(0.1, end - 0.05))
        coins.append(wc.big_coin("Big Coin %d" % (b + 1), (x, 1.6, z), yaw_deg(h)))
    for g in range(p["carts"]):
        (x, z), h = frac(rng.uniform(0.3, end - 0.1))
        coins.append(wc.gold_cart("Gold Cart %d" % (g + 1), (x, 0.6, z), yaw_deg(h), "Coins/Gold Cart %d" % (g + 1)))
    coin_group = obj("Coins", children=coins)

    # Scenery: ground, buildings, trees and lamps along both sides.
    scenery = []
    xs = [x for x, _ in track.points]
    zs = [z for _, z in track.points]
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    size = max(max(xs) - min(xs), max(zs) - min(zs)) + 160
    scenery.append(mesh_obj("Ground", "Plane", "Ground", (cx, -0.02, cz), (size / 10, 1, size / 10)))
    # The ground is a patchwork: lawns, sand and paved squares between the blocks.
    patch_mats = ["World/GrassLight", "World/GrassDark", "World/Sand", "World/Plaza"]
    patch_at = []
    for pd in range(0, int(L), 14):
        (tx_, tz_), th = track.sample(pd)
        prx, prz = right_of(th)
        off = rng.choice([-1, 1]) * rng.uniform(9, 26)
        patch_at.append((tx_ + prx * off, tz_ + prz * off))
    for pi in range(int(size * size / 5000)):
        patch_at.append((cx + rng.uniform(-size / 2, size / 2), cz + rng.uniform(-size / 2, size / 2)))
    for pi, (px, pz) in enumerate(patch_at):
        w, dp = rng.uniform(10, 26), rng.uniform(10, 26)
        if track.distance_to(px, pz) < min(w, dp) / 2 + 2.5:
            continue
        scenery.append(mesh_obj("Patch %d" % (pi + 1), "Cube", rng.choice(patch_mats), (px, -0.005, pz),
                                (w, 0.02, dp), (0, rng.uniform(0, 90), 0)))

    def clear(x, z, radius):
        if track.distance_to(x, z) < radius + 4.5:
            return False
        for bx, bz, br in blocked:
            if math.hypot(x - bx, z - bz) < br + radius:
                return False
        for lx, lz, rx, rz, half in lanes:
            # Distance from the lane's line through (lx, lz) along (rx, rz).
            dx, dz = x - lx, z - lz
            along = dx * rx + dz * rz
            off = math.hypot(dx - along * rx, dz - along * rz)
            if off < half + radius and abs(along) < 80:
                return False
        return True

    pal = PALETTES[district]
    bcount = 0
    tcount = 0
    d = 8.0
    while d < L:
        (x, z), h = track.sample(d)
        rx, rz = right_of(h)
        for side in (1, -1):
            if rng.random() < 0.8:
                w, dep, ht = rng.uniform(7, 12), rng.uniform(7, 11), rng.uniform(5, 16)
                off = rng.uniform(11, 16) + dep / 2
                bx, bz = x + rx * off * side, z + rz * off * side
                if clear(bx, bz, max(w, dep) / 2):
                    bcount += 1
                    blocked.append((bx, bz, max(w, dep) / 2))
                    wall = "District%d/Wall%d" % (district, rng.randrange(len(pal["walls"])))
                    roof = "District%d/Roof%d" % (district, rng.randrange(len(pal["roofs"])))
                    yaw = yaw_deg(h)
                    parts = [
                        mesh_obj("Walls", "Cube", wall, (0, ht / 2, 0), (w, ht, dep)),
                        mesh_obj("Roof", "Cube", roof, (0, ht + 0.3, 0), (w + 0.6, 0.6, dep + 0.6)),
                    ]
                    floors = max(1, int(ht // 3.2))
                    for fl in range(floors):
                        parts.append(mesh_obj("Windows %d" % (fl + 1), "Cube", "Glass",
                                              (0, 1.8 + fl * 3.2, -side * (dep / 2 + 0.02) * (1 if True else 1)),
                                              (w * 0.8, 1.1, 0.06)))
                    if rng.random() < 0.3:
                        parts.append(mesh_obj("Awning", "Cube", "District%d/Accent" % district,
                                              (0, 2.6, -side * (dep / 2 + 0.6)), (w * 0.7, 0.15, 1.2)))
                    scenery.append(obj("Building %d" % bcount, (bx, 0, bz), (0, yaw + (0 if side > 0 else 180), 0),
                                       children=parts))
            if rng.random() < 0.55:
                off = rng.uniform(6.5, 9.5)
                tx, tz = x + rx * off * side, z + rz * off * side
                if clear(tx, tz, 1.5):
                    tcount += 1
                    tall = rng.uniform(0.8, 1.3)
                    crown = rng.choice(["Sphere", "Cone"])
                    scenery.append(obj("Tree %d" % tcount, (tx, 0, tz), children=[
                        mesh_obj("Trunk", "Cylinder", "Trunk", (0, 1.0 * tall, 0), (0.35, 1.0 * tall, 0.35)),
                        mesh_obj("Crown", crown, rng.choice(["Leaves", "LeavesDark"]),
                                 (0, 2.6 * tall + (0.4 if crown == "Cone" else 0), 0),
                                 (2.4 * tall, 2.6 * tall if crown == "Cone" else 2.2 * tall, 2.4 * tall)),
                    ]))
        if int(d) % 30 < 7:
            lx, lz = x - rx * 3.2, z - rz * 3.2
            if clear(lx, lz, 0.2) or track.distance_to(lx, lz) > 2.9:
                scenery.append(obj("Lamp %d" % int(d), (lx, 0, lz), children=[
                    mesh_obj("Pole", "Cylinder", "Lamp", (0, 2.2, 0), (0.12, 2.2, 0.12)),
                    mesh_obj("Head", "Sphere", "LampGlow", (0, 4.5, 0), (0.5, 0.35, 0.5)),
                ]))
        d += rng.uniform(9, 14)

    # The overhead line's poles: one every 20 m on the track's right, its
    # bracket reaching over the track, each passing over the tram for a sense
    # of speed. Kept off stations and crossings; no random draws, so the rest
    # of the scenery stays as it was.
    d = 12.0
    while d < end * L:
        (x, z), h = track.sample(d)
        rx, rz = right_of(h)
        px, pz = x + rx * 3.0, z + rz * 3.0
        near_lane = any(
            abs((px - lx) * lrx + (pz - lz) * lrz) < 80
            and math.hypot(px - lx - ((px - lx) * lrx + (pz - lz) * lrz) * lrx,
                           pz - lz - ((px - lx) * lrx + (pz - lz) * lrz) * lrz) < half + 1.5
            for lx, lz, lrx, lrz, half in lanes)
        near_block = any(math.hypot(px - bx, pz - bz) < br + 0.5 for bx, bz, br in blocked if br >= 5)
        if not near_lane and not near_block and track.distance_to(px, pz) > 2.6:
            scenery.append(obj("Line Pole %d" % int(d), (px, 0, pz), (0, yaw_deg(h), 0), children=[
                mesh_obj("Pole", "Cylinder", "Lamp", (0, 2.8, 0), (0.18, 2.8, 0.18)),
                mesh_obj("Bracket", "Cube", "Lamp", (-1.55, 5.3, 0), (3.3, 0.12, 0.12)),
                mesh_obj("Stay", "Cube", "Lamp", (-0.8, 4.9, 0), (1.7, 0.08, 0.08), (0, 0, -28)),
                mesh_obj("Hanger", "Cube", "Rail", (-3.0, 5.05, 0), (0.06, 0.5, 0.06)),
            ]))
        d += 20.0

    level_name = ("BLevel %d" if bonus else "Level %d") % number
    root_extra = []
    if train_paths:
        # The trains set off a moment after the level appears.
        root_extra.append({"type": "Animation", "fields": {"length": 1.0, "events": [
            {"time": 0.3 + 0.2 * t_i, "calls": [{"target": {"ref": tp, "component": "TrainMove"}, "op": "OnMove"}]}
            for t_i, tp in enumerate(train_paths)]}})
    root = obj(level_name, components=root_extra + [{
        "type": "LevelRefrence",
        "fields": {
            "splineComputer": {"ref": "Track", "component": "TrackSpline"},
            "EndTriggerValue": round(end, 4),
            "PassengersSpwanLoc": [{"ref": r} for r in spawn_refs],
            "PassengersDropLoc": [{"ref": r} for r in drop_refs],
            "PedSpwaners": [{"ref": r} for r in ped_spawns],
            "PedTargetPos": [{"ref": r} for r in ped_targets],
            "CarSpwanPoints": [{"ref": r} for r in car_spawns],
            "CarTargetPoints": [{"ref": r} for r in car_targets],
        },
    }], children=[track_obj, stations, traffic, trains, coin_group, obj("Scenery", children=scenery)])
    return root


def main():
    write_materials()
    for n in range(1, 31):
        write("LEVEL/Level %d.json" % n, make_level(n))
    for n in range(1, 7):
        write("BONUSLEVELS/BLevel %d.json" % n, make_level(n, bonus=True))
    for k in range(1, len(wc.PASSENGER_LOOKS) + 1):
        write("PASSENGERR/Pass_%d.json" % k, wc.passenger(k))
    for k in range(1, 6):
        write("CAR/Car_%d.json" % k, wc.car(k))
    for k in range(1, 4):
        write("PED/Ped_%d.json" % k, wc.pedestrian(k))
    for name, doc in wc.effects().items():
        write("EFFECTS/%s.json" % name, doc)
    write("PICKUPS/Coin Row.json", wc.coin_row("Coin Row", (0, 0, 0), 0, 5))
    write("PICKUPS/Big Coin.json", wc.big_coin("Big Coin", (0, 1.6, 0), 0))
    write("PICKUPS/Gold Cart.json", wc.gold_cart("Gold Cart", (0, 0.6, 0), 0))
    make_trams.main()
    print("levels and materials written to", os.path.normpath(ROOT))


if __name__ == "__main__":
    sys.exit(main())
