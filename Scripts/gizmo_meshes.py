#!/usr/bin/env python3
"""Writes the transform gizmo's and the measuring lines' meshes as content mesh files (Content/Gizmo/*.mesh.json).

Every handle points along +X (the gizmo turns the Y and Z ones); rings lie in the YZ plane. Run it again after
changing a shape: python3 Scripts/gizmo_meshes.py
"""
import json
import math
import os

SEGMENTS = 32


class Mesh:
    def __init__(self):
        self.positions, self.normals, self.indices = [], [], []

    def vertex(self, p, n):
        length = math.sqrt(sum(c * c for c in n)) or 1.0
        self.positions.append([round(c, 4) for c in p])
        self.normals.append([round(c / length, 4) for c in n])
        return len(self.positions) - 1

    def quad(self, a, b, c, d):
        self.indices += [a, b, c, a, c, d]

    def write(self, name, material):
        flat = lambda rows: [c for row in rows for c in row]
        data = {
            "Materials": [{"Slot": "Main", "Material": material}],
            "Positions": flat(self.positions),
            "Normals": flat(self.normals),
            "Indices": self.indices,
        }
        path = os.path.join(os.path.dirname(__file__), "..", "Content", "Gizmo", name + ".mesh.json")
        with open(path, "w") as out:
            json.dump(data, out, separators=(",", ":"))
            out.write("\n")


def ring_point(angle, radius):
    return (0.0, radius * math.cos(angle), radius * math.sin(angle))


def tube(mesh, x0, x1, r0, r1, caps=True):
    """A cylinder or cone along X from x0 (radius r0) to x1 (radius r1)."""
    slope = (r0 - r1) / max(x1 - x0, 1e-6)
    first = len(mesh.positions)
    for i in range(SEGMENTS + 1):
        a = 2 * math.pi * i / SEGMENTS
        _, cy, cz = ring_point(a, 1.0)
        mesh.vertex((x0, r0 * cy, r0 * cz), (slope, cy, cz))
        mesh.vertex((x1, r1 * cy, r1 * cz), (slope, cy, cz))
    for i in range(SEGMENTS):
        a, b = first + 2 * i, first + 2 * i + 2
        mesh.quad(a, b, b + 1, a + 1)
    if caps:
        for x, r, nx in ((x0, r0, -1.0), (x1, r1, 1.0)):
            if r <= 0:
                continue
            centre = mesh.vertex((x, 0, 0), (nx, 0, 0))
            rim = [mesh.vertex((x, r * math.cos(2 * math.pi * i / SEGMENTS), r * math.sin(2 * math.pi * i / SEGMENTS)), (nx, 0, 0)) for i in range(SEGMENTS)]
            for i in range(SEGMENTS):
                mesh.indices += [centre, rim[i], rim[(i + 1) % SEGMENTS]]


def box(mesh, lo, hi):
    for axis in range(3):
        for side in (0, 1):
            n = [0.0, 0.0, 0.0]
            n[axis] = 1.0 if side else -1.0
            u, v = (axis + 1) % 3, (axis + 2) % 3
            corners = []
            for cu, cv in ((0, 0), (1, 0), (1, 1), (0, 1)):
                p = [0.0, 0.0, 0.0]
                p[axis] = hi[axis] if side else lo[axis]
                p[u] = hi[u] if cu else lo[u]
                p[v] = hi[v] if cv else lo[v]
                corners.append(mesh.vertex(p, n))
            mesh.quad(*corners)


def torus(mesh, radius, thickness, tube_segments=8):
    first = len(mesh.positions)
    for i in range(SEGMENTS * 2 + 1):
        a = 2 * math.pi * i / (SEGMENTS * 2)
        centre = ring_point(a, radius)
        outward = ring_point(a, 1.0)
        for j in range(tube_segments + 1):
            b = 2 * math.pi * j / tube_segments
            n = (math.sin(b), outward[1] * math.cos(b), outward[2] * math.cos(b))
            mesh.vertex((centre[0] + thickness * n[0], centre[1] + thickness * n[1], centre[2] + thickness * n[2]), n)
    row = tube_segments + 1
    for i in range(SEGMENTS * 2):
        for j in range(tube_segments):
            a = first + i * row + j
            mesh.quad(a, a + 1, a + row + 1, a + row)


def sphere(mesh, radius, rings=12):
    first = len(mesh.positions)
    for i in range(rings + 1):
        theta = math.pi * i / rings
        for j in range(SEGMENTS + 1):
            phi = 2 * math.pi * j / SEGMENTS
            n = (math.sin(theta) * math.cos(phi), math.sin(theta) * math.sin(phi), math.cos(theta))
            mesh.vertex(tuple(radius * c for c in n), n)
    row = SEGMENTS + 1
    for i in range(rings):
        for j in range(SEGMENTS):
            a = first + i * row + j
            mesh.quad(a, a + row, a + row + 1, a + 1)


def disc(mesh):
    """A unit disc in the XY plane, both faces, for the turned angle."""
    for nz in (1.0, -1.0):
        centre = mesh.vertex((0, 0, 0), (0, 0, nz))
        rim = [mesh.vertex((math.cos(2 * math.pi * i / SEGMENTS), math.sin(2 * math.pi * i / SEGMENTS), 0), (0, 0, nz)) for i in range(SEGMENTS)]
        for i in range(SEGMENTS):
            k = (i + 1) % SEGMENTS
            mesh.indices += [centre, rim[i], rim[k]] if nz < 0 else [centre, rim[k], rim[i]]


AXIS = "/Game/Materials/M_GizmoAxis.M_GizmoAxis"
RING = "/Game/Materials/M_GizmoRing.M_GizmoRing"
LINE = "/Game/Materials/M_DimensionLine.M_DimensionLine"

m = Mesh(); tube(m, 0, 80, 1.5, 1.5); tube(m, 80, 100, 6, 0); m.write("SM_GizmoArrow", AXIS)
m = Mesh(); box(m, (-0.5, 20, 20), (0.5, 40, 40)); m.write("SM_GizmoPlane", AXIS)
m = Mesh(); sphere(m, 8); m.write("SM_GizmoCenter", AXIS)
m = Mesh(); tube(m, -20000, 20000, 0.4, 0.4, caps=False); m.write("SM_GizmoGuide", AXIS)
m = Mesh(); torus(m, 90, 1.5); m.write("SM_GizmoRing", RING)
m = Mesh(); torus(m, 110, 1.5); m.write("SM_GizmoScreenRing", RING)
m = Mesh(); sphere(m, 85, 16); m.write("SM_GizmoTrackball", "/Game/Materials/MI_GizmoTrackball.MI_GizmoTrackball")
m = Mesh(); disc(m); m.write("SM_GizmoAngle", RING)
m = Mesh(); tube(m, 0, 74, 1.5, 1.5); box(m, (74, -6, -6), (86, 6, 6)); m.write("SM_GizmoScaleHandle", AXIS)
m = Mesh(); box(m, (-10, -10, -10), (10, 10, 10)); m.write("SM_GizmoScaleCenter", AXIS)
m = Mesh(); tube(m, 0, 100, 0.6, 0.6); m.write("SM_DimensionLine", LINE)
# The arrow head's tip is at its origin and it opens along +X, so it points away from the way it faces.
m = Mesh(); tube(m, 0, 8, 0, 3); m.write("SM_DimensionCone", LINE)
