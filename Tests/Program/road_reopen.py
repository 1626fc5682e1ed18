"""The road's second start after Launch, through the window only: the saved project opened from the project list
(answering the question about the open design's changes with Discard), the level exported as GLB through the
toolbar's export command and its file dialog, the exported file checked by the glTF validator, and a screenshot
taken with the toolbar's screenshot command in the 3D view, compared with the reference image beside this file.

The reference is kept at a quarter of the screenshot's size (each pixel the mean of a 4 x 4 block), which keeps it
small and lets the software renderer's edge pixels differ a little between builds. To renew it after an intended
change of the scene, run the road with HALVORIN_UPDATE_REFERENCE_IMAGES=1 and review the image. A mismatch writes
the actual picture and a difference picture next to the test's output."""
import glob
import json
import os
import shutil
import struct
import subprocess
import time
import zlib

from road_session import RoadError, is_grey_button, is_white, row_runs, wait_for, write_png

HERE = os.path.dirname(os.path.abspath(__file__))
REFERENCE = os.path.join(HERE, "Fixtures", "Reference", "RoadScreenshot.png")
VALIDATOR = os.path.join(HERE, "..", "..", "Scripts", "gltf-validator")
# Each pixel of the compared picture is the mean of a block this wide and high.
SCALE = 4
# Per channel, after the scaling; one pixel in STRAY_SHARE may be off by more (edges).
TOLERANCE = 10
STRAY_SHARE = 500

def is_light(colour):
	return min(colour) >= 240 and max(colour) - min(colour) < 4


def is_dark(colour):
	return max(colour) < 90


def middle(run):
	return (run[0] + run[1]) // 2


class Reopen:
	"""The second start's share of the road; the road gives it its application and the editor's toolbar."""

	def __init__(self, road):
		self.road = road
		self.app = road.app
		self.export_folder = os.path.join(road.root, "export")
		os.makedirs(self.export_folder, exist_ok=True)

	def run(self, top, commands):
		top, commands = self.open_from_project_list(top, commands)
		self.show_3d_view(top, commands)
		if shutil.which("zenity"):
			validate_glb(self.export_glb(top, commands))
		else:
			print("road: zenity is missing (run Scripts/setup.sh), so no save dialog can be shown; the GLB export is not taken")
		shot = self.take_screenshot(top)
		compare_with_reference(shot, os.getcwd())
		return top, commands

	def press(self, top, command):
		self.app.click(middle(command), top + 4)

	# --- The project list ---

	def project_tiles(self, screen, top):
		"""The project panel's tiles: grey frames on its light page, as (first x, last x, top row)."""
		if not is_light(screen.pixel(screen.width // 2, top + 400)):
			return []
		tiles = []
		for y in range(top + 60, top + 400):
			for run in row_runs(screen, y, 0, screen.width, is_grey_button, 100):
				# A row crossed by the tile's name gives a shorter run of the same tile: one tile per column span.
				if not any(run[0] <= tile[1] and tile[0] <= run[1] for tile in tiles):
					tiles.append((run[0], run[1], y))
		return tiles

	def switch_question(self, screen, top):
		"""The question's three answers (Save, Discard, Cancel): white buttons in one row of its dark page."""
		if not is_dark(screen.pixel(screen.width // 2, top + 400)):
			return None
		for y in range(top, top + 200):
			answers = row_runs(screen, y, 0, screen.width // 2, is_white, 24)
			if len(answers) == 3:
				# The middle of the buttons' height, so that a label drawn across an edge takes no click.
				bottom = y
				while bottom < top + 200 and is_white(screen.pixel(middle(answers[1]), bottom + 1)):
					bottom += 1
				return answers, (y + bottom) // 2
		return None

	def open_from_project_list(self, top, commands):
		app = self.app
		mark = len(app.log())
		self.press(top, commands[1])
		screen = app.wait_screen("the project list with the saved project", lambda shot: len(self.project_tiles(shot, top)) == 1)
		left, right, row = self.project_tiles(screen, top)[0]
		# The row found may lie under the picture: the tile's frame runs up its left edge to the tile's top.
		upper = row
		while upper > top and is_grey_button(screen.pixel(left + 1, upper - 1)):
			upper -= 1
		# The tile's own delete button sits in its upper right corner: click its left half, on the picture.
		app.click(left + (right - left) // 3, (upper + row) // 2)

		def asked_or_opened(shot):
			return self.switch_question(shot, top) or "Opened map L_FloorPlan" in app.log()[mark:]

		found = app.wait_screen("the question about the open design's changes, or the opened project", asked_or_opened)
		question = self.switch_question(found, top)
		if question:
			answers, y = question
			app.click(middle(answers[1]), y)
		app.wait_log("the project to open", "Opened map L_FloorPlan", 120, after=mark)
		# Off the toolbar, whose buttons change colour under the pointer, onto the empty plan.
		app.move(self.road.centre + 300, top + 400)
		top, commands, _ = self.road.wait_editor()
		return top, commands

	def show_3d_view(self, top, commands):
		"""The 3D view, once the reopened walls stand in it and the picture has settled."""
		app = self.app
		at = (self.road.centre, top + 360)
		plan = app.grab().pixel(*at)
		self.press(top, commands[9])
		app.wait_screen("the reopened walls in the 3D view", lambda shot: sum(abs(a - b) for a, b in zip(shot.pixel(*at), plan)) > 45)
		self.wait_settled(top)

	def wait_settled(self, top, seconds=60):
		"""Until two grabs a second apart show the same window: the re-created scene is complete."""
		app = self.app
		previous = [None]

		def window(shot):
			return [shot.pixel(x, y) for y in range(top + 80, top + 680, 24) for x in range(40, shot.width - 40, 24)]

		def same():
			time.sleep(1.0)
			now = window(app.grab())
			settled = now == previous[0]
			previous[0] = now
			return settled

		wait_for("the 3D view to settle", same, seconds, poll=0.1)

	# --- Export ---

	def export_glb(self, top, commands):
		"""The toolbar's export command asks for a file in the desktop's save dialog; the path is typed into it."""
		app = self.app
		target = os.path.join(self.export_folder, "road-room.glb")
		# The export command is the third from the right (before snapping and the sun angle).
		self.press(top, commands[-3])
		dialog = wait_for("the export's save dialog", lambda: self.find_window("Save Level As"), 60)
		x, y, width, height = self.window_geometry(dialog)
		# There is no window manager to hand the keyboard to the dialog when it is clicked: the road does that part.
		app.click(x + width // 2, y + 26)
		app.xdotool("windowfocus", "--sync", dialog)
		time.sleep(0.5)
		app.key("ctrl+a")
		app.type(target)
		time.sleep(0.5)
		app.key("Return")
		sizes = []

		def written():
			if self.find_window("Save Level As"):
				return False
			sizes.append(os.path.getsize(target) if os.path.isfile(target) else -1)
			return len(sizes) >= 3 and sizes[-1] > 0 and sizes[-1] == sizes[-2] == sizes[-3]

		wait_for(f"the exported file {target}", written, 90, poll=0.5)
		return target

	def find_window(self, title):
		found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], env=self.app.env,
			capture_output=True, text=True, timeout=30)
		ids = [line for line in found.stdout.split() if line.strip()]
		return ids[0] if ids else None

	def window_geometry(self, window):
		shown = self.app.xdotool("getwindowgeometry", "--shell", window)
		values = dict(line.split("=", 1) for line in shown.split() if "=" in line)
		return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

	# --- Screenshot ---

	def bottom_buttons(self, screen, top):
		"""The toolbar's bottom row of panel buttons: white runs in the row just above the window's lower edge."""
		for y in range(top + 700, top + 560, -1):
			buttons = row_runs(screen, y, 0, screen.width, is_white, 14)
			if len(buttons) >= 8:
				return buttons, y
		return [], 0

	def take_screenshot(self, top):
		"""The toolbar's screenshot panel and its take button; returns the new picture in the documents folder."""
		app = self.app
		documents = os.path.join(self.road.home, "Documents")
		before = set(glob.glob(os.path.join(documents, "**", "*.png"), recursive=True))
		buttons, y = self.bottom_buttons(app.grab(), top)
		if len(buttons) < 8:
			raise RoadError(f"the 3D view shows {len(buttons)} bottom panel buttons, not the screenshot panel's")
		# Clear, lock, hide, quality, aspect ratio, focus, then the screenshot panel.
		app.click(middle(buttons[6]), y)
		screen = app.wait_screen("the screenshot panel", lambda shot: self.take_button(shot, top, y))
		x, button_y = self.take_button(screen, top, y)
		app.click(x, button_y)
		# Off the panel again, so that no hover colour is in the picture's surroundings.
		app.move(self.road.centre + 300, top + 400)
		sizes = {}

		def taken():
			new = [path for path in glob.glob(os.path.join(documents, "**", "*.png"), recursive=True) if path not in before]
			if len(new) != 1:
				return None
			size = os.path.getsize(new[0])
			settled = size > 0 and sizes.get(new[0]) == size
			sizes[new[0]] = size
			return new[0] if settled else None

		return wait_for("the screenshot in the documents folder", taken, 90, poll=0.5)

	def take_button(self, screen, top, row):
		"""The screenshot panel's take button: a wide grey button on the panel's white strip near the bottom row
		(which the panel pushes down); a lit wall behind may be as grey, but is not framed in white."""
		for y in range(top + 719, row - 80, -1):
			grey = [run for run in row_runs(screen, y, 2, screen.width // 2, is_grey_button, 80)
				if is_white(screen.pixel(run[0] - 2, y)) and is_white(screen.pixel(run[1] + 2, y))]
			if grey:
				# The first grey row found from below is the button's lower edge: click a little above it.
				return middle(grey[0]), y - 8
		return None


def validate_glb(path):
	"""The Khronos glTF validator, when node and the validator are installed (Scripts/setup.sh); no errors allowed."""
	script = os.path.join(VALIDATOR, "validate.js")
	node = shutil.which("node") or shutil.which("nodejs")
	if not node or not os.path.isdir(os.path.join(VALIDATOR, "node_modules", "gltf-validator")):
		print("road: the glTF validator is not installed (run Scripts/setup.sh); the exported GLB is not validated")
		return
	result = subprocess.run([node, script, path], capture_output=True, text=True, timeout=120)
	try:
		report = json.loads(result.stdout.strip().splitlines()[-1])
	except (ValueError, IndexError):
		raise RoadError(f"the glTF validator gave no report for {path}: {result.stdout}{result.stderr}") from None
	if result.returncode != 0 or report.get("errors") != 0:
		raise RoadError(f"the exported GLB {path} has {report.get('errors')} validator errors: {report.get('messages')}")


def read_png(path):
	"""Width, height and rows of RGB bytes of an 8-bit RGB or RGBA PNG without interlacing."""
	with open(path, "rb") as handle:
		data = handle.read()
	if data[:8] != b"\x89PNG\r\n\x1a\n":
		raise RoadError(f"{path} is no PNG")
	at, compressed, header = 8, [], None
	while at + 8 <= len(data):
		length, kind = struct.unpack(">I4s", data[at:at + 8])
		body = data[at + 8:at + 8 + length]
		at += 12 + length
		if kind == b"IHDR":
			header = struct.unpack(">IIBBBBB", body)
		elif kind == b"IDAT":
			compressed.append(body)
		elif kind == b"IEND":
			break
	if header is None:
		raise RoadError(f"{path} has no header")
	width, height, depth, colour, _, _, interlace = header
	if depth != 8 or colour not in (2, 6) or interlace:
		raise RoadError(f"{path}: only 8-bit RGB or RGBA pictures without interlacing are read")
	channels = 3 if colour == 2 else 4
	stride = width * channels
	raw = zlib.decompress(b"".join(compressed))
	previous = bytearray(stride)
	rows = []
	for y in range(height):
		start = y * (stride + 1)
		kind = raw[start]
		line = bytearray(raw[start + 1:start + 1 + stride])
		if kind == 1:
			for i in range(channels, stride):
				line[i] = (line[i] + line[i - channels]) & 0xFF
		elif kind == 2:
			line = bytearray((a + b) & 0xFF for a, b in zip(line, previous))
		elif kind == 3:
			for i in range(stride):
				left = line[i - channels] if i >= channels else 0
				line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
		elif kind == 4:
			for i in range(stride):
				if i >= channels:
					a, c = line[i - channels], previous[i - channels]
				else:
					a = c = 0
				b = previous[i]
				p = a + b - c
				pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
				line[i] = (line[i] + (a if pa <= pb and pa <= pc else (b if pb <= pc else c))) & 0xFF
		elif kind != 0:
			raise RoadError(f"{path}: unknown row filter {kind}")
		previous = line
		rows.append(bytes(line) if channels == 3 else bytes(line[i] for i in range(stride) if i % 4 != 3))
	return width, height, rows


def shrink(width, height, rows, scale):
	"""Each scale x scale block becomes its mean; a remainder at the right or bottom is left out."""
	out_width, out_height = width // scale, height // scale
	out = []
	for block_row in range(out_height):
		sums = [0] * (out_width * scale * 3)
		for row in rows[block_row * scale:(block_row + 1) * scale]:
			sums = [a + b for a, b in zip(sums, row)]
		area = scale * scale
		line = bytearray(out_width * 3)
		for x in range(out_width):
			for channel in range(3):
				total = sum(sums[(x * scale + k) * 3 + channel] for k in range(scale))
				line[x * 3 + channel] = (total + area // 2) // area
		out.append(bytes(line))
	return out_width, out_height, out


def compare_with_reference(path, output_folder, reference=REFERENCE):
	"""The screenshot, shrunk, against the reference; HALVORIN_UPDATE_REFERENCE_IMAGES=1 writes the reference instead."""
	width, height, rows = shrink(*read_png(path), SCALE)
	if os.environ.get("HALVORIN_UPDATE_REFERENCE_IMAGES") == "1":
		os.makedirs(os.path.dirname(reference), exist_ok=True)
		write_png(reference, width, height, rows)
		print(f"road: wrote the reference screenshot {reference}")
		return
	actual = os.path.join(output_folder, "road-screenshot.actual.png")
	if not os.path.isfile(reference):
		write_png(actual, width, height, rows)
		raise RoadError(f"no reference screenshot {reference}; the actual picture is {actual}")
	want_width, want_height, want = read_png(reference)
	if (want_width, want_height) != (width, height):
		write_png(actual, width, height, rows)
		raise RoadError(f"the screenshot is {width * SCALE} x {height * SCALE}, the reference {want_width * SCALE} x {want_height * SCALE}; see {actual}")
	wrong = 0
	difference = []
	for got_row, want_row in zip(rows, want):
		line = bytearray(width * 3)
		for x in range(width):
			delta = max(abs(got_row[x * 3 + c] - want_row[x * 3 + c]) for c in range(3))
			if delta > TOLERANCE:
				wrong += 1
				line[x * 3:x * 3 + 3] = bytes((255, min(255, delta * 4), 0))
		difference.append(bytes(line))
	if wrong > width * height // STRAY_SHARE:
		difference_path = os.path.join(output_folder, "road-screenshot.difference.png")
		write_png(actual, width, height, rows)
		write_png(difference_path, width, height, difference)
		raise RoadError(f"{wrong} of {width * height} pixels of the screenshot differ from {reference}; see {actual} and {difference_path}")
