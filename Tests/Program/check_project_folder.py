#!/usr/bin/env python3
"""Starts a copy of the application outside its build folder, as an installed program: from "/" it opens the
editing map with the data of <prefix>/share/halvorin/; without any project folder it stops with one clear error."""
import os
import shutil
import subprocess
import sys
import tempfile


def place_program(program, target):
	os.makedirs(os.path.dirname(target), exist_ok=True)
	try:
		os.link(program, target)
	except OSError:
		shutil.copy2(program, target)


def run(program, saved, *arguments):
	env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY", "HALVORIN_PROJECT_DIR")}
	# A private runtime folder: starts of other tests running alongside are not mistaken for this one.
	env["XDG_RUNTIME_DIR"] = os.path.dirname(saved)
	result = subprocess.run([program, f"-saveddir={saved}", "-ExitAfter=0.5", *arguments], capture_output=True, text=True, timeout=120, env=env, cwd="/")
	log_path = os.path.join(saved, "Logs", "Halvorin.log")
	log = ""
	if os.path.isfile(log_path):
		with open(log_path, encoding="utf-8") as handle:
			log = handle.read()
	return result, log


def main(argv):
	program, source = argv[1], argv[2]
	root = tempfile.mkdtemp(prefix="halvorin-installed-")
	failures = []
	try:
		prefix = os.path.join(root, "prefix")
		installed = os.path.join(prefix, "bin", "halvorin")
		data = os.path.join(prefix, "share", "halvorin")
		place_program(program, installed)
		os.makedirs(data)
		for folder in ("Config", "Content"):
			os.symlink(os.path.join(source, folder), os.path.join(data, folder))

		result, log = run(installed, os.path.join(root, "saved-installed"), "L_FloorPlan")
		if result.returncode != 0:
			failures.append(f"installed start: exit status {result.returncode}\n{result.stderr}")
		if f"project folder {data}/ (from the installed layout)" not in log:
			failures.append(f"installed start: the log does not name {data}/ as the installed project folder:\n{log}")
		if "Opened map L_FloorPlan" not in log or "does not exist" in log:
			failures.append(f"installed start: L_FloorPlan was not opened:\n{log}")
		if "missing; the built-in defaults apply" in log:
			failures.append(f"installed start: shipped configuration not read:\n{log}")

		shutil.rmtree(os.path.join(prefix, "share"))
		result, log = run(installed, os.path.join(root, "saved-none"))
		if result.returncode == 0:
			failures.append("no project folder: the program started anyway")
		error = "No project folder holding Config/ and Content/ was found"
		if error not in result.stderr or error not in log:
			failures.append(f"no project folder: no clear error on stderr and in the log:\n{result.stderr}")
		for place in ("-projectdir=", "HALVORIN_PROJECT_DIR", f"{data}/", os.path.join(prefix, "bin") + "/"):
			if place not in result.stderr:
				failures.append(f"no project folder: the error does not name {place}:\n{result.stderr}")
		if "Halvorin starting" in log:
			failures.append("no project folder: the engine was started")

		empty = os.path.join(root, "empty")
		os.makedirs(empty)
		result, _ = run(installed, os.path.join(root, "saved-empty"), f"-projectdir={empty}")
		if result.returncode == 0 or "holds no Config/ and Content/" not in result.stderr:
			failures.append(f"-projectdir= without a project: exit status {result.returncode}\n{result.stderr}")
	finally:
		shutil.rmtree(root, ignore_errors=True)

	if failures:
		print("\n\n".join(failures))
		return 1
	print("project folder: ok")
	return 0


if __name__ == "__main__":
	sys.exit(main(sys.argv))
