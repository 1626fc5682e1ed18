"""The road's picture reading and reference comparison, on small pictures made here."""
import os
import random
import struct
import sys
import tempfile
import unittest
import zlib
from unittest import mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_reopen  # noqa: E402
from road_session import RoadError, write_png  # noqa: E402


def paeth(a, b, c):
	p = a + b - c
	pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
	return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def filtered_png(path, width, rows, channels, kinds):
	"""Writes rows (bytes, width * channels each) with the given row filter for each row, as an encoder would."""
	stride = width * channels
	previous = bytes(stride)
	raw = b""
	for row, kind in zip(rows, kinds):
		out = bytearray(stride)
		for i in range(stride):
			left = row[i - channels] if i >= channels else 0
			up = previous[i]
			corner = previous[i - channels] if i >= channels else 0
			predictor = [0, left, up, (left + up) >> 1, paeth(left, up, corner)][kind]
			out[i] = (row[i] - predictor) & 0xFF
		raw += bytes([kind]) + bytes(out)
		previous = row

	def chunk(kind, body):
		return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

	colour = 2 if channels == 3 else 6
	with open(path, "wb") as handle:
		handle.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, colour, 0, 0, 0))
			+ chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


class ReadPng(unittest.TestCase):
	def test_every_row_filter_reads_back_the_pixels_in_rgb_and_rgba(self):
		generator = random.Random(7)
		width = 9
		with tempfile.TemporaryDirectory() as folder:
			for channels in (3, 4):
				rows = [bytes(generator.randrange(256) for _ in range(width * channels)) for _ in range(10)]
				path = os.path.join(folder, f"filters{channels}.png")
				filtered_png(path, width, rows, channels, [0, 1, 2, 3, 4, 4, 3, 2, 1, 0])
				read_width, height, read = road_reopen.read_png(path)
				self.assertEqual((read_width, height), (width, 10))
				expected = rows if channels == 3 else [bytes(value for i, value in enumerate(row) if i % 4 != 3) for row in rows]
				self.assertEqual(read, expected, f"{channels} channels")

	def test_a_file_that_is_no_png_is_refused(self):
		with tempfile.TemporaryDirectory() as folder:
			path = os.path.join(folder, "not.png")
			with open(path, "wb") as handle:
				handle.write(b"GIF89a")
			with self.assertRaises(RoadError):
				road_reopen.read_png(path)


class CompareWithReference(unittest.TestCase):
	WIDTH, HEIGHT = 32, 16

	def picture(self, folder, name, change=None):
		"""A gradient, with change(x, y, rgb) applied to every pixel when given."""
		rows = []
		for y in range(self.HEIGHT):
			row = bytearray()
			for x in range(self.WIDTH):
				rgb = [x * 7 % 256, y * 13 % 256, 90]
				if change:
					rgb = change(x, y, rgb)
				row += bytes(max(0, min(255, value)) for value in rgb)
			rows.append(bytes(row))
		path = os.path.join(folder, name)
		write_png(path, self.WIDTH, self.HEIGHT, rows)
		return path

	def compare(self, folder, shot, reference, update=False):
		environment = {"HALVORIN_UPDATE_REFERENCE_IMAGES": "1"} if update else {}
		with mock.patch.dict(os.environ, environment, clear=False):
			if not update:
				os.environ.pop("HALVORIN_UPDATE_REFERENCE_IMAGES", None)
			road_reopen.compare_with_reference(shot, folder, reference)

	def test_the_update_writes_the_shrunk_reference_and_the_same_picture_then_matches(self):
		with tempfile.TemporaryDirectory() as folder:
			reference = os.path.join(folder, "Reference", "Road.png")
			shot = self.picture(folder, "shot.png")
			self.compare(folder, shot, reference, update=True)
			width, height, _ = road_reopen.read_png(reference)
			self.assertEqual((width, height), (self.WIDTH // road_reopen.SCALE, self.HEIGHT // road_reopen.SCALE))
			self.compare(folder, shot, reference)
			self.assertFalse(os.path.exists(os.path.join(folder, "road-screenshot.difference.png")))

	def test_noise_within_the_tolerance_passes_and_a_changed_block_fails_with_its_pictures(self):
		cases = [
			("noise of three", lambda x, y, rgb: [value + (3 if (x + y) % 2 else -3) for value in rgb], True),
			("one bright block", lambda x, y, rgb: [255, 255, 255] if x < 8 and y < 4 else rgb, False),
			("a darker picture", lambda x, y, rgb: [value - 40 for value in rgb], False),
		]
		for what, change, passes in cases:
			with tempfile.TemporaryDirectory() as folder:
				reference = os.path.join(folder, "Road.png")
				self.compare(folder, self.picture(folder, "reference.png"), reference, update=True)
				shot = self.picture(folder, "shot.png", change)
				if passes:
					self.compare(folder, shot, reference)
					continue
				with self.assertRaises(RoadError, msg=what):
					self.compare(folder, shot, reference)
				for name in ("road-screenshot.actual.png", "road-screenshot.difference.png"):
					self.assertTrue(os.path.isfile(os.path.join(folder, name)), f"{what}: {name}")

	def test_a_missing_reference_or_another_size_fails_and_keeps_the_actual_picture(self):
		with tempfile.TemporaryDirectory() as folder:
			with self.assertRaises(RoadError):
				self.compare(folder, self.picture(folder, "shot.png"), os.path.join(folder, "missing.png"))
			self.assertTrue(os.path.isfile(os.path.join(folder, "road-screenshot.actual.png")))
			small = os.path.join(folder, "small.png")
			write_png(small, 2, 2, [bytes(6), bytes(6)])
			with self.assertRaises(RoadError):
				self.compare(folder, self.picture(folder, "shot.png"), small)


if __name__ == "__main__":
	unittest.main()
