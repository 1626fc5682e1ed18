import os
import tempfile
import unittest

import check_layering


def write(top, rel, text):
	path = os.path.join(top, rel)
	os.makedirs(os.path.dirname(path), exist_ok=True)
	with open(path, "w", encoding="utf-8") as handle:
		handle.write(text)


class LayeringRules(unittest.TestCase):
	def make_tree(self, extra):
		top = tempfile.mkdtemp()
		self.addCleanup(lambda: __import__("shutil").rmtree(top))
		write(top, "Engine/Source/Core/Public/Containers/Array.h", "#pragma once\n")
		write(top, "Engine/Source/Core/Private/Array.cpp", '#include "Containers/Array.h"\n#include <vector>\n')
		write(top, "Source/Halvorin/Core/HVGameMode.h", '#pragma once\n#include "Containers/Array.h"\n#include "HVGameMode.generated.h"\n')
		write(top, "Programs/Halvorin/AppMain.h", "#pragma once\n")
		write(top, "Plugins/RenderPlugin/Source/RenderPlugin/Public/RenderThing.h", '#pragma once\n#include "Containers/Array.h"\n')
		write(top, "Plugins/RenderPlugin/Source/RenderPlugin/Private/RenderDetail.h", "#pragma once\n")
		write(top, "Source/Halvorin/Core/UsesPlugin.cpp", '#include "RenderThing.h"\n')
		for rel, text in extra.items():
			write(top, rel, text)
		return top

	def test_clean_tree_passes(self):
		self.assertEqual(check_layering.check(self.make_tree({})), [])

	def test_violations_are_reported_with_file_and_line(self):
		cases = [
			("Engine/Source/Core/Private/Bad.cpp", '\n#include "Core/HVGameMode.h"\n', "Bad.cpp:2"),
			("Engine/Source/Core/Private/Bad.cpp", '#include "../../../../Source/Halvorin/Core/HVGameMode.h"\n', "Bad.cpp:1"),
			("Engine/Source/Core/Private/Bad.cpp", '#include <AppMain.h>\n', "Bad.cpp:1"),
			("Source/Halvorin/Core/Bad.cpp", '#include "AppMain.h"\n', "Bad.cpp:1"),
			("Source/Halvorin/Core/Bad.cpp", '#include "../../../Engine/Source/Core/Private/Array.cpp"\n', "Bad.cpp:1"),
			("Source/Halvorin/Core/Bad.cpp", '#include "RenderDetail.h"\n', "Bad.cpp:1"),
			("Engine/Source/Core/Private/Bad.cpp", '#include "RenderThing.h"\n', "Bad.cpp:1"),
			("Plugins/RenderPlugin/Source/RenderPlugin/Private/Bad.cpp", '#include "Core/HVGameMode.h"\n', "Bad.cpp:1"),
		]
		for rel, text, where in cases:
			with self.subTest(file=rel, text=text):
				problems = check_layering.check(self.make_tree({rel: text}))
				self.assertEqual(len(problems), 1, problems)
				self.assertIn(where, problems[0])


if __name__ == "__main__":
	unittest.main()
