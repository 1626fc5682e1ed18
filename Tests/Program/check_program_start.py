#!/usr/bin/env python3
"""Starts the application with a fresh saved folder and checks that it exits cleanly and leaves its log."""
import os
import shutil
import subprocess
import sys
import tempfile


def main(argv):
	program = argv[1]
	saved = tempfile.mkdtemp(prefix="halvorin-saved-")
	try:
		# No desktop session: the program must choose the headless loop on its own.
		env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
		# A private runtime folder: starts of other tests running alongside are not mistaken for this one.
		env["XDG_RUNTIME_DIR"] = saved
		result = subprocess.run([program, f"-saveddir={saved}/with space", "-ExitAfter=0.5"], capture_output=True, text=True, timeout=60, env=env)
		if result.returncode != 0:
			print(f"exit status {result.returncode}\n{result.stderr}")
			return 1
		log = os.path.join(saved, "with space", "Logs", "Halvorin.log")
		if not os.path.isfile(log):
			print(f"no log file at {log}; stderr:\n{result.stderr}")
			return 1
		with open(log, encoding="utf-8") as handle:
			text = handle.read()
		if "Halvorin starting" not in text or "shutting down" not in text:
			print(f"unexpected log:\n{text}")
			return 1
		usage = subprocess.run([program, "-help"], capture_output=True, text=True, timeout=60)
		if usage.returncode != 0 or "-saveddir" not in usage.stdout:
			print(f"-help printed:\n{usage.stdout}")
			return 1
		print("program: ok")
		return 0
	finally:
		shutil.rmtree(saved, ignore_errors=True)


if __name__ == "__main__":
	sys.exit(main(sys.argv))
