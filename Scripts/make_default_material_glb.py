#!/usr/bin/env python3
"""Writes Content/Templates/DefaultMaterial.glb: one material on a UV-mapped 1 m square, the material template."""
import json
import struct
import sys
from pathlib import Path

positions = [(-0.5, 0.0, -0.5), (0.5, 0.0, -0.5), (0.5, 0.0, 0.5), (-0.5, 0.0, 0.5)]
normals = [(0.0, 1.0, 0.0)] * 4
uvs = [(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)]
indices = [0, 2, 1, 0, 3, 2]

binary = b"".join(struct.pack("<3f", *p) for p in positions)
binary += b"".join(struct.pack("<3f", *n) for n in normals)
binary += b"".join(struct.pack("<2f", *t) for t in uvs)
binary += struct.pack("<6H", *indices)
binary += b"\0" * (-len(binary) % 4)

document = {
	"asset": {"version": "2.0", "generator": "Halvorin material template"},
	"scene": 0,
	"scenes": [{"nodes": [0]}],
	"nodes": [{"name": "MaterialSample", "mesh": 0}],
	"meshes": [{"name": "Square", "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}, "indices": 3, "material": 0}]}],
	"materials": [{"name": "DefaultMaterial", "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1], "metallicFactor": 0, "roughnessFactor": 1}}],
	"accessors": [
		{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [-0.5, 0, -0.5], "max": [0.5, 0, 0.5]},
		{"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC3"},
		{"bufferView": 2, "componentType": 5126, "count": 4, "type": "VEC2"},
		{"bufferView": 3, "componentType": 5123, "count": 6, "type": "SCALAR"},
	],
	"bufferViews": [
		{"buffer": 0, "byteOffset": 0, "byteLength": 48, "target": 34962},
		{"buffer": 0, "byteOffset": 48, "byteLength": 48, "target": 34962},
		{"buffer": 0, "byteOffset": 96, "byteLength": 32, "target": 34962},
		{"buffer": 0, "byteOffset": 128, "byteLength": 12, "target": 34963},
	],
	"buffers": [{"byteLength": len(binary)}],
}
text = json.dumps(document, separators=(",", ":")).encode("utf-8")
text += b" " * (-len(text) % 4)
total = 12 + 8 + len(text) + 8 + len(binary)
out = struct.pack("<3I", 0x46546C67, 2, total) + struct.pack("<2I", len(text), 0x4E4F534A) + text + struct.pack("<2I", len(binary), 0x004E4942) + binary
target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "Content" / "Templates" / "DefaultMaterial.glb"
target.write_bytes(out)
