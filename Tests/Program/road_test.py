#!/usr/bin/env python3
"""The road a user takes, through the real window: the program on a private virtual display against the local web
service (fresh data, free port), driven only by pointer moves, clicks and keys through the X server, and checked
only by what is on the screen and what the program writes to disk.

The road: the entry screen; sign-in with the demo account, its password and a two-factor code; launch into an
empty design; four walls drawn with the wall tool into a closed rectangle; a look at them in the 3D view; the save
dialog, which saves the project locally and to the web service; closing the window; a second start that is still
signed in; launch into the design again, which must come back with the saved walls and room; closing again.

Exit status 77 (skipped) when no virtual X server can be started."""
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from road_lighting import check_lighting, light_and_undo, lighting_summary  # noqa: E402
from road_session import App, DevService, RoadError, is_grey_button, is_white, row_runs, same_colour_runs, start_display, tools_missing, totp, wait_for  # noqa: E402
from save_reader import SaveFileError, read_save, read_save_file  # noqa: E402
from road_furnish import check_furnishing, furnish, furnishing_summary  # noqa: E402
from road_reopen import Reopen  # noqa: E402

SKIPPED = 77
WIDTH, HEIGHT = 1280, 720
PROJECT_NAME = "Road Room"
TYPED_LENGTH = 510

# Colours of the interface as drawn (the layouts' own colours, so a change there shows up here first).
FIELD = (38, 38, 38)
SIGNED_IN_BUTTON = (13, 42, 64)


class Road:
	def __init__(self, program, service_program, root):
		self.program = program
		self.root = root
		self.saved = os.path.join(root, "saved")
		self.home = os.path.join(root, "home")
		os.makedirs(self.saved)
		os.makedirs(self.home)
		self.service = DevService(service_program, os.path.join(root, "service"))
		os.makedirs(self.service.folder)
		self.server = None
		self.display = None
		self.app = None
		self.centre = WIDTH // 2

	def start_app(self):
		self.app = App(self.program, self.display, self.saved, self.home, self.service.root, WIDTH, HEIGHT)
		self.app.wait_log("the window to draw", "3D view", 120)
		# The window is centred on the display; buttons are found on the screen, so only its middle column matters.
		self.centre = self.app.grab().width // 2

	def click_centre(self, y):
		self.app.click(self.centre, y)

	# The entry screen: a column of fields and buttons in the middle of the window.
	def entry_column(self, screen):
		column = same_colour_runs(screen, self.centre + 110, 0, screen.height)
		fields = [(a + b) // 2 for a, b, colour in column if colour == FIELD]
		buttons = [(a + b) // 2 for a, b, colour in column if is_grey_button(colour)]
		signed_in = [(a + b) // 2 for a, b, colour in column if colour == SIGNED_IN_BUTTON]
		return fields, buttons, signed_in

	def sign_in(self):
		app = self.app
		screen = app.wait_screen("the sign-in page", lambda s: len(self.entry_column(s)[0]) == 2)
		fields, buttons, _ = self.entry_column(screen)
		email, password = fields
		self.click_centre(email)
		app.type(DevService.EMAIL)
		self.click_centre(password)
		app.type(DevService.PASSWORD)
		self.click_centre(min(y for y in buttons if y > password))
		screen = app.wait_screen("the two-factor row", lambda s: len(self.entry_column(s)[0]) == 3)
		fields, buttons, _ = self.entry_column(screen)
		code_field = fields[2]
		# A code read close to the end of its 30 s step may be refused by the time it arrives: wait for a fresh one.
		while 30 - time.time() % 30 < 5:
			time.sleep(0.5)
		self.click_centre(code_field)
		app.type(totp(DevService.SECRET))
		self.click_centre(min(y for y in buttons if y > code_field))
		self.wait_signed_in_page()

	def wait_signed_in_page(self):
		screen = self.app.wait_screen("the signed-in page with Launch and Log out", lambda s: len(self.entry_column(s)[2]) == 2)
		return self.entry_column(screen)[2]

	def launch(self):
		launch, _ = self.wait_signed_in_page()
		mark = len(self.app.log())
		self.click_centre(launch)
		self.app.wait_log("the editing map", "Opened map L_FloorPlan", 120, after=mark)
		return self.wait_editor()

	# The editor: the project commands along the top, the drawing tools in the row below.
	def toolbar(self, screen):
		top = self.window_top(screen)
		# The project commands follow the project's name box (dark), which follows the organisation's logo.
		name_box = row_runs(screen, top + 4, 0, screen.width // 2, lambda colour: max(colour) < 60, 30)
		after = name_box[0][1] if name_box else 0
		# The buttons are as wide as their labels, so the rows run across the whole window.
		commands = [run for run in row_runs(screen, top + 4, 0, screen.width, is_white, 14) if run[0] > after]
		tools = row_runs(screen, top + 31, 0, screen.width, is_white, 14)
		return top, commands, tools

	def window_top(self, screen):
		# The display's bare rows above the window are black.
		for y in range(screen.height):
			if screen.pixel(self.centre, y) != (0, 0, 0):
				return y
		return 0

	def wait_editor(self):
		def ready(screen):
			_, commands, tools = self.toolbar(screen)
			# The entry screen's column must be gone too, or it would take the clicks meant for the plan.
			return len(commands) >= 18 and len(tools) >= 16 and not self.entry_column(screen)[2]

		return self.toolbar(self.app.wait_screen("the editor's toolbar", ready, 120))

	def draw_rectangle(self, top, tools):
		app = self.app
		wall_tool = tools[0]
		app.click((wall_tool[0] + wall_tool[1]) // 2, top + 31)
		# The plan opens at 1.5 cm a pixel: the first wall's length is typed (its label has the keyboard while it is
		# drawn), the others are clicked, ending on the first corner.
		left, upper, lower = self.centre - 240, top + 260, top + 510
		right = left + round(TYPED_LENGTH / 1.5)
		app.click(left, upper)
		time.sleep(0.4)
		app.move(left + 150, upper)
		time.sleep(0.4)
		app.type(f"{TYPED_LENGTH}")
		app.key("Return")
		time.sleep(0.4)
		for x, y in ((right, lower), (left, lower), (left, upper)):
			app.click(x, y)
			time.sleep(0.4)
		app.key("Escape")
		# The plan shows no sign of a room, and the 3D view is not drawn over it; the room manager looks for closed
		# wall loops once a second of game time, so give it several before the design is saved.
		time.sleep(6)

	def look_in_3d(self, top, commands):
		"""The 3D view must show the walls, not only the background the plan is drawn over; back to the plan after."""
		app = self.app
		at = (self.centre, top + 360)
		plan = app.grab().pixel(*at)

		def press(button):
			app.click((button[0] + button[1]) // 2, top + 4)

		press(commands[9])
		# The 3D camera starts inside the room, facing a wall that fills the middle of the view.
		app.wait_screen("the walls in the 3D view", lambda shot: sum(abs(a - b) for a, b in zip(shot.pixel(*at), plan)) > 45)
		press(commands[8])
		app.wait_screen("the plan again", lambda shot: shot.pixel(*at) == plan)

	def save_project(self, top, commands):
		app = self.app
		save = commands[2]
		mark = len(app.log())
		app.click((save[0] + save[1]) // 2, top + 4)

		def dialog(screen):
			# The save dialog: a light page with the name field across the top.
			return is_white(screen.pixel(self.centre, top + 150)) and screen.pixel(self.centre, top + 34) == FIELD

		screen = app.wait_screen("the save dialog", dialog)
		buttons = row_runs(screen, top + 68, 0, screen.width // 2, is_grey_button, 20)
		if not buttons:
			raise RoadError("the save dialog shows no Save button")

		def name_strip(shot):
			return [shot.pixel(x, top + 34) for x in range(0, 200)]

		# The dialog may still be taking the keyboard when it first shows: type until the name box shows a change.
		shown = name_strip(screen)
		for attempt in range(3):
			app.click(self.centre, top + 34)
			time.sleep(0.5)
			app.key("ctrl+a")
			app.type(PROJECT_NAME)
			try:
				app.wait_screen("the typed project name", lambda shot: name_strip(shot) != shown, 15)
				break
			except RoadError:
				if attempt == 2:
					raise
		app.click((buttons[0][0] + buttons[0][1]) // 2, top + 68)
		app.wait_log("the save to finish", "Project saved.", 120, after=mark)

	def close_and_wait(self):
		mark = len(self.app.log())
		self.app.close()
		status = self.app.stop(120)
		if status != 0:
			raise RoadError(f"the program ended with status {status} after its window was closed")
		if "the window was closed" not in self.app.log()[mark:]:
			raise RoadError("the program did not say that it ended because its window was closed")

	def project_folder(self):
		user = os.path.join(self.saved, "SaveGames", "1")

		def projects():
			return [name for name in os.listdir(user) if name.isdigit()] if os.path.isdir(user) else []

		# "Project saved." is shown as the service answers, just before the project's folder is written.
		try:
			wait_for("the saved project's folder", lambda: len(projects()) == 1 and os.path.isfile(os.path.join(user, projects()[0], "zel.sav")), 30)
		except RoadError:
			raise RoadError(f"expected one saved project of the demo user, found {projects()}") from None
		found = projects()[0]
		return os.path.join(user, found), int(found)

	def web_copy(self, project_id):
		database = os.path.join(self.service.folder, "data", "devservice.db")
		with sqlite3.connect(f"file:{database}?mode=ro", uri=True) as connection:
			row = connection.execute("SELECT name, save_file FROM projects WHERE id = ?", (project_id,)).fetchone()
		if row is None:
			raise RoadError(f"the web service has no project {project_id}")
		return row[0], bytes(row[1])

	def run(self):
		self.service.start()

		self.start_app()
		self.sign_in()
		top, commands, tools = self.launch()
		self.draw_rectangle(top, tools)
		self.look_in_3d(top, commands)
		furnish(self, top, commands, tools)
		light_and_undo(self, top, commands, tools)
		self.save_project(top, commands)
		self.close_and_wait()

		folder, project_id = self.project_folder()
		_, saved = read_save_file(os.path.join(folder, "zel.sav"))
		check_design(saved, "the local save")
		name, web_bytes = self.web_copy(project_id)
		if name != PROJECT_NAME:
			raise RoadError(f"the web service keeps the project as \"{name}\"")
		_, web = read_save(web_bytes)
		compare(saved, web, "the web copy")

		# Still signed in, the second start opens on the signed-in page and the design comes back; leaving writes it
		# to the working copy again, which must hold what was saved.
		working = os.path.join(self.saved, "SaveGames", "1", "dirty", "zel.sav")
		before = os.stat(working).st_mtime_ns if os.path.isfile(working) else None
		self.start_app()
		top, commands, _ = self.launch()
		Reopen(self).run(top, commands)
		self.close_and_wait()
		wait_for("the working copy of the second start",
			lambda: os.path.isfile(working) and os.stat(working).st_mtime_ns != before, 30)
		_, reopened = read_save_file(working)
		compare(saved, reopened, "the reopened design")

	def keep_evidence(self, folder):
		"""The screen and the program's log as they were when the road failed, next to the test's output."""
		try:
			if self.app is not None and self.app.process.poll() is None:
				self.app.grab().save_png(os.path.join(folder, "road-failure.png"))
				self.print_main_thread(folder)
			if self.app is not None:
				shutil.copyfile(self.app.log_path, os.path.join(folder, "road-failure.log"))
				# What the program printed besides its log (the desktop and graphics libraries' own messages).
				if not self.app.output.closed:
					self.app.output.flush()
				shutil.copyfile(self.app.output.name, os.path.join(folder, "road-failure.output.txt"))
			print(f"the screen, the log and the program's output are in {folder}/road-failure.png, road-failure.log and road-failure.output.txt")
		except (OSError, RoadError):
			pass

	def print_main_thread(self, folder):
		"""A program still running when the road gave up may be stuck: where its threads are goes next to the log,
		and the main thread's place is printed, as a failed CI run keeps only what the test printed."""
		if not shutil.which("gdb"):
			return
		try:
			stacks = subprocess.run(["gdb", "-p", str(self.app.process.pid), "-batch", "-ex", "thread apply all bt 30"],
				capture_output=True, text=True, timeout=120).stdout
		except (OSError, subprocess.TimeoutExpired):
			return
		with open(os.path.join(folder, "road-failure.stacks.txt"), "w") as handle:
			handle.write(stacks)
		main = stacks[stacks.find("\nThread 1 "):] if "\nThread 1 " in stacks else ""
		print(main.split("\n\n")[0].strip())

	def cleanup(self):
		if self.app is not None:
			self.app.kill()
		self.service.stop()
		if self.server is not None:
			self.server.terminate()
			self.server.wait(timeout=30)


def records(values, key):
	return [record for record in values.get(key) or [] if record]


def check_design(values, what):
	walls = records(values, "SavedWalls")
	rooms = records(values, "SavedRooms")
	if len(walls) != 4 or len(rooms) != 1:
		raise RoadError(f"{what} holds {len(walls)} walls and {len(rooms)} rooms, not 4 and 1")
	ends = [(wall["StartPosition"]["X"], wall["StartPosition"]["Y"], wall["EndPosition"]["X"], wall["EndPosition"]["Y"]) for wall in walls]
	across = [end for end in ends if abs(end[1] - end[3]) < 0.5 and abs(end[0] - end[2]) > 50]
	down = [end for end in ends if abs(end[0] - end[2]) < 0.5 and abs(end[1] - end[3]) > 50]
	if len(across) != 2 or len(down) != 2:
		raise RoadError(f"{what}: the walls are not two across and two down: {ends}")
	lengths = sorted(abs(end[2] - end[0]) for end in across)
	if not any(abs(length - TYPED_LENGTH) < 0.01 for length in lengths):
		raise RoadError(f"{what}: no wall across has the typed length {TYPED_LENGTH}: {lengths}")
	check_furnishing(values, what)
	check_lighting(values, what)


def design_summary(values):
	"""What the design is made of, without what a load may renumber or reorder."""
	walls = sorted((wall["InstanceUniqueID"], wall["StartPosition"], wall["EndPosition"], wall["Thickness"], wall["WallHeight"],
		wall["AlignmentMode"]) for wall in records(values, "SavedWalls"))
	rooms = sorted((room["InstanceUniqueID"], room["RoomName"], room["ActorTransform"]) for room in records(values, "SavedRooms"))
	summary = {"walls": [repr(wall) for wall in walls], "rooms": [repr(room) for room in rooms], "ambiance": repr(values.get("SavedAmbianceData")),
		"lights": lighting_summary(values)}
	summary.update(furnishing_summary(values))
	return summary


def compare(expected, actual, what):
	check_design(actual, what)
	want, got = design_summary(expected), design_summary(actual)
	for key in want:
		if want[key] != got[key]:
			raise RoadError(f"{what} differs from the save in its {key}:\n saved:  {want[key]}\n {what}: {got[key]}")


def main(argv, road_class=Road):
	program, service_program = argv[1], argv[2]
	missing = tools_missing()
	if missing:
		print(f"skipped: {', '.join(missing)} missing (run Scripts/setup.sh)")
		return SKIPPED
	root = tempfile.mkdtemp(prefix="halvorin-road-")
	road = road_class(program, service_program, root)
	started = time.monotonic()
	try:
		try:
			road.server, road.display = start_display()
		except OSError as error:
			print(f"skipped: no virtual X server could be started ({error})")
			return SKIPPED
		if road.server.poll() is not None or road.display == ":":
			print("skipped: no virtual X server could be started")
			return SKIPPED
		road.run()
	except (RoadError, SaveFileError) as error:
		print(f"road: {error}")
		road.keep_evidence(os.getcwd())
		return 1
	finally:
		road.cleanup()
		shutil.rmtree(root, ignore_errors=True)
	print(f"road: ok in {time.monotonic() - started:.0f} s")
	return 0


if __name__ == "__main__":
	sys.exit(main(sys.argv))
