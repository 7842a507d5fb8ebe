"""Templates of the level world: passengers, pedestrians, cars, pickups and
effects, and the pieces of a level that carry world components (coin rows,
big coins, gold carts, trains). Used by make_levels.py."""
import math

from content_tree import node

# name -> colour; written as Materials/World/<name>.json by make_levels.py.
WORLD_MATERIALS = {
    "Skin1": "#f1c27d", "Skin2": "#c68642", "Skin3": "#8d5524", "Skin4": "#ffdbac",
    "Hair1": "#2b1b0e", "Hair2": "#6f4e37", "Hair3": "#d9b44a", "Hair4": "#1c1c1c",
    "Shirt1": "#e76f51", "Shirt2": "#2a9d8f", "Shirt3": "#f4a261", "Shirt4": "#8ab17d",
    "Shirt5": "#6d597a", "Shirt6": "#e9c46a", "Shirt7": "#277da1", "Shirt8": "#f94144",
    "Shirt9": "#90be6d",
    "Trousers1": "#264653", "Trousers2": "#3d405b", "Trousers3": "#5c4d3c",
    "CarRed": "#d62828", "CarBlue": "#1d70b8", "CarGreen": "#2d936c", "CarTaxi": "#ffc300",
    "CarBus": "#f77f00", "CarWhite": "#eef0f2", "Tyre": "#22252b", "Hub": "#b8bec7",
    "CarGlass": "#8fb8d8", "HeadLight": "#fff6c8", "TailLight": "#c1121f", "Chequer": "#1b1b1b",
    "Loco": "#3a5a40", "Carriage": "#a3b18a", "TrainRoof": "#344e41", "BarrierWhite": "#f5f5f5",
    "CrossingLampOff": "#3a1414",
    "Kerb": "#b4aea4", "GrassLight": "#a7c957", "GrassDark": "#6a994e", "Sand": "#e9d8a6",
    "Plaza": "#d6ccc2", "Dash": "#fefae0",
}
SHIELD_MATERIAL = ("Shield", "#7ad7ff80", "Transparent")
# A crossing's lit warning lamp: drawn unlit, so it glows bright red in any light.
CROSSING_LAMP_MATERIAL = ("CrossingLampOn", "#ff2a1f", "Unlit")


def wmat(name):
    return {"asset": "Materials/World/" + name}


def r3(v):
    return [round(float(x), 3) for x in v]


def obj(name, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), components=None, children=None, tag=None,
        active=True):
    return node(name, components, children, r3(pos), r3(rot), r3(scale), tag, active)


def mesh(name, primitive, material, pos, scale, rot=(0, 0, 0), children=None):
    m = material if isinstance(material, dict) else wmat(material)
    return obj(name, pos, rot, scale, [{"type": "MeshFilter", "fields": {"primitive": primitive}},
                                      {"type": "MeshRenderer", "fields": {"materials": [m]}}], children)


def particles(color, burst=0, rate=0.0, lifetime=0.6, speed=4.0, size=0.3, end_size=0.2, loop=False,
              duration=0.3, gravity=0.0, shape="Sphere", radius=0.3, additive=True, unscaled=False):
    f = {"playOnAwake": True, "loop": loop, "duration": duration, "startLifetime": lifetime,
         "startSpeed": speed, "startSize": size, "endSize": end_size, "startColor": color,
         "rateOverTime": rate, "gravityModifier": gravity, "shape": shape, "radius": radius,
         "simulationSpace": "World", "additive": additive, "useUnscaledTime": unscaled, "maxParticles": 200}
    if burst:
        f["bursts"] = [{"time": 0, "count": burst}]
    return {"type": "ParticleSystem", "fields": f}


def once(seconds):
    """Plays one cycle, then removes the effect."""
    return {"type": "VFXController", "fields": {"_destroyOnComplete": True, "_initialDelay": 0,
                                                "_playDuration": seconds, "_pauseDuration": seconds,
                                                "_repeatCycles": 1}}


# --- people -----------------------------------------------------------------

def person(name, skin, hair, shirt, trousers, height=1.0, hat=None, extra=None, params=("Iswalk", "IsDrop"),
           states=None, tag=None, walk_rate=1.8):
    h = height
    legs = [obj("Leg %s" % s, (x * 0.12, 0.86 * h, 0), children=[
        mesh("Leg", "Cylinder", trousers, (0, -0.42 * h, 0), (0.17, 0.42 * h, 0.17))]) for s, x in (("L", -1), ("R", 1))]
    arms = [obj("Arm %s" % s, (x * 0.31, 1.42 * h, 0), children=[
        mesh("Sleeve", "Cylinder", shirt, (0, -0.17 * h, 0), (0.12, 0.17 * h, 0.12)),
        mesh("Hand", "Sphere", skin, (0, -0.38 * h, 0), (0.13, 0.13, 0.13))]) for s, x in (("L", -1), ("R", 1))]
    body_parts = legs + arms + [
        mesh("Torso", "Capsule", shirt, (0, 1.18 * h, 0), (0.5, 0.34 * h, 0.32)),
        mesh("Head", "Sphere", skin, (0, 1.72 * h, 0), (0.34, 0.36, 0.34)),
        mesh("Hair", "Sphere", hair, (0, 1.8 * h, -0.03), (0.36, 0.24, 0.36)),
        mesh("Nose", "Cube", skin, (0, 1.71 * h, 0.17), (0.06, 0.08, 0.06)),
    ]
    if hat:
        body_parts.append(mesh("Hat", "Cylinder", hat, (0, 1.93 * h, 0), (0.3, 0.07, 0.3)))
    comps = [
        {"type": "Animator", "fields": {
            "parameters": [{"name": p, "type": "Bool", "value": 0} for p in params],
            "states": states or [{"name": "Walk", "parameter": "Iswalk", "value": True}],
            "defaultState": "Idle"}},
        {"type": "WalkerPose", "fields": {
            "legLeft": {"ref": "Body/Leg L"}, "legRight": {"ref": "Body/Leg R"},
            "armLeft": {"ref": "Body/Arm L"}, "armRight": {"ref": "Body/Arm R"}, "body": {"ref": "Body"},
            "stepsPerSecond": walk_rate}},
    ] + (extra or [])
    return obj(name, components=comps, children=[obj("Body", children=body_parts)], tag=tag)


PASSENGER_LOOKS = [  # skin, hair, shirt, trousers, height, hat, fare
    ("Skin1", "Hair1", "Shirt1", "Trousers1", 1.0, None, 10),
    ("Skin2", "Hair4", "Shirt2", "Trousers2", 0.95, "Shirt6", 15),
    ("Skin3", "Hair2", "Shirt3", "Trousers3", 1.05, None, 20),
    ("Skin4", "Hair3", "Shirt4", "Trousers1", 0.9, None, 25),
    ("Skin2", "Hair1", "Shirt5", "Trousers3", 1.08, "Trousers2", 30),
    ("Skin1", "Hair2", "Shirt6", "Trousers2", 0.97, None, 40),
]


def passenger(k):
    skin, hair, shirt, trousers, h, hat, fare = PASSENGER_LOOKS[k - 1]
    return person("Pass_%d" % k, skin, hair, shirt, trousers, h, hat, extra=[
        {"type": "PassengerCashPrice", "fields": {"_ticketPrice": fare}},
        {"type": "PassengerAnimControl"},
    ], states=[{"name": "Cheer", "parameter": "IsDrop", "value": True},
               {"name": "Walk", "parameter": "Iswalk", "value": True}])


PED_LOOKS = [("Skin3", "Hair4", "Shirt7", "Trousers1", 1.0, 1.5), ("Skin4", "Hair3", "Shirt8", "Trousers2", 0.92, 1.8),
             ("Skin1", "Hair2", "Shirt9", "Trousers3", 1.06, 1.3)]


def pedestrian(k):
    skin, hair, shirt, trousers, h, speed = PED_LOOKS[k - 1]
    return person("Ped_%d" % k, skin, hair, shirt, trousers, h, extra=[
        {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
        {"type": "CapsuleCollider", "fields": {"isTrigger": True, "radius": 0.45, "height": 1.8, "center": [0, 0.9, 0]}},
        {"type": "ObjectsMovement", "fields": {"Speed": speed, "halfLength": 0.35, "halfWidth": 0.35}},
        {"type": "ObstacleCollision", "fields": {"_Obstacle": "Pedestrian"}},
        {"type": "AudioSource", "fields": {"playOnAwake": False, "spatialBlend": 1}},
    ], params=("Iswalk", "Hited"), states=[{"name": "Hit", "parameter": "Hited", "value": True},
                                           {"name": "Walk", "parameter": "Iswalk", "value": True}],
        walk_rate=1.6 * speed / 1.5)


# --- cars -------------------------------------------------------------------

def wheel(name, pos, radius=0.38):
    # The pivot turns about its own x axis: the axle.
    return obj(name, pos, components=[{"type": "TweenAnimation", "fields": {
        "animationType": "LocalRotate", "endValue": [90, 0, 0], "duration": 0.18, "ease": "Linear",
        "loops": -1, "loopType": "Incremental", "relative": True, "rotateMode": "LocalAxisAdd"}}], children=[
        mesh("Tyre", "Cylinder", "Tyre", (0, 0, 0), (radius * 2, 0.12, radius * 2), (0, 0, 90)),
        mesh("Hub", "Cube", "Hub", (0, 0, 0), (0.26, radius * 1.3, 0.14)),
    ])


# shape: (body length, body width, body height, cabin length, cabin height, cabin offset, colour, speed, extras)
CAR_SHAPES = {
    1: ("Saloon", 4.4, 1.8, 0.7, 2.3, 0.6, -0.2, "CarRed", 9.0),
    2: ("Hatchback", 3.7, 1.7, 0.75, 2.2, 0.65, -0.5, "CarBlue", 8.0),
    3: ("Van", 4.8, 1.9, 1.2, 3.4, 0.9, -0.6, "CarWhite", 7.0),
    4: ("Taxi", 4.5, 1.8, 0.7, 2.4, 0.6, -0.1, "CarTaxi", 10.0),
    5: ("Bus", 9.5, 2.4, 2.0, 9.0, 0.9, 0.0, "CarBus", 6.0),
}


def car(k):
    kind, L, W, H, cl, ch, co, colour, speed = CAR_SHAPES[k]
    base = 0.35
    parts = [
        mesh("Body", "Cube", colour, (0, base + H / 2, 0), (W, H, L)),
        mesh("Cabin", "Cube", colour, (0, base + H + ch / 2, co), (W * 0.9, ch, cl)),
        mesh("Windows", "Cube", "CarGlass", (0, base + H + ch / 2, co), (W * 0.92, ch * 0.7, cl * 0.92)),
        mesh("Head L", "Cube", "HeadLight", (-W * 0.32, base + H * 0.6, L / 2 + 0.01), (0.35, 0.2, 0.05)),
        mesh("Head R", "Cube", "HeadLight", (W * 0.32, base + H * 0.6, L / 2 + 0.01), (0.35, 0.2, 0.05)),
        mesh("Tail L", "Cube", "TailLight", (-W * 0.34, base + H * 0.6, -L / 2 - 0.01), (0.3, 0.18, 0.05)),
        mesh("Tail R", "Cube", "TailLight", (W * 0.34, base + H * 0.6, -L / 2 - 0.01), (0.3, 0.18, 0.05)),
    ]
    if kind == "Taxi":
        parts.append(mesh("Sign", "Cube", "Chequer", (0, base + H + ch + 0.12, co), (0.7, 0.22, 0.3)))
    if kind == "Bus":
        for i in range(4):
            parts.append(mesh("Bus Window %d" % (i + 1), "Cube", "CarGlass",
                              (0, base + H * 0.7, -3.3 + i * 2.2), (W + 0.02, 0.7, 1.6)))
    axle = L / 2 - (0.9 if kind != "Bus" else 1.6)
    r = 0.38 if kind != "Bus" else 0.5
    for s, x in (("L", -1), ("R", 1)):
        for a, z in (("F", axle), ("B", -axle)):
            parts.append(wheel("Wheel %s%s" % (a, s), (x * (W / 2 - 0.05), r, z), r))
    top = base + H + ch
    return obj("Car_%d" % k, components=[
        {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": r3((W, top, L)), "center": r3((0, top / 2, 0))}},
        {"type": "AudioSource", "fields": {"playOnAwake": False, "spatialBlend": 1, "minDistance": 6,
                                           "maxDistance": 80}},
        {"type": "TrafficCarMovement", "fields": {
            "Speed": speed, "halfLength": round(L / 2, 2), "halfWidth": round(W / 2, 2), "minDelay": 2, "maxDelay": 5,
            "soundClip": {"asset": "Audio/car_horn"}, "audioSource": {"ref": ".", "component": "AudioSource"}}},
        {"type": "ObstacleCollision", "fields": {"_Obstacle": "Car"}},
    ], children=[obj("Model", children=parts)])


# --- effects ----------------------------------------------------------------

def effect(name, systems, seconds=None, extra=None):
    comps = [systems[0]] + ([once(seconds)] if seconds else []) + (extra or [])
    children = [obj("Part %d" % (i + 1), components=[s]) for i, s in enumerate(systems[1:])]
    return obj(name, components=comps, children=children or None)


def effects():
    return {
        # Sparks, a flash and debris: flat-coloured chunks that fly out and fall.
        "CarHit": effect("CarHit", [particles("#ffb703", burst=30, speed=7, size=0.35, lifetime=0.5, unscaled=True),
                                    particles("#ffffff", burst=10, speed=3, size=0.7, end_size=0.1, lifetime=0.3,
                                              unscaled=True),
                                    particles("#5c677d", burst=18, speed=8, size=0.4, end_size=0.3, lifetime=1.3,
                                              gravity=1.2, shape="Hemisphere", additive=False, unscaled=True),
                                    particles("#e63946", burst=10, speed=6, size=0.3, end_size=0.25, lifetime=1.1,
                                              gravity=1.2, shape="Hemisphere", additive=False, unscaled=True)]),
        "TrainHit": effect("TrainHit", [particles("#fb8500", burst=45, speed=9, size=0.45, lifetime=0.6, unscaled=True),
                                        particles("#ffffff", burst=14, speed=4, size=0.9, end_size=0.1, lifetime=0.35,
                                                  unscaled=True),
                                        particles("#5c677d", burst=26, speed=10, size=0.5, end_size=0.35,
                                                  lifetime=1.4, gravity=1.2, shape="Hemisphere", additive=False,
                                                  unscaled=True)]),
        "PedHit": effect("PedHit", [particles("#fff3b0", burst=16, speed=3, size=0.3, lifetime=0.6, unscaled=True)]),
        # Smoke and sparks that stay on the crashed tram.
        "Crash": effect("Crash", [particles("#4a4e57", rate=14, loop=True, duration=1, speed=1.6, size=1.0,
                                            end_size=2.5, lifetime=2.2, gravity=-0.15, shape="Cone", radius=0.4,
                                            additive=False),
                                  particles("#ff7b00", rate=20, loop=True, duration=1, speed=2.5, size=0.25,
                                            end_size=0.1, lifetime=0.5, shape="Hemisphere", radius=0.6)]),
        "Sad": effect("Sad", [particles("#6ec1e4", rate=6, loop=True, duration=1, speed=0.8, size=0.25,
                                        end_size=0.6, lifetime=1.2, gravity=-0.2, shape="Hemisphere", radius=0.3)],
                      seconds=2.5),
        # Above the roof, where the chase camera sees it: a gold burst round a white flash.
        "CoinPickup": effect("CoinPickup", [particles("#ffd60a", burst=22, speed=5, size=0.45, end_size=0.1,
                                                      lifetime=0.55, gravity=0.6),
                                            particles("#ffffff", burst=5, speed=1.2, size=1.5, end_size=0.1,
                                                      lifetime=0.22)],
                             seconds=0.7),
        "BigCoinPickup": effect("BigCoinPickup", [particles("#ffb703", burst=28, speed=5, size=0.4, lifetime=0.6),
                                                  particles("#ffffff", burst=8, speed=2, size=0.8, end_size=0.1,
                                                            lifetime=0.3)], seconds=0.9),
        "CartPickup": effect("CartPickup", [particles("#ffd60a", burst=36, speed=6, size=0.45, lifetime=0.7)],
                             seconds=1.0),
        "Arrival": effect("Arrival", [particles("#80ed99", burst=14, speed=2.5, size=0.22, lifetime=0.8,
                                                gravity=0.3)], seconds=1.2),
        "GroundHit": effect("GroundHit", [particles("#cdb892", burst=12, speed=1.5, size=0.5, end_size=1.6,
                                                    lifetime=0.7, shape="Hemisphere", additive=False)], seconds=1.0),
        "CartTrail": effect("CartTrail", [particles("#fff1a8", rate=8, loop=True, duration=1, speed=0.6,
                                                    size=0.2, end_size=0.05, lifetime=0.9, radius=1.0)]),
        "Shield": obj("Shield", components=[
            particles("#bdefff", rate=18, loop=True, duration=1, speed=0.4, size=0.3, end_size=0.05, lifetime=0.8,
                      radius=4.0, shape="Sphere")], children=[
            obj("Bubble", (0, 1.8, 0), scale=(4.4, 4.2, 11), components=[
                {"type": "MeshFilter", "fields": {"primitive": "Sphere"}},
                {"type": "MeshRenderer", "fields": {"materials": [wmat("Shield")]}},
                {"type": "TweenAnimation", "fields": {"animationType": "Scale", "endValue": [4.7, 4.5, 11.6],
                                                      "duration": 0.6, "ease": "InOutSine", "loops": -1,
                                                      "loopType": "Yoyo"}}]),
        ]),
    }


def fx(name):
    return {"asset": "EFFECTS/" + name}


# --- pickups ----------------------------------------------------------------

COIN_VALUE, BIG_COIN_VALUE, GOLD_CART_VALUE = 1, 25, 50


def coin(name, pos, turn=0.0):
    """A small coin standing on edge; its row's local z is up, so the coin
    bobs in z and spins about z, starting `turn` degrees round."""
    return obj(name, pos, (0, 0, turn), tag="PickupCoin", components=[
        {"type": "MeshFilter", "fields": {"primitive": "Cylinder"}},
        {"type": "MeshRenderer", "fields": {"materials": [{"asset": "Materials/Coin"}]}},
        {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 0.7}},
        {"type": "CoinCollision", "fields": {"coinsCollectAmount": COIN_VALUE, "PickUpVFX": fx("CoinPickup")}},
        {"type": "TweenAnimation", "fields": {"animationType": "LocalRotate", "endValue": [0, 0, 90], "duration": 0.4,
                                              "ease": "Linear", "loops": -1, "loopType": "Incremental",
                                              "relative": True, "rotateMode": "LocalAxisAdd"}},
    ], scale=(0.9, 0.06, 0.9))


def coin_row(name, pos, yaw, count, spacing=2.5):
    # Row space: local y runs back along the track, local z up. Each coin
    # starts a little further round than the one before, so a row seen from
    # behind shows faces and edges in turn instead of one yellow column.
    coins = [coin("Coin %d" % (c + 1), (0, -c * spacing, 0.9), 50.0 * c) for c in range(count)]
    return obj(name, pos, (-90, yaw, 0), components=[
        {"type": "CoinAnimation", "fields": {"ColVfx": fx("CoinPickup"), "_zValue": 1.3}}], children=coins)


def big_coin(name, pos, yaw):
    return obj(name, pos, (0, yaw, 0), components=[
        {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 1.1}},
        {"type": "BigBonusCoinEffect", "fields": {"bigCoinCashAmount": BIG_COIN_VALUE, "PickUpVFX": fx("BigCoinPickup")}},
        {"type": "TweenAnimation", "fields": {"animationType": "LocalRotate", "endValue": [0, 90, 0], "duration": 0.5,
                                              "ease": "Linear", "loops": -1, "loopType": "Incremental",
                                              "relative": True, "rotateMode": "LocalAxisAdd"}},
    ], children=[
        mesh("Face", "Cylinder", {"asset": "Materials/BigCoin"}, (0, 0, 0), (1.8, 0.12, 1.8), (90, 0, 0)),
        mesh("Star", "Cube", {"asset": "Materials/Coin"}, (0, 0, 0), (0.7, 0.7, 0.16), (0, 0, 45)),
    ])


def gold_cart(name, pos, yaw, path=""):
    """`path`: where the cart stands in its file ("" for the root)."""
    return obj(name, pos, (0, yaw, 0), components=[
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [1.8, 1.4, 2.4], "center": [0, 0.3, 0]}},
        {"type": "BonusCurrencyPickUp", "fields": {"goldCartCashAmount": GOLD_CART_VALUE, "PickUpVFX": fx("CartPickup"),
                                                   "TrailVFX": {"ref": (path + "/" if path else "") + "Trail"}}},
    ], children=[
        mesh("Cart", "Cube", {"asset": "Materials/GoldCart"}, (0, 0, 0), (1.4, 0.8, 2.0)),
        mesh("Load", "Sphere", {"asset": "Materials/BigCoin"}, (0, 0.55, 0), (1.2, 0.5, 1.6)),
        mesh("Wheel F", "Cylinder", "Tyre", (0, -0.4, 0.6), (0.5, 1.5, 0.5), (0, 0, 90)),
        mesh("Wheel B", "Cylinder", "Tyre", (0, -0.4, -0.6), (0.5, 1.5, 0.5), (0, 0, 90)),
        obj("Trail", (0, 0.6, 0), components=[particles("#fff1a8", rate=8, loop=True, duration=1, speed=0.6,
                                                          size=0.2, end_size=0.05, lifetime=0.9, radius=1.0)]),
    ])


# --- trains -----------------------------------------------------------------

def train(name, start_ref, end_ref, pos, yaw, speed=16.0):
    cars = []
    parts = (("Loco", 9), ("Carriage", 10), ("Carriage", 10))
    length = sum(L for _, L in parts) + 0.6 * (len(parts) - 1)
    acc = 0
    for i, (kind, L) in enumerate(parts):
        # Centred on the pivot, the locomotive in front (+z).
        z = length / 2 - (acc + L / 2)
        acc += L + 0.6
        colour = "Loco" if kind == "Loco" else "Carriage"
        cars += [mesh("%s %d" % (kind, i + 1), "Cube", colour, (0, 1.7, z), (2.8, 2.8, L)),
                 mesh("Roof %d" % (i + 1), "Cube", "TrainRoof", (0, 3.2, z), (2.6, 0.3, L - 0.4)),
                 mesh("Windows %d" % (i + 1), "Cube", "CarGlass", (0, 2.2, z), (2.84, 0.8, L * 0.8))]
    cars.append(mesh("Lamp", "Sphere", "HeadLight", (0, 1.4, length / 2 + 0.02), (0.5, 0.5, 0.2)))
    half = length / 2
    return obj(name, pos, (0, yaw, 0), components=[
        {"type": "BoxCollider", "fields": {"isTrigger": True, "treatAsMover": True, "size": [3, 3.4, round(length, 2)],
                                           "center": [0, 1.7, 0]}},
        {"type": "AudioSource", "fields": {"playOnAwake": False, "spatialBlend": 1}},
        {"type": "TrainMove", "fields": {"_startPos": {"ref": start_ref}, "_targetPos": {"ref": end_ref},
                                         "Speed": speed, "halfLength": round(half, 2), "halfWidth": 1.5}},
        {"type": "ObstacleCollision", "fields": {"_Obstacle": "Train"}},
    ], children=cars)
