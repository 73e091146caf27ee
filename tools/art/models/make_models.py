"""Makes the game's models (content/models/*.glb) in Blender: blender -b --factory-startup --python THIS -- OUT

Run through tools/art/make_models.sh. Each model sits where the object it replaces sat: a model that takes
the place of a box, a cylinder or a ball is built in the object's own units and then fitted to that
primitive (kit.Model.fit), so the object's scale in the content stretches it back to the size the rules
use. The characters and the gates are built at full size on an object of scale one.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

# The palette: colours as the game shows them (the reader turns glTF's linear colours back into these).
WHITE = (0.96, 0.95, 0.92)
INK = (0.08, 0.07, 0.1)
SKIN = (0.96, 0.76, 0.6)
SKIN_DARK = (0.8, 0.55, 0.42)
SHIRT = (0.95, 0.55, 0.1)
SHIRT_DARK = (0.8, 0.4, 0.06)
PANTS = (0.2, 0.3, 0.55)
BOOT = (0.3, 0.18, 0.1)
HAT = (0.55, 0.32, 0.15)
HAT_BAND = (0.25, 0.12, 0.06)
PACK = (0.45, 0.33, 0.2)
PACK_DARK = (0.3, 0.2, 0.12)
BUCKLE = (0.95, 0.8, 0.3)
RED = (0.86, 0.12, 0.1)
RED_DARK = (0.6, 0.06, 0.05)
PAPER = (0.95, 0.88, 0.7)
FUSE = (0.95, 0.85, 0.55)
GUARD = (0.15, 0.25, 0.6)
GUARD_DARK = (0.08, 0.12, 0.3)
GOLD = (1.0, 0.8, 0.15)
GUN = (0.12, 0.12, 0.14)
GREEN = (0.2, 0.78, 0.35)
GREEN_LIGHT = (0.6, 1.0, 0.6)
YELLOW = (1.0, 0.82, 0.1)
STEEL = (0.55, 0.57, 0.62)
STEEL_DARK = (0.32, 0.34, 0.38)
WOOD = (0.6, 0.4, 0.22)
WOOD_DARK = (0.42, 0.27, 0.14)
ROPE = (0.45, 0.3, 0.15)
CACTUS = (0.25, 0.6, 0.3)
CACTUS_DARK = (0.16, 0.45, 0.22)
FLOWER = (0.95, 0.4, 0.6)
ROCK = (0.55, 0.48, 0.42)
ROCK_DARK = (0.42, 0.36, 0.31)
# Shades for models the content tints with its material (walls and doors keep their material's colour,
# which their debris takes as well).
SHADE = (1.0, 1.0, 1.0)
SHADE_MID = (0.82, 0.82, 0.82)
SHADE_DARK = (0.62, 0.62, 0.62)


def face(m, y, z, x_apart, eye=INK, mouth=INK, size=1.0):
    """Two eyes and a mouth on a head whose front is at z."""
    for x in (-x_apart, x_apart):
        m.box((x, y, z), (0.05 * size, 0.07 * size, 0.03), eye)
    m.box((0, y - 0.1 * size, z - 0.005), (0.1 * size, 0.025 * size, 0.03), mouth)


def runner():
    """The runner: a stuntman in a cowboy hat with a pack of dynamite on the back. Bones as the figure's
    objects are named (Body, Head, ArmL, ArmR, LegL, LegR), placed at their pivots."""
    m = kit.Model()
    m.bone("LegR")
    m.box((0.15, 0.45, 0), (0.2, 0.62, 0.22), PANTS, taper=1.1)
    m.box((0.15, 0.08, 0.04), (0.22, 0.16, 0.32), BOOT)
    m.bone("LegL")
    m.box((-0.15, 0.45, 0), (0.2, 0.62, 0.22), PANTS, taper=1.1)
    m.box((-0.15, 0.08, 0.04), (0.22, 0.16, 0.32), BOOT)
    m.bone("Body")
    m.box((0, 0.84, 0), (0.52, 0.14, 0.3), PANTS)
    m.box((0, 0.84, 0.155), (0.12, 0.09, 0.02), BUCKLE)
    m.box((0, 1.2, 0), (0.5, 0.62, 0.34), SHIRT, taper=1.2)
    m.box((0, 1.52, 0.0), (0.62, 0.08, 0.38), SHIRT_DARK)
    # Neckerchief and the pack's straps over the shoulders.
    m.box((0, 1.5, 0.14), (0.26, 0.12, 0.1), RED, rot=(20, 0, 0))
    for x in (-0.17, 0.17):
        m.box((x, 1.22, 0.175), (0.07, 0.62, 0.02), PACK_DARK)
    # The pack: a box with a darker flap and pockets; the sticks the runner carries stand in it and on it.
    m.box((0, 1.2, -0.32), (0.55, 0.7, 0.22), PACK)
    m.box((0, 1.5, -0.33), (0.57, 0.12, 0.24), PACK_DARK)
    m.box((0, 0.88, -0.33), (0.57, 0.08, 0.24), PACK_DARK)
    m.bone("Head")
    m.box((0, 1.64, 0), (0.16, 0.1, 0.16), SKIN_DARK)
    m.ball((0, 1.84, 0), (0.44, 0.44, 0.42), SKIN, subdivisions=2)
    face(m, 1.87, 0.205, 0.085, size=1.2)
    m.box((0, 1.83, 0.22), (0.06, 0.08, 0.05), SKIN_DARK)  # nose
    for x in (-0.22, 0.22):
        m.box((x, 1.84, 0), (0.05, 0.09, 0.07), SKIN_DARK)  # ears
    m.cylinder((0, 2.0, 0), 0.38, 0.04, HAT, segments=12)
    m.cylinder((0, 2.1, 0), 0.2, 0.2, HAT, segments=10, top=0.17)
    m.cylinder((0, 2.04, 0), 0.205, 0.05, HAT_BAND, segments=10)
    for side, bone in ((1, "ArmR"), (-1, "ArmL")):
        m.bone(bone)
        x = 0.38 * side
        m.box((x, 1.44, 0), (0.17, 0.16, 0.17), SHIRT_DARK)
        m.box((x, 1.16, 0), (0.14, 0.46, 0.14), SHIRT, taper=0.9)
        m.box((x, 0.88, 0), (0.13, 0.13, 0.13), SKIN)
    ob = m.to_object("Runner")
    rig = kit.armature("RunnerRig", [
        ("Body", None, (0, 1.15, 0), (0, 1.55, 0)),
        ("Head", "Body", (0, 1.82, 0), (0, 2.2, 0)),
        ("ArmR", "Body", (0.38, 1.5, 0), (0.38, 0.86, 0)),
        ("ArmL", "Body", (-0.38, 1.5, 0), (-0.38, 0.86, 0)),
        ("LegR", "Body", (0.15, 0.78, 0), (0.15, 0.0, 0)),
        ("LegL", "Body", (-0.15, 0.78, 0), (-0.15, 0.0, 0)),
    ])
    kit.skin(ob, rig)


def guard():
    """The guard's body without its arms (which swing on their own objects): legs, uniform, head, cap."""
    m = kit.Model()
    for x in (-0.13, 0.13):
        m.box((x, 0.47, 0), (0.22, 0.78, 0.26), GUARD_DARK)
        m.box((x, 0.06, 0.04), (0.24, 0.12, 0.34), INK)
    m.box((0, 0.9, 0), (0.56, 0.12, 0.34), INK)
    m.box((0, 0.9, 0.175), (0.1, 0.08, 0.02), GOLD)
    m.box((0, 1.25, 0), (0.6, 0.62, 0.35), GUARD, taper=1.1)
    m.box((0.16, 1.38, 0.18), (0.1, 0.1, 0.02), GOLD, rot=(0, 0, 45))  # badge
    m.box((0, 1.3, 0.18), (0.04, 0.55, 0.02), GUARD_DARK)
    m.box((0, 1.63, 0), (0.15, 0.1, 0.15), SKIN_DARK)
    m.ball((0, 1.8, 0), (0.38, 0.4, 0.38), SKIN, subdivisions=2)
    face(m, 1.84, 0.18, 0.075, size=1.0)
    m.box((0, 1.74, 0.19), (0.16, 0.04, 0.03), HAT_BAND)  # moustache
    m.cylinder((0, 1.98, 0), 0.21, 0.1, GUARD, segments=10)
    m.cylinder((0, 2.06, 0), 0.24, 0.06, GUARD, segments=10)
    m.box((0, 1.95, 0.2), (0.34, 0.03, 0.18), INK, rot=(-10, 0, 0))  # visor
    m.box((0, 2.0, 0.205), (0.08, 0.08, 0.02), GOLD)
    m.to_object("Guard")


def guard_arm():
    """A sleeve and a hand, fitted to the arm's box (0.15 x 0.6 x 0.15)."""
    m = kit.Model()
    m.box((0, 0.06, 0), (0.15, 0.48, 0.15), GUARD, taper=1.1)
    m.box((0, 0.27, 0), (0.17, 0.06, 0.17), GUARD_DARK)
    m.box((0, -0.24, 0), (0.13, 0.12, 0.13), SKIN)
    m.fit((0.15, 0.6, 0.15))
    m.to_object("GuardArm")


def gun():
    """A revolver in the guard's hand, fitted to its box (0.1 x 0.12 x 0.35), barrel forward."""
    m = kit.Model()
    m.box((0, 0.02, 0.04), (0.08, 0.06, 0.27), GUN)
    m.cylinder((0, 0.02, -0.04), 0.05, 0.07, STEEL_DARK, segments=6, rot=(0, 0, 90))
    m.box((0, -0.04, -0.12), (0.07, 0.1, 0.08), WOOD_DARK, rot=(-15, 0, 0))
    m.fit((0.1, 0.12, 0.35))
    m.to_object("Gun")


def stick_parts(m, x, z, bottom, radius, height, fuse=True):
    m.cylinder((x, bottom + height / 2, z), radius, height, RED, segments=10)
    for y in (bottom + height * 0.2, bottom + height * 0.8):
        m.cylinder((x, y, z), radius * 1.04, height * 0.1, PAPER, segments=10)
    m.cylinder((x, bottom + height, z), radius * 0.8, height * 0.03, RED_DARK, segments=10)
    if fuse:
        m.cylinder((x, bottom + height + height * 0.17, z), radius * 0.1, height * 0.35, FUSE, segments=5)


def dynamite():
    """One stick, fitted to the stick's cylinder (0.22 across, 0.7 high); its fuse is its own object."""
    m = kit.Model()
    stick_parts(m, 0, 0, -0.35, 0.11, 0.7, fuse=False)
    m.fit((0.22, 0.35, 0.22))
    m.to_object("Dynamite")


def bundle():
    """Five sticks strapped together, as on the stack and over the gates (on an object of scale one)."""
    m = kit.Model()
    for x, z in [(0, 0), (0.24, 0), (-0.24, 0), (0.12, 0.2), (-0.12, 0.2)]:
        stick_parts(m, x, z, 0.0, 0.11, 0.7)
    m.box((0, 0.4, 0.07), (0.75, 0.1, 0.5), HAT_BAND)
    m.box((0, 0.4, -0.19), (0.16, 0.14, 0.04), BUCKLE)
    m.to_object("DynamiteBundle")


def gate_frame(good):
    """A gate's frame: posts at z = +-1 up to 3, a bar across the top. Good gates are green, rounded and
    crowned with lamps; bad gates are red and black, striped like a barrier and topped with spikes."""
    m = kit.Model()
    if good:
        for z in (-1.0, 1.0):
            m.cylinder((0, 1.5, z), 0.09, 3.0, WHITE, segments=8)
            for y in (0.4, 1.5, 2.6):
                m.cylinder((0, y, z), 0.11, 0.18, GREEN, segments=8)
            m.cylinder((0, 0.06, z), 0.2, 0.12, GREEN, segments=8)
            m.ball((0, 3.2, z), (0.26, 0.26, 0.26), GREEN_LIGHT)
        m.box((0, 3.0, 0), (0.2, 0.2, 2.1), GREEN)
        # Up-pointing arrows along the bar.
        for z in (-0.55, 0.55):
            m.box((-0.11, 3.0, z - 0.06), (0.03, 0.05, 0.22), WHITE, rot=(45, 0, 0))
            m.box((-0.11, 3.0, z + 0.06), (0.03, 0.05, 0.22), WHITE, rot=(-45, 0, 0))
    else:
        for z in (-1.0, 1.0):
            for i in range(6):
                m.box((0, 0.25 + i * 0.5, z), (0.17, 0.5, 0.17), RED if i % 2 == 0 else INK)
            m.box((0, 0.05, z), (0.4, 0.1, 0.4), INK)
        for i in range(7):
            m.box((0, 3.0, -0.96 + i * 0.32), (0.2, 0.2, 0.32), RED if i % 2 == 0 else INK)
        for i in range(6):
            m.cylinder((0, 3.2, -0.8 + i * 0.32), 0.07, 0.22, STEEL, segments=4, top=0.0)
    m.to_object("GateGood" if good else "GateBad")


def door():
    """A plank door fitted to the door's box (0.5 x 4 x 5.2), in shades its material tints."""
    m = kit.Model()
    planks = 7
    width = 5.2 / planks
    for i in range(planks):
        z = -2.6 + width * (i + 0.5)
        m.box((0.02 * (i % 2), 0, z), (0.42 + 0.04 * (i % 2), 4.0, width - 0.04), SHADE if i % 2 else SHADE_MID)
    for y in (-1.3, 1.3):
        m.box((0, y, 0), (0.5, 0.3, 5.1), SHADE_DARK)
        for z in (-2.2, -0.8, 0.8, 2.2):
            m.box((-0.26, y, z), (0.04, 0.1, 0.1), INK)
    m.box((0, 0, 0), (0.46, 0.3, 5.2), SHADE_DARK, rot=(math.degrees(math.atan2(4.0, 5.2)), 0, 0))
    m.fit((0.5, 4.0, 5.2))
    m.to_object("Door")


def door_post():
    """One side of the door's frame, fitted to its box (0.6 x 4.5 x 0.5): stone blocks with a cap."""
    m = kit.Model()
    for i in range(5):
        y = -2.25 + 0.45 + i * 0.9
        m.box((0, y, 0), (0.58 - 0.03 * (i % 2), 0.86, 0.48 - 0.03 * (i % 2)), STEEL if i % 2 else STEEL_DARK)
    m.box((0, 2.1, 0), (0.64, 0.3, 0.54), YELLOW)
    m.fit((0.6, 4.5, 0.5))
    m.to_object("DoorPost")


def door_lintel():
    """The beam over the door, fitted to its box (0.6 x 0.5 x 6.2): yellow and black, a warning."""
    m = kit.Model()
    stripes = 10
    width = 6.2 / stripes
    for i in range(stripes):
        m.box((0, 0, -3.1 + width * (i + 0.5)), (0.6, 0.5, width), YELLOW if i % 2 == 0 else INK, rot=(0, 0, 0))
    m.fit((0.6, 0.5, 6.2))
    m.to_object("DoorLintel")


def mine():
    """A pressure mine fitted to its cylinder (0.8 across, 0.16 high): a dark dish with a hazard ring and
    prongs; its blinking light is its own object."""
    m = kit.Model()
    m.cylinder((0, -0.05, 0), 0.4, 0.06, INK, segments=12)
    m.cylinder((0, 0.0, 0), 0.36, 0.04, YELLOW, segments=12, top=0.3)
    m.cylinder((0, 0.04, 0), 0.26, 0.04, INK, segments=12, top=0.2)
    for i in range(6):
        a = math.radians(i * 60 + 30)
        m.cylinder((0.3 * math.cos(a), 0.05, 0.3 * math.sin(a)), 0.025, 0.06, STEEL, segments=4, top=0.0)
    m.fit((0.8, 0.08, 0.8))
    m.to_object("Mine")


def ramp_deck():
    """The ramp's slab (6.1 x 0.12 x 5): yellow planks with dark ends."""
    m = kit.Model()
    for i in range(8):
        x = -3.05 + 6.1 / 8 * (i + 0.5)
        m.box((x, 0, 0), (6.1 / 8 - 0.03, 0.12, 5.0), YELLOW if i % 2 else (0.95, 0.72, 0.08))
    m.box((-3.0, 0.01, 0), (0.12, 0.12, 5.0), INK)
    m.fit((6.1, 0.12, 5.0))
    m.to_object("RampDeck")


def ramp_rail():
    """A rail at the ramp's side (6.1 x 0.5 x 0.15): black and yellow blocks."""
    m = kit.Model()
    for i in range(8):
        x = -3.05 + 6.1 / 8 * (i + 0.5)
        m.box((x, 0, 0), (6.1 / 8, 0.5, 0.15), YELLOW if i % 2 == 0 else INK)
    m.fit((6.1, 0.5, 0.15))
    m.to_object("RampRail")


def rope_pole():
    """A timber pole of the rope slide (0.25 across, 6.4 high) with iron rings and a cap."""
    m = kit.Model()
    m.cylinder((0, 0, 0), 0.125, 6.4, WOOD, segments=7)
    for y in (-2.6, 0.0, 2.6):
        m.cylinder((0, y, 0), 0.14, 0.12, STEEL_DARK, segments=7)
    m.cylinder((0, 3.2, 0), 0.16, 0.12, WOOD_DARK, segments=7)
    m.fit((0.25, 3.2, 0.25))
    m.to_object("RopePole")


def rope_beam():
    """The beam across the poles' tops (0.2 x 0.2 x 5.4)."""
    m = kit.Model()
    m.box((0, 0, 0), (0.2, 0.2, 5.4), WOOD_DARK)
    for z in (-2.6, 2.6):
        m.box((0, 0, z), (0.24, 0.24, 0.2), STEEL_DARK)
    m.fit((0.2, 0.2, 5.4))
    m.to_object("RopeBeam")


def rope_bar():
    """The handle the runner hangs from (a cylinder 0.12 across and 5.2 long) with grips at its ends."""
    m = kit.Model()
    m.cylinder((0, 0, 0), 0.06, 5.2, STEEL, segments=6)
    for y in (-2.2, -1.0, 1.0, 2.2):
        m.cylinder((0, y, 0), 0.075, 0.5, RED, segments=6)
    m.fit((0.12, 2.6, 0.12))
    m.to_object("RopeBar")


def finish_post():
    """A post of the finish gate (0.3 across, 5 high): white and red rings with a gold ball."""
    m = kit.Model()
    for i in range(10):
        m.cylinder((0, -2.25 + i * 0.5, 0), 0.15, 0.5, WHITE if i % 2 == 0 else RED, segments=10)
    m.ball((0, 2.5, 0), (0.4, 0.4, 0.4), GOLD)
    m.fit((0.3, 2.5, 0.3))
    m.to_object("FinishPost")


def finish_banner():
    """The banner over the finish line (0.3 x 0.8 x 6.1): a red band, where the word stands, between two
    chequered edges."""
    m = kit.Model()
    m.box((0, 0, 0), (0.3, 0.44, 6.1), RED)
    columns = 24
    width = 6.1 / columns
    for i in range(columns):
        for j, y in enumerate((-0.31, 0.31)):
            m.box((0, y, -3.05 + width * (i + 0.5)), (0.3, 0.18, width), WHITE if (i + j) % 2 == 0 else INK)
    m.fit((0.3, 0.8, 6.1))
    m.to_object("FinishBanner")


def vault_wall():
    """A wall of the vault (0.8 x 4.5 x 9) of steel-bound blocks, in shades its material tints."""
    m = kit.Model()
    rows = 5
    height = 4.5 / rows
    for r in range(rows):
        offset = 0.5 if r % 2 else 0.0
        count = 6
        width = 9.0 / count
        for c in range(-1, count + 1):
            z0 = max(-4.5, -4.5 + width * (c + offset))
            z1 = min(4.5, -4.5 + width * (c + offset + 1))
            if z1 - z0 < 0.05:
                continue
            m.box((0, -2.25 + height * (r + 0.5), (z0 + z1) / 2), (0.8 - 0.06 * ((r + c) % 2), height - 0.05,
                  z1 - z0 - 0.05), SHADE if (r + c) % 2 else SHADE_MID)
    m.box((0, 2.1, 0), (0.84, 0.3, 9.0), SHADE_DARK)
    m.box((0, -2.1, 0), (0.84, 0.3, 9.0), SHADE_DARK)
    m.fit((0.8, 4.5, 9.0))
    m.to_object("VaultWall")


def vault_door():
    """The vault's steel door (0.6 x 5 x 8.6): plates, rivets and bars; the gold wheel is its own object."""
    m = kit.Model()
    m.box((0, 0, 0), (0.6, 5.0, 8.6), STEEL_DARK)
    for j in range(2):
        for i in range(3):
            m.box((-0.32, -1.2 + 2.4 * j, -2.85 + 2.85 * i), (0.06, 2.2, 2.7), STEEL)
    for y in (-2.3, 2.3):
        m.box((-0.34, y, 0), (0.06, 0.2, 8.6), GOLD)
    m.fit((0.6, 5.0, 8.6))
    m.to_object("VaultDoor")


def vault_kerb():
    """A low side of the vault (34 x 1 x 0.5) of alternating blocks."""
    m = kit.Model()
    for i in range(17):
        m.box((-17 + 2 * i + 1, 0, 0), (1.96, 1.0 - 0.1 * (i % 2), 0.5), STEEL if i % 2 else STEEL_DARK)
    m.fit((34.0, 1.0, 0.5))
    m.to_object("VaultKerb")


def cactus():
    """A saguaro on the cactus object (scale one): trunk and two arms where the capsules stood."""
    m = kit.Model()
    m.cylinder((0, 1.1, 0), 0.23, 2.2, CACTUS, segments=8)
    m.ball((0, 2.2, 0), (0.46, 0.4, 0.46), CACTUS)
    m.ball((0, 2.42, 0), (0.12, 0.1, 0.12), FLOWER)
    # The arms bend up from the trunk.
    m.cylinder((0.34, 1.2, 0), 0.1, 0.28, CACTUS_DARK, segments=6, rot=(0, 0, 90))
    m.cylinder((0.5, 1.5, 0), 0.12, 0.7, CACTUS, segments=6)
    m.ball((0.5, 1.85, 0), (0.24, 0.2, 0.24), CACTUS)
    m.cylinder((-0.3, 1.65, 0), 0.09, 0.22, CACTUS_DARK, segments=6, rot=(0, 0, 90))
    m.cylinder((-0.42, 1.9, 0), 0.1, 0.55, CACTUS, segments=6)
    m.ball((-0.42, 2.17, 0), (0.2, 0.18, 0.2), CACTUS)
    m.to_object("Cactus")


def rock():
    """A boulder fitted to the ball it replaces (1.4 x 0.9 x 1.1): a rough, flat-faced stone."""
    m = kit.Model()
    m.ball((0, 0, 0), (1.4, 0.9, 1.1), ROCK, subdivisions=1, rough=0.12, seed=7)
    m.ball((0.35, 0.22, 0.25), (0.5, 0.4, 0.45), ROCK_DARK, subdivisions=1, rough=0.15, seed=11)
    m.fit((1.4, 0.9, 1.1))
    m.to_object("Rock")


def track_edge():
    """The kerb along the track's side (5 x 0.3 x 0.3): stones of two shades."""
    m = kit.Model()
    for i in range(4):
        m.box((-2.5 + 1.25 * (i + 0.5), 0, 0), (1.2, 0.3 - 0.04 * (i % 2), 0.3),
              (0.62, 0.5, 0.32) if i % 2 else (0.55, 0.43, 0.27))
    m.fit((5.0, 0.3, 0.3))
    m.to_object("TrackEdge")


MODELS = {
    "Runner": (runner, True),
    "Guard": (guard, False),
    "GuardArm": (guard_arm, False),
    "Gun": (gun, False),
    "Dynamite": (dynamite, False),
    "DynamiteBundle": (bundle, False),
    "GateGood": (lambda: gate_frame(True), False),
    "GateBad": (lambda: gate_frame(False), False),
    "Door": (door, False),
    "DoorPost": (door_post, False),
    "DoorLintel": (door_lintel, False),
    "Mine": (mine, False),
    "RampDeck": (ramp_deck, False),
    "RampRail": (ramp_rail, False),
    "RopePole": (rope_pole, False),
    "RopeBeam": (rope_beam, False),
    "RopeBar": (rope_bar, False),
    "FinishPost": (finish_post, False),
    "FinishBanner": (finish_banner, False),
    "VaultWall": (vault_wall, False),
    "VaultDoor": (vault_door, False),
    "VaultKerb": (vault_kerb, False),
    "Cactus": (cactus, False),
    "Rock": (rock, False),
    "TrackEdge": (track_edge, False),
}


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if not argv:
        raise SystemExit("make_models.py: give the output folder after --")
    out = argv[0]
    only = set(argv[1:])
    os.makedirs(out, exist_ok=True)
    for name in sorted(MODELS):
        if only and name not in only:
            continue
        build, skinned = MODELS[name]
        kit.reset()
        build()
        kit.export(os.path.join(out, name + ".glb"), skinned=skinned)


main()
