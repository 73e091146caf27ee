"""The game's sounds and vibrations in content: AudioSource and ContactSound components added to templates
and level scenes where the game already shows something. The clips themselves are made by
tools/make_sounds.sh into content/audio/.
"""
from content_kit import comp, label, obj, outlined, ui_rect

LOSS_VIBRATE_MS = 60     # a loss of sticks
DOOR_VIBRATE_MS = 120    # a door blown open
VAULT_VIBRATE_MS = 90    # each detonation in the vault


def source(clip="", volume=1.0, pitch=1.0, spread=0.0, loop=False, on_awake=False, vibrate=0):
    return comp("AudioSource", clip=clip, volume=volume, pitch=pitch, pitchSpread=spread, loop=loop,
                playOnAwake=on_awake, vibrateMs=vibrate)


def _find(objects, id):
    return next(o for o in objects if o["id"] == id)


def _add(objects, id, *components):
    _find(objects, id).setdefault("components", []).extend(components)


def _is_good_gate(objects):
    gate = next(c for c in _find(objects, "root")["components"] if c["type"] == "GateOperation")
    return gate["typeOperation"] in ("plus", "multiplay")


# Template name -> what it sounds like when a copy of it appears (all play on awake).
_ON_APPEAR = {
    "Explosion": dict(clip="DoorBlast", vibrate=DOOR_VIBRATE_MS),
    "MineExplosion": dict(clip="MineThud", spread=0.05),
    "LuseTNTText": dict(clip="StickLoss", volume=0.8, vibrate=LOSS_VIBRATE_MS),
    "Bullet": dict(clip="GunShot", volume=0.6, spread=0.08),
    # A one-shot, not a loop: a stick that missed its door would hiss for the rest of the level.
    "TNT": dict(clip="FuseHiss", volume=0.5),
}


def attach_template_sounds(name, objects):
    """Adds the template's sounds to its objects (in place)."""
    if name in _ON_APPEAR:
        _add(objects, "root", source(on_awake=True, **_ON_APPEAR[name]))
    elif name.startswith("Gate"):
        # A gate stays where it is and may be passed again: it chimes at every pass of the runner.
        clip = "GateGood" if _is_good_gate(objects) else "GateBad"
        _add(objects, "root", source(clip, volume=0.9),
             comp("ContactSound", tag="Player", source="#root/AudioSource"))


# Buttons that click, by object id.
_BUTTONS = ["playButton", "loseRestart", "winClaim", "winNo", "muteButton"]


def _click(objects, id):
    _add(objects, id, source("Click", volume=0.7))
    button = next(c for c in _find(objects, id)["components"] if c["type"] == "UiButton")
    button.setdefault("onClick", []).append({"target": f"#{id}/AudioSource", "method": "Play"})


def mute_button():
    """The HUD's sound toggle, under the level label; its choice is stored under its own settings key."""
    return [
        obj("muteButton", name="Sound Button", parent="hud", comps=[
            ui_rect((0, 1), (0, 1), (0, 1), (300, 90), (40, -160)),
            comp("UiImage", color=[0, 0, 0, 0.35]),
            comp("UiButton"),
            comp("MuteToggle", button="#muteButton/UiButton", label="#muteText/TextLabel", settingsKey="SoundMuted",
                 onText="SOUND ON", offText="SOUND OFF")]),
        obj("muteText", parent="muteButton", comps=[
            ui_rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), outlined(label("SOUND ON", 40), 5)]),
    ]


def attach_scene_sounds(objects):
    """Adds the level's sounds, the mute button and their wiring to a level's objects; returns the list."""
    at = next(i for i, o in enumerate(objects) if o["id"] == "hud") + 1
    objects = objects[:at] + mute_button() + objects[at:]
    # The runner hears what it touches: a blip per stick, a double blip per stack, a thud per bullet hit.
    # These live on the runner because a pickup is switched off in the same touch that takes it.
    for id, tag, clip, volume in [("sfxPickup", "Dynomite", "Pickup", 0.7),
                                  ("sfxStack", "DynomiteStac", "PickupStack", 0.8),
                                  ("sfxBulletHit", "Bullet", "BulletHit", 0.9)]:
        objects.append(obj(id, parent="player", comps=[source(clip, volume=volume, spread=0.06)]))
        _add(objects, "player", comp("ContactSound", tag=tag, source=f"#{id}/AudioSource"))
    # The music: one loop from the scene's start, under the effects; the SOUND button mutes it with them. On
    # the track, which wakes after the button, so a game muted last time starts without a note of it.
    _add(objects, "track", source("Music", volume=0.3, loop=True, on_awake=True))
    _add(objects, "loseScreen", source("LoseSting", on_awake=True))
    _add(objects, "winScreen", source("WinJingle", on_awake=True), source("Cheer", volume=0.8, on_awake=True))
    # The win screen's count ticks, high and light, as it runs into the total.
    _add(objects, "winCount", source("Click", volume=0.45, pitch=1.7, spread=0.04))
    # Under the wait for the vault's first blast: the lit fuses' hiss, started and stopped by the finale's show.
    _add(objects, "finale", source("FuseBurn", volume=0.7, loop=True))
    for id in _BUTTONS:
        _click(objects, id)
    # The tracking rigs' animations name the blast clip of each detonation (see animation.py).
    for n in ["One", "Two", "Three", "Four", "Five"]:
        _add(objects, f"rig{n}", source(vibrate=VAULT_VIBRATE_MS))
    return objects


def vault_blast_event(time, step):
    """The rig animation's event that sounds detonation `step` (0 for the first wall)."""
    return {"time": time, "method": "PlayClip", "string": f"VaultBlast{step + 1}"}
