"""The four level scenes (content/scenes/Level0..3.json): what every level shares, and each track."""
from animation import GATE_X, RIG_START_X, WALL_X
from content_kit import (GENERATED, comp, label, mesh, model, obj, outlined, solid, stretch, trigger, ui_rect,
                         write_json)
from sounds import attach_scene_sounds
from templates import ROPE_LENGTH, blast_layers, effect, particles

SINGLE_STICKS = 20   # S: single sticks on the backpack (at most S - 1 are shown)
BUNDLES = 5          # B: bundles of five on the backpack (at most B - 1 are shown)
WALL_STICKS = 4      # bundles that the transfer shows on the vault's first wall
TILE = 5.0           # ground pieces are TILE long, centred on TILE / 2 + k * TILE
TILE_COUNT = 40
GATE_Z = 1.45        # gates stand side by side, each half the track wide
FINISH_Z = -0.31     # where the level setup puts the finish, across the track
FINAL_CAM_OFFSET = (-10.0, 9.5, -5.5)  # the finale camera from the tracking rig it follows


# ---- Shared parts ----------------------------------------------------------------------------------------

def flow_objects():
    return [
        obj("game", name="Game", comps=[
            comp("Game", m_Controllers={"values": [
                {"m_Key": "Intro", "m_Value": "#introController/IntroController"},
                {"m_Key": "MainMenu", "m_Value": "#menuController/MainMenuController"},
                {"m_Key": "Game", "m_Value": "#gameController/GameController"},
            ]}),
            comp("FPSMonitor"),
        ]),
        obj("introController", name="IntroController", parent="game",
            comps=[comp("IntroController", m_FadeHider="#introFade/UIHidersController")]),
        obj("menuController", name="MainMenuController", parent="game",
            comps=[comp("MainMenuController", m_PlayButtonHider="#playButton/UIHidersController")]),
        obj("gameController", name="GameController", parent="game", comps=[comp("GameController")]),
        # The developer key is a secret: it is never committed; a release build fills it in.
        obj("analytics", name="Analytics", comps=[
            comp("CustomAnalitycs", devKeyAppFly="", appIDAppFly="com.fusebolt.game")]),
        obj("eventSystem", name="EventSystem", comps=[comp("EventSystem")]),
    ]


# One mood a level: the sky (the clear colour, the ambient from above and what fog fades into), the ground's
# ambient from below, the sun's colour and where it stands, its shadows and how far one sees. The gates' and
# hazards' colours stay readable in each: the ambient never falls below a third of a colour, the sun adds
# the rest.
PALETTES = [
    # Morning desert: a low sun behind the runner's shoulder, long soft shadows, clear pale sky.
    dict(skyColor=[0.62, 0.80, 0.95], groundColor=[0.62, 0.50, 0.36], ambient=0.6, lightColor=[1.0, 0.92, 0.78],
         lightIntensity=0.6, lightElevation=32, lightHeading=-140, shadowStrength=0.55, shadowDistance=40,
         fogStart=45, fogLength=70),
    # Noon canyon: the sun high overhead, short hard shadows, a hot hazy sky.
    dict(skyColor=[0.97, 0.80, 0.60], groundColor=[0.70, 0.44, 0.30], ambient=0.5, lightColor=[1.0, 0.98, 0.92],
         lightIntensity=0.68, lightElevation=68, lightHeading=-160, shadowStrength=0.6, shadowDistance=40,
         fogStart=50, fogLength=70),
    # Dusk: an orange sun low on the left, purple shade, the track's end lost in the evening haze.
    dict(skyColor=[0.92, 0.60, 0.50], groundColor=[0.42, 0.30, 0.40], ambient=0.6, lightColor=[1.0, 0.70, 0.48],
         lightIntensity=0.62, lightElevation=22, lightHeading=-115, shadowStrength=0.5, shadowDistance=40,
         fogStart=35, fogLength=60),
    # Night vault: cold moonlight over a deep blue sky; the ambient lifts the shade so colours still read.
    dict(skyColor=[0.21, 0.25, 0.44], groundColor=[0.26, 0.22, 0.30], ambient=1.6, lightColor=[0.72, 0.80, 1.0],
         lightIntensity=0.55, lightElevation=55, lightHeading=150, shadowStrength=0.5, shadowDistance=40,
         fogStart=30, fogLength=55),
]


def camera_objects(index):
    palette = PALETTES[index]
    return [
        obj("mainCamera", name="Main Camera", tag="MainCamera", pos=(-6.5, 5.5, 0), rot=(28, 90, 0), comps=[
            comp("Camera", fieldOfView=60, nearClipPlane=0.1, farClipPlane=300,
                 backgroundColor=palette["skyColor"] + [1]),
            comp("CameraBrain", defaultBlend=0.8),
            # The finale's blasts shake the picture (not the camera), harder the higher the tier.
            comp("ImpulseSource", amplitude=0.25, rotationAmplitude=1.6, duration=0.55, frequency=14,
                 pictureOnly=True),
            comp("Atmosphere", **palette),
        ]),
        # Below the vault camera's 10, so that the finish hands the view over.
        obj("playerCam", name="Running Camera", pos=(-6.5, 5.5, 0), rot=(28, 90, 0), comps=[
            comp("VirtualCamera", priority=5, follow="#player", lookAt="#playerLook", followOffset=[-6.5, 5.5, 0],
                 offsetSpace="World", damping=0.08),
            comp("ImpulseSource", amplitude=0.35, rotationAmplitude=2.0, duration=0.45, frequency=12),
        ]),
    ]


def stick(id, parent, pos, scale, enabled=True):
    c = model("Dynamite", kind="Cylinder")
    if not enabled:
        c["enabled"] = False
    return obj(id, parent=parent, pos=pos, scale=scale, comps=[c])


def player_objects(throw):
    backpack_sticks = []
    for i in range(SINGLE_STICKS):
        column, row = i % 5, i // 5
        backpack_sticks.append(stick(f"bpStick{i}", "backpack", (-0.22 + column * 0.11, -0.27 + row * 0.16, -0.14),
                                     (0.075, 0.07, 0.075)))
    bundles = [stick(f"bpBundle{i}", "backpack", (-0.24 + i * 0.12, 0.48, -0.02), (0.11, 0.16, 0.11))
               for i in range(BUNDLES)]
    player = [
        obj("player", name="Player", tag="Player", comps=[
            comp("RigidBody", mass=1.0, useGravity=False, isKinematic=True, continuous=False),
            trigger((0.8, 2.0, 0.8), (0, 1.0, 0)),
            comp("PlayerStateController", playerState="Start", finalBoom="#finale/FinalBadaBoom",
                 totur="#tutorial/UiGroup"),
            comp("PlayerInput", playerMashTransform="#playerMesh", curentLevel="#levelText/TextLabel",
                 playerCam="#playerCam/VirtualCamera", vaultCam="#vaultCam/VirtualCamera", moveSpeed=8.0,
                 rotationSpeed=6.0, sensitivity=600.0, _animationEvent="#playerMesh/AnimatorEvent",
                 slowDownRange=0.4, levelWidth=5.0, speedDropOnEdges=[[0, 1], [0.7, 0.15]], characterWidth=1.0,
                 dynomyteManager="#player/DynomiteColectorController", tntAmountToDestroy=throw),
            comp("DynomiteColectorController", luseUI="#loseScreen", needTurnOffVis=False,
                 textColectedAmount="#counterText/TextLabel",
                 backpackDynimite=[f"#bpStick{i}/MeshRenderer" for i in range(SINGLE_STICKS)],
                 backpackDynimiteBig=[f"#bpBundle{i}/MeshRenderer" for i in range(BUNDLES)],
                 pickUpVFX="@PickUpVFX", totalColectedAmount="#totalText/TextLabel",
                 luseTNTVFX="#loseVfx/ParticleEffect", stunTNTVFX="#stunVfx/ParticleEffect",
                 pickUpTNTText="@PickUpTNTText", luseTNTText="@LuseTNTText", flyTNTVFX="#flyVfx/ParticleEffect",
                 wallMeshTNT=[f"#wallStick{i}/MeshRenderer" for i in range(WALL_STICKS)],
                 finalBoom="#finale/FinalBadaBoom", TNTControlBox="#tntControlBox"),
        ]),
        obj("playerLook", name="Look Ahead", parent="player", pos=(6, 0.8, 0)),
        effect("loseVfx", name="Loss Sparks", parent="player", pos=(0, 1.3, 0), burst=25, speed=(2, 4),
               life=(0.3, 0.6), size=0.18, color=(1, 0.2, 0.1, 1), gravity=0.5),
        effect("stunVfx", name="Stun Stars", parent="player", pos=(0, 2.3, 0), burst=10, speed=(0.5, 1.5),
               life=(0.5, 0.9), size=0.2, color=(1, 1, 0.3, 1), shape="Cone", radius=0.4),
        # Faces the running direction (+x) from the start; the movement step turns it from there.
        obj("playerMesh", name="PlayerMesh", parent="player", rot=(0, 90, 0), comps=[
            comp("AnimationController", controller="Player", applyRootMotion=False),
            comp("AnimatorEvent", dinomyteInHend="#handStick", _animator="#playerMesh/AnimationController",
                 tntThrow="@TNT", _dynomiteManager="#player/DynomiteColectorController"),
        ]),
        # The runner is one skinned model, drawn in its bind pose for now: the figure moves it as a whole.
        # The parts below stay as the bones' places; the sticks in and on the pack are their own renderers.
        obj("figure", name="Figure", parent="playerMesh", comps=[model("Runner")]),
        obj("body", name="Body", parent="figure", pos=(0, 1.15, 0)),
        obj("bodyMesh", parent="body", scale=(0.6, 0.8, 0.38)),
        obj("backpack", name="Backpack", parent="body", pos=(0, 0.05, -0.32)),
        obj("backpackMesh", parent="backpack", scale=(0.55, 0.7, 0.22)),
        effect("flyVfx", name="Flying Sticks", parent="backpack", pos=(0, 0.4, 0), burst=20, duration=1.0,
               rate=20, speed=(3, 6), life=(0.4, 0.8), size=0.15, color=(0.9, 0.15, 0.1, 1), shape="Cone",
               radius=0.2),
        obj("head", name="Head", parent="figure", pos=(0, 1.82, 0), scale=(0.42, 0.42, 0.42)),
        obj("armR", name="ArmR", parent="figure", pos=(0.38, 1.5, 0)),
        obj("armRMesh", parent="armR", pos=(0, -0.32, 0), scale=(0.14, 0.62, 0.14)),
        obj("hand", name="Hand", parent="armR", pos=(0, -0.66, 0.05)),
        obj("handStick", name="HandStick", parent="hand", active=False),
        obj("handStickMesh", parent="handStick", scale=(0.1, 0.16, 0.1), comps=[model("Dynamite", kind="Cylinder")]),
        obj("armL", name="ArmL", parent="figure", pos=(-0.38, 1.5, 0)),
        obj("armLMesh", parent="armL", pos=(0, -0.32, 0), scale=(0.14, 0.62, 0.14)),
        obj("legR", name="LegR", parent="figure", pos=(0.15, 0.78, 0)),
        obj("legRMesh", parent="legR", pos=(0, -0.39, 0), scale=(0.2, 0.78, 0.22)),
        obj("legL", name="LegL", parent="figure", pos=(-0.15, 0.78, 0)),
        obj("legLMesh", parent="legL", pos=(0, -0.39, 0), scale=(0.2, 0.78, 0.22)),
    ]
    return player + backpack_sticks + bundles


def text(id, parent, anchor, size, pos, words, font, color=(1, 1, 1, 1), align="Center", pivot=(0.5, 0.5),
         name=None, outline=0):
    return obj(id, name=name, parent=parent, comps=[ui_rect(anchor, anchor, pivot, size, pos),
                                                     outlined(label(words, font, color, align), outline)])


def ui_objects():
    gold = (1, 0.82, 0.2, 1)
    return [
        obj("canvas", name="Canvas", comps=[
            # Never wider than 1080 units: in the browser a phone on its side shows the game in a squarish
            # strip, where a blend with the height would shrink the HUD's text below legible.
            comp("Canvas", renderMode="ScreenSpace", scaleMode="ScaleWithScreenSize",
                 referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, neverWiderThanReference=True),
            comp("UiRect")]),
        obj("safeArea", name="SafeArea", parent="canvas", comps=[stretch(), comp("CanvasSafeArea")]),
        obj("hud", name="HUD", parent="safeArea", comps=[stretch()]),
        text("levelText", "hud", (0, 1), (420, 100), (40, -40), "LEVEL ", 56, align="Left", pivot=(0, 1),
             name="Level Label", outline=6),
        # No panel behind the count (the outline makes it read), so nothing is left over when the finish
        # hides the count.
        obj("counter", name="Counter", parent="hud", comps=[ui_rect((0.5, 1), (0.5, 1), (0.5, 1), (360, 130), (0, -40)),
                                                            comp("UiImage", color=[0, 0, 0, 0], raycastTarget=False)]),
        obj("counterIcon", parent="counter", comps=[ui_rect((0, 0.5), (0, 0.5), (0, 0.5), (64, 96), (28, 0)),
                                                    comp("UiImage", color=[1, 1, 1, 1], sprite="dynamite",
                                                         raycastTarget=False)]),
        obj("counterText", name="Counter Text", parent="counter",
            comps=[ui_rect((0, 0), (1, 1), (0.5, 0.5), (-90, 0), (40, 0)), outlined(label("0", 84), 8)]),
        text("totalCaption", "hud", (1, 1), (320, 50), (-40, -40), "TOTAL", 36, gold, "Right", (1, 1), outline=5),
        text("totalText", "hud", (1, 1), (320, 80), (-40, -92), "0", 60, gold, "Right", (1, 1), name="Total Label",
             outline=6),
        # The screens at the end of a level: inactive until the finale or a loss shows them.
        obj("loseScreen", name="Lose Screen", parent="canvas", active=False, comps=[
            stretch(), comp("UiImage", color=[0, 0, 0, 0.65]),
            comp("LooseGameUI", restartButton="#loseRestart/UiButton"),
            comp("LoseReason", inventory="#player/DynomiteColectorController", reasonText="#loseReason/TextLabel",
                 hud="#hud")]),
        text("loseTitle", "loseScreen", (0.5, 0.62), (1000, 160), (0, 0), "LEVEL FAILED", 100, (1, 0.3, 0.25, 1),
             outline=7),
        text("loseReason", "loseScreen", (0.5, 0.54), (1000, 80), (0, 0), "OUT OF DYNAMITE", 48, outline=5,
             name="Lose Reason"),
        text("loseHint", "loseScreen", (0.5, 0.49), (1000, 70), (0, 0), "THE VAULT STAYS SHUT", 40,
             (0.85, 0.85, 0.85, 1), outline=5),
        obj("loseRestart", name="Restart Button", parent="loseScreen", comps=[
            ui_rect((0.5, 0.36), (0.5, 0.36), (0.5, 0.5), (600, 170), (0, 0)),
            comp("UiImage", color=[1, 1, 1, 1], sprite="button_orange"), comp("UiButton")]),
        obj("loseRestartText", parent="loseRestart", comps=[stretch(), label("TRY AGAIN", 70)]),
        obj("winScreen", name="Win Screen", parent="canvas", active=False, comps=[
            stretch(), comp("UiImage", color=[0, 0, 0, 0.55]),
            comp("WinUI", totalColectet=0, finalColectText="#winCount/TextLabel", buttonWatchADS="#winClaim/UiButton",
                 buttonNo="#winNo/UiButton", noadNextLevel="#winNo/AnimationController"),
            # The count brought runs down into the HUD's total while the screen shows (the tick is in sounds.py).
            comp("WinTally", win="#winScreen/WinUI", countText="#winCount/TextLabel", totalText="#totalText/TextLabel",
                 tick="#winCount/AudioSource")]),
        text("winTitle", "winScreen", (0.5, 0.74), (1000, 160), (0, 0), "LEVEL COMPLETE!", 92, gold, outline=7),
        text("winCaption", "winScreen", (0.5, 0.64), (800, 70), (0, 0), "DYNAMITE BROUGHT", 46, outline=5),
        text("winCount", "winScreen", (0.5, 0.58), (800, 140), (0, 0), "0", 120, gold, name="Win Count",
             outline=7),
        text("winMultiplierCaption", "winScreen", (0.5, 0.51), (800, 70), (0, 0), "VAULT REWARD", 46, outline=5),
        obj("winMultiplier", name="Win Multiplier", parent="winScreen", comps=[
            ui_rect((0.5, 0.45), (0.5, 0.45), (0.5, 0.5), (800, 150), (0, 0)),
            outlined(label("x1", 130, gold), 7), comp("WinMultiplier", finalBoom="#finale/FinalBadaBoom")]),
        obj("winClaim", name="Claim Button", parent="winScreen", comps=[
            ui_rect((0.5, 0.33), (0.5, 0.33), (0.5, 0.5), (640, 170), (0, 0)),
            comp("UiImage", color=[1, 1, 1, 1], sprite="button_green"), comp("UiButton")]),
        obj("winMoney", name="Win Money", parent="winScreen", comps=[
            ui_rect((0.5, 0.84), (0.5, 0.84), (0.5, 0.5), (280, 210), (0, 0)),
            comp("UiImage", color=[1, 1, 1, 1], sprite="money", raycastTarget=False)]),
        obj("winClaimText", parent="winClaim", comps=[stretch(), label("CLAIM", 70)]),
        obj("winNo", name="No Thanks Button", parent="winScreen", scale=(0, 0, 0), comps=[
            ui_rect((0.5, 0.23), (0.5, 0.23), (0.5, 0.5), (440, 100), (0, 0)),
            comp("UiImage", color=[0, 0, 0, 0]), comp("UiButton"),
            comp("AnimationController", controller="WinNoThanks", enabled=False)]),
        obj("winNoText", parent="winNo", comps=[stretch(), label("NO, THANKS", 48, (0.9, 0.9, 0.9, 1))]),
    ] + start_overlay_objects()


def start_overlay_objects():
    """What shows before the run: the splash, the play button and the tutorial, under one group that the
    player's first press clears, so none of it stays over a running game whichever way the run started."""
    gold = (1, 0.82, 0.2, 1)
    return [
        obj("tutorial", name="Tutorial", parent="canvas", comps=[
            stretch(), comp("UiGroup", alpha=1, interactable=True, blocksRaycasts=True)]),
        obj("tutorialSafe", parent="tutorial", comps=[stretch(), comp("CanvasSafeArea")]),
        # Just over the runner's head and under the hand: clear of the runner and of the first gates, whose
        # numbers stand higher up on every phone, upright or on its side.
        text("tutorialText", "tutorialSafe", (0.5, 0.46), (800, 70), (0, 0), "HOLD AND DRAG TO STEER", 54,
             outline=6, name="Steer Hint"),
        obj("tutorialHand", name="Steer Hand", parent="tutorialSafe", comps=[
            ui_rect((0.5, 0.56), (0.5, 0.56), (0.5, 0.5), (90, 120), (0, 0)),
            comp("UiImage", color=[1, 1, 1, 1], sprite="hand", raycastTarget=False),
            comp("SinMovement3D", m_Axis=[160, 0, 0], m_Frequency=3, m_Amplitude=1, m_UseUnscaledDeltaTime=True)]),
        obj("playButton", name="Play Button", parent="tutorialSafe", comps=[
            ui_rect((0.5, 0.1), (0.5, 0.1), (0.5, 0.5), (560, 170), (0, 0)),
            comp("UiImage", color=[1, 1, 1, 1], sprite="button_orange"),
            comp("UiButton", onClick=[{"target": "#menuController/MainMenuController", "method": "OnPlayButtonClick"}]),
            comp("UiGroup", alpha=0, interactable=False, blocksRaycasts=False),
            comp("UIHiderAlpha", m_IsHidden=True, m_ShowTime=0.3),
            comp("UIHiderScale", m_IsHidden=True, m_ShowTime=0.45),
            comp("UIHidersController")]),
        obj("playText", parent="playButton", comps=[stretch(), label("PLAY", 80)]),
        # Drawn last, over everything, until the intro hides it or the run starts.
        obj("introFade", name="Intro Fade", parent="tutorial", comps=[
            stretch(), comp("UiImage", color=[0.05, 0.04, 0.08, 1]),
            comp("UiGroup", alpha=1, interactable=True, blocksRaycasts=True),
            comp("UIHiderAlpha", m_IsHidden=False, m_ShowTime=0.6, m_AlphaPower=1),
            comp("UIHidersController", HidedEvent=[{"target": "#introController/IntroController",
                                                    "method": "OnFadeHided"}])]),
        text("introTitle", "introFade", (0.5, 0.55), (1000, 200), (0, 0), "FUSEBOLT", 140, gold),
    ]


# Debris is scenery with a physics budget: few large pieces, short lives, resting once they lie still, and
# passing through each other, where nobody can tell in the blast and the dust.
VAULT_WALL_DEBRIS = dict(fragmentsX=1, fragmentsY=4, fragmentsZ=5, fragmentMass=3.0, fragmentLifetime=3.0, debrisDrawScale=0.75,
                         fragmentRestTime=0.15, fragmentsCollide=False)


def vault_objects(finish_x):
    """The finish line and the vault behind it, all under the finish object that the level setup moves."""
    z = -FINISH_Z  # children put back on the track's centre line
    walls = []
    for i, x in enumerate(WALL_X):
        walls += [
            obj(f"wall{i + 1}", name=f"Vault Wall {i + 1}", parent="finish", pos=(x, 2.25, z), scale=(0.8, 4.5, 9.0),
                comps=[model("VaultWall", "MatVaultWall"),
                       comp("Breakable", **VAULT_WALL_DEBRIS, anchorBottom=True)]),
            obj(f"bomb{i + 1}", parent="finish", pos=(x - 0.8, 2.0, z), comps=[comp("Bomb", radius=3.5, force=18.0)]),
            obj(f"boom{i + 1}", name=f"Blast {i + 1}", parent="finish", pos=(x - 0.6, 2.0, z),
                comps=blast_layers(1.6 + 0.15 * i, 1.6 + 0.2 * i, life=2.0, smoke_share=0.5)),
        ]
    labels = []
    for k, x in zip(range(2, 6), WALL_X[1:] + [GATE_X]):
        # Seen down the vault from the finale camera, each stands clear above the one before, a little to the
        # camera's left so the farthest stays clear of the HUD's total. Shown only
        # when the chain reaches them: they pop up from nothing.
        labels.append(obj(f"x{k}", name=f"x{k} Label", parent="finish", pos=(x, 4.4 + 0.6 * k, z + 1.5), scale=(0, 0, 0),
                          comps=[
            label(f"x{k}", 16, (1, 0.85, 0.2, 1), world=True),
            comp("AnimationController", controller="Multiplier", enabled=False)]))
    wall_sticks = [stick(f"wallStick{i}", "finish", (WALL_X[0] - 0.55, 1.0, z + (i - 1.5) * 0.8), (0.3, 0.5, 0.3),
                         enabled=False) for i in range(WALL_STICKS)]
    # Each wall stick's fuse sputters from its tip while the stick is up (the finale's show lights them).
    for ws in wall_sticks:
        ws["components"].append(particles(burst=0, rate=40, looping=True, duration=1.0, color=(1, 0.9, 0.45, 1),
                                         end=(1, 0.3, 0.05, 0), speed=(1.0, 2.6), life=(0.2, 0.45), size=0.22,
                                         grow=(1.0, 0.3), gravity=0.7, radius=0.05, offset=(0, 1.15, 0),
                                         space="World", blend="Additive", sprite="Spark", max_particles=40))
        ws["components"].append(particles(burst=0, rate=14, looping=True, duration=1.0, color=(1, 0.75, 0.3, 0.8),
                                         speed=(0.1, 0.4), life=(0.1, 0.2), size=0.6, grow=(1.0, 0.5),
                                         radius=0.02, offset=(0, 1.15, 0), space="World", blend="Additive",
                                         sprite="Puff", max_particles=8))
    names = ["One", "Two", "Three", "Four", "Five"]
    rigs = []
    for tier, n in enumerate(names, start=1):
        rigs.append(obj(f"rig{n}", name=f"Tracking Rig {n}", parent="finish", active=False, pos=(RIG_START_X, 0, z),
                        comps=[comp("AnimationController", controller=f"Tracking{n}", enabled=False),
                               comp("AnimationBoom", firstWall="#wall1/Breakable", secondtWall="#wall2/Breakable",
                                    thirdWall="#wall3/Breakable", fourWall="#wall4/Breakable",
                                    bombToDetonateOne="#bomb1/Bomb", bombToDetonateTwo="#bomb2/Bomb",
                                    bombToDetonateTree="#bomb3/Bomb", bombToDetonateFour="#bomb4/Bomb",
                                    boomVFXOne="#boom1/ParticleEffect", boomVFXTwo="#boom2/ParticleEffect",
                                    boomVFXThree="#boom3/ParticleEffect", boomVFXFour="#boom4/ParticleEffect",
                                    boomVFXFive="#boom5/ParticleEffect", vaultGate="#vaultGate/AnimationController",
                                    _impulseSource="#finale/ImpulseSource", x2Animator="#x2/AnimationController",
                                    x3Animator="#x3/AnimationController", x4Animator="#x4/AnimationController",
                                    x5Animator="#x5/AnimationController", winUI="#winScreen",
                                    _dynomiteColectorController="#player/DynomiteColectorController")]))
    return [
        obj("finish", name="Finish", pos=(finish_x, 0, FINISH_Z)),
        # The gate over the line goes once the runner is through: the vault's cameras look back across it.
        obj("finishLine", name="Finish Line", tag="Finish", parent="finish", pos=(0, 0, z),
            comps=[trigger((1.0, 4.0, 7.0), (0, 2.0, 0)),
                   comp("FinishGate", parts=["#finishPostL", "#finishPostR", "#finishBanner", "#finishText"])]),
        obj("finishStripe", parent="finishLine", pos=(0, 0.02, 0), scale=(1.0, 0.03, 5.0),
            comps=[mesh("Box", "MatFinish")]),
        # The gate fades near the camera: the finale looks down the vault through it.
        obj("finishPostL", parent="finishLine", pos=(0, 2.5, 2.9), scale=(0.3, 2.5, 0.3),
            comps=[model("FinishPost", "MatFinishPost", "Cylinder"), comp("DistanseFader")]),
        obj("finishPostR", parent="finishLine", pos=(0, 2.5, -2.9), scale=(0.3, 2.5, 0.3),
            comps=[model("FinishPost", "MatFinishPost", "Cylinder"), comp("DistanseFader")]),
        obj("finishBanner", parent="finishLine", pos=(0, 5.1, 0), scale=(0.3, 0.8, 6.1),
            comps=[model("FinishBanner", "MatFinishBanner"), comp("DistanseFader")]),
        obj("finishText", parent="finishLine", pos=(-0.3, 5.1, 0),
            comps=[label("FINISH", 14, world=True), comp("DistanseFader")]),
        obj("vaultFloor", parent="finish", pos=(20, -0.1, z), scale=(44, 0.2, 12), comps=[mesh("Box", "MatVaultFloor")]),
        # Low kerbs only, so the cameras outside the vault see in.
        obj("vaultSideL", parent="finish", pos=(20, 0.5, z + 5.5), scale=(34, 1.0, 0.5), comps=[model("VaultKerb")]),
        obj("vaultSideR", parent="finish", pos=(20, 0.5, z - 5.5), scale=(34, 1.0, 0.5), comps=[model("VaultKerb")]),
        # Between the runner walking up to the first wall and the wall itself, so the camera sees both.
        obj("vaultFocus", name="Vault Focus", parent="finish", pos=(4.0, 1.5, z)),
    ] + walls + labels + wall_sticks + [
        obj("boom5", name="Blast 5", parent="finish", pos=(GATE_X - 0.6, 2.5, z),
            comps=blast_layers(2.4, 2.6, life=2.4, smoke_share=0.5)),
        obj("vaultGate", name="Vault Gate", parent="finish", pos=(GATE_X, 0, z),
            comps=[comp("AnimationController", controller="VaultGate", enabled=False)]),
        obj("vaultGateDoor", name="door", parent="vaultGate", pos=(0, 2.5, 0), scale=(0.6, 5.0, 8.6),
            comps=[model("VaultDoor")]),
        obj("vaultGateWheel", parent="vaultGateDoor", pos=(-0.6, 0, 0), rot=(0, 0, 90), scale=(0.5, 0.1, 0.08),
            comps=[mesh("Cylinder", "MatGold")]),
        obj("gold", name="Gold", parent="finish", pos=(GATE_X + 3.5, 0.7, z), scale=(3.0, 1.4, 5.0),
            comps=[mesh("Sphere", "MatGold")]),
        obj("tntControlBox", name="Detonator", parent="finish", active=False, pos=(WALL_X[0] - 3.0, 0, z + 2.2)),
        obj("detonatorBox", parent="tntControlBox", pos=(0, 0.35, 0), scale=(0.7, 0.7, 0.7),
            comps=[mesh("Box", "MatDetonator")]),
        obj("detonatorPlunger", parent="tntControlBox", pos=(0, 0.95, 0), scale=(0.08, 0.3, 0.08),
            comps=[mesh("Cylinder", "MatFrame")]),
        obj("finale", name="Finale", parent="finish", comps=[
            comp("FinalBadaBoom", cameraTrackingOne="#rigOne/AnimationController",
                 cameraTrackingTwo="#rigTwo/AnimationController", cameraTrackingThree="#rigThree/AnimationController",
                 cameraTrackingFour="#rigFour/AnimationController", cameraTrackingFive="#rigFive/AnimationController",
                 finalCam="#finalCam/VirtualCamera", moneyRain="#moneyRain/ParticleEffect", delay=1.0,
                 finalUI="#winScreen"),
            comp("ImpulseSource", amplitude=0.5, rotationAmplitude=3.0, duration=0.6, frequency=10),
            # Looks only: the fuses, the close-up and blasts that grow with the tier (see FinaleShow).
            comp("FinaleShow", finale="#finale/FinalBadaBoom",
                 blasts=[f"#boom{i}/ParticleEffect" for i in range(1, 6)],
                 wallSticks=[f"#wallStick{i}/MeshRenderer" for i in range(WALL_STICKS)],
                 fuses=[f"#wallStick{i}/ParticleEffect" for i in range(WALL_STICKS)],
                 fuseSound="#finale/AudioSource", shake="#mainCamera/ImpulseSource", camera="#mainCamera/Camera",
                 countGrowth=0.35, sizeGrowth=0.12, shakeForce=1.0, shakeGrowth=0.6, closeUp=0.8,
                 closeUpSeconds=3.0, springBackSeconds=0.45)]),
    ] + rigs + [
        # Under an inactive holder until the finale hangs it on the chosen rig, where it takes over the view.
        obj("finalCamHolder", parent="finish", active=False),
        # Behind the runner and to the side, looking down the vault: the runner in front, the walls and the
        # gate one behind the other along the view.
        obj("finalCam", name="Finale Camera", parent="finalCamHolder",
            pos=(RIG_START_X + FINAL_CAM_OFFSET[0], FINAL_CAM_OFFSET[1], z + FINAL_CAM_OFFSET[2]),
            rot=(30, 68, 0), comps=[comp("VirtualCamera", priority=20, followOffset=list(FINAL_CAM_OFFSET),
                                         offsetSpace="World", damping=0.0)]),
        obj("vaultCam", name="Vault Camera", parent="finish", pos=(-4.0, 7.0, z - 11.0), rot=(22, 40, 0),
            comps=[comp("VirtualCamera", priority=1, lookAt="#vaultFocus")]),
        effect("moneyRain", name="Money Rain", parent="finish", pos=(16, 10, z), burst=0, rate=90, duration=3.0,
               speed=(0.2, 1.0), life=(2.0, 3.0), size=0.35, color=(0.35, 0.85, 0.35, 1), gravity=0.25,
               radius=5.0, max_particles=400),
    ]


# ---- The track -------------------------------------------------------------------------------------------

class Track:
    """Spawn places along the track, each a holder at (x, 0, 0) whose children are the level's objects."""

    def __init__(self, throw=5):
        self.throw = throw  # sticks thrown at each door of the level (tntAmountToDestroy): it asks for one more
        self.objects = []
        self.places = []
        self.pits = []

    def place(self, x, *items, name=None):
        index = len(self.places)
        pid = f"place{index}"
        kinds = []
        self.objects.append(obj(pid, name=name or f"Place {x:g}", parent="spawnPlaces", pos=(x, 0, 0)))
        for k, item in enumerate(items):
            kind, z = item[0], item[1]
            cid = f"{pid}_{k}"
            if kind.startswith("spawn:"):
                self.objects.append(obj(cid, name="Spawner " + kind[6:], parent=pid, pos=(0, 0, z),
                                        comps=[comp("ObjectSpawner", Type=kind[6:])]))
            else:
                o = obj(cid, template=kind, parent=pid, pos=(0, 0, z))
                if len(item) > 2 and item[2]:
                    o["components"] = [comp(t, **f) for t, f in item[2].items()]
                self.objects.append(o)
            kinds.append((kind, z) if len(item) < 3 else (kind, z, item[2]))
        self.places.append((x, pid, kinds))
        return self

    # Shorthands for what the levels place.
    def sticks(self, x, z, count, spacing=1.5):
        index = len(self.places)
        self.place(x, *[("Dynomite", z)], name=f"Sticks {x:g}")
        pid = f"place{index}"
        # The first stick came with place(); the rest follow it along the track.
        for i in range(1, count):
            self.objects.append(obj(f"{pid}_s{i}", template="Dynomite", parent=pid, pos=(i * spacing, 0, z)))
            self.places[-1][2].append(("Dynomite", z))
        return self

    def gates(self, x, left, right):
        def item(choice, z):
            if isinstance(choice, tuple):
                template, operand = choice
                return (template, z, {"GateOperation": {"amountDown": operand, "amountTop": operand}})
            return (choice, z)
        return self.place(x, item(left, GATE_Z), item(right, -GATE_Z), name=f"Gates {x:g}")

    def rope(self, x):
        self.pits.append((x, x + ROPE_LENGTH))
        return self.place(x, ("RopeSlide", 0), name=f"Rope {x:g}")

    def props(self, xs, z=5.5):
        for i, x in enumerate(xs):
            side = z if i % 2 == 0 else -z
            self.place(x, ("spawn:Prop", side), ("spawn:Prop", -side * 1.15), name=f"Props {x:g}")
        return self


def ground_objects(track):
    tiles, refs = [], []
    for k in range(TILE_COUNT):
        cx = TILE / 2 + k * TILE
        if any(cx - TILE / 2 >= a + 1.0 and cx + TILE / 2 <= b - 1.0 for a, b in track.pits):
            continue  # the pit under a rope
        tiles.append(obj(f"tile{k}", template="GroundTile", parent="ground", pos=(cx, 0, 0)))
        refs.append(f"#tile{k}")
    start = [obj(f"startTile{k}", template="GroundTile", parent="track", pos=(-TILE / 2 - k * TILE, 0, 0))
             for k in range(3)]
    return [obj("ground", name="Ground", parent="track", comps=[comp("GroundParts", objectsToInit=refs)])] + tiles + start


def level_scene(index, track, min_length, max_length, title):
    track_objects = [
        obj("track", name="Track", comps=[
            comp("LevelInitialiser", _groundParts="#ground/GroundParts", levelFin="#finish",
                 spawnPlaces=[f"#{pid}" for _, pid, _ in track.places], minLevelLanght=min_length,
                 maxLevelLanght=max_length)]),
        # Catches falling pieces of doors and walls; the runner's trigger stays clear of it.
        obj("groundCollider", parent="track", pos=(150, -0.6, 0), comps=[solid((360, 1.0, 16))]),
        obj("spawnPlaces", name="Spawn Places", parent="track"),
    ]
    objects = (flow_objects() + camera_objects(index) + player_objects(track.throw) + ui_objects() + track_objects
               + ground_objects(track) + track.objects + vault_objects(min_length))
    objects = attach_scene_sounds(objects)
    write_json(f"scenes/Level{index}.json", {
        "comment": f"{title}. " + GENERATED,
        "objects": objects,
    })


# ---- The four levels -------------------------------------------------------------------------------------
# Everything below x = 95 is always there (the shortest level is 100 long); places further on are trimmed
# by the drawn level length. Each level's first 95 units hold every kind of track object.

def level0():
    t = Track(throw=5)
    t.props([4, 16, 28, 40, 52, 64, 76, 88, 100, 112, 124])
    # The sticks lead into the first gate's lane. Each choice of this level leaves a newcomer who gets it
    # wrong enough to open the vault: the division only while the count is small, the multiplier on its
    # own with the sticks leading to it, and the two good gates far enough apart that no lane between
    # them looks like both.
    t.sticks(8, GATE_Z, 4)
    t.place(15.5, ("DynomiteStac", GATE_Z), name="Stack 15.5")
    t.gates(19, ("GatePlus", 10), ("GateDivide", 2))
    t.place(23, ("Arch", 0), name="Arch 23")
    t.place(25, ("Ramp", 0), name="Ramp 25")
    # The count is checked at a door's throw zone, 9 before it: what is picked up from just before there
    # on does not count at the door, so the approach holds none, and the sticks come after the door.
    t.place(29.5, ("Dynomite", 0), name="Stick 29.5")
    t.place(31, ("DynomiteStac", 1.3), ("Trap", -1.3), name="Stack and mine 31")
    t.place(44, ("Obstacle", 0), name="Door 44")
    t.sticks(44.8, 0, 4, spacing=0.9)
    t.place(48, ("TurnLeft", 0), name="Turn left 48")
    # The turn carries the runner to the left, onto sticks; the mines wait on the other side, in view.
    t.sticks(53, 1.5, 7, spacing=1.0)
    t.place(56, ("TrapRow", -1.6), name="Mines 56")
    t.place(60.5, ("DynomiteStac", 1.5), name="Stack 60.5")
    t.place(62.5, ("GateMultiply", GATE_Z), name="Multiplier 62.5")
    t.rope(66)
    t.sticks(81.5, 0, 2)
    t.place(84, ("TurnRight", 0), name="Turn right 84")
    t.place(88, ("PoliceMan", 2.3), name="Guard 88")
    # The turn lands the runner on the good side; the minus waits under the guard.
    t.gates(91, ("GateMinus", 5), ("GatePlusBig", 25))
    t.sticks(94, 0, 4)
    # Trimmed by shorter draws.
    t.place(98, ("DynomiteStac", 0), name="Stack 98")
    t.gates(104, "spawn:GoodGate", ("GateMinus", 10))
    t.place(120, ("Obstacle", 0), name="Door 120")
    t.place(121, ("spawn:Sticks", 0), name="Sticks 121")
    return t


def level1():
    t = Track(throw=6)
    t.props([3, 15, 27, 39, 51, 63, 75, 87, 99, 111, 123, 135, 147, 159])
    t.place(6, ("DynomiteZigzag", 0), name="Sticks 6")
    t.place(14, ("DynomiteStac", GATE_Z), name="Stack 14")
    t.gates(17, "spawn:GoodGate", ("GateMinus", 5))
    t.place(23, ("TurnRight", 0), name="Turn right 23")
    # The ramp keeps the runner in the lane it rode on with: the stack leads into the good gate's lane.
    t.place(29, ("Trap", 1.6), ("DynomiteStac", -1.2), name="Mine and stack 29")
    t.place(36, ("Ramp", 0), name="Ramp 36")
    t.sticks(39.5, 0, 3, spacing=0.75)
    t.gates(42, ("GateMinus", 10), ("GatePlusBig", 20))
    t.place(55, ("Obstacle", 0), name="Door 55")
    # Nothing to pick up between the throw and the door: the guard stands back, so that the sticks past
    # the door come before its aim.
    t.sticks(56, 0, 5)
    t.place(64, ("PoliceMan", -2.3), name="Guard 64")
    t.sticks(59, 1.5, 3)
    t.place(66, ("TurnLeft", 0), name="Turn left 66")
    # The turn drops the runner in front of the division: the multiplier asks for a quick hand.
    t.gates(76, ("GateDivide", 2), ("GateMultiply", 2))
    t.rope(78)
    t.place(98, ("spawn:Stack", 0), name="Stack 98")
    t.place(112, ("Obstacle", 0), name="Door 112")
    t.place(114, ("spawn:Hazard", 1.5), ("spawn:Stack", -1.5), name="Hazard and stack 114")
    t.gates(118, "spawn:BadGate", "spawn:GoodGate")
    t.place(126, ("PoliceMan", 2.3), name="Guard 126")
    t.sticks(124, -1.5, 4)
    t.gates(134, ("GateMinus", 15), ("GatePlus", 15))
    t.place(139.5, ("spawn:Stack", 0), name="Stack 139.5")
    t.place(152, ("Obstacle", 0), name="Door 152")
    t.place(157, ("spawn:Stack", 1.5), ("spawn:Hazard", -1.5), name="Stack and hazard 157")
    return t


def level2():
    t = Track(throw=9)
    t.props([2, 14, 26, 38, 50, 62, 74, 86, 98, 110, 122, 134, 146, 158, 170])
    t.sticks(5, -1.2, 5)
    t.place(9, ("spawn:Sticks", -1.5), name="Sticks 9")
    t.place(15, ("DynomiteStac", 0), name="Stack 15")
    t.gates(19, ("GateDivide", 2), ("GatePlus", 12))
    t.sticks(23, 0, 2)
    t.place(28, ("Ramp", 0), name="Ramp 28")
    # Far enough past the ramp's end to steer round.
    t.place(37, ("TrapRow", -1.0), name="Mines 37")
    t.sticks(33, 2.0, 3)
    t.place(41, ("TurnLeft", 0), name="Turn left 41")
    # A bundle in front of the minus: a slip there does not end the run.
    t.place(45, ("DynomiteStac", GATE_Z), name="Stack 45")
    t.gates(47, ("GateMinus", 5), ("GateMultiply", 2))
    t.place(60, ("Obstacle", 0), name="Door 60")
    t.place(64, ("PoliceMan", -2.3), name="Guard 64")
    t.sticks(62, 1.9, 2)
    t.sticks(62, -1.9, 2)
    t.place(70, ("TurnRight", 0), name="Turn right 70")
    t.gates(78, ("GateMultiply", 2), ("GateDivide3", 3))
    t.rope(81)
    # Past the rope, the sticks and the stack come before the next door's throw zone.
    t.sticks(97, -1.5, 5, spacing=1.1)
    t.place(100.5, ("spawn:Stack", 0), name="Stack 100.5")
    t.place(114, ("Obstacle", 0), name="Door 114")
    t.gates(120, "spawn:GoodGate", "spawn:BadGate")
    t.place(126, ("spawn:Hazard", 0), ("spawn:Stack", 2.0), name="Hazard 126")
    t.place(134, ("PoliceMan", -2.3), name="Guard 134")
    t.sticks(132, 1.5, 4)
    t.gates(137.5, ("GatePlus", 15), "spawn:BadGate")
    t.place(150, ("Obstacle", 0), name="Door 150")
    t.place(156, ("spawn:Sticks", 0), name="Sticks 156")
    t.gates(163, "spawn:BadGate", "spawn:GoodGate")
    t.place(170, ("spawn:Stack", -1.5), ("spawn:Hazard", 1.5), name="Stack 170")
    return t


def level3():
    t = Track(throw=11)
    t.props([2, 14, 26, 38, 50, 62, 74, 86, 98, 110, 122, 134, 146, 158, 170, 182, 194])
    t.sticks(5, 0, 5)
    t.place(13, ("DynomiteStac", 1.4), ("spawn:Sticks", -1.4), name="Stack and sticks 13")
    t.gates(21, ("GatePlusBig", 25), ("GateMinus", 5))
    t.place(27, ("TurnRight", 0), name="Turn right 27")
    t.place(33, ("TrapRow", 1.5), ("DynomiteStac", -1.5), name="Mines and stack 33")
    t.place(41, ("Ramp", 0), name="Ramp 41")
    t.gates(47.5, ("GateDivide", 2), ("GateMultiply", 2))
    t.place(60, ("Obstacle", 0), name="Door 60")
    t.place(66, ("PoliceMan", -2.3), name="Guard 66")
    t.sticks(64, 1.5, 4)
    t.place(72, ("TurnLeft", 0), name="Turn left 72")
    # The turn drops the runner in front of the division: only a quick hand takes the multiplier.
    t.gates(78, ("GateDivide", 2), ("GateMultiply", 2))
    t.rope(83)
    # Past the rope, the stacks come before the next door's throw zone.
    t.place(99, ("spawn:Stack", 0), name="Stack 99")
    t.place(101, ("DynomiteStac", -1.5), name="Stack 101")
    t.place(114, ("Obstacle", 0), name="Door 114")
    t.gates(120, "spawn:GoodGate", "spawn:BadGate")
    t.place(127, ("PoliceMan", -2.3), ("DynomiteStac", 1.4), name="Guard and stack 127")
    t.place(134, ("spawn:Hazard", 0), name="Hazard 134")
    t.sticks(133, 2.0, 3)
    t.gates(137.5, ("GatePlus", 10), "spawn:BadGate")
    t.place(150, ("Obstacle", 0), name="Door 150")
    t.place(153, ("spawn:Stack", 0), name="Stack 153")
    t.gates(157.5, "spawn:BadGate", "spawn:GoodGate")
    t.place(170, ("Obstacle", 0), name="Door 170")
    t.place(176, ("spawn:Stack", 1.5), ("spawn:Hazard", -1.5), name="Stack and hazard 176")
    t.gates(184, ("GateDivide", 2), ("GatePlus", 15))
    t.place(192, ("spawn:Sticks", 0), name="Sticks 192")
    return t


LEVELS = [
    (level0, 100, 130, "Level 1: learn the gates, one door, one of each hazard"),
    (level1, 110, 165, "Level 2: the good gate swaps sides; doors and guards further on"),
    (level2, 120, 180, "Level 3: no starter gift, a guard in the middle of the track"),
    (level3, 140, 200, "Level 4: long runs and multipliers for the big vault"),
]


def write_levels():
    tracks = []
    for index, (make, low, high, title) in enumerate(LEVELS):
        track = make()
        level_scene(index, track, low, high, title)
        tracks.append((track, low, high))
    write_json("build.json", {"scenes": [f"scenes/Level{i}.json" for i in range(len(LEVELS))]})
    return tracks
