"""Animation clips and controllers (content/animation/)."""
from content_kit import GENERATED, event, linear, smooth, step, track, write_json
from sounds import vault_blast_event

# Where the vault's walls, the gate and the tracking rig's stops lie, along the finish object's x.
WALL_X = [9.0, 14.0, 19.0, 24.0]
GATE_X = 29.0
RIG_START_X = 3.0
RIG_STEP = 0.4  # the rig creeps this far towards the vault at each blast, never far from the runner
FIRST_BLAST = 0.3
BLAST_GAP = 0.9
SHOW_UI_AFTER = 1.2


def clip(name, length, tracks=(), events=(), loop=False, root_motion=None, comment=None):
    doc = {"comment": comment or GENERATED, "length": length, "loop": loop, "tracks": list(tracks),
           "events": list(events)}
    if root_motion is not None:
        doc["rootMotion"] = root_motion
    write_json(f"animation/clips/{name}.json", doc)


def controller(name, layers, parameters=(), comment=None):
    write_json(f"animation/controllers/{name}.json",
               {"comment": comment or GENERATED, "parameters": list(parameters), "layers": layers})


def bool_param(name, default=False):
    return {"name": name, "type": "bool", "default": default}


def when(parameter, value=True):
    return [{"parameter": parameter, "is": value}]


def player_clips():
    # Paths below the mesh object: Figure (hips pivot) with Body, Head, ArmL, ArmR, LegL, LegR.
    clip("PlayerIdle", 1.2, loop=True, tracks=[
        track("Figure/Body", "localPosition.y", smooth((0, 1.15), (0.6, 1.19), (1.2, 1.15))),
        track("Figure/ArmL", "localRotation.x", smooth((0, 4), (0.6, -4), (1.2, 4))),
        track("Figure/ArmR", "localRotation.x", smooth((0, -4), (0.6, 4), (1.2, -4))),
    ])
    run = [
        track("Figure/LegL", "localRotation.x", smooth((0, 35), (0.25, -35), (0.5, 35))),
        track("Figure/LegR", "localRotation.x", smooth((0, -35), (0.25, 35), (0.5, -35))),
        track("Figure/ArmL", "localRotation.x", smooth((0, -30), (0.25, 30), (0.5, -30))),
        track("Figure/ArmR", "localRotation.x", smooth((0, 30), (0.25, -30), (0.5, 30))),
        track("Figure/Body", "localPosition.y", smooth((0, 1.15), (0.125, 1.22), (0.25, 1.15), (0.375, 1.22),
                                                       (0.5, 1.15))),
    ]
    clip("PlayerRun", 0.5, loop=True, tracks=run)
    clip("PlayerThrow", 0.55, tracks=[
        track("Figure/ArmR", "localRotation.x", smooth((0, 0), (0.15, 160), (0.3, -70), (0.55, 0))),
        track("Figure/Body", "localRotation.y", smooth((0, 0), (0.15, -25), (0.3, 15), (0.55, 0))),
    ], events=[event(0.1, "GetTNT"), event(0.3, "ThrowTNT")],
        comment=GENERATED + " The stick comes into the hand, then leaves it as the arm swings forward.")
    clip("PlayerHit", 0.45, tracks=[
        track("Figure/Body", "localRotation.x", smooth((0, 0), (0.1, -22), (0.45, 0))),
        track("Figure/Head", "localRotation.x", smooth((0, 0), (0.1, -25), (0.45, 0))),
    ], events=[event(0.4, "HitEnd")])
    clip("PlayerRope", 0.8, loop=True, tracks=[
        track("Figure/ArmL", "localRotation.x", step((0, 175))),
        track("Figure/ArmR", "localRotation.x", step((0, 175))),
        track("Figure/LegL", "localRotation.x", smooth((0, -15), (0.4, 10), (0.8, -15))),
        track("Figure/LegR", "localRotation.x", smooth((0, -5), (0.4, 20), (0.8, -5))),
    ])
    # A short walk up to the detonator, so the chain starts soon after the finish line.
    walk_time = 1.2
    clip("PlayerFinish", 2.2, tracks=[
        track("Figure/LegL", "localRotation.x", smooth((0, 25), (0.3, -25), (0.6, 25), (0.9, -25), (1.2, 0))),
        track("Figure/LegR", "localRotation.x", smooth((0, -25), (0.3, 25), (0.6, -25), (0.9, 25), (1.2, 0))),
        track("Figure/ArmR", "localRotation.x", smooth((0, 0), (1.2, 0), (1.4, -100), (1.7, -60), (2.2, -100))),
        track("Figure/ArmL", "localRotation.x", smooth((0, 0), (1.2, 0), (1.4, -100), (1.7, -60), (2.2, -100))),
    ], events=[event(1.4, "StartBoom")],
        root_motion={"z": linear((0, 3.0), (walk_time - 0.2, 3.0), (walk_time, 0.0))},
        comment=GENERATED + " Walks up to the vault by root motion, then sets off the charge (StartBoom).")
    clip("PlayerLose", 1.0, tracks=[
        track("Figure", "localRotation.x", smooth((0, 0), (0.6, 80), (1.0, 85))),
        track("Figure", "localPosition.y", smooth((0, 0), (0.6, 0.15), (1.0, 0.1))),
    ])


def player_controller():
    controller("Player", parameters=[bool_param(p) for p in
                                     ("Start", "Finish", "Rope", "getHit", "throwDinomyte", "Luse")],
               comment=GENERATED + " The character: layer 0 moves the body, layer 1 (Actions) throws and flinches "
                                   "and is faded out when a run is lost.",
               layers=[
                   {"name": "Base", "defaultState": "Idle",
                    "states": [{"name": "Idle", "clip": "PlayerIdle"}, {"name": "Run", "clip": "PlayerRun"},
                               {"name": "Rope", "clip": "PlayerRope"}, {"name": "Finish", "clip": "PlayerFinish"},
                               {"name": "Lose", "clip": "PlayerLose"}],
                    "transitions": [
                        {"from": "Any State", "to": "Lose", "conditions": when("Luse"), "duration": 0.15},
                        {"from": "Any State", "to": "Finish", "conditions": when("Finish"), "duration": 0.2},
                        {"from": "Idle", "to": "Run", "conditions": when("Start"), "duration": 0.15},
                        {"from": "Run", "to": "Rope", "conditions": when("Rope"), "duration": 0.1},
                        {"from": "Rope", "to": "Run", "conditions": when("Rope", False), "duration": 0.15},
                    ]},
                   {"name": "Actions", "weight": 1, "defaultState": "Empty",
                    "states": [{"name": "Empty"}, {"name": "Throw", "clip": "PlayerThrow"},
                               {"name": "Hit", "clip": "PlayerHit"}],
                    "transitions": [
                        {"from": "Any State", "to": "Throw", "conditions": when("throwDinomyte"), "duration": 0.05},
                        {"from": "Empty", "to": "Hit", "conditions": when("getHit"), "duration": 0.05},
                        {"from": "Throw", "to": "Empty", "atClipEnd": True, "duration": 0.1},
                        {"from": "Hit", "to": "Empty", "atClipEnd": True, "duration": 0.1},
                    ]},
               ])


def guard_assets():
    clip("GuardIdle", 1.6, loop=True, tracks=[
        track("model/figure/armR", "localRotation.x", smooth((0, 5), (0.8, -5), (1.6, 5))),
        track("model/figure/armL", "localRotation.x", smooth((0, -5), (0.8, 5), (1.6, -5))),
    ])
    clip("GuardAim", 1.0, loop=True, tracks=[
        track("model/figure/armR", "localRotation.x", smooth((0, -85), (0.5, -85), (0.56, -105), (0.7, -88),
                                                             (1.0, -85))),
    ], events=[event(0.5, "Shoot")],
        comment=GENERATED + " Aims along the guard's facing and fires once a cycle.")
    clip("GuardFall", 0.8, tracks=[
        track("model/figure", "localRotation.x", smooth((0, 0), (0.5, -85), (0.8, -88))),
        track("model/figure", "localPosition.y", smooth((0, 0), (0.5, 0.2), (0.8, 0.15))),
    ])
    controller("Guard", parameters=[bool_param("PlayerColide")], layers=[{
        "name": "Base", "defaultState": "IdlePistol",
        "states": [{"name": "IdlePistol", "clip": "GuardIdle"}, {"name": "AimPistol", "clip": "GuardAim"},
                   {"name": "Fall", "clip": "GuardFall"}],
        "transitions": [{"from": "Any State", "to": "Fall", "conditions": when("PlayerColide"), "duration": 0.1}],
    }])


def label_assets():
    # Both rise a little beside the runner, under where the next gate's signs show, and go soon.
    clip("PickUpTNTTextFly", 0.8, tracks=[
        track("", "localPosition.y", smooth((0, 1.2), (0.8, 1.7))),
        track("", "localScale.x", smooth((0, 0.5), (0.15, 1.15), (0.3, 1.0), (0.8, 0.7))),
        track("", "localScale.y", smooth((0, 0.5), (0.15, 1.15), (0.3, 1.0), (0.8, 0.7))),
        track("", "localScale.z", smooth((0, 0.5), (0.15, 1.15), (0.3, 1.0), (0.8, 0.7))),
    ], events=[event(0.8, "AnimDestroy")])
    clip("LuseTNTTextFly", 0.6, tracks=[
        track("", "localPosition.y", smooth((0, 1.2), (0.6, 1.6))),
        track("", "localScale.x", smooth((0, 1.3), (0.15, 1.0), (0.6, 0.7))),
        track("", "localScale.y", smooth((0, 1.3), (0.15, 1.0), (0.6, 0.7))),
        track("", "localScale.z", smooth((0, 1.3), (0.15, 1.0), (0.6, 0.7))),
    ], events=[event(0.6, "AnimDestroy")])
    for name in ("PickUpTNTText", "LuseTNTText"):
        controller(name, layers=[{"name": "Base", "states": [{"name": "Fly", "clip": name + "Fly"}]}])


def track_piece_assets():
    for name, z in (("TurnLeft", 2.5), ("TurnRight", -2.5)):
        clip(name + "Slide", 0.7, tracks=[track("", "localPosition.z", smooth((0, 0), (0.7, z)))],
             comment=GENERATED + " Slides the deck, and the runner on it, to one side of the track.")
        controller(name, layers=[{"name": "Base", "states": [{"name": "Slide", "clip": name + "Slide"}]}])
    # Close to the runner's speed, so the ride neither jerks forward nor holds back.
    clip("RopeSlide", 1.9, tracks=[track("", "localPosition.x", linear((0, 0), (1.9, 15.0)))])
    controller("RopeSlide", layers=[{"name": "Base", "states": [{"name": "Slide", "clip": "RopeSlide"}]}])
    clip("PropSway", 2.0, loop=True, tracks=[track("", "localRotation.z", smooth((0, -4), (1.0, 4), (2.0, -4)))])
    controller("PropSway", parameters=[{"name": "offset", "type": "float", "default": 1}],
               layers=[{"name": "Base", "states": [{"name": "Sway", "clip": "PropSway", "speedParameter": "offset"}]}])


def vault_assets():
    clip("VaultGateOpen", 1.4, tracks=[track("door", "localPosition.y", smooth((0, 2.5), (1.4, 7.0)))])
    controller("VaultGate", layers=[{"name": "Base", "states": [{"name": "Open", "clip": "VaultGateOpen"}]}])
    pop = smooth((0, 0.0), (0.25, 1.8), (0.6, 1.35))
    clip("MultiplierPop", 0.6, tracks=[track("", "localScale.x", pop), track("", "localScale.y", pop),
                                       track("", "localScale.z", pop)])
    controller("Multiplier", layers=[{"name": "Base", "states": [{"name": "Pop", "clip": "MultiplierPop"}]}])
    appear = step((0, 0), (1.2, 0.2), (1.35, 1.0))
    clip("WinNoThanks", 1.4, tracks=[track("", "localScale.x", appear), track("", "localScale.y", appear),
                                     track("", "localScale.z", appear)],
         comment=GENERATED + " The win screen's no-thanks button shows up a moment after the screen.")
    controller("WinNoThanks", layers=[{"name": "Base", "states": [{"name": "Appear", "clip": "WinNoThanks"}]}])

    methods = ["DetonateFirst", "DetonateSecond", "DetonateThird", "DetonateFour", "DetonateFive"]
    names = ["One", "Two", "Three", "Four", "Five"]
    # The camera looks down the vault from behind the runner, so the whole chain lies along its view; the rig
    # only leans in a little with each blast, and at every tier the runner, the sticks on the first wall and
    # the wall being blown stay in the picture, and the labels stay far enough away not to loom.
    stops = [RIG_START_X + RIG_STEP * (k + 1) for k in range(5)]
    for tier in range(1, 6):
        keys = [(0.0, RIG_START_X)]
        events = []
        for k in range(tier):
            t = FIRST_BLAST + k * BLAST_GAP
            keys.append((round(t, 3), stops[k]))
            events.append(event(round(t, 3), methods[k]))
            events.append(vault_blast_event(round(t, 3), k))
        show = round(FIRST_BLAST + (tier - 1) * BLAST_GAP + SHOW_UI_AFTER, 3)
        events.append(event(show, "ShowUI"))
        keys.append((show, stops[tier - 1] + RIG_STEP))
        clip(f"Tracking{names[tier - 1]}", show + 0.2, tracks=[track("", "localPosition.x", linear(*keys))],
             events=events,
             comment=GENERATED + f" Tier {names[tier - 1]}: travels along the vault blowing the first {tier} "
                                 "step(s), then shows the win screen.")
        controller(f"Tracking{names[tier - 1]}",
                   layers=[{"name": "Base", "states": [{"name": "Track", "clip": f"Tracking{names[tier - 1]}"}]}])


def write_animation():
    player_clips()
    player_controller()
    guard_assets()
    label_assets()
    track_piece_assets()
    vault_assets()
