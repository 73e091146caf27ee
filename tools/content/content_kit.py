"""Helpers shared by the content generators: objects, components, curves and the file writer.

Every JSON file under content/ that these scripts make says so in its "comment"; edit the script and run
`python3 tools/content/make_content.py` again rather than editing the output by hand.
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content"))
GENERATED = "Made by tools/content/make_content.py; change the script, not this file."


def obj(id, name=None, tag=None, active=None, parent=None, pos=None, rot=None, scale=None, comps=None,
        template=None, children=None, comment=None):
    """One entry of a scene or template file."""
    o = {"id": id}
    if template is not None:
        o["template"] = template
    if name is not None:
        o["name"] = name
    if tag is not None:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if parent is not None:
        o["parent"] = parent
    if pos is not None:
        o["position"] = [round(v, 4) for v in pos]
    if rot is not None:
        o["rotation"] = [round(v, 4) for v in rot]
    if scale is not None:
        o["scale"] = [round(v, 4) for v in scale]
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    if comment:
        o["comment"] = comment
    return o


def comp(type, **fields):
    c = {"type": type}
    c.update(fields)
    return c


def mesh(kind, material):
    return comp("MeshRenderer", mesh=kind, materials=["$" + material])


def model(name, material="MatModel", kind="Box"):
    """A mesh renderer drawing content/models/<name>.glb (made by tools/art/make_models.sh) in place of the
    primitive `kind`, at the primitive's size; the material tints the model's own colours."""
    return comp("MeshRenderer", mesh=kind, model=name, materials=["$" + material])


def trigger(size, center=(0, 0, 0)):
    return comp("BoxVolume", isTrigger=True, center=list(center), size=list(size))


def solid(size, center=(0, 0, 0)):
    return comp("BoxVolume", isTrigger=False, center=list(center), size=list(size))


def ui_rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), size=(100, 100), pos=(0, 0)):
    return comp("UiRect", anchorMin=list(anchor_min), anchorMax=list(anchor_max or anchor_min),
                pivot=list(pivot), sizeDelta=list(size), anchoredPosition=list(pos))


def stretch():
    return ui_rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0))


def label(text, size, color=(1, 1, 1, 1), align="Center", world=False):
    c = comp("TextLabel", text=text, color=list(color), fontSize=size, alignment=align)
    if world:
        c["worldSpace"] = True
    else:
        c["raycastTarget"] = False
    return c


def linear(*points):
    """Keys joined by straight lines: [[t, v, in, out], ...] with the slopes of the segments."""
    keys = []
    for i, (t, v) in enumerate(points):
        slope_in = 0.0 if i == 0 else (v - points[i - 1][1]) / (t - points[i - 1][0])
        slope_out = 0.0 if i == len(points) - 1 else (points[i + 1][1] - v) / (points[i + 1][0] - t)
        keys.append([t, v, round(slope_in, 5), round(slope_out, 5)])
    return {"keys": keys}


def smooth(*points):
    """Keys with the engine's smooth tangents."""
    return [[t, v] for t, v in points]


def step(*points):
    """Keys that hold each value until the next key (flat tangents on a stepped track)."""
    return [[t, v, 0, 0] for t, v in points]


def track(path, prop, curve):
    return {"path": path, "property": prop, "curve": curve}


def event(time, method, **arg):
    e = {"time": time, "method": method}
    e.update(arg)
    return e


def write_json(relative, document, one_line_objects=True):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        if one_line_objects and isinstance(document, dict) and "objects" in document:
            f.write("{\n")
            f.write('  "comment": ' + json.dumps(document.get("comment", GENERATED)) + ",\n")
            f.write('  "objects": [\n')
            lines = [json.dumps(o, ensure_ascii=False) for o in document["objects"]]
            f.write(",\n".join("    " + line for line in lines))
            f.write("\n  ]\n}\n")
        else:
            f.write(json.dumps(document, indent=2, ensure_ascii=False))
            f.write("\n")


def outlined(text_label, width=6):
    """A dark outline around the text, so that it reads over every sky and scene behind it."""
    if width > 0:
        text_label.update(outlineColor=[0.05, 0.04, 0.08, 1], outlineWidth=width)
    return text_label
