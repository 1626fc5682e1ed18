#!/usr/bin/env python3
"""Writes the tiny image files the ImageWrapper tests decode. Run from anywhere; files land beside this script.

Every pixel value here is repeated in the tests, which compare decoded pixels exactly."""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


# PNG ------------------------------------------------------------------------------------------------------------

def png_chunk(kind, payload):
    return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF)


def png(width, height, bit_depth, color_type, rows, extra_chunks=()):
    # Alternate filter types so the decoder's unfiltering is exercised, not just copying.
    raw = b""
    for index, row in enumerate(rows):
        filter_type = index % 2
        if filter_type == 1:
            bpp = max(1, {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[color_type] * bit_depth // 8)
            row = bytes((row[i] - (row[i - bpp] if i >= bpp else 0)) & 0xFF for i in range(len(row)))
        raw += bytes([filter_type]) + row
    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, 0)
    body = png_chunk(b"IHDR", ihdr)
    for chunk in extra_chunks:
        body += chunk
    body += png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b"")
    return b"\x89PNG\r\n\x1a\n" + body


RGBA_3X2 = [
    [(255, 0, 0, 255), (0, 255, 0, 128), (0, 0, 255, 0)],
    [(10, 20, 30, 40), (200, 150, 100, 255), (1, 2, 3, 4)],
]

write("rgba_3x2.png", png(3, 2, 8, 6, [bytes(v for p in row for v in p) for row in RGBA_3X2]))
write("gray_2x2.png", png(2, 2, 8, 0, [bytes([0, 64]), bytes([128, 255])]))
write("rgb_2x2.png", png(2, 2, 8, 2, [bytes([1, 2, 3, 4, 5, 6]), bytes([7, 8, 9, 10, 11, 12])]))

RGBA16_2X2 = [
    [(0x1234, 0x5678, 0x9ABC, 0xFFFF), (0, 65535, 257, 32768)],
    [(65535, 65535, 65535, 0), (1, 2, 3, 4)],
]
write("rgba16_2x2.png", png(2, 2, 16, 6, [b"".join(struct.pack(">HHHH", *p) for p in row) for row in RGBA16_2X2]))

palette = png_chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255]))
transparency = png_chunk(b"tRNS", bytes([255, 128]))
write("palette_2x2.png", png(2, 2, 8, 3, [bytes([0, 1]), bytes([2, 0])], [palette, transparency]))

# Adam7 interlacing: seven reduced images, each filtered and stored one after the other in the same zlib stream.
def png_interlaced(width, height, pixels):
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    raw = b""
    for x0, y0, dx, dy in passes:
        for y in range(y0, height, dy):
            row = bytes(v for x in range(x0, width, dx) for v in pixels[y][x])
            if row:
                raw += b"\0" + row
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 1)
    return b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b"")


INTERLACED_5X5 = [[(x * 50, y * 50, (x + y) * 20, 255 - x * y) for x in range(5)] for y in range(5)]
write("interlaced_5x5.png", png_interlaced(5, 5, INTERLACED_5X5))
# One bit per pixel: 10110001 then 01 padded.
write("gray1_10x1.png", png(10, 1, 1, 0, [bytes([0b10110001, 0b01000000])]))

# BMP ------------------------------------------------------------------------------------------------------------

def bmp(width, height, bpp, rows_top_down, top_down):
    row_bytes = ((width * bpp + 31) // 32) * 4
    stored = rows_top_down if top_down else list(reversed(rows_top_down))
    pixels = b"".join(row + b"\0" * (row_bytes - len(row)) for row in stored)
    info = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bpp, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(info)
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return header + info + pixels


write("bgr24_3x2.bmp", bmp(3, 2, 24, [bytes(v for p in row for v in (p[2], p[1], p[0])) for row in RGBA_3X2], False))
write("bgra32_3x2_topdown.bmp", bmp(3, 2, 32, [bytes(v for p in row for v in (p[2], p[1], p[0], p[3])) for row in RGBA_3X2], True))

# 8-bit palette: a 40-byte header, then four BGRX palette entries, then one index per pixel.
def bmp_palette(width, height, palette, rows_top_down):
    row_bytes = ((width * 8 + 31) // 32) * 4
    pixels = b"".join(bytes(row) + b"\0" * (row_bytes - len(row)) for row in reversed(rows_top_down))
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, len(palette), 0)
    offset = 14 + len(info) + len(colours)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + colours + pixels


write("palette8_3x2.bmp", bmp_palette(3, 2, [(255, 0, 0), (0, 255, 0), (0, 0, 255), (10, 20, 30)], [[0, 1, 2], [3, 3, 0]]))

# TGA ------------------------------------------------------------------------------------------------------------

def tga_header(image_type, width, height, bpp, descriptor):
    return struct.pack("<BBBHHBHHHHBB", 0, 0, image_type, 0, 0, 0, 0, 0, width, height, bpp, descriptor)


# Top-left origin (descriptor bit 5) with 8 alpha bits.
write("rgba_3x2.tga", tga_header(2, 3, 2, 32, 0x28) + b"".join(bytes((p[2], p[1], p[0], p[3])) for row in RGBA_3X2 for p in row))
# Run-length: a run of two red pixels, then one raw blue pixel; bottom-left origin, one row.
write("rle_3x1.tga", tga_header(10, 3, 1, 24, 0x00) + bytes([0x81, 0, 0, 255, 0x00, 255, 0, 0]))

# Radiance HDR ---------------------------------------------------------------------------------------------------

HDR_3X2 = [
    [(128, 64, 32, 129), (128, 128, 128, 128), (0, 0, 0, 0)],
    [(255, 0, 0, 136), (128, 0, 0, 127), (64, 128, 192, 130)],
]


def hdr_header(resolution, magic=b"#?RADIANCE"):
    return magic + b"\n# written by the test fixture script\nFORMAT=32-bit_rle_rgbe\nEXPOSURE=1.0\n\n" + resolution + b"\n"


def flat(rows):
    return b"".join(bytes(v for p in row for v in p) for row in rows)


write("flat_3x2.hdr", hdr_header(b"-Y 2 +X 3") + flat(HDR_3X2))
write("bottomup_3x2.hdr", hdr_header(b"+Y 2 +X 3", b"#?RGBE") + flat(list(reversed(HDR_3X2))))
write("mirrored_3x2.hdr", hdr_header(b"-Y 2 -X 3") + flat([list(reversed(row)) for row in HDR_3X2]))
# Column-major: three scanlines, one per column from the left, each running top to bottom.
columns = [[HDR_3X2[y][x] for y in range(2)] for x in range(3)]
write("columns_3x2.hdr", hdr_header(b"+X 3 -Y 2") + flat(columns))

# Run-length scanlines of width 8: each component plane mixes runs (count | 0x80) and literals.
HDR_RLE_ROWS = [
    {"R": [10, 10, 10, 10, 10, 20, 30, 40], "G": [128] * 8, "B": list(range(8)), "E": [129] * 8},
    {"R": [0] * 8, "G": list(range(1, 9)), "B": [255] * 8, "E": [130] * 8},
]


def rle_plane(values):
    out = b""
    i = 0
    while i < len(values):
        run = 1
        while i + run < len(values) and values[i + run] == values[i] and run < 127:
            run += 1
        if run >= 3:
            out += bytes([128 + run, values[i]])
            i += run
        else:
            start = i
            while i < len(values):
                run = 1
                while i + run < len(values) and values[i + run] == values[i]:
                    run += 1
                if run >= 3:
                    break
                i += 1
            out += bytes([i - start]) + bytes(values[start:i])
    return out


rle = b""
for row in HDR_RLE_ROWS:
    rle += bytes([2, 2, 0, 8])
    for component in "RGBE":
        rle += rle_plane(row[component])
write("rle_8x2.hdr", hdr_header(b"-Y 2 +X 8") + rle)

# OpenEXR --------------------------------------------------------------------------------------------------------

def exr_attribute(name, kind, payload):
    return name + b"\0" + kind + b"\0" + struct.pack("<i", len(payload)) + payload


def exr(width, height, channels, pixel_type, values):
    """channels: names in file order (sorted); values[y][x][channel]; pixel_type 1 = half, 2 = float."""
    chlist = b"".join(name + b"\0" + struct.pack("<iB3xii", pixel_type, 0, 1, 1) for name in channels) + b"\0"
    window = struct.pack("<iiii", 0, 0, width - 1, height - 1)
    header = b"".join([
        exr_attribute(b"channels", b"chlist", chlist),
        exr_attribute(b"compression", b"compression", bytes([0])),
        exr_attribute(b"dataWindow", b"box2i", window),
        exr_attribute(b"displayWindow", b"box2i", window),
        exr_attribute(b"lineOrder", b"lineOrder", bytes([0])),
        exr_attribute(b"pixelAspectRatio", b"float", struct.pack("<f", 1.0)),
        exr_attribute(b"screenWindowCenter", b"v2f", struct.pack("<ff", 0.0, 0.0)),
        exr_attribute(b"screenWindowWidth", b"float", struct.pack("<f", 1.0)),
    ]) + b"\0"
    start = struct.pack("<I", 20000630) + struct.pack("<I", 2) + header
    value_format = "<e" if pixel_type == 1 else "<f"
    chunks = []
    for y in range(height):
        data = b"".join(struct.pack(value_format, values[y][x][c]) for c in range(len(channels)) for x in range(width))
        chunks.append(struct.pack("<ii", y, len(data)) + data)
    offset = len(start) + 8 * height
    table = b""
    for chunk in chunks:
        table += struct.pack("<Q", offset)
        offset += len(chunk)
    return start + table + b"".join(chunks)


# Pixels as (R, G, B, A); the file stores the channels sorted by name: A, B, G, R.
EXR_RGBA_2X2 = [
    [(1.0, 0.5, 0.25, 1.0), (2.0, -1.0, 0.0, 0.5)],
    [(65504.0, 0.125, 3.0, 0.0), (0.375, 4.0, 8.0, 1.0)],
]
write("rgba_2x2_half.exr", exr(2, 2, [b"A", b"B", b"G", b"R"], 1, [[(p[3], p[2], p[1], p[0]) for p in row] for row in EXR_RGBA_2X2]))
# Float colour without alpha: alpha reads as one.
write("rgb_2x1_float.exr", exr(2, 1, [b"B", b"G", b"R"], 2, [[(3.5, 2.5, 1.5), (0.0, 100.0, 1e-3)]]))
# Luminance only: decodes to one gray channel.
write("luminance_2x1_half.exr", exr(2, 1, [b"Y"], 1, [[(0.25,), (6.0,)]]))
