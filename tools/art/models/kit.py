"""Building blocks for the game's models, run inside Blender (bpy, bmesh).

Every model is built in the game's own axes (x right, y up, z forward, the runner's view) and in the units of
the object that shows it, then turned into Blender's axes just before export: the glTF file the exporter
writes comes out with the game's forward as glTF's +z, and the model reader mirrors x back. Faces are flat
and each one carries one colour (a colour on each of its vertices), so no textures are needed.

Nothing here reads the clock or the machine: the same script gives the same bytes.
"""
import math
import random

import bmesh
import bpy
from mathutils import Matrix, Vector

# Game axes (x, y, z) to Blender's (-x, -z, y): a mirror, so the faces are turned over after it.
TO_BLENDER = Matrix(((-1, 0, 0, 0), (0, 0, -1, 0), (0, 1, 0, 0), (0, 0, 0, 1)))


def to_blender(p):
    return TO_BLENDER @ Vector(p)


class Model:
    """One mesh being built: coloured parts, optionally each tied to a bone."""

    def __init__(self):
        self.bm = bmesh.new()
        # One colour per vertex (each part has vertices of its own), stored linear as glTF wants it. Per
        # vertex, not per corner: Blender 3.4's exporter reads corner colours by vertex index.
        self.color = self.bm.verts.layers.float_color.new("Col")
        self.deform = self.bm.verts.layers.deform.verify()
        self.groups = []  # bone names, in the order of the vertex groups
        self.group = None

    def bone(self, name):
        """The parts added from now on move with bone `name`."""
        if name not in self.groups:
            self.groups.append(name)
        self.group = self.groups.index(name)

    def _paint(self, verts, color):
        rgba = tuple(_linear(c) for c in color[:3]) + (1.0,)
        for v in verts:
            v[self.color] = rgba
            if self.group is not None:
                v[self.deform][self.group] = 1.0
        return verts

    def box(self, center, size, color, rot=(0, 0, 0), taper=1.0):
        """A box `size` around `center`, turned by `rot` (degrees about x, y, z); `taper` shrinks its top."""
        verts = bmesh.ops.create_cube(self.bm, size=1.0)["verts"]
        if taper != 1.0:
            for v in verts:
                if v.co.y > 0:
                    v.co.x *= taper
                    v.co.z *= taper
        m = _placement(center, rot) @ Matrix.Diagonal((size[0], size[1], size[2], 1.0))
        bmesh.ops.transform(self.bm, matrix=m, verts=verts)
        return self._paint(verts, color)

    def cylinder(self, center, radius, height, color, segments=8, rot=(0, 0, 0), top=None):
        """An upright cylinder (a cone when `top` differs from `radius`) around `center`."""
        verts = bmesh.ops.create_cone(self.bm, cap_ends=True, cap_tris=False, segments=segments,
                                      radius1=radius, radius2=radius if top is None else top, depth=height)["verts"]
        # Blender's cone stands along its z: stand it on the game's y.
        m = _placement(center, rot) @ Matrix.Rotation(-math.pi / 2, 4, "X")
        bmesh.ops.transform(self.bm, matrix=m, verts=verts)
        return self._paint(verts, color)

    def ball(self, center, size, color, subdivisions=1, rot=(0, 0, 0), rough=0.0, seed=0):
        """A low-poly ball `size` across (x, y, z); `rough` pushes its corners in and out from a fixed seed."""
        verts = bmesh.ops.create_icosphere(self.bm, subdivisions=subdivisions, radius=0.5)["verts"]
        if rough:
            rng = random.Random(seed)
            for v in sorted(verts, key=lambda v: v.index):
                v.co *= 1.0 + rng.uniform(-rough, rough)
        m = _placement(center, rot) @ Matrix.Diagonal((size[0], size[1], size[2], 1.0))
        bmesh.ops.transform(self.bm, matrix=m, verts=verts)
        return self._paint(verts, color)

    def fit(self, scale):
        """Turns object units into the units of the primitive that the object's `scale` stretches (a box or
        ball 1 across, a cylinder 1 across and 2 high): the model then takes the primitive's place and shows
        at the same size."""
        m = Matrix.Diagonal((1.0 / scale[0], 1.0 / scale[1], 1.0 / scale[2], 1.0))
        bmesh.ops.transform(self.bm, matrix=m, verts=self.bm.verts)

    def to_object(self, name):
        bmesh.ops.transform(self.bm, matrix=TO_BLENDER, verts=self.bm.verts)
        bmesh.ops.reverse_faces(self.bm, faces=self.bm.faces)
        mesh = bpy.data.meshes.new(name)
        self.bm.to_mesh(mesh)
        self.bm.free()
        for p in mesh.polygons:
            p.use_smooth = False
        mesh.color_attributes.active_color = mesh.color_attributes["Col"]
        mesh.color_attributes.render_color_index = mesh.color_attributes.find("Col")
        ob = bpy.data.objects.new(name, mesh)
        bpy.context.scene.collection.objects.link(ob)
        for g in self.groups:
            ob.vertex_groups.new(name=g)
        return ob


def _linear(c):
    """A display colour channel (as the game's colours are written) in glTF's linear values."""
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def _placement(center, rot):
    r = (Matrix.Rotation(math.radians(rot[1]), 4, "Y") @ Matrix.Rotation(math.radians(rot[0]), 4, "X") @
         Matrix.Rotation(math.radians(rot[2]), 4, "Z"))
    return Matrix.Translation(Vector(center)) @ r


def armature(name, bones):
    """An armature of `bones`: (name, parent or None, head, tail) in game axes."""
    data = bpy.data.armatures.new(name)
    rig = bpy.data.objects.new(name, data)
    bpy.context.scene.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    made = {}
    for bone, parent, head, tail in bones:
        b = data.edit_bones.new(bone)
        b.head = to_blender(head)
        b.tail = to_blender(tail)
        if parent:
            b.parent = made[parent]
        made[bone] = b
    bpy.ops.object.mode_set(mode="OBJECT")
    return rig


def skin(mesh_object, rig):
    mesh_object.parent = rig
    modifier = mesh_object.modifiers.new("Armature", "ARMATURE")
    modifier.object = rig


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)


def export(path, skinned=False):
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", export_yup=True, export_apply=False, export_texcoords=False,
        export_normals=True, export_colors=True, export_materials="NONE", export_cameras=False,
        export_lights=False, export_extras=False, export_skins=skinned, export_animations=False,
        export_morph=False, export_tangents=False)
