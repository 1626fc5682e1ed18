#!/usr/bin/env python3
"""Browser sign-in end to end, as a user would do it: the entry screen's browser button is clicked in the program's
window, the address it gives the browser opener is fetched from the local web service, its sign-in page is filled
and posted as a browser would (two-factor code included), and the link of the callback page is given to a second
start of the program, which hands it over and ends. The first start exchanges the code with its verifier and
greets the user. Then once more with a restart between the button and the link: the values come from the pending
record the first start left behind."""
import base64
import hashlib
import hmac
import html.parser
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_window import read_xwd, start_display  # noqa: E402

DEMO_EMAIL = "demo@example.com"
DEMO_PASSWORD = "demo1234"
TOTP_SECRET = "JBSWY3DPEHPK3PXP"
WINDOW = (800, 600)


def read(path):
	try:
		with open(path, encoding="utf-8", errors="replace") as handle:
			return handle.read()
	except OSError:
		return ""


def wait_for(what, test, timeout=90, process=None):
	deadline = time.monotonic() + timeout
	while time.monotonic() < deadline:
		value = test()
		if value:
			return value
		if process is not None and process.poll() is not None:
			raise RuntimeError(f"the program ended (status {process.returncode}) while waiting for {what}")
		time.sleep(0.2)
	raise RuntimeError(f"timed out waiting for {what}")


def totp(secret, now):
	key = base64.b32decode(secret)
	digest = hmac.new(key, struct.pack(">Q", int(now) // 30), hashlib.sha1).digest()
	offset = digest[-1] & 0x0F
	value = struct.unpack(">I", digest[offset:offset + 4])[0] & 0x7FFFFFFF
	return f"{value % 1000000:06d}"


class FormReader(html.parser.HTMLParser):
	"""The first form of a page: its action and the fields a browser would send (hidden inputs and named inputs)."""

	def __init__(self):
		super().__init__()
		self.action = None
		self.fields = {}
		self.links = []

	def handle_starttag(self, tag, attrs):
		values = dict(attrs)
		if tag == "form" and self.action is None:
			self.action = values.get("action", "")
		elif tag == "input" and values.get("name"):
			self.fields[values["name"]] = values.get("value", "")
		elif tag == "a" and values.get("href"):
			self.links.append(values["href"])


def find_browser_button(shot, origin):
	"""The middle of the entry screen's second button (the browser sign-in) in screen coordinates. The panel sits in
	the window's middle; along a column inside it, right of the centred labels, buttons are brighter than the panel
	and the text fields darker."""
	_, _, pixel = read_xwd(shot)
	x = origin[0] + WINDOW[0] // 2 + 90
	column = [pixel(x, origin[1] + y) for y in range(WINDOW[1])]
	outside = column[0]
	top = next(y for y, colour in enumerate(column) if colour != outside)
	panel = max(set(column[top:top + 40]), key=column[top:top + 40].count)
	blocks = []
	for y in range(top, WINDOW[1]):
		if column[y] == outside:
			break
		if sum(column[y]) > sum(panel) + 30:
			if blocks and blocks[-1][1] >= y - 2:
				blocks[-1][1] = y
			else:
				blocks.append([y, y])
	buttons = [block for block in blocks if block[1] - block[0] >= 8]
	if len(buttons) < 2:
		raise RuntimeError(f"the entry screen's buttons were not found along x={x}: {buttons}")
	first, last = buttons[1]
	return x, origin[1] + (first + last) // 2


class Run:
	def __init__(self, program, service, root, env, display):
		self.program = program
		self.service = service
		self.root = root
		self.env = env
		self.display = display
		self.opened = os.path.join(root, "opened.txt")

	def start(self, saved, exit_after=180):
		env = dict(self.env, DISPLAY=self.display)
		log = os.path.join(saved, "Logs", "Halvorin.log")
		# A restart writes the same log: the earlier start's lines must not pass for this one's.
		if os.path.exists(log):
			os.remove(log)
		app = subprocess.Popen([self.program, f"-saveddir={saved}", f"-ExitAfter={exit_after}", f"-ResX={WINDOW[0]}", f"-ResY={WINDOW[1]}",
			f"-serviceroot={self.service}", "-softwarerenderer", "-LogCmds=LogHalvorin Verbose"], env=env,
			stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
		# The window opens once the engine has started, and with it the listener for later starts.
		wait_for("the window to draw", lambda: "The software renderer draws the 3D view" in read(log), process=app)
		return app

	def xdotool(self, *arguments):
		return subprocess.run(["xdotool", *arguments], env=dict(self.env, DISPLAY=self.display), capture_output=True, text=True, timeout=30)

	def press_browser_button(self, app):
		"""Clicks the button as a user would and returns the address the program gave the browser opener."""
		if os.path.exists(self.opened):
			os.remove(self.opened)
		geometry = self.xdotool("search", "--name", "Halvorin", "getwindowgeometry").stdout
		position = next(line for line in geometry.splitlines() if "Position:" in line).split()[1]
		origin = tuple(int(value) for value in position.split(","))
		# The pointer away from the panel, so that no button is lit by it in the picture.
		self.xdotool("mousemove", str(origin[0] + 5), str(origin[1] + 5))
		time.sleep(1.0)
		shot = subprocess.run(["xwd", "-root", "-silent", "-display", self.display], capture_output=True, timeout=30).stdout
		x, y = find_browser_button(shot, origin)
		self.xdotool("mousemove", str(x), str(y))
		time.sleep(0.5)
		self.xdotool("click", "1")
		return wait_for("the browser opener to be called", lambda: read(self.opened).strip(), process=app)

	def sign_in_in_browser(self, address):
		"""What the browser does with the address: the sign-in page, the posted form, the callback page's link."""
		if not address.startswith(self.service + "/oauth/authorize?"):
			raise RuntimeError(f"the browser was sent to {address}")
		with urllib.request.urlopen(address, timeout=30) as page:
			form = FormReader()
			form.feed(page.read().decode("utf-8"))
		fields = dict(form.fields, email=DEMO_EMAIL, password=DEMO_PASSWORD, two_factor_code=totp(TOTP_SECRET, time.time()), decision="allow")
		target = urllib.parse.urljoin(address, form.action)
		# The service answers the post with a redirect to its callback page, which the browser follows.
		with urllib.request.urlopen(urllib.request.Request(target, data=urllib.parse.urlencode(fields).encode()), timeout=30) as page:
			callback = FormReader()
			callback.feed(page.read().decode("utf-8"))
		links = [link for link in callback.links if link.startswith("tarvonel://auth?")]
		if not links:
			raise RuntimeError(f"the callback page holds no sign-in link: {callback.links}")
		return links[0]

	def hand_over(self, name, link):
		"""A second start with the link, as the desktop starts it for a tarvonel:// address; it must end at once."""
		saved = os.path.join(self.root, name)
		second = subprocess.run([self.program, f"-saveddir={saved}", f"-serviceroot={self.service}", f"-DeepLink={link}"],
			env=self.env, capture_output=True, text=True, timeout=60)
		log = read(os.path.join(saved, "Logs", "Halvorin.log"))
		if second.returncode != 0 or "it took the hand-over" not in log:
			raise RuntimeError(f"the second start ({name}) did not hand its link over: status {second.returncode}\n{log}\n{second.stderr}")

	def admin(self, method, path):
		request = urllib.request.Request(self.service + path, method=method)
		with urllib.request.urlopen(request, timeout=30) as reply:
			return json.loads(reply.read().decode("utf-8"))

	def check_exchange(self, address, saved):
		"""The token request carried the verifier whose S256 digest was the challenge sent, and nothing logged it."""
		challenge = urllib.parse.parse_qs(urllib.parse.urlsplit(address).query)["code_challenge"][0]
		requests = self.admin("GET", "/__admin/requests")["requests"]
		exchanges = [entry for entry in requests if entry["method"] == "POST" and entry["path"] == "/oauth/token"]
		if len(exchanges) != 1:
			raise RuntimeError(f"expected one token request, saw {len(exchanges)}")
		body = urllib.parse.parse_qs(exchanges[0]["body"])
		verifier = body["code_verifier"][0]
		digest = base64.urlsafe_b64encode(hashlib.sha256(verifier.encode()).digest()).decode().rstrip("=")
		if digest != challenge or body["grant_type"] != ["authorization_code"]:
			raise RuntimeError(f"the verifier's digest {digest} is not the challenge {challenge} sent")
		if verifier in read(os.path.join(saved, "Logs", "Halvorin.log")):
			raise RuntimeError("the program wrote the verifier to its log")

	def wait_for_welcome(self, app, saved):
		log = os.path.join(saved, "Logs", "Halvorin.log")
		line = wait_for("the signed-in page", lambda: next((text for text in read(log).splitlines() if "The entry screen shows page 2: " in text), None), process=app)
		greeting = line.split("The entry screen shows page 2: ", 1)[1].strip()
		# "ST_WELCOME_BACK" in English with the demo account's name.
		if greeting != "Welcome back, Demo User!":
			raise RuntimeError(f"the signed-in page greets with \"{greeting}\"")

	def stop(self, app):
		if app.poll() is not None:
			return
		app.terminate()
		try:
			app.wait(timeout=60)
		except subprocess.TimeoutExpired:
			app.kill()
			app.wait()

	def in_one_start(self):
		saved = os.path.join(self.root, "one")
		app = self.start(saved)
		try:
			address = self.press_browser_button(app)
			link = self.sign_in_in_browser(address)
			self.admin("DELETE", "/__admin/requests")
			self.hand_over("one-link", link)
			self.wait_for_welcome(app, saved)
			self.check_exchange(address, saved)
		finally:
			self.stop(app)

	def with_a_restart(self):
		saved = os.path.join(self.root, "restart")
		# This start ends on its own, as a user would close it, leaving only the pending record behind.
		app = self.start(saved, exit_after=15)
		try:
			address = self.press_browser_button(app)
			app.wait(timeout=120)
		finally:
			self.stop(app)
		if app.returncode != 0:
			raise RuntimeError(f"the first start ended with status {app.returncode}")
		if not os.path.exists(os.path.join(saved, "SaveGames", "AuthPending.sav")):
			raise RuntimeError(f"no pending record was left behind: {os.listdir(os.path.join(saved, 'SaveGames')) if os.path.isdir(os.path.join(saved, 'SaveGames')) else 'no SaveGames'}")
		link = self.sign_in_in_browser(address)
		app = self.start(saved)
		try:
			self.admin("DELETE", "/__admin/requests")
			self.hand_over("restart-link", link)
			self.wait_for_welcome(app, saved)
			self.check_exchange(address, saved)
		finally:
			self.stop(app)


def main(argv):
	program, service_program = argv[1], argv[2]
	for tool in ("Xvfb", "xwd", "xdotool"):
		if not shutil.which(tool):
			print(f"{tool} missing: run Scripts/setup.sh")
			return 1
	root = tempfile.mkdtemp(prefix="halvorin-browser-sign-in-")
	service = None
	server = None
	try:
		# The browser opener the program finds first on its PATH: it notes the address instead of opening a browser.
		bin_folder = os.path.join(root, "bin")
		os.mkdir(bin_folder)
		opener = os.path.join(bin_folder, "xdg-open")
		with open(opener, "w", encoding="utf-8") as handle:
			handle.write(f"#!/bin/sh\nprintf '%s\\n' \"$1\" > '{root}/opened.tmp' && mv '{root}/opened.tmp' '{root}/opened.txt'\n")
		os.chmod(opener, 0o755)
		runtime = os.path.join(root, "runtime")
		os.mkdir(runtime, 0o700)
		env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
		env.update(PATH=bin_folder + os.pathsep + env.get("PATH", "/usr/bin:/bin"), XDG_RUNTIME_DIR=runtime,
			XDG_DATA_HOME=os.path.join(root, "data"), XDG_CONFIG_HOME=os.path.join(root, "config"), XDG_CACHE_HOME=os.path.join(root, "cache"))
		# The desktop libraries keep some allocations for the process's life; leaks are checked by the headless start.
		env["ASAN_OPTIONS"] = "detect_leaks=0:" + env.get("ASAN_OPTIONS", "")

		root_file = os.path.join(root, "service-root")
		service = subprocess.Popen([service_program, "--data", os.path.join(root, "service"), "--root-file", root_file, "--test-hooks", "--quiet"],
			env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
		service_root = wait_for("the web service", lambda: read(root_file).strip(), process=service).rstrip("/")

		server, display = start_display()
		run = Run(program, service_root, root, env, display)
		for name, step in (("in one start", run.in_one_start), ("with a restart", run.with_a_restart)):
			try:
				step()
			except Exception as problem:  # noqa: BLE001 - the report names the step and what went wrong
				print(f"browser sign-in {name}: {problem}")
				for log in ("one", "restart", "restart-link", "one-link"):
					text = read(os.path.join(root, log, "Logs", "Halvorin.log"))
					if text:
						print(f"--- {log} log:\n{text[-3000:]}")
				return 1
		print("browser sign-in: ok")
		return 0
	finally:
		if server is not None:
			server.terminate()
			server.wait(timeout=30)
		if service is not None:
			service.terminate()
			service.wait(timeout=30)
		shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
	sys.exit(main(sys.argv))
