"""What the road test needs around the program: a private virtual display, the local web service on a free port,
starts of the application on that display, input through the X server, screen grabs and waiting with deadlines."""
import base64
import hashlib
import hmac
import os
import shutil
import signal
import struct
import subprocess
import time
import zlib

from check_window import read_xwd, start_display

# Every wait polls; these are generous so that a loaded machine only makes the run slower, never red.
DEFAULT_WAIT = 90
POLL = 0.25


class RoadError(Exception):
	pass


def wait_for(what, predicate, seconds=DEFAULT_WAIT, poll=POLL):
	deadline = time.monotonic() + seconds
	while True:
		value = predicate()
		if value:
			return value
		if time.monotonic() > deadline:
			raise RoadError(f"waited {seconds} s for {what}")
		time.sleep(poll)


def totp(secret_base32, at=None):
	"""The six-digit code an authenticator app shows for the secret (RFC 6238, 30 s steps, SHA-1)."""
	key = base64.b32decode(secret_base32 + "=" * (-len(secret_base32) % 8), casefold=True)
	counter = int((time.time() if at is None else at) // 30)
	digest = hmac.new(key, struct.pack(">Q", counter), hashlib.sha1).digest()
	offset = digest[-1] & 0x0F
	value = (struct.unpack(">I", digest[offset:offset + 4])[0] & 0x7FFFFFFF) % 1000000
	return f"{value:06d}"


def read_text(path):
	try:
		with open(path, encoding="utf-8", errors="replace") as handle:
			return handle.read()
	except OSError:
		return ""


def write_png(path, width, height, rows):
	"""rows: a list of bytes objects, each width * 3 RGB bytes."""
	raw = b"".join(b"\x00" + row for row in rows)

	def chunk(kind, body):
		return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

	with open(path, "wb") as handle:
		handle.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
			+ chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


class Screen:
	"""One grab of the whole display."""

	def __init__(self, data):
		self.width, self.height, self._pixel = read_xwd(data)

	def pixel(self, x, y):
		return self._pixel(x, y)

	def save_png(self, path):
		rows = [bytes(value for x in range(self.width) for value in self._pixel(x, y)) for y in range(self.height)]
		write_png(path, self.width, self.height, rows)


class DevService:
	"""The local web service with a fresh data folder on a free loopback port."""

	SECRET = "JBSWY3DPEHPK3PXP"
	EMAIL = "demo@example.com"
	PASSWORD = "demo1234"

	def __init__(self, program, folder):
		self.program = program
		self.folder = folder
		self.process = None
		self.root = None

	def start(self):
		root_file = os.path.join(self.folder, "root.txt")
		if os.path.exists(root_file):
			os.remove(root_file)
		self.process = subprocess.Popen([self.program, "--data", os.path.join(self.folder, "data"), "--port", "0",
			"--root-file", root_file, "--totp-secret", self.SECRET, "--quiet"],
			stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.folder, "service.err"), "ab"))
		self.root = wait_for("the web service to listen",
			lambda: self._alive() and read_text(root_file).strip(), 60)
		return self.root

	def _alive(self):
		if self.process.poll() is not None:
			raise RoadError(f"the web service ended with status {self.process.returncode}")
		return True

	def stop(self):
		if self.process is not None and self.process.poll() is None:
			self.process.send_signal(signal.SIGTERM)
			try:
				self.process.wait(timeout=30)
			except subprocess.TimeoutExpired:
				self.process.kill()
				self.process.wait()


class App:
	"""One start of the application on the road's display."""

	def __init__(self, program, display, saved, home, service_root, width, height, extra=()):
		self.saved = saved
		self.env = dict(os.environ, DISPLAY=display)
		# The per-user key store and documents folder follow the home folder: keep them out of the real one, and the
		# same for every start of one road.
		self.env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, ".local", "share"),
			XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_CACHE_HOME=os.path.join(home, ".cache"))
		self.env["XDG_RUNTIME_DIR"] = os.path.join(saved, "runtime")
		os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
		self.env.pop("WAYLAND_DISPLAY", None)
		# The desktop libraries keep some allocations for the process's life; leaks are checked by the headless start.
		self.env["ASAN_OPTIONS"] = "detect_leaks=0:" + self.env.get("ASAN_OPTIONS", "")
		self.display = display
		self.output = open(os.path.join(saved, "output.txt"), "ab")
		self.process = subprocess.Popen([program, f"-saveddir={saved}", f"-ResX={width}", f"-ResY={height}",
			f"-serviceroot={service_root}", "-LogCmds=LogHalvorinWindow Verbose", *extra], env=self.env,
			stdout=self.output, stderr=subprocess.STDOUT)
		self.log_path = os.path.join(saved, "Logs", "Halvorin.log")

	def log(self):
		return read_text(self.log_path)

	def alive(self):
		if self.process.poll() is not None:
			raise RoadError(f"the program ended with status {self.process.returncode}; its log:\n{self.log()[-3000:]}")
		return True

	def wait_log(self, what, text, seconds=DEFAULT_WAIT, after=0):
		"""Waits until the log shows text at or after character offset after; returns the offset past it."""

		def found():
			self.alive()
			at = self.log().find(text, after)
			return at + len(text) if at >= 0 else None

		try:
			return wait_for(what, found, seconds)
		except RoadError as error:
			raise RoadError(f"{error}; the log ends:\n{self.log()[-3000:]}") from None

	def xdotool(self, *args):
		result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=30)
		if result.returncode != 0:
			raise RoadError(f"xdotool {' '.join(args)} failed: {result.stderr}")
		return result.stdout

	def move(self, x, y):
		self.xdotool("mousemove", str(int(x)), str(int(y)))

	def click(self, x, y, button=1):
		self.move(x, y)
		self.xdotool("click", str(button))

	def drag(self, start, end, steps=12, button=1):
		self.move(*start)
		self.xdotool("mousedown", str(button))
		for step in range(1, steps + 1):
			self.move(start[0] + (end[0] - start[0]) * step / steps, start[1] + (end[1] - start[1]) * step / steps)
			time.sleep(0.03)
		self.xdotool("mouseup", str(button))

	def type(self, text):
		self.xdotool("type", "--delay", "40", text)

	def key(self, *keys):
		self.xdotool("key", "--delay", "60", *keys)

	def grab(self):
		# A grab can fail while a window is being mapped or torn down (a program starting or killed): try again.
		for attempt in range(10):
			shot = subprocess.run(["xwd", "-root", "-silent", "-display", self.display], capture_output=True, timeout=30)
			if shot.returncode == 0 and len(shot.stdout) >= 100:
				return Screen(shot.stdout)
			time.sleep(0.5)
		raise RoadError(f"the screen could not be grabbed: {shot.stderr.decode(errors='replace').strip()}")

	def wait_screen(self, what, predicate, seconds=DEFAULT_WAIT):
		def check():
			self.alive()
			screen = self.grab()
			return screen if predicate(screen) else None

		return wait_for(what, check, seconds, poll=0.5)

	def main_window(self):
		found = subprocess.run(["xdotool", "search", "--name", "^Halvorin$"], env=self.env, capture_output=True, text=True, timeout=30)
		ids = [int(line) for line in found.stdout.split() if line.strip()]
		if len(ids) != 1:
			raise RoadError(f"expected one main window, found {ids}")
		return ids[0]

	def close(self):
		"""Closes the main window as its close button would."""
		close_window(self.display, self.main_window())

	def stop(self, seconds=60):
		"""Waits for the program to end on its own (after the user quit it); kills it when it does not."""
		try:
			return self.process.wait(timeout=seconds)
		except subprocess.TimeoutExpired:
			self.process.kill()
			self.process.wait()
			raise RoadError("the program did not end after it was quit") from None
		finally:
			self.output.close()

	def kill(self):
		if self.process.poll() is None:
			self.process.kill()
			self.process.wait()
		self.output.close()


def tools_missing():
	return [tool for tool in ("Xvfb", "xwd", "xdotool") if not shutil.which(tool)]


def is_white(colour):
	return all(value >= 250 for value in colour)


def is_grey_button(colour):
	"""The interface's grey buttons and tile frames."""
	return colour[0] == colour[1] == colour[2] and 95 <= colour[0] <= 140


def _runs(pixels, first, last, predicate, minimum):
	"""Runs of positions first..last - 1 whose pixel the predicate accepts, at least minimum long."""
	found, start = [], None
	for at in range(first, last):
		if predicate(pixels(at)):
			if start is None:
				start = at
		elif start is not None:
			if at - start >= minimum:
				found.append((start, at - 1))
			start = None
	if start is not None and last - start >= minimum:
		found.append((start, last - 1))
	return found


def row_runs(screen, y, x0, x1, predicate, minimum=12):
	"""Runs along row y of pixels the predicate accepts, at least minimum long: (first x, last x)."""
	return _runs(lambda x: screen.pixel(x, y), x0, x1, predicate, minimum)


def column_runs(screen, x, y0, y1, predicate, minimum):
	"""Runs down column x of pixels the predicate accepts, at least minimum long: (first y, last y)."""
	return _runs(lambda y: screen.pixel(x, y), y0, y1, predicate, minimum)


def same_colour_runs(screen, x, y0, y1, minimum=6):
	"""Runs of one colour down column x: (first y, last y, colour), shorter ones dropped."""
	found = []
	start, colour = y0, screen.pixel(x, y0)
	for y in range(y0 + 1, y1):
		here = screen.pixel(x, y)
		if here != colour:
			found.append((start, y - 1, colour))
			start, colour = y, here
	found.append((start, y1 - 1, colour))
	return [run for run in found if run[1] - run[0] + 1 >= minimum]


__all__ = ["App", "DevService", "RoadError", "Screen", "column_runs", "is_grey_button", "is_white", "row_runs", "same_colour_runs", "start_display", "tools_missing", "totp", "wait_for", "write_png"]


def close_window(display, window_id):
	"""Asks a window to close as a window manager's close button does: a WM_DELETE_WINDOW message of the
	WM_PROTOCOLS kind, sent through the X server."""
	import ctypes
	import ctypes.util

	xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
	xlib.XOpenDisplay.restype = ctypes.c_void_p
	xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
	xlib.XInternAtom.restype = ctypes.c_ulong
	xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
	xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
	xlib.XFlush.argtypes = [ctypes.c_void_p]
	xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

	class ClientMessage(ctypes.Structure):
		_fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
			("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
			("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

	connection = xlib.XOpenDisplay(display.encode())
	if not connection:
		raise RoadError(f"cannot open display {display}")
	try:
		event = ClientMessage()
		event.type = 33  # ClientMessage
		event.window = window_id
		event.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", 0)
		event.format = 32
		event.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
		event.data[1] = 0  # CurrentTime
		if not xlib.XSendEvent(connection, window_id, 0, 0, ctypes.byref(event)):
			raise RoadError("the close request could not be sent")
		xlib.XFlush(connection)
	finally:
		xlib.XCloseDisplay(connection)
