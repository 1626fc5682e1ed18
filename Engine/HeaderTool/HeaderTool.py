#!/usr/bin/env python3
"""Reflection code generator: one header in, its .generated.h and its part of the module source out.

Usage: HeaderTool.py --module Name --root ModuleDir --output-dir Dir Header.h [Header.h ...]
Outputs are rewritten only when their text changes, so an edit that does not touch the
reflection markup recompiles nothing that depends on it.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from CodeGenerator import generate  # noqa: E402
from HeaderParser import HeaderToolError, parse_header  # noqa: E402


def write_if_changed(path, text):
	try:
		with open(path, "r", encoding="utf-8") as existing:
			if existing.read() == text:
				return False
	except OSError:
		pass
	temporary = path + ".tmp"
	with open(temporary, "w", encoding="utf-8", newline="\n") as out:
		out.write(text)
	os.replace(temporary, path)
	return True


def process_header(header, module, root, output_dir):
	with open(header, "r", encoding="utf-8-sig") as source:
		text = source.read()
	model = parse_header(header, text)
	relative = os.path.relpath(header, root).replace(os.sep, "/")
	include = os.path.abspath(header).replace(os.sep, "/")
	base = os.path.splitext(os.path.basename(header))[0]
	if model.is_reflected:
		generated_header, generated_source = generate(model, module, relative, include)
	else:
		generated_header = f"// {relative} declares no reflected types.\n#pragma once\n"
		generated_source = f"// {relative} declares no reflected types.\n"
	os.makedirs(output_dir, exist_ok=True)
	write_if_changed(os.path.join(output_dir, base + ".generated.h"), generated_header)
	write_if_changed(os.path.join(output_dir, base + ".gen.inl"), generated_source)
	return model


def main(argv=None):
	parser = argparse.ArgumentParser(description="Generates reflection code for engine and game headers.")
	parser.add_argument("--module", required=True)
	parser.add_argument("--root", required=True, help="the module's folder; file ids are relative to it")
	parser.add_argument("--output-dir", required=True)
	parser.add_argument("headers", nargs="+")
	args = parser.parse_args(argv)
	failed = False
	for header in args.headers:
		try:
			process_header(header, args.module, args.root, args.output_dir)
		except HeaderToolError as error:
			print(error, file=sys.stderr)
			failed = True
		except (OSError, UnicodeDecodeError) as error:
			print(f"{header}:1: error: cannot read the header: {error}", file=sys.stderr)
			failed = True
	return 1 if failed else 0


if __name__ == "__main__":
	sys.exit(main())
