#!/usr/bin/env python3
"""scripts/check-unused on small trees written here: what it must report and what it must
leave alone. Usage: check_unused_test.py <source-root>"""
import os
import sys
import unittest

from tree_fixture import run_on_tree

SCRIPT = None


def run_on(files):
    """Runs the check on a tree of files ({relative path: text})."""
    rc, out, _ = run_on_tree(files, lambda root: [sys.executable, SCRIPT, root])
    return rc, out


class CheckUnused(unittest.TestCase):
    def test_header_function_nothing_calls_is_reported_with_its_definition(self):
        rc, out = run_on({
            "flow/screen.h": "struct tree;\n"
                             "// The button of a node.\n"
                             "int button_of(const tree* node);\n"
                             "void screen_tick();\n",
            "flow/screen.cpp": '#include "flow/screen.h"\n'
                               "int button_of(const tree* node) { return node ? 1 : -1; }\n"
                               "void screen_tick() {}\n",
            "program/game.cpp": '#include "flow/screen.h"\n'
                                "void frame() { screen_tick(); }\n"
                                "int main() { frame(); }\n",
        })
        self.assertEqual(rc, 1)
        self.assertIn("function 'button_of' is never used", out)
        self.assertNotIn("screen_tick", out)
        self.assertNotIn("'frame'", out)
        self.assertNotIn("'main'", out)

    def test_a_call_from_a_test_is_a_use(self):
        rc, out = run_on({
            "app/a.h": "int helper(int x);\n",
            "app/a.cpp": '#include "app/a.h"\nint helper(int x) { return x; }\n',
            "tests/app/a_test.cpp": '#include "app/a.h"\n'
                                    "TEST(a, helper) { EXPECT_EQ(helper(2), 2); }\n",
        })
        self.assertEqual((rc, out), (0, ""))

    def test_names_in_comments_and_strings_are_not_uses(self):
        rc, out = run_on({
            "engine/x.h": "void tex_report();\n",
            "engine/x.cpp": '#include "engine/x.h"\n'
                            "void tex_report() {}\n"
                            "// tex_report() prints the statistics\n"
                            '/* tex_report */ const char* name = "tex_report";\n'
                            'const char* raw = R"(tex_report())";\n'
                            "int use_name() { return name[0] + raw[0]; }\n",
            "engine/y.cpp": "int use_name();\nint main() { return use_name(); }\n",
        })
        self.assertEqual(rc, 1)
        self.assertIn("function 'tex_report' is never used", out)

    def test_tables_macros_hooks_members_and_templates_are_uses(self):
        rc, out = run_on({
            "engine/t.h": "struct canvas {\n"
                          "    int w = 0;\n"
                          "    explicit canvas(int width);\n"
                          "    ~canvas();\n"
                          "    int width() const;\n"
                          "};\n"
                          "void hook_target();\n"
                          "void via_macro();\n"
                          "extern void (*hook)();\n",
            "engine/t.cpp": '#include "engine/t.h"\n'
                            "#define CALL_IT() via_macro()\n"
                            "namespace {\n"
                            "template <bool key> void conv(int* p) { *p = key; }\n"
                            "struct row { const char* name; void (*fn)(int*); };\n"
                            '// clang-format off\nconstexpr row rows[] = {\n'
                            '    /* 0 */ {"plain", conv<false>},\n'
                            '    /* 1 */ {"keyed", conv<true>},\n};\n'
                            "} // namespace\n"
                            "canvas::canvas(int width) : w(width) {}\n"
                            "canvas::~canvas() = default;\n"
                            "int canvas::width() const { return w; }\n"
                            "void hook_target() {}\n"
                            "void via_macro() {}\n"
                            "void (*hook)() = nullptr;\n"
                            "int main() {\n"
                            "    hook = hook_target;\n"
                            "    hook();\n"
                            "    CALL_IT();\n"
                            "    int v = 0;\n"
                            "    rows[v].fn(&v);\n"
                            "    canvas c(3);\n"
                            "    return c.width() + v;\n"
                            "}\n",
        })
        self.assertEqual((rc, out), (0, ""))

    def test_variable_only_ever_assigned_is_reported(self):
        rc, out = run_on({
            "engine/d.h": "extern int usemmx;\n"
                          "extern int blitfill;\n"
                          "extern int hw3d;\n"
                          "extern int modes[4];\n"
                          "constexpr int max_modes = 4;\n"
                          "constexpr int key_space = 57, key_return = 28;\n"
                          "void display_open();\n",
            "engine/d.cpp": '#include "engine/d.h"\n'
                            "int usemmx = 0;\n"
                            "int blitfill = 0;\n"
                            "int hw3d = 0;\n"
                            "int modes[max_modes];\n"
                            "namespace {\n"
                            "int current_mode = 0;\n"
                            "int calls = 0;\n"
                            "} // namespace\n"
                            "void display_open() {\n"
                            "    usemmx = 0;\n"
                            "    blitfill += 2;\n"
                            "    modes[1] = 3;\n"
                            "    current_mode = 1;\n"
                            "    ++calls;\n"
                            "    if (hw3d) hw3d = 0;\n"
                            "}\n"
                            "int main() { display_open(); return calls; }\n",
        })
        self.assertEqual(rc, 1)
        lines = out.splitlines()
        for name in ("usemmx", "blitfill", "modes", "current_mode"):
            self.assertIn(f"variable '{name}' is written but never read", out)
        # Read somewhere (a condition, a return value); constants are named values.
        for name in ("hw3d", "calls", "max_modes", "key_space", "key_return"):
            self.assertFalse([l for l in lines if f"'{name}'" in l], name)
        self.assertEqual(len(lines), 4, out)

    def test_entry_points_overrides_and_test_fixtures_are_not_reported(self):
        rc, out = run_on({
            "platform/audio.h": "struct audio_service {\n"
                                "    virtual ~audio_service() = default;\n"
                                "    virtual bool open() = 0;\n"
                                "    virtual bool stream_set_volume(int volume) = 0;\n"
                                "};\n",
            "platform/mixer.h": '#include "platform/audio.h"\n'
                                "class audio_mixer : public audio_service {\n"
                                "public:\n"
                                "    bool open() override;\n"
                                "    bool stream_set_volume(int volume) override;\n"
                                "};\n",
            "platform/mixer.cpp": '#include "platform/mixer.h"\n'
                                  "bool audio_mixer::open() { return true; }\n"
                                  "bool audio_mixer::stream_set_volume(int) { return true; }\n",
            "fuzz/f.cpp": "#include <cstddef>\n#include <cstdint>\n"
                          'extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }\n'
                          'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) {\n'
                          "    return 0;\n}\n",
            "tests/m_test.cpp": '#include "platform/mixer.h"\n'
                                "class mixer_test : public ::testing::Test {\n"
                                "protected:\n"
                                "    void SetUp() override { ok = m.open(); }\n"
                                "    audio_mixer m;\n"
                                "    bool ok = false;\n"
                                "};\n"
                                "TEST_F(mixer_test, opens) { EXPECT_TRUE(ok); }\n",
        })
        # Only the interface method nothing calls, through any backend.
        self.assertEqual(rc, 1)
        self.assertEqual(out.splitlines(),
                         ["platform/audio.h:4: function 'stream_set_volume' is never used"])


if __name__ == "__main__":
    SCRIPT = os.path.join(sys.argv.pop(1), "scripts", "check-unused")
    unittest.main()
