#!/usr/bin/env python3
"""The configure step's include check (cmake/layers.cmake) on small trees written here: what it
must reject and what it must let through. Usage: layer_check_test.py <source-root> <cmake>"""
import os
import sys
import unittest

from tree_fixture import run_on_tree

LAYERS = None
CMAKE = None


def run_on(files):
    """Checks a tree of files ({relative path: text}); (exit code, output on one line)."""
    rc, out, err = run_on_tree(files, lambda root: [CMAKE, "-DRINK_ROOT=" + root, "-P", LAYERS])
    return rc, " ".join((out + err).split())


# A tree that keeps every rule, the base of each case below.
CLEAN = {
    "platform/sdl/window.cpp": "#include <SDL.h>\n#include \"platform/platform.h\"\n",
    "platform/platform.h": "#pragma once\n",
    "app/files.h": "#pragma once\n#include \"platform/platform.h\"\n",
    "engine/texture/texture.h": "#pragma once\n#include \"app/files.h\"\n",
    "engine/model/body.h": "#pragma once\n#include \"engine/texture/texture.h\"\n",
    "flow/state.h": "#pragma once\n#include \"engine/model/body.h\"\n#include <vector>\n",
    "game/skater/skater.cpp": "#include \"flow/state.h\"\n",
    "program/game.cpp": "#include \"game/skater/skater.h\"\n#include \"flow/state.h\"\n",
    "content/main.cpp": "#include \"program/game.h\"\n",
    "launcher/launcher.cpp": "#include \"engine/render/display.h\"\n#include \"app/files.h\"\n",
    "tests/flow/state_test.cpp": "#include \"program/game.h\"\n#include <SDL.h>\n",
}


class LayerCheck(unittest.TestCase):
    def test_a_tree_that_keeps_the_rules_passes(self):
        rc, out = run_on(CLEAN)
        self.assertEqual(rc, 0, out)

    def test_each_broken_rule_fails_naming_the_file_and_the_include(self):
        cases = [
            # (file, text, words the message must hold)
            ("engine/model/zed.h", '#include "flow/state.h"\n',
             "engine/model/zed.h (layer engine/model) includes flow/state.h from the higher "
             "layer flow"),
            # engine/texture is below engine/model although both are under engine/
            ("engine/texture/texture.cpp", '#include "engine/model/body.h"\n',
             "includes engine/model/body.h from the higher layer engine/model"),
            ("platform/mixer/mixer.cpp", '#include "app/files.h"\n',
             "(layer platform) includes app/files.h from the higher layer app"),
            ("program/main.cpp", '#include "content/stock/stock.h"\n',
             "from the higher layer content"),
            # the launcher sits on top: the game's layers never include it
            ("program/main.cpp", '#include "launcher/launcher.h"\n',
             "from the higher layer launcher"),
            ("launcher/main.cpp", "#include <gtk/gtk.h>\n",
             "launcher/main.cpp is above the platform boundary"),
            ("app/files.cpp", "#include <SDL.h>\n", "app/files.cpp is above the platform boundary"),
            ("flow/menus.h", '  #  include "GL/gl.h"\n', "above the platform boundary"),
        ]
        for rel, text, words in cases:
            with self.subTest(rel):
                rc, out = run_on({**CLEAN, rel: text})
                self.assertNotEqual(rc, 0, out)
                self.assertIn(words, out)


if __name__ == "__main__":
    LAYERS = os.path.join(sys.argv[1], "cmake", "layers.cmake")
    CMAKE = sys.argv[2]
    unittest.main(argv=sys.argv[:1])
