"""The object templates (content/templates/) and shared materials (content/resources/Mat*.json)."""
from content_kit import GENERATED, comp, label, mesh, model, obj, solid, trigger, write_json
from sounds import attach_template_sounds

MATERIALS = {
    "MatDynamite": ([0.86, 0.12, 0.1, 1], False),
    "MatFuse": ([0.95, 0.85, 0.55, 1], False),
    "MatBand": ([0.25, 0.18, 0.12, 1], False),
    "MatGround": ([0.78, 0.66, 0.45, 1], False),
    "MatGroundEdge": ([0.6, 0.48, 0.3, 1], False),
    "MatGoodPanel": ([0.2, 0.8, 0.35, 0.45], True),
    "MatBadPanel": ([0.9, 0.2, 0.2, 0.45], True),
    "MatPost": ([0.9, 0.9, 0.92, 1], False),
    "MatMine": ([0.2, 0.22, 0.2, 1], False),
    "MatMineLight": ([1, 0.15, 0.1, 1], False),
    "MatGuard": ([0.15, 0.25, 0.6, 1], False),
    "MatSkin": ([0.95, 0.76, 0.6, 1], False),
    "MatGun": ([0.1, 0.1, 0.1, 1], False),
    "MatDoor": ([0.5, 0.32, 0.18, 1], False),
    "MatFrame": ([0.35, 0.35, 0.38, 1], False),
    # The models' materials: white, so the models show their own colours. The fading one is for models that
    # fade as the camera comes close.
    "MatModel": ([1, 1, 1, 1], False),
    "MatDoorFrame": ([1, 1, 1, 1], True),  # fades as the camera passes through a door
    "MatRamp": ([0.95, 0.75, 0.1, 1], False),
    "MatArrow": ([1, 1, 1, 1], False),
    "MatTurn": ([0.2, 0.55, 0.95, 1], False),
    "MatRope": ([0.45, 0.3, 0.15, 1], False),
    "MatWater": ([0.15, 0.45, 0.8, 1], False),
    "MatBullet": ([1, 0.85, 0.2, 1], False),
    "MatPlayer": ([0.95, 0.55, 0.1, 1], False),
    "MatPlayerPants": ([0.2, 0.3, 0.5, 1], False),
    "MatBackpack": ([0.4, 0.3, 0.2, 1], False),
    "MatVaultWall": ([0.55, 0.55, 0.6, 1], False),
    "MatVaultFloor": ([0.4, 0.4, 0.45, 1], False),
    "MatGold": ([1, 0.8, 0.15, 1], False),
    "MatVaultGate": ([0.3, 0.32, 0.35, 1], False),
    "MatFinish": ([1, 1, 1, 1], False),
    # The finish gate's posts and banner fade as the camera comes close: the finale camera looks through them.
    "MatFinishPost": ([1, 1, 1, 1], True),
    "MatFinishBanner": ([1, 1, 1, 1], True),
    "MatCactus": ([0.25, 0.6, 0.3, 1], False),
    "MatRock": ([0.5, 0.45, 0.4, 1], False),
    "MatArch": ([0.85, 0.3, 0.6, 1], True),
    "MatDetonator": ([0.8, 0.1, 0.1, 1], False),
}


def write_materials():
    for name, (color, transparent) in MATERIALS.items():
        write_json(f"resources/{name}.json",
                   {"type": "Material", "comment": GENERATED, "fields": {"color": color, "transparent": transparent}})


def effect(id, parent=None, pos=None, rot=None, play_on_awake=False, duration=0.6, burst=30, rate=0.0,
           color=(1, 0.6, 0.1, 1), speed=(2, 5), life=(0.3, 0.8), size=0.25, gravity=0.0, shape="Sphere",
           radius=0.3, looping=False, active=None, name=None, deactivate=False, seed=0, max_particles=200):
    comps = [comp("ParticleEffect", duration=duration, looping=looping, playOnAwake=play_on_awake,
                  rateOverTime=rate, bursts=[{"time": 0, "count": burst}] if burst else [],
                  startLifetimeMin=life[0], startLifetimeMax=life[1], startSpeedMin=speed[0],
                  startSpeedMax=speed[1], startSize=size, startColor=list(color), gravityModifier=gravity,
                  shape=shape, shapeRadius=radius, maxParticles=max_particles,
                  colorOverLifetimeStart=list(color), colorOverLifetimeEnd=[color[0], color[1], color[2], 0],
                  sizeOverLifetimeStart=1, sizeOverLifetimeEnd=0.3, randomSeed=seed)]
    if deactivate:
        comps.append(comp("ParticleSystemDeactivater", m_Time=1.0))
    return obj(id, name=name, parent=parent, pos=pos, rot=rot, active=active, comps=comps)


def particles(burst=30, duration=0.6, rate=0.0, color=(1, 1, 1, 1), middle=None, end=None, speed=(2, 5),
              life=(0.3, 0.8), size=0.25, grow=(1.0, 0.3), gravity=0.0, shape="Sphere", radius=0.3, angle=25,
              blend="Alpha", sprite="Disc", offset=(0, 0, 0), looping=False, play_on_awake=False, space="Local",
              max_particles=200, seed=0):
    """One ParticleEffect component: colour over life from `color` through `middle` (a colour and the share
    of life it is reached at) to `end` (default: `color` faded out)."""
    end = list(end) if end else [color[0], color[1], color[2], 0]
    fields = dict(duration=duration, looping=looping, playOnAwake=play_on_awake, rateOverTime=rate,
                  bursts=[{"time": 0, "count": burst}] if burst else [], startLifetimeMin=life[0],
                  startLifetimeMax=life[1], startSpeedMin=speed[0], startSpeedMax=speed[1], startSize=size,
                  startColor=[1, 1, 1, 1], gravityModifier=gravity, shape=shape, shapeAngle=angle,
                  shapeRadius=radius, shapeOffset=list(offset), simulationSpace=space, maxParticles=max_particles,
                  colorOverLifetimeStart=list(color), colorOverLifetimeEnd=end, sizeOverLifetimeStart=grow[0],
                  sizeOverLifetimeEnd=grow[1], randomSeed=seed, blend=blend, sprite=sprite)
    if middle:
        fields.update(colorOverLifetimeMiddle=list(middle[0]), colorMiddleTime=middle[1])
    return comp("ParticleEffect", **fields)


# Fire's colours over its life: white-hot, orange, then soot fading out.
FIRE_HOT = (1, 0.88, 0.55, 0.85)
FIRE_ORANGE = ((1, 0.42, 0.06, 0.75), 0.25)
FIRE_SOOT = (0.25, 0.07, 0.02, 0)


def blast_layers(size=1.0, count=1.0, life=1.0, smoke_share=1.0):
    """The look of a blast of the given size, as ParticleEffect components for one object, drawn in
    the drawer's order: smoke behind the fire, then the fireball, its flash and the sparks. The fireball
    is the first component (what the blast's other parts name and wait for) and dies within a second; `life`
    stretches the smoke where the blast's object stays longer than that."""
    n = lambda k: max(1, int(round(k * count)))
    fireball = particles(burst=n(22), color=FIRE_HOT, middle=FIRE_ORANGE, end=FIRE_SOOT, speed=(1.5 * size, 4.5 * size),
                         life=(0.35, 0.8), size=1.5 * size, grow=(0.55, 1.5), gravity=-0.1, radius=0.5 * size,
                         blend="Additive", sprite="Flame")
    flash = particles(burst=2, color=(1, 0.95, 0.8, 0.75), end=(1, 0.7, 0.3, 0), speed=(0, 0.2), life=(0.1, 0.16),
                      size=3.6 * size, grow=(0.7, 1.3), radius=0.05, blend="Additive", sprite="Puff")
    sparks = particles(burst=n(30), color=(1, 0.9, 0.5, 1), end=(1, 0.35, 0.05, 0), speed=(6 * size, 13 * size),
                       life=(0.25, 0.7), size=0.22 * min(size, 1.5), grow=(1.0, 0.4), gravity=0.9, radius=0.2 * size,
                       blend="Additive", sprite="Spark")
    smoke = particles(burst=n(16 * smoke_share), color=(0.42, 0.37, 0.33, 0.7), middle=((0.36, 0.33, 0.31, 0.45), 0.45),
                      end=(0.3, 0.29, 0.28, 0), speed=(0.8 * size, 2.2 * size), life=(0.55 * life, 0.9 * life),
                      size=1.9 * size, grow=(0.6, 1.6), gravity=-0.18, radius=0.7 * size, sprite="Smoke")
    return [fireball, smoke, flash, sparks]


def stick_model(prefix, parent, pos, scale=1.0, rot=(0, 0, 0), drawn=True):
    """One red stick with its fuse: a cylinder of height 0.7 standing on pos."""
    s = scale
    return [
        obj(prefix, parent=parent, pos=pos, rot=rot, scale=(0.22 * s, 0.35 * s, 0.22 * s),
            comps=[model("Dynamite", kind="Cylinder")] if drawn else None),
        obj(prefix + "Fuse", parent=prefix, pos=(0, 1.15, 0), scale=(0.2, 0.35, 0.2),
            comps=[mesh("Cylinder", "MatFuse")] if drawn else None),
    ]


def bundle_model(prefix, parent, pos, scale=1.0):
    """Five sticks strapped together: one model on the bundle's object; its sticks and band stay as places."""
    out = [obj(prefix, parent=parent, pos=pos, scale=(scale, scale, scale), comps=[model("DynamiteBundle")])]
    offsets = [(0, 0), (0.24, 0), (-0.24, 0), (0.12, 0.2), (-0.12, 0.2)]
    for i, (x, z) in enumerate(offsets):
        out += stick_model(f"{prefix}S{i}", prefix, (x, 0.35, z), drawn=False)
    out.append(obj(prefix + "Band", parent=prefix, pos=(0, 0.4, 0.07), scale=(0.75, 0.1, 0.5)))
    return out


def tpl_dynomite():
    objs = [
        obj("root", tag="Dynomite", comps=[trigger((0.9, 1.6, 0.9), (0, 0.8, 0))]),
        obj("spinner", parent="root", pos=(0, 0.35, 0),
            comps=[comp("Rotor3D", m_Axis=[0, 1, 0], m_Speed=120, m_UseUnscaledDeltaTime=False),
                   comp("SinMovement3D", m_Axis=[0, 1, 0], m_Frequency=4, m_Amplitude=0.12,
                        m_UseUnscaledDeltaTime=False)]),
    ]
    objs += stick_model("stick", "spinner", (0, 0, 0), rot=(0, 0, 25))
    return objs


def tpl_dynomite_stac():
    objs = [
        obj("root", tag="DynomiteStac", comps=[trigger((1.1, 1.6, 1.1), (0, 0.8, 0))]),
        obj("spinner", parent="root", pos=(0, 0.2, 0),
            comps=[comp("Rotor3D", m_Axis=[0, 1, 0], m_Speed=90, m_UseUnscaledDeltaTime=False),
                   comp("SinMovement3D", m_Axis=[0, 1, 0], m_Frequency=3, m_Amplitude=0.1,
                        m_UseUnscaledDeltaTime=False)]),
    ]
    objs += bundle_model("bundle", "spinner", (0, 0, 0), 1.3)
    return objs


def tpl_dynomite_row(count, spacing=1.5, zigzag=0.0):
    objs = [obj("root")]
    for i in range(count):
        z = zigzag if i % 2 else -zigzag
        objs.append(obj(f"stick{i}", template="Dynomite", parent="root", pos=(i * spacing, 0, z)))
    return objs


GATES = {
    # template: (operation, amountDown, amountTop, panel material, sign colour)
    "GatePlus": ("plus", 5, 20, "MatGoodPanel"),
    "GatePlusBig": ("plus", 10, 30, "MatGoodPanel"),
    "GateMultiply": ("multiplay", 2, 2, "MatGoodPanel"),
    "GateMultiply3": ("multiplay", 3, 3, "MatGoodPanel"),
    "GateMinus": ("munis", 5, 20, "MatBadPanel"),
    "GateDivide": ("devide", 2, 2, "MatBadPanel"),
    "GateDivide3": ("devide", 3, 3, "MatBadPanel"),
}


def tpl_gate(operation, down, top, panel):
    # Half the track wide: two gates side by side leave the choice to the player. The frame is one model,
    # green and round for the good gates, red, black and spiked for the bad ones; the posts and the bar
    # stay as the places it shows.
    frame = "GateGood" if panel == "MatGoodPanel" else "GateBad"
    return [
        obj("root", comps=[
            trigger((0.6, 3.0, 2.0), (0, 1.5, 0)),
            comp("GateOperation", typeOperation=operation, amountDown=down, amountTop=top,
                 pickUpDynomite="#dynamite"),
            comp("GateSign", gateOperation="#root/GateOperation", signText="#sign/TextLabel"),
            model(frame),
        ]),
        obj("panel", parent="root", pos=(0, 1.5, 0), scale=(0.08, 2.6, 1.9), comps=[mesh("Box", panel)]),
        obj("postL", parent="root", pos=(0, 1.5, 1.0), scale=(0.15, 1.5, 0.15)),
        obj("postR", parent="root", pos=(0, 1.5, -1.0), scale=(0.15, 1.5, 0.15)),
        obj("top", parent="root", pos=(0, 3.0, 0), scale=(0.18, 0.18, 2.2)),
        obj("sign", parent="root", pos=(-0.15, 1.9, 0),
            comps=[label("", 12, (1, 1, 1, 1), "Center", world=True)]),
    ] + bundle_model("dynamite", "root", (0, 3.15, 0), 0.8)


def tpl_trap():
    return [
        obj("root", tag="Trap", comps=[
            trigger((0.9, 0.8, 0.9), (0, 0.4, 0)),
            comp("ClaymorTrap", bangVFX="@MineExplosion", mineModel="#model", trigerCollider="#root/BoxVolume"),
        ]),
        obj("model", parent="root"),
        obj("body", parent="model", pos=(0, 0.08, 0), scale=(0.8, 0.08, 0.8), comps=[model("Mine", kind="Cylinder")]),
        obj("light", parent="model", pos=(0, 0.2, 0), scale=(0.2, 0.2, 0.2),
            comps=[mesh("Sphere", "MatMineLight"),
                   comp("SinScale3D", m_FromScale=[0.15, 0.15, 0.15], m_ToScale=[0.25, 0.25, 0.25],
                        m_Frequency=8, m_UseUnscaledDeltaTime=False)]),
    ]


def tpl_trap_row():
    return [obj("root")] + [obj(f"mine{i}", template="Trap", parent="root", pos=(0, 0, (i - 1) * 1.0))
                            for i in range(3)]


def tpl_police_man():
    # Faces -x (towards the runner); its own box is the body the runner can crash into, its child's box is
    # the range in which it aims and shoots.
    return [
        obj("root", tag="PoliceMan", rot=(0, -90, 0), comps=[
            trigger((0.9, 2.0, 0.9), (0, 1.0, 0)),
            comp("AnimationController", controller="Guard"),
            comp("ShotToPlayer", shootVFX="#muzzle/ParticleEffect", bullet="@Bullet", barellEnd="#barrelEnd",
                 animPersonage="#root/AnimationController"),
        ]),
        obj("range", parent="root", comps=[
            trigger((10.0, 3.0, 15.0), (0, 1.5, 7.5)),
            comp("TriggerToShoot", mashRoot="#model", animPersonage="#root/AnimationController"),
        ]),
        obj("model", parent="root"),
        # The body is one model; the arms swing on their own objects, so each has its own.
        obj("figure", parent="model", comps=[model("Guard")]),
        obj("legs", parent="figure", pos=(0, 0.45, 0), scale=(0.5, 0.9, 0.3)),
        obj("torso", parent="figure", pos=(0, 1.25, 0), scale=(0.6, 0.7, 0.35)),
        obj("head", parent="figure", pos=(0, 1.8, 0), scale=(0.38, 0.38, 0.38)),
        obj("cap", parent="figure", pos=(0, 2.0, 0.05), scale=(0.42, 0.12, 0.5)),
        obj("armL", parent="figure", pos=(0.38, 1.5, 0)),
        obj("armLMesh", parent="armL", pos=(0, -0.3, 0), scale=(0.15, 0.6, 0.15), comps=[model("GuardArm")]),
        obj("armR", parent="figure", pos=(-0.38, 1.5, 0)),
        obj("armRMesh", parent="armR", pos=(0, -0.3, 0), scale=(0.15, 0.6, 0.15), comps=[model("GuardArm")]),
        obj("gun", parent="armR", pos=(0, -0.62, 0.12), scale=(0.1, 0.12, 0.35), comps=[model("Gun")]),
        obj("barrelEnd", parent="armR", pos=(0, -0.64, 0.35)),
        effect("muzzle", parent="barrelEnd", burst=12, duration=0.15, speed=(1, 3), life=(0.05, 0.15), size=0.15,
               color=(1, 0.9, 0.4, 1), shape="Cone", radius=0.05),
    ]


def tpl_bullet():
    return [
        obj("root", tag="Bullet", comps=[
            comp("RigidBody", mass=0.1, useGravity=False, isKinematic=False, continuous=True),
            comp("SphereVolume", isTrigger=True, radius=0.2),
        ]),
        obj("model", parent="root", scale=(0.18, 0.18, 0.18), comps=[mesh("Sphere", "MatBullet")]),
    ]


def tpl_tnt():
    return [
        obj("root", tag="TNT", comps=[
            comp("RigidBody", mass=2.0, useGravity=True, isKinematic=False, continuous=True),
            trigger((0.35, 0.35, 0.35)),
        ]),
        obj("spin", parent="root", comps=[comp("Rotor3D", m_Axis=[1, 0, 0], m_Speed=720,
                                                m_UseUnscaledDeltaTime=False)]),
    ] + stick_model("stick", "spin", (0, -0.2, 0)) + [
        effect("spark", parent="stick", pos=(0, 1.6, 0), play_on_awake=True, looping=True, burst=0, rate=40,
               duration=1, speed=(0.5, 1.5), life=(0.1, 0.3), size=0.12, color=(1, 0.9, 0.3, 1), radius=0.05),
    ]


# A door's pieces: few, short-lived, resting once they lie still, and passing through each other.
DOOR_DEBRIS = dict(fragmentsX=1, fragmentsY=3, fragmentsZ=3, fragmentMass=2.0, fragmentLifetime=2.5, debrisDrawScale=0.4,
                   fragmentRestTime=0.15, fragmentsCollide=False)


def tpl_obstacle():
    # The door stands at x = 0. Its throw zone lies far enough ahead for the thrown stick to reach the door
    # before the runner reaches the lose zone just in front of it. The lintel and the sign stand just under
    # the running camera and fade as it passes: by the time either is between the camera and the runner it
    # is within the fader's clear distance, so neither hides the runner.
    def frame(id, pos, scale):
        return obj(id, parent="root", pos=pos, scale=scale,
                   comps=[model("DoorLintel" if id == "lintel" else "DoorPost", "MatDoorFrame"), comp("DistanseFader")])
    return [
        # The frame and the sign go with the door: nothing of it is left for the running camera to pass through.
        obj("root", comps=[comp("ImpulseSource", amplitude=0.4, rotationAmplitude=2.5, duration=0.5, frequency=12),
                           comp("DoorFrame", doorBox="#door/BoxVolume",
                                parts=["#postL", "#postR", "#lintel", "#sign"])]),
        obj("door", parent="root", pos=(0, 2.0, 0), scale=(0.5, 4.0, 5.2), comps=[
            model("Door", "MatDoor"),
            trigger((1, 1, 1)),
            comp("Breakable", **DOOR_DEBRIS, anchorBottom=False),
            comp("DectructibleObstacle", dorColideBox="#door/BoxVolume", dorTrigColideBox="#throwZone/BoxVolume",
                 dorTrigerLuseBox="#loseZone/BoxVolume", Bomb="#bomb/Bomb", explosionVFX="@Explosion",
                 shakeSourse="#root/ImpulseSource"),
        ]),
        obj("bomb", parent="root", pos=(-0.7, 2.0, 0), comps=[comp("Bomb", radius=3.0, force=14.0)]),
        obj("throwZone", tag="Obstacle", parent="root", pos=(-9.0, 1.0, 0), comps=[trigger((1.0, 2.0, 6.0))]),
        obj("loseZone", tag="LuseObstacle", parent="root", pos=(-1.0, 1.0, 0), comps=[trigger((0.6, 2.0, 6.0))]),
        frame("postL", (0, 2.25, 2.85), (0.6, 4.5, 0.5)),
        frame("postR", (0, 2.25, -2.85), (0.6, 4.5, 0.5)),
        frame("lintel", (0, 4.5, 0), (0.6, 0.5, 6.2)),
        obj("sign", parent="root", pos=(-0.4, 5.2, 0),
            comps=[label("6+ TNT", 5, (1, 0.9, 0.3, 1), world=True), comp("DoorSign"), comp("DistanseFader")]),
    ]


def tpl_ramp():
    # A low wedge rising along the track, with rails at its sides: on it the runner cannot steer.
    objs = [
        obj("root", tag="Ramp", comps=[trigger((6.0, 1.0, 5.2), (0, 0.5, 0))]),
        obj("slab", parent="root", pos=(0, 0.16, 0), rot=(0, 0, 2.5), scale=(6.1, 0.12, 5.0),
            comps=[model("RampDeck")]),
        obj("railL", parent="root", pos=(0, 0.55, 2.55), rot=(0, 0, 2.5), scale=(6.1, 0.5, 0.15),
            comps=[model("RampRail")]),
        obj("railR", parent="root", pos=(0, 0.55, -2.55), rot=(0, 0, 2.5), scale=(6.1, 0.5, 0.15),
            comps=[model("RampRail")]),
    ]
    for i in range(3):
        lift = 0.25 + 0.087 * i  # on the slab's slope
        objs.append(obj(f"chevronL{i}", parent="root", pos=(-2 + i * 2, lift, 0.9), rot=(0, 45, 0),
                        scale=(0.25, 0.03, 1.6), comps=[mesh("Box", "MatArrow")]))
        objs.append(obj(f"chevronR{i}", parent="root", pos=(-2 + i * 2, lift, -0.9), rot=(0, -45, 0),
                        scale=(0.25, 0.03, 1.6), comps=[mesh("Box", "MatArrow")]))
    return objs


def tpl_turn(tag, controller, side):
    # A sliding deck: touching it starts its slide, which carries the runner to one side of the track.
    return [
        obj("root", tag=tag, comps=[
            trigger((2.5, 1.5, 5.2), (0, 0.75, 0)),
            comp("AnimationController", controller=controller, enabled=False),
        ]),
        obj("deck", parent="root", pos=(0, 0.04, 0), scale=(2.5, 0.08, 5.0), comps=[mesh("Box", "MatTurn")]),
        obj("arrow", parent="root", pos=(0, 0.1, 0.3 * side), rot=(0, 0, 0), scale=(0.4, 0.04, 2.4),
            comps=[mesh("Box", "MatArrow")]),
        obj("head1", parent="root", pos=(0.35, 0.1, 1.3 * side), rot=(0, 45 * side, 0), scale=(0.3, 0.04, 1.0),
            comps=[mesh("Box", "MatArrow")]),
        obj("head2", parent="root", pos=(-0.35, 0.1, 1.3 * side), rot=(0, -45 * side, 0), scale=(0.3, 0.04, 1.0),
            comps=[mesh("Box", "MatArrow")]),
    ]


ROPE_LENGTH = 15.0
ROPE_FRAME_TOP = 6.4  # the beams' height


def tpl_rope():
    # The handle rides the cable for ROPE_LENGTH units; the rope end's trigger lets go of the runner near the
    # far side of the pit.
    return [
        obj("root"),
        obj("handle", tag="RopeSlide", parent="root", comps=[
            trigger((1.0, 3.0, 5.2), (0, 1.5, 0)),
            comp("AnimationController", controller="RopeSlide", enabled=False),
        ]),
        obj("bar", parent="handle", pos=(0, 2.6, 0), rot=(90, 0, 0), scale=(0.12, 2.6, 0.12),
            comps=[model("RopeBar", kind="Cylinder")]),
        obj("ropeEnd", tag="RopeEnd", parent="root", pos=(ROPE_LENGTH - 2.5, 1.5, 0),
            comps=[trigger((3.0, 3.0, 5.2))]),
        obj("cableL", parent="root", pos=(ROPE_LENGTH / 2, 3.4, 2.4), scale=(ROPE_LENGTH + 1, 0.1, 0.1),
            comps=[mesh("Box", "MatRope")]),
        obj("cableR", parent="root", pos=(ROPE_LENGTH / 2, 3.4, -2.4), scale=(ROPE_LENGTH + 1, 0.1, 0.1),
            comps=[mesh("Box", "MatRope")]),
        # The rope the runner hangs from, over the middle of the pit, tied to the poles. The beams across the
        # top of the poles stand above the running camera (at 5.5), which looks down: the view passes under
        # them, so neither crosses the runner on the way in or out.
        obj("cableC", parent="root", pos=(ROPE_LENGTH / 2, 3.1, 0), scale=(ROPE_LENGTH + 1, 0.1, 0.1),
            comps=[mesh("Box", "MatRope")]),
        obj("beam0", parent="root", pos=(-0.5, ROPE_FRAME_TOP, 0), scale=(0.2, 0.2, 5.4),
            comps=[model("RopeBeam")]),
        obj("beam1", parent="root", pos=(ROPE_LENGTH + 0.5, ROPE_FRAME_TOP, 0), scale=(0.2, 0.2, 5.4),
            comps=[model("RopeBeam")]),
        obj("hanger", parent="handle", pos=(0, 2.85, 0), scale=(0.08, 0.5, 0.08), comps=[mesh("Box", "MatRope")]),
        obj("pole0", parent="root", pos=(-0.5, ROPE_FRAME_TOP / 2, 2.6), scale=(0.25, ROPE_FRAME_TOP / 2, 0.25),
            comps=[model("RopePole", kind="Cylinder")]),
        obj("pole1", parent="root", pos=(-0.5, ROPE_FRAME_TOP / 2, -2.6), scale=(0.25, ROPE_FRAME_TOP / 2, 0.25),
            comps=[model("RopePole", kind="Cylinder")]),
        obj("pole2", parent="root", pos=(ROPE_LENGTH + 0.5, ROPE_FRAME_TOP / 2, 2.6),
            scale=(0.25, ROPE_FRAME_TOP / 2, 0.25),
            comps=[model("RopePole", kind="Cylinder")]),
        obj("pole3", parent="root", pos=(ROPE_LENGTH + 0.5, ROPE_FRAME_TOP / 2, -2.6),
            scale=(0.25, ROPE_FRAME_TOP / 2, 0.25),
            comps=[model("RopePole", kind="Cylinder")]),
        obj("water", parent="root", pos=(ROPE_LENGTH / 2, -0.6, 0), scale=(ROPE_LENGTH - 3, 0.1, 5.0),
            comps=[mesh("Box", "MatWater")]),
    ]


def tpl_label(minus):
    color = (1, 0.25, 0.2, 1) if minus else (0.3, 1, 0.35, 1)
    text = label("", 8, color, world=True)
    text.update(outlineColor=[0.05, 0.04, 0.08, 1], outlineWidth=0.5)
    # Beside the runner's hips, one side for gains and the other for losses: on screen that is under the
    # runner's head, clear of the signs of the gates ahead.
    return [obj("root", pos=(0, 1.2, 1.0 if minus else -1.0), comps=[
        text,
        comp("AnimationController", controller="LuseTNTText" if minus else "PickUpTNTText", enabled=False),
        comp("PickUpText", _isMinus=minus, _pickUpText="#root/TextLabel", _textFly="#root/AnimationController"),
    ])]


def tpl_effect(color, burst, speed, life, size, gravity=0.0, shape="Sphere", radius=0.3, duration=0.6):
    return [effect("root", play_on_awake=True, deactivate=True, color=color, burst=burst, speed=speed, life=life,
                   size=size, gravity=gravity, shape=shape, radius=radius, duration=duration)]


def tpl_blast(size, count):
    """A blast that goes off as it appears and switches itself off once its fireball has died (within a
    second): every layer plays on awake and lives no longer than that."""
    layers = blast_layers(size, count)
    for layer in layers:
        layer["playOnAwake"] = True
    return [obj("root", comps=layers + [comp("ParticleSystemDeactivater", m_Time=1.0)])]


def tpl_ground_tile():
    return [
        obj("root"),
        obj("top", parent="root", pos=(0, -0.1, 0), scale=(5.0, 0.2, 5.0), comps=[mesh("Box", "MatGround")]),
        obj("edgeL", parent="root", pos=(0, -0.05, 2.65), scale=(5.0, 0.3, 0.3), comps=[model("TrackEdge")]),
        obj("edgeR", parent="root", pos=(0, -0.05, -2.65), scale=(5.0, 0.3, 0.3), comps=[model("TrackEdge")]),
    ]


def tpl_cactus():
    return [
        # The random heading comes first, so the sway starts from it.
        obj("root", comps=[comp("StartRotation3D", m_Axis=[0, 1, 0], m_RotationFrom=0, m_RotationTo=360),
                           comp("AnimationController", controller="PropSway"),
                           comp("RandomeAnimValua", anim="#root/AnimationController"), model("Cactus")]),
        obj("trunk", parent="root", pos=(0, 1.2, 0), scale=(0.45, 1.2, 0.45)),
        obj("armA", parent="root", pos=(0.45, 1.4, 0), scale=(0.25, 0.5, 0.25)),
        obj("armB", parent="root", pos=(-0.4, 1.8, 0), scale=(0.22, 0.4, 0.22)),
    ]


def tpl_rock():
    return [
        obj("root", comps=[comp("StartRotation3D", m_Axis=[0, 1, 0], m_RotationFrom=0, m_RotationTo=360)]),
        obj("stone", parent="root", pos=(0, 0.4, 0), scale=(1.4, 0.9, 1.1),
            comps=[model("Rock", kind="Sphere"), comp("DynamicOclusion", oludeDistanse=60, meshRender="#stone/MeshRenderer")]),
    ]


def tpl_arch():
    # A gateway over the track: its beam stands above the running camera, which looks down, so the beam
    # never crosses the sky; the posts fade out as the camera passes between them.
    return [
        obj("root"),
        obj("left", parent="root", pos=(0, 3.2, 3.2), scale=(0.4, 3.2, 0.4), comps=[mesh("Cylinder", "MatArch"),
                                                                                  comp("DistanseFader")]),
        obj("right", parent="root", pos=(0, 3.2, -3.2), scale=(0.4, 3.2, 0.4), comps=[mesh("Cylinder", "MatArch"),
                                                                                    comp("DistanseFader")]),
        obj("beam", parent="root", pos=(0, 6.6, 0), scale=(0.5, 0.5, 6.8), comps=[mesh("Box", "MatArch"),
                                                                                comp("DistanseFader")]),
    ]


def all_templates():
    t = {
        "Dynomite": tpl_dynomite(),
        "DynomiteStac": tpl_dynomite_stac(),
        "DynomiteRow": tpl_dynomite_row(5),
        "DynomiteRowShort": tpl_dynomite_row(3),
        "DynomiteZigzag": tpl_dynomite_row(6, 1.4, 0.7),
        "Trap": tpl_trap(),
        "TrapRow": tpl_trap_row(),
        "PoliceMan": tpl_police_man(),
        "Bullet": tpl_bullet(),
        "TNT": tpl_tnt(),
        "Obstacle": tpl_obstacle(),
        "Ramp": tpl_ramp(),
        "TurnLeft": tpl_turn("TurnLeft", "TurnLeft", 1),
        "TurnRight": tpl_turn("TurnRight", "TurnRight", -1),
        "RopeSlide": tpl_rope(),
        "PickUpTNTText": tpl_label(False),
        "LuseTNTText": tpl_label(True),
        "PickUpVFX": tpl_effect((1, 0.95, 0.4, 1), 24, (2, 4), (0.3, 0.6), 0.2, shape="Cone", radius=0.3),
        "Explosion": tpl_blast(1.0, 1.0),
        "MineExplosion": tpl_blast(0.6, 0.7),
        "GroundTile": tpl_ground_tile(),
        "Cactus": tpl_cactus(),
        "Rock": tpl_rock(),
        "Arch": tpl_arch(),
    }
    for name, (operation, down, top, panel) in GATES.items():
        t[name] = tpl_gate(operation, down, top, panel)
    return t


def write_templates():
    for name, objects in all_templates().items():
        attach_template_sounds(name, objects)
        write_json(f"templates/{name}.json", {"comment": GENERATED, "objects": objects})


# The catalogue the spawners pick from: every list holds at least one template.
CATALOGUE = [
    ("Sticks", ["DynomiteRow", "DynomiteRowShort", "DynomiteZigzag"]),
    ("Stack", ["DynomiteStac"]),
    ("GoodGate", ["GatePlus", "GatePlusBig"]),
    ("Multiplier", ["GateMultiply", "GateMultiply3"]),
    ("BadGate", ["GateMinus", "GateDivide"]),
    ("Hazard", ["Trap", "TrapRow"]),
    ("Guard", ["PoliceMan"]),
    ("Prop", ["Cactus", "Rock"]),
]


def write_catalogue():
    write_json("resources/Objects.json", {
        "type": "SpawnableObjects",
        "comment": GENERATED + " The spawners' catalogue: named lists of templates.",
        "fields": {"objectList": [{"name": n, "objects": ["@" + t for t in ts]} for n, ts in CATALOGUE]},
    })
