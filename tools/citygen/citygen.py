#!/usr/bin/env python3
"""Writes the progression set pieces of the city scenes, and the future city itself.

    tools/citygen/citygen.py            # rewrites the three files below in place

- assets/scenes/City.json: the clock, money, zone, key, switch, portal and robot objects go
  right after the "EraManager" object, and their HUD panels at the end of the HUD (both
  replaced on every run, found by name).
- assets/scenes/City Future.json: a city of its own (a ring of towers around a plaza, night
  colours), carrying the deer, cameras, HUD and managers of the city scene and the same set
  pieces in the future era (portal open from the start), with its own parked vehicles and
  traffic: flying cars hover round the plaza and up the boulevard, a truck drives the avenue.
- assets/scenes/Hospital.json: the ending, a short cut-scene in a hospital room.
- assets/Prefabs/Money.json: one coin.

The game loads only the written files; this script is run by hand when the layout changes.
"""
import copy
import json
import math
import os
import random

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCENES = os.path.join(ROOT, "assets", "scenes")

# Every zone but Other, with where it stands on the main street (x, z) and its size.
ZONES = [
    ("Othello", 0, 18),
    ("EnemyEditor", 0, 24),
    ("BossDog", 0, 30),
    ("Bread", 0, 36),
    ("AnimalPuzzle", 0, 46),
    ("BossDeer", 0, 52),
    ("ShowingFlight", 0, 62),
    ("ShowingBoots", 0, 68),
    ("ShowingLA", 0, 74),
]
# The built-in layer that the deer's aim ray skips: every trigger of the set pieces is on it.
IGNORE_RAYCAST = 2
MINI_GAME_SCENES = {"Othello": "Othello", "AnimalPuzzle": "AnimalPuzzle"}
SHOWROOM_KEYS = ["ShowingFlight", "ShowingBoots", "ShowingLA"]


def obj(name, pos=None, scale=None, rot=None, components=None, children=None, active=None, layer=None, tag=None):
    o = {"name": name}
    if active is not None:
        o["active"] = active
    if tag is not None:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    t = {}
    if pos is not None:
        t["position"] = list(pos)
    if rot is not None:
        t["rotation"] = list(rot)
    if scale is not None:
        t["scale"] = list(scale)
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(mesh_name, material):
    return [{"type": "MeshFilter", "fields": {"mesh": mesh_name}},
            {"type": "MeshRenderer", "fields": {"materials": [material]}}]


def call(target, component, method, mode=None, **arg):
    c = {"target": target, "component": component, "method": method}
    if mode:
        c["mode"] = mode
        c.update(arg)
    return c


# ---- set pieces shared by both cities ----

def zone_objects(marker_material):
    zones = []
    for name, x, z in ZONES:
        zones.append(obj(name + " Zone", pos=(x, 0, z), layer=IGNORE_RAYCAST, components=[
            {"type": "EventZone", "fields": {"zoneType": name}},
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [5, 3, 3.5], "center": [0, 1.5, 0]}},
        ], children=[
            obj("Marker", pos=(0, 0.03, 0), scale=(5, 0.04, 3.5), components=mesh("Cube", marker_material)),
            obj("Spawn", pos=(0, 0, -3.2)),
        ] + ([obj("CanUse", active=False, pos=(0, 0.06, 0), scale=(4, 0.04, 2.5), components=mesh("Cube", "CableOn"))]
             if name == "EnemyEditor" else [])))
    return zones


def zone_manager():
    infos = []
    for name, _, _ in ZONES:
        info = {"SpawnTransform": "/Zones/" + name + " Zone/Spawn"}
        if name in MINI_GAME_SCENES:
            info["SceneName"] = MINI_GAME_SCENES[name]
        infos.append([name, info])
    infos.append(["TimeTravel", {"SpawnTransform": "/Portal Area/Time Travel Spawn"}])
    return obj("ZoneManager", components=[
        {"type": "ZoneManager"},
        {"type": "Zones", "fields": {"ZoneInfos": infos, "CanUse_EnemyEditor": "/Zones/EnemyEditor Zone/CanUse"}},
    ])


def switch(name, pos, key_type, once, event=None, size=2.0):
    fields = {"Z_Normal": 0.15, "Z_Pressd": 0.02, "duration": 1, "keyType": key_type, "IsOnceOK": once}
    if event:
        fields["onPressed"] = event
    return obj(name, pos=(pos[0], 0.15, pos[1]), layer=IGNORE_RAYCAST, components=[
        {"type": "Switch", "fields": fields},
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [size, 2, size], "center": [0, 1, 0]}},
    ], children=[
        obj("Base", pos=(0, -0.12, 0), scale=(size + 0.4, 0.06, size + 0.4), components=mesh("Cube", "SwitchBase")),
        obj("Button", scale=(size, 0.2, size), components=mesh("Cube", "SwitchButton")),
    ])


def portal_area(z0):
    """The time-travel portal: the deer's and the dog's switches with their cables, the portal
    and its pad (stepping on it travels), and the time-travel zone around it."""
    cable = lambda name, x0, x1, z: obj(name, pos=((x0 + x1) / 2, 0.04, z), scale=(abs(x1 - x0), 0.06, 0.25),
                                        components=mesh("Cube", "CableOff"))
    children = [
        switch("Switch Deer", (0, z0), "Deer", True),
        switch("Switch Dog", (4, z0), "Dog", False),
        # The dog waits on its switch; a kinematic body so the switch's trigger sees it.
        obj("Dog", pos=(4, 0.6, z0), components=[
            {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
            {"type": "BoxCollider", "fields": {"size": [0.6, 0.6, 1.1]}},
            {"type": "SwitchKey", "fields": {"KeyType": "Dog"}},
        ], children=[
            obj("Body", scale=(0.6, 0.6, 1.1), components=mesh("Cube", "Dog")),
            obj("Head", pos=(0, 0.45, 0.55), scale=(0.45, 0.45, 0.45), components=mesh("Cube", "Dog")),
        ]),
        obj("Cable Deer", children=[cable("Cable Deer 0", -1.2, -3, z0), cable("Cable Deer 1", -3, -3.01, z0 - 6)]
            + [obj("Cable Deer 2", pos=(-3, 0.04, z0 - 3.5), scale=(0.25, 0.06, 7), components=mesh("Cube", "CableOff"))]),
        obj("Cable Dog", children=[cable("Cable Dog 0", 5.2, 6.5, z0),
                                   obj("Cable Dog 1", pos=(6.5, 0.04, z0 - 3.5), scale=(0.25, 0.06, 7),
                                       components=mesh("Cube", "CableOff"))]),
        obj("Portal", active=False, pos=(0, 0, z0 - 7), children=[
            obj("Ring Left", pos=(-2, 2, 0), scale=(0.4, 4, 0.4), components=mesh("Cube", "Portal")),
            obj("Ring Right", pos=(2, 2, 0), scale=(0.4, 4, 0.4), components=mesh("Cube", "Portal")),
            obj("Ring Top", pos=(0, 4.1, 0), scale=(4.4, 0.4, 0.4), components=mesh("Cube", "Portal")),
            obj("Glow", pos=(0, 0.03, 0), scale=(3.4, 0.02, 3.4), components=mesh("Cylinder", "CableOn")),
            obj("Inner Left", pos=(-1.7, 2, 0), scale=(0.08, 3.8, 0.08), components=mesh("Cube", "CableOn")),
            obj("Inner Right", pos=(1.7, 2, 0), scale=(0.08, 3.8, 0.08), components=mesh("Cube", "CableOn")),
            switch("Portal Pad", (0, 0), "Deer", True,
                   event=[call("/EraManager", "EraManager", "GoTo")], size=2.4),
        ]),
        obj("Time Travel Zone", pos=(0, 0, z0 - 7), layer=IGNORE_RAYCAST, components=[
            {"type": "EventZone", "fields": {"zoneType": "TimeTravel"}},
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [6, 3, 5], "center": [0, 1.5, 0]}},
        ]),
        obj("Time Travel Spawn", pos=(0, 0, z0 - 2.5)),
    ]
    watcher = {"type": "SwitchTimeTravel", "fields": {
        "switch_Deer": "Switch Deer", "switch_Dog": "Switch Dog", "portal": "Portal",
        "Cable_Deer": ["Cable Deer/Cable Deer 0", "Cable Deer/Cable Deer 1", "Cable Deer/Cable Deer 2"],
        "Cable_Dog": ["Cable Dog/Cable Dog 0", "Cable Dog/Cable Dog 1"],
        "on": "CableOn", "off": "CableOff"}}
    return obj("Portal Area", components=[watcher], children=children)


def robo_area(z0):
    robot = obj("Robo", active=False, pos=(0, 0, z0 - 6), rot=(0, 180, 0), children=[
        obj("Legs", pos=(0, 1.5, 0), scale=(1.6, 3, 1), components=mesh("Cube", "Robo")),
        obj("Body", pos=(0, 4, 0), scale=(3, 2, 2), components=mesh("Cube", "Robo")),
        obj("Head", pos=(0, 5.6, 0.2), scale=(1.2, 1, 1.2), components=mesh("Cube", "Robo")),
        obj("Eye", pos=(0, 5.7, 0.85), scale=(0.8, 0.2, 0.1), components=mesh("Cube", "CableOn")),
    ])
    return obj("Robo Area", components=[{"type": "SwitchCallRobo", "fields": {
        "robo": "Robo", "Switches": ["Switch Robo L", "Switch Robo R"]}}], children=[
        switch("Switch Robo L", (-1, z0), "Other", False),
        switch("Switch Robo R", (1, z0), "Other", False),
        robot,
    ])


def showrooms():
    rooms = []
    for i, name in enumerate(SHOWROOM_KEYS):
        _, x, z = next(zz for zz in ZONES if zz[0] == name)
        item = {
            "ShowingFlight": [obj("Wing L", pos=(-0.6, 1.2, 0), rot=(0, 0, 20), scale=(1.2, 0.1, 0.5),
                                  components=mesh("Cube", "ShowroomItem")),
                              obj("Wing R", pos=(0.6, 1.2, 0), rot=(0, 0, -20), scale=(1.2, 0.1, 0.5),
                                  components=mesh("Cube", "ShowroomItem"))],
            "ShowingBoots": [obj("Boot L", pos=(-0.35, 0.9, 0), scale=(0.4, 0.6, 0.7), components=mesh("Cube", "ShowroomItem")),
                             obj("Boot R", pos=(0.35, 0.9, 0), scale=(0.4, 0.6, 0.7), components=mesh("Cube", "ShowroomItem"))],
            "ShowingLA": [obj("Launcher", pos=(0, 1.2, 0), rot=(90, 0, 0), scale=(0.35, 0.8, 0.35),
                              components=mesh("Cylinder", "ShowroomItem"))],
        }[name]
        rooms.append(obj("Showroom " + name[7:], pos=(6, 0, z), children=[
            obj("Plinth", pos=(0, 0.3, 0), scale=(2.4, 0.6, 2.4), components=mesh("Cube", "SwitchBase")),
            obj("Locked", pos=(0, 1.6, 0), scale=(2.6, 2.6, 2.6), components=mesh("Cube", "ShowroomLocked")),
            obj("Unlocked", active=False, children=item),
        ]))
    return obj("Showrooms", children=rooms)


def key_manager():
    dictionary = [[name, {"LockedObject": "/Showrooms/Showroom " + name[7:] + "/Locked",
                          "UnlockedObject": "/Showrooms/Showroom " + name[7:] + "/Unlocked"}] for name in SHOWROOM_KEYS]
    return obj("KeyManager", components=[{"type": "KeyManager", "fields": {
        "ShowingCheckPanel": "/HUD/Key Panel", "More3": "/HUD/Key Panel/More3", "Less3": "/HUD/Key Panel/Less3",
        "keyCount": "/HUD/Keys/Label", "ShowingDictionary": dictionary}}])


def coins(positions, price):
    return obj("Coins", children=[coin_object("Coin " + str(i), p, price) for i, p in enumerate(positions)])


def coin_object(name, pos, price):
    return obj(name, pos=pos, layer=IGNORE_RAYCAST, components=[
        {"type": "Money", "fields": {"price": price}},
        {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 0.6}},
    ], children=[obj("Mesh", rot=(90, 0, 0), scale=(0.6, 0.06, 0.6), components=mesh("Cylinder", "TitleGold"))])


# A coin's burst of gold where it was taken.
MONEY_BURST = {"playOnAwake": False, "looping": False, "duration": 0.5, "rateOverTime": 0, "burstCount": 24, "maxParticles": 24, "startLifetime": 0.6, "startSpeed": 4, "startSize": 0.15, "startColor": [1, 0.85, 0.2, 1], "endColor": [1, 0.75, 0.1, 0], "gravityModifier": 1, "coneAngle": 40, "simulationSpace": "World"}


def progression_objects(era, initial_hour):
    """The objects that follow "EraManager" in a city scene."""
    return [
        obj("TimeManager", components=[{"type": "TimeManager", "fields": {
            "initialHour": initial_hour, "timeDisplay": "/HUD/Clock/Label",
            "scheduler": [{"name": "Morning", "hour": 9, "minute": 0, "callMethod": []},
                          {"name": "Noon", "hour": 12, "minute": 0, "callMethod": []}]}}]),
        obj("MoneyManager", components=[{"type": "MoneyManager", "fields": {
            "moneyDisplay": "/HUD/Money/Label", "moneyIcon": "/HUD/Money/Icon", "moneyEffect": "/MoneyManager/Money Effect",
            "sound": "sounds/se_036.wav", "moneyTemplate": "Prefabs/Money"}}],
            children=[obj("Money Effect", rot=(-90, 0, 0), components=[{"type": "ParticleSystem", "fields": MONEY_BURST}])]),
        zone_manager(),
        key_manager(),
        obj("Zones", children=zone_objects("ZoneMarker")),
        showrooms(),
        coins([(0, 0.7, 3), (0, 0.7, 4.5), (0, 0.7, 6), (-2, 0.7, 14), (2, 0.7, 14)], 10),
        portal_area(-6),
        robo_area(-20),
        wormhole("Wormhole", (0, 5, 10), 180),
        wormhole("Wormhole BossDeer", (0, 5, 76), 180),
    ]


def wormhole(name, pos, yaw):
    """Shown while a travel warps: rings of light ahead of the deer, the smaller ones nearer."""
    rings = [obj("Ring %d" % k, pos=(0, 0, 0.4 * k), rot=(90, 0, 0), scale=(18 - 3.2 * k, 0.02, 18 - 3.2 * k),
                 components=mesh("Cylinder", ["Portal", "CableOn", "FutureNeon"][k % 3])) for k in range(5)]
    return obj(name, active=False, pos=pos, rot=(0, yaw, 0), children=rings)


PROGRESSION_NAMES = {"Wormhole", "Wormhole BossDeer", "TimeManager", "MoneyManager", "ZoneManager", "KeyManager", "Zones", "Showrooms", "Coins",
                     "Portal Area", "Robo Area"}


# ---- HUD panels ----

def rect(anchor, pos, size):
    return {"type": "RectTransform", "fields": {"anchorMin": anchor, "anchorMax": anchor,
                                                "anchoredPosition": pos, "sizeDelta": size}}


def label(text, size=20, color=None, name="Label"):
    fields = {"text": text, "fontSize": size, "alignment": "MiddleCenter", "raycastTarget": False}
    if color:
        fields["color"] = color
    return obj(name, components=[
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Text", "fields": fields}])


def panel(name, anchor, pos, size, color, children, extra=None, active=None):
    comps = [rect(anchor, pos, size), {"type": "Image", "fields": {"color": color, "raycastTarget": False,
                                                                    "cornerRadius": 10}}]
    if extra:
        comps += extra
    return obj(name, components=comps, children=children, active=active)


def button(name, pos, size, text, on_click):
    return obj(name, components=[
        rect([0.5, 0.5], pos, size),
        {"type": "Image", "fields": {"color": [0.25, 0.55, 0.95, 1], "cornerRadius": 10}},
        {"type": "Button", "fields": {"onClick": on_click}}], children=[label(text, 22)])


def hud_panels():
    return [
        panel("Clock", [0.5, 1], [0, -32], [130, 44], [0, 0, 0, 0.55], [label("08:00", 28)]),
        panel("Money", [0, 1], [120, -72], [160, 36], [0, 0, 0, 0.45], [
            obj("Icon", components=[rect([0, 0.5], [20, 0], [24, 24]),
                                    {"type": "Image", "fields": {"color": [0.95, 0.8, 0.3, 1], "cornerRadius": 12,
                                                                 "raycastTarget": False}}]),
            obj("Label", components=[
                {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                     "sizeDelta": [-40, 0], "anchoredPosition": [16, 0]}},
                {"type": "Text", "fields": {"text": "0", "fontSize": 22, "alignment": "MiddleCenter",
                                            "raycastTarget": False}}])]),
        panel("Keys", [0, 1], [120, -112], [160, 36], [0, 0, 0, 0.45], [
            obj("Icon", components=[rect([0, 0.5], [20, 0], [14, 24]),
                                    {"type": "Image", "fields": {"color": [0.75, 0.85, 1.0, 1], "cornerRadius": 4,
                                                                 "raycastTarget": False}}]),
            obj("Label", components=[
                {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                     "sizeDelta": [-40, 0], "anchoredPosition": [16, 0]}},
                {"type": "Text", "fields": {"text": "0", "fontSize": 22, "alignment": "MiddleCenter",
                                            "raycastTarget": False}}])]),
        panel("Key Panel", [0.5, 0.5], [0, 0], [520, 260], [0.08, 0.1, 0.16, 0.92], [
            obj("Title", components=[rect([0.5, 1], [0, -36], [480, 40]),
                                     {"type": "Text", "fields": {"text": "SHOWROOM", "fontSize": 28,
                                                                 "alignment": "MiddleCenter", "raycastTarget": False}}]),
            obj("More3", components=[rect([0.5, 0.5], [0, -10], [500, 180])], children=[
                obj("Text", components=[rect([0.5, 0.5], [0, 30], [480, 40]),
                                        {"type": "Text", "fields": {"text": "Open it with 3 keys?", "fontSize": 22,
                                                                    "alignment": "MiddleCenter",
                                                                    "raycastTarget": False}}]),
                button("Unlock Button", [-100, -40], [160, 50], "UNLOCK", [call("/KeyManager", "KeyManager", "Unlock")]),
                button("Close Button", [100, -40], [160, 50], "CLOSE", [call("/KeyManager", "KeyManager", "PanelClose")]),
            ]),
            obj("Less3", components=[rect([0.5, 0.5], [0, -10], [500, 180])], children=[
                obj("Text", components=[rect([0.5, 0.5], [0, 30], [480, 40]),
                                        {"type": "Text", "fields": {"text": "You need 3 keys", "fontSize": 22,
                                                                    "alignment": "MiddleCenter",
                                                                    "raycastTarget": False}}]),
                button("Close Button", [0, -40], [160, 50], "CLOSE", [call("/KeyManager", "KeyManager", "PanelClose")]),
            ]),
        ], extra=[{"type": "UIAnimation", "fields": {"move": [0, 600, 0], "scaleChange": True, "duration": 0.3}}],
            active=False),
    ]


HUD_NAMES = {"Clock", "Money", "Keys", "Key Panel"}


def insert_progression(scene, era, initial_hour):
    objects = [o for o in scene["objects"] if o.get("name") not in PROGRESSION_NAMES]
    i = next(k for k, o in enumerate(objects) if o.get("name") == "EraManager")
    objects[i + 1:i + 1] = progression_objects(era, initial_hour)
    objects[i]["components"][0]["fields"].update({"wormhole": "/Wormhole", "wormhole2": "/Wormhole BossDeer"})
    hud = next(o for o in objects if o.get("name") == "HUD")
    hud["children"] = [c for c in hud["children"] if c.get("name") not in HUD_NAMES] + hud_panels()
    scene["objects"] = objects


# ---- the future city ----

# Objects taken from the city scene as they are (managers, deer, cameras, HUD, touch controls).
SHARED = ["SettingsManager", "EraManager", "TimeScaleManager", "SpawnParents", "Camera Output", "PosToShader",
          "Camera Rig", "Deer", "BGMManager", "Deer Spawn Point", "Fade Canvas", "Touch Controls", "HUD"]


def future_layout():
    rng = random.Random(2087)
    towers = []
    # Two rings of towers around a round plaza, cut by the boulevard (along z) and a cross avenue.
    for ring, (radius, count) in enumerate([(30, 18), (52, 26)]):
        for k in range(count):
            a = 2 * math.pi * (k + 0.5 * ring) / count
            x, z = radius * math.sin(a), 40 + radius * math.cos(a)
            if abs(x) < 11 or abs(z - 40) < 6:
                continue  # the boulevard and the avenue stay open
            h = rng.uniform(14, 34) if ring else rng.uniform(8, 20)
            w = rng.uniform(4, 7)
            mat = "FutureGlass" if rng.random() < 0.35 else "FutureTower"
            towers.append(obj("Tower %d.%02d" % (ring, k), pos=(round(x, 2), round(h / 2, 2), round(z, 2)),
                              rot=(0, round(math.degrees(a), 1), 0), scale=(round(w, 2), round(h, 2), round(w, 2)),
                              components=mesh("Cube", mat) + [{"type": "BoxCollider"}], children=[
                                  obj("Neon", pos=(0, 0.46, 0.51), scale=(0.9, 0.02, 0.02),
                                      components=mesh("Cube", "FutureNeon"))]))
    streets = [
        obj("Boulevard", pos=(0, 0.01, 40), scale=(10, 0.02, 150), components=mesh("Cube", "FutureRoad")),
        obj("Avenue", pos=(0, 0.01, 40), scale=(150, 0.02, 8), components=mesh("Cube", "FutureRoad")),
        obj("Plaza", pos=(0, 0.015, 40), scale=(30, 0.02, 30), components=mesh("Cylinder", "FutureRoad")),
    ]
    for k in range(12):  # light strips along the boulevard
        streets.append(obj("Light Strip %02d" % k, pos=(-5.5 if k % 2 else 5.5, 0.03, -20 + 11 * (k // 2) * 2),
                           scale=(0.2, 0.04, 8), components=mesh("Cube", "FutureNeon")))
    return [
        obj("Render Settings", components=[{"type": "RenderSettings", "fields": {
            "ambientLight": [0.25, 0.22, 0.4], "fog": True, "fogColor": [0.16, 0.1, 0.3],
            "fogStartDistance": 30, "fogEndDistance": 180}}]),
        obj("Directional Light", pos=(0, 3, 0), rot=(35, 140, 0),
            components=[{"type": "Light", "fields": {"type": 1, "color": [0.7, 0.75, 1.0], "intensity": 0.9}}]),
        obj("Ground", pos=(0, 0, 0), scale=(30, 1, 30), components=mesh("Plane", "FutureGround"), layer=8),
        obj("Ground Collider", pos=(0, -0.5, 0), layer=8,
            components=[{"type": "BoxCollider", "fields": {"size": [400, 1, 400]}}]),
        obj("Towers", children=towers),
        obj("Streets", children=streets),
    ]


# The future city's parked vehicles beside the boulevard (kind, x, z, yaw).
FUTURE_PARKED = [("Car_Small", -7.5, 2, 0), ("Car_Van", 7.5, 6, 0), ("Robo", -7.5, 16, 0),
                 ("Bike_Scooter", 7.5, 16, 0), ("Car_Large", -7.5, 64, 180), ("AKIRA", 7.5, 64, 180),
                 ("Cow_VR", -7.5, 80, 180), ("Plane_Ground_Jet", 7.5, 80, 180)]
# Its traffic loops: the city car copied for the look, whether it flies, the height it drives
# at, its speed, how far before and after a corner the curve runs, and the loop's corners.
# Node 0 sits halfway along the first leg, never on a corner.
FUTURE_LOOPS = [
    ("Ring Loop", "Loop B Car", True, 1.2, 12, 4.0,
     [(round(21 * math.sin(math.pi / 8 + k * math.pi / 4), 2), round(40 + 21 * math.cos(math.pi / 8 + k * math.pi / 4), 2))
      for k in range(8)]),
    ("Boulevard Loop", "Loop A Car", True, 1.2, 14, 2.5, [(3, 100), (-3, 100), (-3, 12), (3, 12)]),
    ("Avenue Loop", "Loop C Car", False, 0, 12, 2.5, [(-60, 43), (-60, 37), (60, 37), (60, 43)]),
]


# The kinds whose ridden copies fly in the future city: their drivable templates there carry the
# flight (and the air's drag, which would slow them on the ground).
FUTURE_FLYING = ["Car_Small", "Car_Van"]


def future_vehicle_manager(manager):
    manager = copy.deepcopy(manager)
    fields = manager["components"][0]["fields"]
    fields["CityVehicleList"] = [
        "Prefabs/Vehicles/Flying " + kind if kind in FUTURE_FLYING else path
        for path, kind in ((p, p.rsplit("Drivable ", 1)[-1]) for p in fields["CityVehicleList"])]
    return manager


def future_traffic(city):
    """The future city's "Parked Vehicles", "Car Paths" and "Traffic" objects."""
    by_name = {o.get("name"): o for o in city["objects"]}
    city_cars = {c["name"]: c for c in by_name["Traffic"]["children"]}
    parked = obj("Parked Vehicles", children=[
        {"template": "Prefabs/Vehicles/Parked " + kind, "name": "Parked " + kind,
         "transform": {"position": [x, 0, z], "rotation": [0, yaw, 0]}} for kind, x, z, yaw in FUTURE_PARKED])
    paths, cars = [], []
    for name, look, flying, y, speed, bend, corners in FUTURE_LOOPS:
        car_name = name + " Car"
        (ax, az), (bx, bz) = corners[-1], corners[0]
        points = [((ax + bx) / 2, (az + bz) / 2)] + corners
        node = lambda i: "/Car Paths/%s/Node %d" % (name, i % len(points))
        nodes = []
        for i, (x, z) in enumerate(points):
            fields = {"Speed": speed, "BefNode": node(i - 1), "AftNode": node(i + 1), "Car": "/Traffic/" + car_name}
            if i > 0:  # a corner: a curve from `bend` before it to `bend` after it
                (px, pz), (nx, nz) = points[i - 1], points[(i + 1) % len(points)]
                def toward(ox, oz):
                    d = math.hypot(ox - x, oz - z)
                    return [round(x + (ox - x) / d * bend, 3), y, round(z + (oz - z) / d * bend, 3)]
                fields.update({"CurvePoint": True, "EntryDistance": bend, "ExitDistance": bend,
                               "CurveStartPoint": toward(px, pz), "CurveEndPoint": toward(nx, nz)})
            nodes.append(obj("Node %d" % i, pos=(x, y, z), components=[{"type": "NodeScript", "fields": fields}]))
        paths.append(obj(name, children=nodes))
        car = copy.deepcopy(city_cars[look])
        car["name"] = car_name
        (sx, sz), (tx, tz) = points[0], points[1]
        car["transform"] = {"position": [sx, y, sz],
                            "rotation": [0, round(math.degrees(math.atan2(tx - sx, tz - sz)), 1), 0]}
        for c in car["components"]:
            if c["type"] == "VehicleChanger" and flying:
                c["fields"]["isFlyingCar"] = True
            if c["type"] == "CarPath":
                c["fields"]["Nodes"] = [node(i) for i in range(len(points))]
                c["fields"]["NodeParent"] = "/Car Paths/" + name
        if flying:  # the wheels fold flat under a hovering car
            car["components"].append({"type": "VehicleTire", "fields": {
                "Tires": [w["name"] for w in car["children"] if w["name"].startswith("Wheel")]}})
        cars.append(car)
    return [future_vehicle_manager(by_name["VehicleManager"]), copy.deepcopy(by_name["SkidMarks"]), parked,
            obj("Car Paths", children=paths), obj("Traffic", children=cars)]


def future_city(city):
    by_name = {o.get("name"): o for o in city["objects"]}
    objects = []
    for name in SHARED:
        o = copy.deepcopy(by_name[name])
        if name == "EraManager":
            o["components"][0]["fields"]["_CurrentEra"] = "Future"
        if name == "PosToShader":  # the future city has no ramp
            fields = o["components"][0]["fields"]
            fields["RendererList"] = [r for r in fields.get("RendererList", []) if r != "/Ramp"]
        if name == "Camera Output":
            cam = o["children"][0]["components"][0]["fields"]
            cam["backgroundColor"] = [0.1, 0.07, 0.22]
        objects.append(o)
    scene = {"name": "City Future", "objects": objects}
    layout = future_layout() + future_traffic(city)
    scene["objects"][4:4] = layout  # after the managers, before the cameras
    insert_progression(scene, "Future", 21)
    return scene


# ---- the hospital ending ----

def hospital():
    full = {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}

    def caption(name, text, y, size):
        return obj(name, active=False, components=[
            rect([0.5, 0.5], [0, y], [1280, size * 2]),
            {"type": "Image", "fields": {"color": [0, 0, 0, 0.6], "raycastTarget": False}}],
            children=[label(text, size)])

    # The deer lies in bed, its head on the pillow at the far end, looking at the camera.
    deer = obj("Patient", pos=(0, 0.95, 2.3), children=[
        obj("Head", pos=(0, 0.12, 0), scale=(0.36, 0.32, 0.42), components=mesh("Cube", "Deer")),
        obj("Nose", pos=(0, 0.06, -0.26), scale=(0.18, 0.15, 0.16), components=mesh("Cube", "Deer")),
        obj("Antler L", pos=(-0.2, 0.42, 0), rot=(0, 0, 25), scale=(0.06, 0.45, 0.06), components=mesh("Cube", "Antler")),
        obj("Antler R", pos=(0.2, 0.42, 0), rot=(0, 0, -25), scale=(0.06, 0.45, 0.06), components=mesh("Cube", "Antler")),
        obj("Bandage", pos=(0, 0.29, 0), scale=(0.38, 0.08, 0.44), components=mesh("Cube", "HospitalBed")),
    ])
    room = obj("Room", children=[
        obj("Floor", scale=(1.2, 1, 1.2), components=mesh("Plane", "HospitalFloor")),
        obj("Wall Back", pos=(0, 2, 4), scale=(10, 4, 0.2), components=mesh("Cube", "HospitalWall")),
        obj("Wall Left", pos=(-4, 2, 0), scale=(0.2, 4, 10), components=mesh("Cube", "HospitalWall")),
        obj("Wall Right", pos=(4, 2, 0), scale=(0.2, 4, 10), components=mesh("Cube", "HospitalWall")),
        obj("Window", pos=(-2.2, 2.3, 3.88), scale=(1.8, 1.2, 0.05), components=mesh("Cube", "BuildingGlass")),
        obj("Bed", pos=(0, 0.45, 1.4), scale=(1.4, 0.5, 2.6), components=mesh("Cube", "HospitalBed")),
        obj("Headboard", pos=(0, 0.9, 2.72), scale=(1.5, 1.2, 0.1), components=mesh("Cube", "SwitchBase")),
        obj("Pillow", pos=(0, 0.8, 2.35), scale=(0.9, 0.2, 0.45), components=mesh("Cube", "HospitalBed")),
        obj("Blanket", pos=(0, 0.8, 1.05), scale=(1.45, 0.2, 1.9), components=mesh("Cube", "HospitalBlanket")),
        deer,
        obj("Monitor Stand", pos=(1.5, 0.6, 2.2), scale=(0.08, 1.2, 0.08), components=mesh("Cube", "SwitchBase")),
        obj("Monitor", pos=(1.5, 1.4, 2.2), scale=(0.6, 0.45, 0.2), components=mesh("Cube", "SwitchBase")),
        obj("Monitor Beat", active=False, pos=(1.5, 1.42, 2.09), scale=(0.4, 0.05, 0.02),
            components=mesh("Cube", "CableOn")),
        obj("Flowers", pos=(-1.4, 0.9, 2.2), scale=(0.3, 0.5, 0.3), components=mesh("Cylinder", "ShowroomItem")),
        obj("Table", pos=(-1.4, 0.35, 2.2), scale=(0.6, 0.7, 0.6), components=mesh("Cube", "SwitchBase")),
    ])
    beats = [{"target": "Room/Monitor Beat", "start": 0.4 + k * 0.9, "end": 0.7 + k * 0.9} for k in range(9)]
    return {"name": "Hospital", "objects": [
        obj("SettingsManager", components=[{"type": "SettingsManager"}]),
        obj("Render Settings", components=[{"type": "RenderSettings", "fields": {"ambientLight": [0.55, 0.57, 0.6]}}]),
        obj("Main Camera", tag="MainCamera", pos=(0, 2.1, -3.2), rot=(15, 0, 0), components=[
            {"type": "Camera", "fields": {"clearFlags": 2, "backgroundColor": [0.1, 0.1, 0.12], "fieldOfView": 55}}]),
        obj("Directional Light", rot=(50, -30, 0),
            components=[{"type": "Light", "fields": {"type": 1, "color": [1, 0.97, 0.9], "intensity": 1.0}}]),
        room,
        obj("Ending Canvas", components=[
            {"type": "RectTransform", "fields": {}},
            {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceOverlay", "sortingOrder": 20,
                                          "scaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
                                          "matchWidthOrHeight": 0.5}}], children=[
            caption("Later", "Some time later...", 260, 34),
            caption("The End", "THE END", -220, 64),
            obj("LoadBlack", active=False, components=[full, {"type": "Image", "fields": {
                "color": [0, 0, 0, 1], "raycastTarget": False}}]),
        ]),
        obj("Ending", components=[
            {"type": "CutscenePlayer", "fields": {
                "duration": 9,
                "activations": [{"target": "/Ending Canvas/Later", "start": 0.3, "end": 3.2},
                                {"target": "/Ending Canvas/The End", "start": 5.5, "end": 9.5}] + [
                    dict(b, target="/" + b["target"]) for b in beats],
                "moves": [{"target": "/Main Camera", "start": 0, "end": 6,
                           "from": [0, 2.1, -3.2], "to": [0, 1.85, -1.4]}],
                "signals": [{"time": 8.9, "events": [call("/Ending", "SceneChanger", "Load_ForEvent",
                                                           "String", stringArgument="Credits")]}]}},
            {"type": "SceneChanger"},
            {"type": "Hospital", "fields": {"ending": "/Ending", "LoadBlack": "/Ending Canvas/LoadBlack"}},
        ]),
    ]}


def write(path, data, indent):
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(data, indent=indent, ensure_ascii=False) + "\n")


def main():
    city_path = os.path.join(SCENES, "City.json")
    with open(city_path, encoding="utf-8") as f:
        city = json.load(f)
    insert_progression(city, "Normal", 8)
    write(city_path, city, 2)
    write(os.path.join(SCENES, "City Future.json"), future_city(city), 2)
    write(os.path.join(SCENES, "Hospital.json"), hospital(), 2)
    coin = coin_object("Money", (0, 0, 0), 1)
    write(os.path.join(ROOT, "assets", "Prefabs", "Money.json"), coin, 1)


if __name__ == "__main__":
    main()
