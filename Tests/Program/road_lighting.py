"""The road's lighting slice: a point light dragged from the toolbar's lights page into the 3D view, two ambiance
presets chosen one after the other in the ambiance panel (the first undone and redone on the way), then the
toolbar's undo three times and its redo three times, each step seen on the screen. The saved design must then hold
the light and the last preset.

Everything is found on the screen: the lights tab is the first of the left tabs, its page shows the three light
tiles (rect, point, spot), the ambiance panel shows its preset list under the wide button at its foot."""
from road_session import RoadError, column_runs, row_runs, same_colour_runs

# The project commands along the top, in the layout's order.
UNDO, REDO, PLAN, VIEW_3D, AMBIANCE = 6, 7, 8, 9, 14
# The built-in sky-light presets in the order the panel lists them.
PRESETS = ("Default", "Morning", "Noon", "Evening")
# What the saved ambiance must hold for the built-in preset "Evening".
EVENING = {"bIsSimulateRealSun": True, "bIsHDRMode": False, "TimeOfDay": 1900.0, "CloudCoverage": 3.0, "SunLightIntensity": 6.0,
	"SkyLightIntensity": 0.8, "SkyLightTemperature": 4500.0, "HighlightContrast": 0.9, "VignetteIntensity": 0.2, "Sharpen": 0.0,
	"ColorSaturation": 1.2, "ColorContrast": 1.1, "ColorGamma": 1.0, "ColorGain": 0.95, "ShadowConstrast": 0.6}
# A point light as its tile makes it.
POINT_LIGHT = {"Intensity": 8.0, "Temperature": 6500.0}


def difference(colour, other):
	return sum(abs(a - b) for a, b in zip(colour, other))


def neutral(colour):
	return colour[0] == colour[1] == colour[2]


def is_light_button(colour):
	"""A button face: white, or light grey while it shows as selected."""
	return neutral(colour) and colour[0] >= 170


def is_dark_tile(colour):
	return neutral(colour) and colour[0] <= 40


def brightness(screen, points):
	return sum(sum(screen.pixel(x, y)) for x, y in points) / (3 * len(points))


class Lighting:
	def __init__(self, road, top, commands, tools):
		self.road = road
		self.app = road.app
		self.top = top
		self.commands = commands
		centre = road.centre
		# The drawing tools start at the window's left edge.
		self.left = tools[0][0]
		self.probe = (centre - 340, top + 360)
		# The 3D view left of the ambiance panel (in the middle) and below the left panel's pages, around where the
		# light is dropped: the right-hand side may be covered by the panel of the model placed before.
		self.view_points = [(x, y) for y in range(top + 200, top + 560, 30) for x in range(self.left + 80, centre - 170, 40)]

	def press(self, index):
		button = self.commands[index]
		self.app.click((button[0] + button[1]) // 2, self.top + 4)

	def view_brightness(self, screen=None):
		return brightness(screen or self.app.grab(), self.view_points)

	# The 3D view and the plan.
	def show_3d(self):
		# Left of the drawn room and of the ambiance panel: the plan's background, or a wall in the 3D view.
		at = self.probe
		plan = self.app.grab().pixel(*at)
		self.press(VIEW_3D)
		self.app.wait_screen("the 3D view", lambda shot: difference(shot.pixel(*at), plan) > 45)
		return plan

	def show_plan(self, plan):
		self.press(PLAN)
		# The ambiance's vignette may darken the plan's background a little.
		self.app.wait_screen("the plan again", lambda shot: difference(shot.pixel(*self.probe), plan) < 30)

	# The lights page of the left panel.
	def lights_tab(self, screen):
		# Down the tabs' column, past the drawing tools' row.
		x, y = self.left + 14, self.top + 31
		while y < self.top + 100 and is_light_button(screen.pixel(x, y)):
			y += 1
		tabs = column_runs(screen, x, y, self.top + 200, is_light_button, 10)
		if not tabs:
			raise RoadError("the toolbar shows no left-panel tabs")
		return self.left + 14, (tabs[0][0] + tabs[0][1]) // 2

	def light_tiles(self, screen):
		# The page opens right of the tabs; its tiles are dark bars, one above the other.
		x = self.left + 48
		return column_runs(screen, x, self.top + 45, self.top + 200, is_dark_tile, 8)

	def add_point_light(self):
		app = self.app
		app.click(*self.lights_tab(app.grab()))
		screen = app.wait_screen("the light tiles", lambda shot: len(self.light_tiles(shot)) == 3)
		rect, point, spot = self.light_tiles(screen)
		dark = self.view_brightness(screen)
		tile = (self.left + 70, (point[0] + point[1]) // 2)
		# Dropped on the wall the 3D camera faces at the start, left of the middle.
		app.drag(tile, (self.road.centre - 260, self.top + 380), steps=24)
		app.wait_screen("the new light to light the room", lambda shot: self.view_brightness(shot) > dark + 60)
		# The tab again closes the page; the first click after the drop may go to ending the drag.
		for attempt in range(3):
			app.click(*self.lights_tab(app.grab()))
			try:
				app.wait_screen("the light tiles closed", lambda shot: not self.light_tiles(shot), 5)
				break
			except RoadError:
				if attempt == 2:
					raise
		return dark

	# The ambiance panel.
	def preset_button(self, screen, before):
		"""The preset list's button: the lowest wide button face in the middle of the window that was not there
		before the panel opened (the plan's walls are wide white bars too)."""
		centre = self.road.centre
		for y in range(self.top + 690, self.top + 100, -2):
			for x0, x1 in row_runs(screen, y, centre - 160, centre + 160, is_light_button, 70):
				middle = (x0 + x1) // 2
				if screen.pixel(middle, y) == before.pixel(middle, y):
					continue
				rows = column_runs(screen, x0 + 3, y - 40, y + 1, is_light_button, 1)
				y0 = rows[-1][0] if rows else y
				return x0, x1, y0, y
		return None

	def panel_region(self, screen, button):
		"""The panel above its preset button: the mode buttons, the time of day and every slider."""
		x0, x1, y0, _ = button
		centre = (x0 + x1) // 2
		return tuple(screen.pixel(x, y) for y in range(self.top + 100, y0 - 4) for x in range(centre - 140, centre + 140, 2))

	def open_ambiance(self):
		"""The panel's preset button and the panel as it first shows."""
		self.closed = self.app.grab()
		self.press(AMBIANCE)
		found = [None]

		def shown(shot):
			# Found at the same place twice: the panel has been laid out.
			button = self.preset_button(shot, self.closed)
			same = button is not None and button == found[0]
			found[0] = button
			return same

		self.app.wait_screen("the ambiance panel", shown)
		return found[0], self.steady_region(found[0])

	def close_ambiance(self, button):
		"""The ambiance button again closes the panel: the plan's dark background shows where its preset button was."""
		at = ((button[0] + button[1]) // 2, button[3])
		self.press(AMBIANCE)
		self.app.wait_screen("the ambiance panel closed", lambda shot: difference(shot.pixel(*at), self.closed.pixel(*at)) < 30)

	def steady_region(self, button, differing=None):
		"""The panel once it has stopped changing (and differs from differing, when given)."""
		last = [None]

		def steady(shot):
			region = self.panel_region(shot, button)
			same = region == last[0]
			last[0] = region
			return same and region != differing

		self.app.wait_screen("the ambiance panel to settle", steady)
		return last[0]

	def choose_preset(self, button, name, before):
		app = self.app
		x0, x1, y0, y1 = button
		app.click((x0 + x1) // 2, (y0 + y1) // 2)

		def rows(shot):
			# The rows touch, parted by a line of a slightly different grey.
			found = [(a, b) for a, b, colour in same_colour_runs(shot, x0 + 6, y1 + 2, min(y1 + 200, shot.height), 8) if is_light_button(colour)]
			return found if len(found) >= len(PRESETS) else None

		listed = app.wait_screen("the preset list", lambda shot: rows(shot) is not None)
		row = rows(listed)[PRESETS.index(name)]
		app.click(x0 + 12, (row[0] + row[1]) // 2)
		self.park_pointer()
		return self.steady_region(button, before)

	def park_pointer(self):
		# Away from the panel and from anything that lights up under the pointer.
		self.app.move(self.left + 4, self.top + 400)

	def wait_region(self, button, region, what):
		self.app.wait_screen(what, lambda shot: self.panel_region(shot, button) == region)

	def undo(self):
		self.press(UNDO)
		self.park_pointer()

	def redo(self):
		self.press(REDO)
		self.park_pointer()


def light_and_undo(road, top, commands, tools):
	"""The lighting steps, from the plan back to the plan."""
	steps = Lighting(road, top, commands, tools)
	plan = steps.show_3d()
	dark = steps.add_point_light()
	steps.show_plan(plan)

	button, default = steps.open_ambiance()
	noon = steps.choose_preset(button, "Noon", default)
	# Changes of one object less than half a second of game time apart are one step, and a loaded machine's game
	# time runs slower than the clock: an undo makes the first preset its own step at once, and the redo brings it
	# back, so that the second preset is a step of its own.
	steps.undo()
	steps.wait_region(button, default, "the default ambiance after undoing the first preset")
	steps.redo()
	steps.wait_region(button, noon, "the first preset again after its redo")
	evening = steps.choose_preset(button, "Evening", noon)

	# Undo: the second preset, the first, then the light.
	steps.undo()
	steps.wait_region(button, noon, "the first preset again after one undo")
	steps.undo()
	steps.wait_region(button, default, "the default ambiance after two undos")
	steps.undo()
	steps.show_3d()
	road.app.wait_screen("the light gone after three undos", lambda shot: steps.view_brightness(shot) < dark + 25)

	# Redo: the light, the first preset, the second.
	steps.redo()
	road.app.wait_screen("the light back after one redo", lambda shot: steps.view_brightness(shot) > dark + 60)
	steps.show_plan(plan)
	steps.redo()
	steps.wait_region(button, noon, "the first preset again after two redos")
	steps.redo()
	steps.wait_region(button, evening, "the second preset again after three redos")

	steps.close_ambiance(button)


def light_records(values):
	return [record for record in values.get("SavedPointLights") or [] if record]


def check_lighting(values, what):
	lights = light_records(values)
	if len(lights) != 1:
		raise RoadError(f"{what} holds {len(lights)} point lights, not 1")
	light = lights[0]
	for key, want in POINT_LIGHT.items():
		if abs(light[key] - want) > 1e-3:
			raise RoadError(f"{what}: the point light's {key} is {light[key]}, not {want}")
	# The light was dropped inside the drawn room, on its far wall or floor.
	where = light["ActorTransform"]["Translation"]
	walls = [record for record in values.get("SavedWalls") or [] if record]
	xs = [wall[end]["X"] for wall in walls for end in ("StartPosition", "EndPosition")]
	ys = [wall[end]["Y"] for wall in walls for end in ("StartPosition", "EndPosition")]
	if not (min(xs) - 30 <= where["X"] <= max(xs) + 30 and min(ys) - 30 <= where["Y"] <= max(ys) + 30 and 0 < where["Z"] < 400):
		raise RoadError(f"{what}: the point light stands at {where}, outside the room {min(xs)}..{max(xs)} x {min(ys)}..{max(ys)}")
	ambiance = values.get("SavedAmbianceData") or {}
	if ambiance.get("SelectedPresetName") != "Evening":
		raise RoadError(f"{what}: the ambiance preset is {ambiance.get('SelectedPresetName')!r}, not 'Evening'")
	for key, want in EVENING.items():
		got = ambiance.get(key)
		if got is None or (isinstance(want, bool) and got != want) or abs(float(got) - float(want)) > 1e-3:
			raise RoadError(f"{what}: the ambiance's {key} is {got}, not {want} as the preset Evening has it")


def lighting_summary(values):
	return [repr(sorted(light.items())) for light in light_records(values)]
