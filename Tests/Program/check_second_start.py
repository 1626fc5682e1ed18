#!/usr/bin/env python3
"""Starts the application, then starts it again with and without a link: each later start hands over and ends,
and the first one receives the link and brings its window forward."""
import os
import shutil
import subprocess
import sys
import tempfile
import time


def read(path):
	try:
		with open(path, encoding="utf-8", errors="replace") as handle:
			return handle.read()
	except OSError:
		return ""


def main(argv):
	program = argv[1]
	root = tempfile.mkdtemp(prefix="halvorin-second-start-")
	runtime = os.path.join(root, "runtime")
	os.mkdir(runtime, 0o700)
	env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
	env["XDG_RUNTIME_DIR"] = runtime
	env["ASAN_OPTIONS"] = "detect_leaks=0:" + env.get("ASAN_OPTIONS", "")
	common = ["-serviceroot=http://127.0.0.1:9/", "-LogCmds=LogMainWindowActivation Verbose"]
	first = None
	try:
		first = subprocess.Popen([program, f"-saveddir={root}/first", "-ExitAfter=20", *common], env=env,
			stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
		socket = os.path.join(runtime, "Halvorin", "TarvonelDeepLinkIpcWindow_v1.socket")
		deadline = time.monotonic() + 60
		while not os.path.exists(socket):
			if first.poll() is not None or time.monotonic() > deadline:
				print("the first start never listened for links")
				return 1
			time.sleep(0.05)

		for name, extra in (("link", ["-DeepLink=tarvonel://nothing-here?project=1"]), ("none", [])):
			started = time.monotonic()
			second = subprocess.run([program, f"-saveddir={root}/{name}", *common, *extra], env=env,
				capture_output=True, text=True, timeout=60)
			log = read(os.path.join(root, name, "Logs", "Halvorin.log"))
			if second.returncode != 0 or "it took the hand-over" not in log:
				print(f"second start ({name}): status {second.returncode}, log:\n{log}\n{second.stderr}")
				return 1
			if "nothing-here" in log:
				print(f"second start ({name}) wrote its link to the log")
				return 1
			if time.monotonic() - started > 30:
				print(f"second start ({name}) did not end at once")
				return 1

		first.wait(timeout=60)
		log = read(os.path.join(root, "first", "Logs", "Halvorin.log"))
		if log.count("Link notice: This kind of link is not supported.") != 1:
			print(f"the first start did not dispatch the handed-over link:\n{log}")
			return 1
		if log.count("No main window to raise yet") != 2:
			print(f"the first start was not asked to come forward for both later starts:\n{log}")
			return 1
		print("second start: ok")
		return 0
	finally:
		if first is not None and first.poll() is None:
			first.kill()
			first.wait()
		shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
	sys.exit(main(sys.argv))
