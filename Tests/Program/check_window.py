#!/usr/bin/env python3
"""Starts the application with a window on a private virtual X display, sends it a click and a key through the
display, grabs the screen while it runs and checks that the window shows a frame of its own (not the bare screen),
that the input reached the application, and that the program ends cleanly. It does so twice: with the 3D view on
the window's OpenGL context, and with the software renderer forced."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time


def start_display():
	"""A virtual X server on a free display number; returns (process, ":N")."""
	read_end, write_end = os.pipe()
	server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
		pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
	os.close(write_end)
	number = b""
	while not number.endswith(b"\n"):
		chunk = os.read(read_end, 16)
		if not chunk:
			break
		number += chunk
	os.close(read_end)
	return server, ":" + number.decode().strip()


def read_xwd(data):
	"""Width, height and a pixel reader (r, g, b) of a 24- or 32-bit ZPixmap XWD image."""
	fields = struct.unpack(">25I", data[:100])
	header_size, width, height = fields[0], fields[4], fields[5]
	byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
	offset = header_size + ncolors * 12
	if bits_per_pixel not in (24, 32):
		raise ValueError(f"unexpected {bits_per_pixel} bits per pixel")
	step = bits_per_pixel // 8

	def pixel(x, y):
		start = offset + y * bytes_per_line + x * step
		value = int.from_bytes(data[start:start + step], "little" if byte_order == 0 else "big")
		return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)

	return width, height, pixel


def run_once(program, extra_arguments, renderer_line):
	saved = tempfile.mkdtemp(prefix="halvorin-window-")
	server, display = start_display()
	try:
		env = dict(os.environ, DISPLAY=display)
		# A private runtime folder: starts of other tests running alongside are not mistaken for this one.
		env["XDG_RUNTIME_DIR"] = saved
		env.pop("WAYLAND_DISPLAY", None)
		# The desktop libraries keep some allocations for the process's life; leaks are checked by the headless start.
		env["ASAN_OPTIONS"] = "detect_leaks=0:" + env.get("ASAN_OPTIONS", "")
		app = subprocess.Popen([program, f"-saveddir={saved}", "-ExitAfter=8", "-ResX=480", "-ResY=270", "-serviceroot=http://127.0.0.1:9/",
			"-LogCmds=LogHalvorinWindow Verbose", *extra_arguments], env=env,
			stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
		deadline = time.time() + 60
		grabbed = None
		while time.time() < deadline and app.poll() is None:
			time.sleep(1.0)
			log = os.path.join(saved, "Logs", "Halvorin.log")
			# The renderer's line is written as the window begins to draw: input sent before it may find no window mapped,
			# which on a loaded machine can be seconds after the program starts.
			if os.path.isfile(log) and renderer_line in open(log, encoding="utf-8", errors="replace").read():
				time.sleep(1.0)
				# Without a window manager the keyboard follows the pointer: point into the window, click, type.
				for command in (["mousemove", "640", "400"], ["click", "1"], ["key", "F5"]):
					subprocess.run(["xdotool", *command], env=env, capture_output=True, timeout=30)
				time.sleep(1.0)
				shot = subprocess.run(["xwd", "-root", "-silent", "-display", display], capture_output=True, timeout=30)
				if shot.returncode == 0:
					grabbed = shot.stdout
				break
		output, _ = app.communicate(timeout=120)
		if app.returncode != 0:
			print(f"exit status {app.returncode}\n{output[-4000:]}")
			return 1
		if grabbed is None:
			print(f"the screen could not be grabbed while the program ran\n{output[-4000:]}")
			return 1
		width, height, pixel = read_xwd(grabbed)
		bare = pixel(width - 1, height - 1)
		inside = [pixel(x, y) for x in range(0, width, 37) for y in range(0, height, 29)]
		if all(colour == bare for colour in inside):
			print(f"the window area shows only the bare screen colour {bare}")
			return 1
		log_text = open(os.path.join(saved, "Logs", "Halvorin.log"), encoding="utf-8", errors="replace").read()
		for expected in (renderer_line, "LeftMouseButton pressed", "LeftMouseButton released", "Key F5 pressed", "Key F5 released"):
			if expected not in log_text:
				print(f"the window did not report \"{expected}\"; its log:\n{log_text[-3000:]}")
				return 1
		return 0
	finally:
		server.terminate()
		server.wait(timeout=30)
		shutil.rmtree(saved, ignore_errors=True)


def main(argv):
	program = argv[1]
	if not shutil.which("Xvfb") or not shutil.which("xwd") or not shutil.which("xdotool"):
		print("Xvfb, xwd or xdotool missing: run Scripts/setup.sh")
		return 1
	software = "The software renderer draws the 3D view"
	# With the software renderer forced for the whole run of tests, the first start uses it as well.
	forced = os.environ.get("HALVORIN_SOFTWARE_RENDERER") == "1"
	runs = (([], software if forced else "The window's 3D view is drawn on OpenGL"), (["-softwarerenderer"], software))
	for extra_arguments, renderer_line in runs:
		if run_once(program, extra_arguments, renderer_line) != 0:
			print(f"(the run with {extra_arguments or 'OpenGL'})")
			return 1
	print("window: ok")
	return 0


if __name__ == "__main__":
	sys.exit(main(sys.argv))
