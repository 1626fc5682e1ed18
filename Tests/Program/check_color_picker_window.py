#!/usr/bin/env python3
"""Starts the application on a private virtual X display with the shared colour picker open (-ExecCmds) and checks
that the picker is a second desktop window above the main one, painted by the application, that a click in its
colour square commits a colour, and that the window goes when its Cancel button is clicked; a second run checks
that it goes on DestroyColorPicker while the program runs on."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_window import read_xwd, start_display  # noqa: E402

TITLE = "Colour Picker"


def xdotool(env, *args):
	return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=30)


def read_log(saved):
	path = os.path.join(saved, "Logs", "Halvorin.log")
	return open(path, encoding="utf-8", errors="replace").read() if os.path.isfile(path) else ""


def wait_for(predicate, seconds):
	deadline = time.time() + seconds
	while time.time() < deadline:
		value = predicate()
		if value:
			return value
		time.sleep(0.25)
	return None


def window_ids(env, name):
	found = xdotool(env, "search", "--name", name)
	return [line for line in found.stdout.split() if line.strip()]


def run(program, display, exec_cmds, exit_after, steps):
	saved = tempfile.mkdtemp(prefix="halvorin-picker-")
	env = dict(os.environ, DISPLAY=display)
	# A private runtime folder: starts of other tests running alongside are not mistaken for this one.
	env["XDG_RUNTIME_DIR"] = saved
	env.pop("WAYLAND_DISPLAY", None)
	env["ASAN_OPTIONS"] = "detect_leaks=0:" + env.get("ASAN_OPTIONS", "")
	app = subprocess.Popen([program, f"-saveddir={saved}", f"-ExitAfter={exit_after}", "-ResX=480", "-ResY=270", "-serviceroot=http://127.0.0.1:9/",
		f"-ExecCmds={exec_cmds}", "-LogCmds=LogHalvorinSecondaryWindow Verbose"], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
	try:
		problem = steps(env, saved, app)
		output, _ = app.communicate(timeout=120)
		if problem:
			return f"{problem}\nlog:\n{read_log(saved)[-3000:]}"
		if app.returncode != 0:
			return f"exit status {app.returncode}\n{output[-4000:]}"
		return None
	finally:
		if app.poll() is None:
			app.kill()
			app.wait()
		shutil.rmtree(saved, ignore_errors=True)


def opened_geometry(saved):
	match = re.search(r'Window "' + TITLE + r'" opened at \((-?\d+), (-?\d+)\), (\d+) x (\d+)', read_log(saved))
	return tuple(int(value) for value in match.groups()) if match else None


def main(argv):
	program = argv[1]
	for tool in ("Xvfb", "xwd", "xdotool"):
		if not shutil.which(tool):
			print(f"{tool} missing: run Scripts/setup.sh")
			return 1
	server, display = start_display()
	try:
		def click_and_cancel(env, saved, app):
			geometry = wait_for(lambda: opened_geometry(saved), 60)
			if not geometry:
				return "the picker window was not opened"
			x, y, width, height = geometry
			time.sleep(1.5)
			pickers = window_ids(env, TITLE)
			mains = window_ids(env, "^Halvorin$")
			if len(pickers) != 1 or len(mains) != 1:
				return f"expected one picker and one main window, found {pickers} and {mains}"
			shot = subprocess.run(["xwd", "-root", "-silent", "-display", display], capture_output=True, timeout=30)
			if shot.returncode != 0:
				return "the screen could not be grabbed"
			_, _, pixel = read_xwd(shot.stdout)
			# Centred over the main window, the picker covers it: where both lie the screen shows the picker's light
			# panel (0.94 linear is about 248 in sRGB) and the white top-left of its square, not the main window's frame.
			if not (400 <= x + 8 < 880 and 265 <= y + 8 < 535):
				return f"the picker at ({x}, {y}) is not over the main window"
			panel = pixel(x + 8, y + 8)
			square = pixel(x + 17 + 2, y + 17 + 2)
			if not all(value > 235 for value in panel) or not all(value > 235 for value in square):
				return f"the picker window is not painted above the main one: panel {panel}, square corner {square}"
			# Without a window manager the keyboard and pointer go where the pointer is: click into the square.
			for command in (["mousemove", str(x + 17 + 150), str(y + 17 + 40)], ["click", "1"]):
				xdotool(env, *command)
			if not wait_for(lambda: "Colour picker committed" in read_log(saved), 20):
				return "a click in the picker's square committed no colour"
			for command in (["mousemove", str(x + width - 17 - 20), str(y + height - 17 - 8)], ["click", "1"]):
				xdotool(env, *command)
			if not wait_for(lambda: "Colour picker cancelled back to (1.000, 1.000, 1.000)" in read_log(saved), 20):
				return "the Cancel button did not give the initial colour back"
			if not wait_for(lambda: not window_ids(env, TITLE), 20):
				return "the picker window stayed after Cancel"
			if app.poll() is not None:
				return "the program ended with the picker"
			return None

		problem = run(program, display, "HV.OpenColorPicker", 14, click_and_cancel)
		if problem:
			print(problem)
			return 1

		def destroyed_while_running(env, saved, app):
			if not wait_for(lambda: opened_geometry(saved), 60):
				return "the picker window was not opened"
			if not wait_for(lambda: window_ids(env, TITLE), 20):
				return "the picker window is not on the display"
			if not wait_for(lambda: "A secondary window closed" in read_log(saved), 30):
				return "DestroyColorPicker did not close the window"
			if not wait_for(lambda: not window_ids(env, TITLE), 20):
				return "the picker window stayed on the display after DestroyColorPicker"
			if app.poll() is not None:
				return "the program ended with the picker"
			return None

		problem = run(program, display, "HV.OpenColorPicker 3", 8, destroyed_while_running)
		if problem:
			print(problem)
			return 1
		print("colour picker window: ok")
		return 0
	finally:
		server.terminate()
		server.wait(timeout=30)


if __name__ == "__main__":
	sys.exit(main(sys.argv))
