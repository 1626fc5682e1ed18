#!/usr/bin/env python3
"""The road with faults, through the real window as the road itself: the web service stops while a web save is on
its way, and the program is killed while it writes a save.

1. The web service is killed once it has received the save request and before it answers (its scripted reply waits
   long enough): the user sees an error toast, the project's folder keeps the earlier save, the working copy holds
   the design the user tried to save, and once the service is back on the same port with the same data, the next
   save succeeds and the web copy equals the local one.
2. The program is killed (SIGKILL) at a few moments of a local save, each time with one more wall than the last
   complete save: right after a web save replaced the project's "zel.sav"; and on quitting, at the close request, when
   the program has taken it, and right after the working copy's "zel.sav" was replaced. Every save file on disk must
   then read whole and hold the last complete save or the new design, and so must the design the next start brings
   back: never a broken, an empty or an older one.

Exit status 77 (skipped) when no virtual X server can be started."""
import json
import os
import signal
import subprocess
import sys
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test  # noqa: E402
from road_session import DevService, RoadError, read_text, wait_for  # noqa: E402
from road_test import Road, is_white, records  # noqa: E402
from save_reader import SaveFileError, read_save, read_save_file  # noqa: E402

SAVE_PATH = "/api/v1/projects/save"
# Long enough that the service is surely killed before it answers, short of the program's own 30 s time-out.
HELD_REPLY_MS = 20000


def is_error_toast(colour):
	"""The error toast's background: a deep red."""
	red, green, blue = colour
	return red >= 150 and green <= 60 and blue <= 120 and red - blue >= 80


class FaultService(DevService):
	"""The local web service with its test hooks, restartable on the port it first took."""

	def __init__(self, program, folder):
		super().__init__(program, folder)
		self.port = 0

	def start(self):
		root_file = os.path.join(self.folder, "root.txt")
		if os.path.exists(root_file):
			os.remove(root_file)
		self.process = subprocess.Popen([self.program, "--data", os.path.join(self.folder, "data"), "--port", str(self.port),
			"--root-file", root_file, "--totp-secret", self.SECRET, "--test-hooks", "--quiet"],
			stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.folder, "service.err"), "ab"))
		root = wait_for("the web service to listen", lambda: self._alive() and read_text(root_file).strip(), 60)
		if self.root is not None and root != self.root:
			raise RoadError(f"the web service came back at {root}, not at {self.root}")
		self.root = root
		self.port = int(root.rsplit(":", 1)[1])
		return root

	def kill(self):
		self.process.send_signal(signal.SIGKILL)
		self.process.wait(timeout=30)

	def admin(self, method, path, body=None):
		data = json.dumps(body).encode() if body is not None else None
		request = urllib.request.Request(self.root + path, data=data, method=method, headers={"Content-Type": "application/json"})
		# Straight to the loopback service, whatever proxy the environment names.
		with urllib.request.build_opener(urllib.request.ProxyHandler({})).open(request, timeout=10) as reply:
			return json.loads(reply.read() or b"{}")

	def received(self, method, path):
		return [entry for entry in self.admin("GET", "/__admin/requests")["requests"] if entry["method"] == method and entry["path"] == path]


class FaultRoad(Road):
	def __init__(self, program, service_program, root):
		super().__init__(program, service_program, root)
		self.service = FaultService(service_program, self.service.folder)
		self.extra_walls = 0
		self.save_button = None

	def wall_count(self, path):
		_, values = read_save_file(path)
		return len(records(values, "SavedWalls"))

	def working_copy(self):
		return os.path.join(self.saved, "SaveGames", "1", "dirty", "zel.sav")

	def add_wall(self):
		"""One free wall beside the room, each below the last, so that every step of the road has its own design."""
		app = self.app
		top, tools = self.top, self.tools
		wall_tool = (tools[0][0] + tools[0][1]) // 2
		# Escape ends whatever the plan's tool was doing; then the wall tool is chosen afresh.
		app.key("Escape")
		app.wait_screen("the wall tool put away", lambda shot: is_white(shot.pixel(wall_tool, top + 31)), 20)
		# The player reads its keys once a frame, after the interface: a tool chosen within that frame would go too.
		time.sleep(1.0)
		app.click(wall_tool, top + 31)
		time.sleep(0.4)
		y = top + 280 + 40 * self.extra_walls
		app.click(self.centre + 200, y)
		time.sleep(0.4)
		app.move(self.centre + 280, y)
		time.sleep(0.4)
		app.click(self.centre + 360, y)
		time.sleep(0.4)
		app.key("Escape")
		app.wait_screen("the new wall on the plan", lambda shot: any(is_white(shot.pixel(self.centre + 280, y + dy)) for dy in range(-4, 5)), 20)
		time.sleep(0.5)
		self.extra_walls += 1

	def press_save(self):
		if self.save_button is None:
			# Read once the project has its name, which moves the commands, and only once: a button under the pointer
			# is drawn grey and would be missed.
			self.app.move(self.centre + 200, self.top + 600)
			screen = self.app.wait_screen("the project commands", lambda shot: len(self.toolbar(shot)[1]) >= 18, 30)
			save = self.toolbar(screen)[1][2]
			self.save_button = ((save[0] + save[1]) // 2, self.top + 4)
		mark = len(self.app.log())
		self.app.click(*self.save_button)
		return mark

	def wait_error_toast(self, top):
		# Toasts stand in the window's lower right corner for two seconds.
		def shown(screen):
			for y in range(top + 560, top + 715, 6):
				if len([x for x in range(self.centre, self.centre + 635, 3) if is_error_toast(screen.pixel(x, y))]) >= 20:
					return True
			return False

		self.app.wait_screen("an error toast", shown, 20)

	def web_save_with_service_stopped(self, top):
		folder, project_id = self.project_folder()
		before = self.wall_count(os.path.join(folder, "zel.sav"))
		self.add_wall()
		self.service.admin("POST", "/__admin/scripts", {"method": "POST", "path": SAVE_PATH, "delay_ms": HELD_REPLY_MS, "times": 1})
		self.service.admin("DELETE", "/__admin/requests")
		mark = self.press_save()
		wait_for("the save request at the web service", lambda: self.service.received("POST", SAVE_PATH), 60, poll=0.05)
		self.service.kill()
		self.wait_error_toast(top)
		self.app.wait_log("the failed save in the log", "Error): SaveProject Failed: HTTP 0", 30, after=mark)
		if "Project saved." in self.app.log()[mark:]:
			raise RoadError("the program reported a save that the stopped web service never answered as saved")

		kept = self.wall_count(os.path.join(folder, "zel.sav"))
		if kept != before:
			raise RoadError(f"the failed save changed the project's folder: {kept} walls, saved were {before}")
		working = self.working_copy()
		if not os.path.isfile(working) or self.wall_count(working) != before + 1:
			raise RoadError("after the failed web save no save on disk holds the design the user tried to save "
				f"({self.wall_count(working) if os.path.isfile(working) else 'no'} walls in the working copy, {before} saved)")

		self.service.start()
		mark = self.press_save()
		self.app.wait_log("the save after the service came back", "Project saved.", 120, after=mark)
		# "Project saved." is shown as the service answers, just before the project's folder is written.
		try:
			wait_for("the project's folder after the save", lambda: self.wall_count(os.path.join(folder, "zel.sav")) == before + 1, 30)
		except RoadError:
			raise RoadError("the save after the service came back did not write the design to the project's folder") from None
		_, local = read_save_file(os.path.join(folder, "zel.sav"))
		_, web = read_save(self.web_copy(project_id)[1])
		same_design(local, web, "the web copy after the service came back")
		return local

	def wall_ids(self, values):
		return {wall["InstanceUniqueID"] for wall in records(values, "SavedWalls")}

	def saves_on_disk(self):
		"""Every save file of the demo user, each of which must read whole; a damaged copy kept aside is a failure too."""
		user = os.path.join(self.saved, "SaveGames", "1")
		found = {}
		for folder, _, names in os.walk(user):
			for name in names:
				path = os.path.join(folder, name)
				if name.endswith("damaged.sav"):
					raise RoadError(f"the program found a broken save and kept it aside as {path}")
				if name == "zel.sav":
					try:
						found[os.path.relpath(path, user)] = read_save_file(path)[1]
					except SaveFileError as error:
						raise RoadError(f"{path} does not read whole after the kill: {error}") from None
		return found

	def kill_when_logged(self, text, after):
		"""Kills the program the moment its log shows text (after character offset after), polling as fast as it can."""
		deadline = time.monotonic() + 120
		start = len(self.app.log()[:after].encode())
		with open(self.app.log_path, "rb") as log:
			log.seek(start)
			seen = b""
			while text.encode() not in seen:
				if time.monotonic() > deadline:
					raise RoadError(f"waited 120 s for \"{text}\" in the log before the kill")
				self.app.alive()
				more = log.read()
				if more:
					seen = seen[-len(text):] + more
				else:
					time.sleep(0.002)
		self.app.kill()

	def acceptable(self, walls, kept):
		"""The last complete save's walls, or those and the one wall drawn since: never fewer, never a mix."""
		return walls == kept or (walls > kept and len(walls) == len(kept) + 1)

	def check_after_kill(self, moment, kept):
		"""kept: the wall ids of the last complete save before the kill."""
		found = []
		for where, values in sorted(self.saves_on_disk().items()):
			walls = self.wall_ids(values)
			if not self.acceptable(walls, kept):
				raise RoadError(f"{moment}: {where} holds walls {sorted(walls)}, neither the last save's {sorted(kept)} nor those and the new one")
			found.append(f"{where} {'the last save' if walls == kept else 'the new design'} ({len(walls)} walls)")
		# The next start must bring one of the two designs back; leaving it writes it to the working copy.
		self.start_app()
		self.launch()
		self.close_and_wait()
		working = self.working_copy()
		wait_for("the working copy of the start after the kill", lambda: os.path.isfile(working), 30)
		walls = self.wall_ids(read_save_file(working)[1])
		if not self.acceptable(walls, kept):
			raise RoadError(f"{moment}: the start after the kill brought back walls {sorted(walls)}, not the last save's {sorted(kept)} nor those and the new one")
		print(f"{moment}: {', '.join(found) or 'no save'} on disk; the next start brought back {'the last save' if walls == kept else 'the new design'}")
		return walls

	def kill_when_replaced(self, path, before):
		"""Kills the program the moment the file at path is no longer the one stat gave as before: the writer renames
		the new file over the old one, so this is right after one file of a save and before the next."""
		deadline = time.monotonic() + 120

		def same():
			try:
				now = os.stat(path)
			except FileNotFoundError:
				return before is None
			return before is not None and (now.st_ino, now.st_mtime_ns) == (before.st_ino, before.st_mtime_ns)

		while same():
			if time.monotonic() > deadline:
				raise RoadError(f"waited 120 s for {path} to be written before the kill")
			self.app.alive()
			time.sleep(0.001)
		self.app.kill()

	@staticmethod
	def stat_or_none(path):
		try:
			return os.stat(path)
		except FileNotFoundError:
			return None

	def kill_during_local_saves(self):
		folder, _ = self.project_folder()
		project_file = os.path.join(folder, "zel.sav")
		kept = self.wall_ids(read_save_file(project_file)[1])

		# While the web save writes the project's folder: right after its "zel.sav", before its metadata and the
		# working copy.
		self.add_wall()
		before = self.stat_or_none(project_file)
		self.press_save()
		self.kill_when_replaced(project_file, before)
		kept = self.check_after_kill("killed while the web save wrote the project's folder", kept)

		# While quitting writes the working copy: at the close request itself, once the program has taken it, and
		# right after the new "zel.sav" is in place, before its metadata.
		for moment in ("at the close request", "when the program took the close request", "after the working copy's zel.sav"):
			self.start_app()
			self.launch()
			self.add_wall()
			mark = len(self.app.log())
			before = self.stat_or_none(self.working_copy())
			self.app.close()
			if moment == "at the close request":
				self.app.kill()
			elif moment == "when the program took the close request":
				self.kill_when_logged("the window was closed", mark)
			else:
				self.kill_when_replaced(self.working_copy(), before)
			kept = self.check_after_kill(f"killed while quitting, {moment}", kept)

	def run(self):
		self.service.start()
		self.start_app()
		self.sign_in()
		top, commands, tools = self.launch()
		self.top, self.tools = top, tools
		self.draw_rectangle(top, tools)
		self.save_project(top, commands)
		self.web_save_with_service_stopped(top)
		self.kill_during_local_saves()


def same_design(expected, actual, what):
	want, got = road_test.design_summary(expected), road_test.design_summary(actual)
	for key in want:
		if want[key] != got[key]:
			raise RoadError(f"{what} differs from the save in its {key}:\n saved:  {want[key]}\n {what}: {got[key]}")


def main(argv):
	return road_test.main(argv, FaultRoad)


if __name__ == "__main__":
	sys.exit(main(sys.argv))
