#!/usr/bin/env python3
"""Checks the include rules between the top-level folders.

- Nothing under Engine/ includes a header of the game (Source/), of a project plugin (Plugins/) or of a program.
- An engine plugin includes only engine modules and its own headers.
- The game module and project plugins include only engine headers (Public folders) and their own; the game module
  may also include a project plugin's Public headers (it uses the plugins, never the reverse).

Exit status 1 lists every offending include with its file and line.
"""
import os
import re
import sys

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_EXTENSIONS = (".h", ".hpp", ".inl", ".cpp", ".cc", ".c")


def iter_sources(root):
	for dirpath, dirnames, filenames in os.walk(root):
		dirnames[:] = [d for d in dirnames if not d.startswith(".") and d != "Build"]
		for name in filenames:
			if name.endswith(SOURCE_EXTENSIONS):
				yield os.path.join(dirpath, name)


def public_roots(top, area="Engine"):
	"""Include roots of an area: every Public folder of a module or plugin module under it."""
	roots = []
	engine = os.path.join(top, area)
	for dirpath, dirnames, _ in os.walk(engine):
		dirnames[:] = [d for d in dirnames if not d.startswith(".")]
		if os.path.basename(dirpath) == "Public":
			roots.append(dirpath)
			dirnames[:] = []
	return roots


def headers_under(root):
	names = set()
	if not os.path.isdir(root):
		return names
	for path in iter_sources(root):
		if path.endswith((".h", ".hpp", ".inl")):
			rel = os.path.relpath(path, root).replace(os.sep, "/")
			parts = rel.split("/")
			# A header can be reached by any trailing part of its path, depending on the include roots.
			for i in range(len(parts)):
				names.add("/".join(parts[i:]))
	return names


def area_of(top, path):
	rel = os.path.relpath(path, top).replace(os.sep, "/")
	return rel.split("/", 1)[0]


def resolves_in(include, roots):
	return any(os.path.isfile(os.path.join(root, include)) for root in roots)


def check(top):
	top = os.path.abspath(top)
	engine_roots = public_roots(top)
	plugin_roots = public_roots(top, "Plugins")
	outside_engine = {}
	for area in ("Source", "Plugins", "Programs"):
		outside_engine[area] = headers_under(os.path.join(top, area))

	problems = []
	for area in ("Engine", "Source", "Plugins"):
		base = os.path.join(top, area)
		if not os.path.isdir(base):
			continue
		for path in iter_sources(base):
			if "/Fixtures/" in path.replace(os.sep, "/"):
				continue
			with open(path, encoding="utf-8", errors="replace") as handle:
				lines = handle.readlines()
			here = os.path.dirname(path)
			for number, line in enumerate(lines, 1):
				match = INCLUDE_RE.match(line)
				if not match:
					continue
				include = match.group(2)
				if include.endswith(".generated.h"):
					continue
				target = os.path.normpath(os.path.join(here, include))
				if match.group(1) == '"' and os.path.isfile(target):
					target_area = area_of(top, target)
					own = target_area == area
					if area == "Source":
						own = target.startswith(os.path.join(top, "Source", "Halvorin") + os.sep)
					if area == "Plugins":
						own = os.path.relpath(target, top).split(os.sep)[:2] == os.path.relpath(path, top).split(os.sep)[:2]
					if not own:
						problems.append(f"{os.path.relpath(path, top)}:{number}: includes {include} from {target_area}/ by a relative path")
					continue
				if resolves_in(include, engine_roots):
					continue
				rel = os.path.relpath(path, top)
				if area == "Engine":
					for other, names in outside_engine.items():
						if include in names or include.startswith(other + "/"):
							problems.append(f"{rel}:{number}: engine code includes {include} from {other}/")
				elif area == "Source":
					if resolves_in(include, plugin_roots):
						continue
					if include in outside_engine["Plugins"] or include in outside_engine["Programs"]:
						problems.append(f"{rel}:{number}: game code includes {include}, which is neither an engine header nor its own")
				elif area == "Plugins":
					if include in outside_engine["Source"] or include in outside_engine["Programs"]:
						problems.append(f"{rel}:{number}: plugin code includes {include}, which is neither an engine header nor its own")
	return problems


def main(argv):
	top = argv[1] if len(argv) > 1 else os.getcwd()
	problems = check(top)
	for problem in problems:
		print(problem)
	if problems:
		print(f"{len(problems)} include(s) break the layering rules")
		return 1
	print("layering: ok")
	return 0


if __name__ == "__main__":
	sys.exit(main(sys.argv))
