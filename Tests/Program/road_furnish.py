"""The road furnishes the room, through the window as a user would: a door from the drawing tools on the first wall,
a window on the second, and a catalog model found with the catalog browser's search, downloaded with its tile's
button and dragged into the 3D view; then moved with the gizmo's arrow and turned on the floor with its flat ring.
Every step is checked on the screen; the saved design is checked by check_furnishing() and compared
by furnishing_summary()."""
import math
import os
import sys
import time

from road_session import RoadError, is_white, wait_for

# The drawing tools row, in the layout's order.
WINDOW_TOOL = 6
DOOR_TOOL = 7
# The model placed from the catalog: small enough for the 3D view to show it whole.
MODEL_SEARCH = "Side Table"
MODEL_ID = "18"

FIELD = (38, 38, 38)
TILE_BACKGROUND = (235, 235, 235)


def changed(before, after, box, threshold=60):
	"""Pixels in box (x0, y0, x1, y1) whose colour moved by more than threshold between two grabs."""
	x0, y0, x1, y1 = box
	count = 0
	for y in range(y0, y1):
		for x in range(x0, x1):
			if sum(abs(a - b) for a, b in zip(before.pixel(x, y), after.pixel(x, y))) > threshold:
				count += 1
	return count


def count(screen, box, predicate):
	x0, y0, x1, y1 = box
	return sum(1 for y in range(y0, y1) for x in range(x0, x1) if predicate(screen.pixel(x, y)))


def is_magenta(colour):
	# The colour of a door or window being placed.
	return colour[0] > 180 and colour[1] < 90 and colour[2] > 70


def pure(colour, channel):
	# The gizmo's handles as the 3D view shows them: one dim primary colour.
	others = [value for index, value in enumerate(colour) if index != channel]
	return colour[channel] > 40 and max(others) < 20


def is_green(colour):
	return pure(colour, 1)


def is_blue(colour):
	return pure(colour, 2)


def is_hover(colour):
	# The hover colour, yellow, as dim as the handles.
	return colour[0] > 40 and colour[1] > 40 and colour[2] < 20 and abs(colour[0] - colour[1]) < 25


def pixels(screen, box, predicate):
	x0, y0, x1, y1 = box
	x1, y1 = min(x1, screen.width), min(y1, screen.height)
	return [(x, y) for y in range(y0, y1) for x in range(x0, x1) if predicate(screen.pixel(x, y))]


def bounds(screen, box, predicate):
	found = pixels(screen, box, predicate)
	if not found:
		return None
	return min(p[0] for p in found), min(p[1] for p in found), max(p[0] for p in found), max(p[1] for p in found)


def is_outline(colour):
	# The selection outline of a model in the 3D view: orange-yellow.
	return colour[0] > 200 and 140 < colour[1] < 230 and colour[2] < 110


class Furnisher:
	def __init__(self, road, top, commands, tools):
		self.road = road
		self.app = road.app
		self.top = top
		self.commands = commands
		self.tools = tools
		# The room as draw_rectangle() drew it: the first corner, the first wall across, the second down.
		self.left = road.centre - 240
		self.upper = top + 260
		self.lower = top + 510
		# The road's own module knows the typed length of the first wall; the plan shows 1.5 cm a pixel.
		self.right = self.left + round(sys.modules[type(road).__module__].TYPED_LENGTH / 1.5)

	def press_tool(self, index):
		tool = self.tools[index]
		self.app.click((tool[0] + tool[1]) // 2, self.top + 31)

	def press_command(self, index):
		command = self.commands[index]
		self.app.click((command[0] + command[1]) // 2, self.top + 4)

	def place_opening(self, what, tool, inside, on_wall, around):
		"""Picks the tool, brings its symbol from the room onto a wall and clicks it there; the tool goes on with
		another one of the kind, which follows the pointer back into the room until Escape ends the tool."""
		app = self.app
		before = app.grab()
		self.press_tool(tool)
		near = (inside[0] - 40, inside[1] - 40, inside[0] + 40, inside[1] + 40)

		def follows(shot):
			app.move(*inside)
			return count(shot, near, is_magenta) > 20

		app.wait_screen(f"the {what} to follow the pointer in the room", follows, 60)
		on = (on_wall[0] - 40, on_wall[1] - 40, on_wall[0] + 40, on_wall[1] + 40)

		def attached(shot):
			app.move(*on_wall)
			return count(shot, on, is_magenta) > 20 and count(shot, near, is_magenta) < 5

		app.wait_screen(f"the {what} to stand on its wall under the pointer", attached, 30)
		app.click(*on_wall)
		# The next one of the kind follows the pointer again once the first is placed.
		app.wait_screen(f"the {what} to be placed", follows, 30)
		app.key("Escape")
		app.wait_screen(f"the {what} tool to end", lambda shot: count(shot, near, is_magenta) < 5, 30)
		after = app.wait_screen(f"the placed {what} on the plan", lambda shot: changed(before, shot, around) > 150, 30)
		return after

	def add_openings(self):
		door_x = self.left + 100
		# The walls lie outside the clicked corners, as thick as 20 cm are on the plan (13 pixels).
		self.place_opening("door", DOOR_TOOL, (door_x, self.upper + 60), (door_x, self.upper - 6),
			(door_x - 45, self.upper - 25, door_x + 45, self.upper + 15))
		window_y = (self.upper + self.lower) // 2
		self.place_opening("window", WINDOW_TOOL, (self.right - 110, window_y), (self.right + 6, window_y),
			(self.right - 15, window_y - 45, self.right + 25, window_y + 45))

	# --- The catalog ---

	def left_tabs(self, screen):
		"""Centres of the left panel's tab buttons: light runs down the window's first columns, below the tools."""
		found = []
		start = None
		for y in range(self.top + 50, self.top + 260):
			light = min(screen.pixel(2, y)) >= 200
			if light and start is None:
				start = y
			elif not light and start is not None:
				if y - start >= 8:
					found.append((start + y - 1) // 2)
				start = None
		return found

	def open_catalog(self):
		app = self.app
		tabs = self.left_tabs(app.grab())
		if len(tabs) < 2:
			raise RoadError(f"the left panel shows {len(tabs)} tabs, not the catalog's")
		app.click(14, tabs[1])
		screen = app.wait_screen("the catalog browser", lambda shot: self.search_box(shot) is not None, 30)
		return self.search_box(screen)

	def search_box(self, screen):
		"""The browser's search field: a dark bar across the white panel right of the tabs."""
		x = 150
		for y in range(self.top + 50, self.top + 200):
			if screen.pixel(x, y) == FIELD and is_white(screen.pixel(x, y - 8)):
				return x, y + 3
		return None

	def first_tile(self, screen, search):
		"""The first result tile: its light background starts a little below the search field at the panel's left."""
		x = 60
		for y in range(search[1] + 10, search[1] + 120):
			if screen.pixel(x, y) == TILE_BACKGROUND:
				# The tile's thumbnail is coloured; without one the tile is still loading.
				x0, y0 = x - 12, y
				thumb = [screen.pixel(xx, y0 + 28) for xx in range(x0, x0 + 45)]
				if any(max(p) - min(p) > 15 for p in thumb):
					return x0, y0
				return None
		return None

	def place_model(self):
		app = self.app
		search = self.open_catalog()
		app.click(*search)
		time.sleep(0.5)
		app.type(MODEL_SEARCH)
		app.key("Return")
		screen = app.wait_screen(f"the catalog's \"{MODEL_SEARCH}\" tile", lambda shot: self.first_tile(shot, search) is not None, 60)
		tile_x, tile_y = self.first_tile(screen, search)
		# Not downloaded yet: the tile's corner button fetches the model; it goes when the model is on disk.
		corner = (tile_x + 55, tile_y + 55)
		model_file = os.path.join(self.road.saved, "Models", MODEL_ID, "model.glb")
		for attempt in range(3):
			if os.path.isfile(model_file):
				break

			def button_hovered(shot):
				app.move(*corner)
				return not is_white(shot.pixel(*corner)) and shot.pixel(*corner) != TILE_BACKGROUND

			app.wait_screen("the tile's download button under the pointer", button_hovered, 30)
			app.click(*corner)
			try:
				wait_for("the model to download", lambda: os.path.isfile(model_file), 20)
			except RoadError:
				if attempt == 2:
					raise
		app.move(tile_x + 20, tile_y + 25)
		app.wait_screen("the tile without its download button", lambda shot: shot.pixel(*corner) == TILE_BACKGROUND, 30)

		# The 3D view, the camera moved back from the wall it faces so that the floor shows.
		view = (self.road.centre, self.top + 470)
		plan = app.grab().pixel(*view)
		self.press_command(9)
		app.wait_screen("the 3D view", lambda shot: sum(abs(a - b) for a, b in zip(shot.pixel(*view), plan)) > 45, 60)
		app.move(self.road.centre, self.top + 400)
		for _ in range(16):
			app.xdotool("click", "5")
			time.sleep(0.1)
		time.sleep(1.5)
		before = app.grab()
		drop = (self.road.centre, self.top + 470)
		app.drag((tile_x + 20, tile_y + 25), drop, steps=24)
		around = (drop[0] - 150, drop[1] - 200, drop[0] + 150, drop[1] + 100)

		def placed(shot):
			return count(shot, around, is_outline) > 60 and changed(before, shot, around) > 400

		shot = app.wait_screen("the dropped model, selected, in the 3D view", placed, 60)
		self.outline = bounds(shot, around, is_outline)

	# --- The gizmo ---

	def gizmo_mode(self, key, what, colour, near):
		"""Presses the mode's key (the same key again would switch the gizmo off) and waits for its handles."""
		self.app.key(key)
		return self.app.wait_screen(f"the gizmo's {what}", lambda shot: count(shot, near, colour) > 25, 30)

	def grab_handle(self, point, what, offsets=None, covering=None):
		"""Rests the pointer on a handle until the gizmo shows it hovered (the hover colour), then holds the button.
		The pointer feels around the drawn handle as a user would, until the handle lights up; returns where it was
		taken. covering is a box in which a larger handle lit up instead (more than 2,500 pixels of the hover
		colour) means the wrong one is under the pointer."""
		app = self.app
		box = (point[0] - 15, point[1] - 15, point[0] + 16, point[1] + 16)
		# The selection outline's soft edge has pixels of the hover colour too: what counts is the handle turning
		# yellow, against the box with the pointer well away.
		app.move(point[0] + 200, point[1] - 200)
		time.sleep(1.5)
		resting = app.grab()
		resting_here = count(resting, box, is_hover)
		resting_around = count(resting, covering, is_hover) if covering else 0

		def lit(shot):
			if count(shot, box, is_hover) <= resting_here + 12:
				return False
			return covering is None or count(shot, covering, is_hover) - resting_around < 2500

		if offsets is None:
			offsets = [(0, 0)] + [(dx, dy) for dy in (-3, -6, -9, -12, 3, 6) for dx in (0, -4, 4)]
		for attempt in range(2):
			for dx, dy in offsets:
				at = (point[0] + dx, point[1] + dy)
				app.move(*at)
				# The sanitized build draws about a frame a second, and the gizmo looks under the pointer between
				# frames: a few frames may pass before the handle shows lit. A frame on the screen may still be
				# one drawn for the pointer's last place, so the handle must stay lit in a later frame too.
				deadline = time.monotonic() + 3
				while time.monotonic() < deadline:
					time.sleep(0.4)
					if lit(app.grab()):
						time.sleep(1.2)
						if lit(app.grab()):
							app.xdotool("mousedown", "1")
							return at
		raise RoadError(f"the {what} of the gizmo never showed it was under the pointer")

	def drag_held(self, start, end, steps=12):
		"""Drags slowly enough for a frame to see the press, each move and the pointer resting at the end before
		the release: the sanitized build draws about a frame a second, and moves within one frame are one move."""
		app = self.app
		time.sleep(1.2)
		for step in range(1, steps + 1):
			app.move(start[0] + (end[0] - start[0]) * step / steps, start[1] + (end[1] - start[1]) * step / steps)
			time.sleep(0.3)
		time.sleep(1.2)
		app.xdotool("mouseup", "1")

	def move_and_turn(self):
		app = self.app
		x0, y0, x1, y1 = self.outline
		near = (max(0, x0 - 150), max(0, y0 - 150), x1 + 150, y1 + 150)
		# Translation: the arrows start at the model's base, where the blue one rises; the green one runs across the
		# view. Its tip is the thickest part to take hold of.
		screen = self.gizmo_mode("1", "move arrows", is_green, near)
		origin = max(pixels(screen, near, is_blue), key=lambda point: point[1])
		green = pixels(screen, near, is_green)
		tip = max(green, key=lambda point: (point[0] - origin[0]) ** 2 + (point[1] - origin[1]) ** 2)
		length = math.hypot(tip[0] - origin[0], tip[1] - origin[1])
		if length < 15:
			raise RoadError(f"the gizmo's green arrow is only {length:.0f} pixels long")
		direction = ((tip[0] - origin[0]) / length, (tip[1] - origin[1]) / length)
		hold = (round(tip[0] - direction[0] * 4), round(tip[1] - direction[1] * 4))
		before = bounds(screen, near, is_outline)
		hold = self.grab_handle(hold, "green arrow")
		self.drag_held(hold, (hold[0] + direction[0] * 100, hold[1] + direction[1] * 100))

		def moved(shot):
			after = bounds(shot, near, is_outline)
			return after is not None and abs(after[0] - before[0]) + abs(after[2] - before[2]) > 20

		screen = app.wait_screen("the model to move with the arrow", moved, 30)
		self.outline = bounds(screen, near, is_outline)
		x0, y0, x1, y1 = self.outline
		near = (max(0, x0 - 150), max(0, y0 - 150), x1 + 150, y1 + 150)
		# Rotation: the flat ring turns the model on the floor. From the 3D camera's height it is a flat ellipse whose
		# front half the free-turn sphere covers on the screen; the ring goes first where both are under the pointer.
		# Its ends meet the upright ring, so it is taken between its middle and its end.
		app.key("2")
		app.move(x1 + 250, max(0, y0 - 150))

		def wide(shot):
			ring = pixels(shot, near, is_blue)
			return len(ring) > 40 and max(p[0] for p in ring) - min(p[0] for p in ring) > 60

		screen = app.wait_screen("the gizmo's rings", wide, 30)
		time.sleep(1.5)
		screen = app.grab()
		ring = pixels(screen, near, is_blue)
		left, right = min(p[0] for p in ring), max(p[0] for p in ring)
		centre = (left + right) / 2
		middle = (min(p[1] for p in ring) + max(p[1] for p in ring)) / 2
		half = (right - left) / 2
		front = [p for p in ring if p[1] >= middle and 0.45 * half <= p[0] - centre <= 0.8 * half]
		if not front:
			raise RoadError("the gizmo's flat ring shows no front between its middle and its end")
		hold = min(front, key=lambda p: abs(p[0] - centre - 0.6 * half))
		outline_before = set(pixels(screen, near, is_outline))
		sphere = (round(centre - half), round(middle - half), round(centre + half), round(middle + half))
		hold = self.grab_handle(hold, "flat ring", [(0, 0), (0, 1), (0, -1), (0, 2), (0, -2), (-3, 0), (3, 0)], sphere)
		self.drag_held(hold, (hold[0] + 70, hold[1]))

		def turned(shot):
			return len(outline_before.symmetric_difference(pixels(shot, near, is_outline))) > 80

		# The gizmo without a mode again, as before.
		app.key("2")


def furnish(road, top, commands, tools):
	# The plan's background left of the room, to know when the plan is back at the end.
	probe = (road.centre - 340, top + 360)
	background = road.app.grab().pixel(*probe)
	furnisher = Furnisher(road, top, commands, tools)
	furnisher.add_openings()
	furnisher.place_model()
	furnisher.move_and_turn()
	# Back to the plan, where the road goes on.
	furnisher.press_command(8)
	road.app.wait_screen("the plan after furnishing",
		lambda shot: sum(abs(a - b) for a, b in zip(shot.pixel(*probe), background)) < 30)
	time.sleep(1)


def records(values, key):
	return [record for record in values.get(key) or [] if record]


def check_furnishing(values, what):
	openings = records(values, "SavedWallPlaceables")
	walls = {wall["InstanceUniqueID"] for wall in records(values, "SavedWalls")}
	kinds = sorted(str(opening["PlaceableType"]) for opening in openings)
	if kinds != ["InDoor", "Window"]:
		raise RoadError(f"{what} holds the openings {kinds}, not a door and a window")
	owners = [opening["OwnerWallInstanceId"] for opening in openings]
	if any(owner not in walls for owner in owners) or len(set(owners)) != 2:
		raise RoadError(f"{what}: the door and the window are not on two of its walls: {owners}")
	models = [actor for actor in records(values, "SavedActors") if str(actor.get("ModelId")) == MODEL_ID]
	if len(models) != 1:
		raise RoadError(f"{what} holds {len(models)} models {MODEL_ID} ({MODEL_SEARCH}), not one")
	# Dropped upright with no turn; the gizmo's flat ring turned it on the floor, about the upright axis alone.
	rotation = models[0]["ActorTransform"]["Rotation"]
	if (abs(rotation["Z"]) < 0.05 or max(abs(rotation["X"]), abs(rotation["Y"])) > 0.001):
		raise RoadError(f"{what}: the model is not turned on the floor: {rotation}")


def furnishing_summary(values):
	openings = sorted((str(opening["PlaceableType"]), opening["OwnerWallInstanceId"], str(opening.get("ModelId")),
		opening["ActorTransform"]) for opening in records(values, "SavedWallPlaceables"))
	models = sorted((actor["InstanceUniqueID"], str(actor.get("ModelId")), actor["ActorTransform"]) for actor in records(values, "SavedActors"))
	return {"openings": [repr(opening) for opening in openings], "models": [repr(model) for model in models]}
