#!/usr/bin/env python3
"""scripts/fuzz: how it reads the fuzz targets from ctest, builds the workers' command line,
reads their logs and keeps what they find; and whole runs on a made-up build whose "fuzzer"
is a small script that behaves like libFuzzer's -jobs mode. Usage: fuzz_script_test.py
<source-root>"""
import json
import os
import subprocess
import sys
import tempfile
import textwrap
import types
import unittest

SCRIPT = None
fuzz = None


def load_script(path):
    # The script has no .py ending, so it is run as the body of a fresh module.
    module = types.ModuleType("fuzz_script")
    module.__file__ = path
    with open(path, encoding="utf-8") as f:
        exec(compile(f.read(), path, "exec"), module.__dict__)
    return module


def ctest_test(name, command, labels=None, workdir=None):
    props = []
    if labels is not None:
        props.append({"name": "LABELS", "value": labels})
    if workdir is not None:
        props.append({"name": "WORKING_DIRECTORY", "value": workdir})
    t = {"name": name, "properties": props}
    if command is not None:
        t["command"] = command
    return t


class ReadingTheTargets(unittest.TestCase):
    def test_fuzz_tests_keep_options_and_corpora_apart(self):
        listing = json.dumps({"tests": [
            ctest_test("lws_fuzz", ["/b/lws_fuzz", "-max_total_time=5", "-max_len=8192",
                                    "-dict=/s/lws.dict", "/b/seeds", "/shared/lightwave"],
                       ["fuzz"], "/b/work_lws_fuzz"),
            ctest_test("image_test.loads", ["/b/model_tests", "--gtest_filter=x"]),
            ctest_test("labelled_other", ["/b/x", "/b/dir"], ["slow"]),
            ctest_test("not_built", None, ["fuzz"]),
        ]})
        self.assertEqual(fuzz.fuzz_tests(listing), [{
            "name": "lws_fuzz", "program": "/b/lws_fuzz",
            "options": ["-max_total_time=5", "-max_len=8192", "-dict=/s/lws.dict"],
            "corpora": ["/b/seeds", "/shared/lightwave"], "workdir": "/b/work_lws_fuzz"}])

    def test_selection_by_name_and_pattern(self):
        tests = [{"name": n} for n in ("tsp_fuzz", "model_fuzz_lwo", "model_fuzz_jpeg")]
        cases = [
            ([], ["tsp_fuzz", "model_fuzz_lwo", "model_fuzz_jpeg"]),
            (["model_fuzz_jpeg"], ["model_fuzz_jpeg"]),
            (["model_fuzz_*"], ["model_fuzz_lwo", "model_fuzz_jpeg"]),
            # the build's order, each once, whatever the order of the names
            (["model_fuzz_jpeg", "tsp_fuzz", "*"], ["tsp_fuzz", "model_fuzz_lwo",
                                                    "model_fuzz_jpeg"]),
        ]
        for patterns, names in cases:
            with self.subTest(patterns=patterns):
                self.assertEqual([t["name"] for t in fuzz.select(tests, patterns)], names)
        with self.assertRaises(ValueError):
            fuzz.select(tests, ["model_fuzz_png"])

    def test_worker_command_sets_the_long_run_and_puts_the_kept_corpus_first(self):
        test = {"name": "t", "program": "/b/t",
                "options": ["-max_total_time=5", "-max_len=99", "-dict=/s/t.dict",
                            "-jobs=3", "-timeout=1200", "-artifact_prefix=./"],
                "corpora": ["/b/seeds", "/b/more"], "workdir": "/b/w"}
        cmd = fuzz.worker_command(test, 60, 4, 10, 1000, "/k/corpus", "/r/artifacts")
        self.assertEqual(cmd, ["/b/t", "-max_len=99", "-dict=/s/t.dict", "-max_total_time=60",
                               "-timeout=10", "-rss_limit_mb=1000", "-print_final_stats=1",
                               "-artifact_prefix=/r/artifacts/", "-jobs=4", "-workers=4",
                               "/k/corpus", "/b/seeds", "/b/more"])


DONE_LOG = """#2\tINITED cov: 91 ft: 92 corp: 1/754b exec/s: 0 rss: 33Mb
#6029\tDONE   cov: 102 ft: 111 corp: 11/2563b lim: 754 exec/s: 548 rss: 484Mb
Done 6029 runs in 11 second(s)
stat::number_of_executed_units: 6029
stat::average_exec_per_sec:     548
stat::new_units_added:          72
stat::slowest_unit_time_sec:    0
stat::peak_rss_mb:              484
"""

CRASH_LOG = """==28729==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000000
SUMMARY: AddressSanitizer: SEGV /src/reader.cpp:3:138 in read_it
MS: 0 ; base unit: 0000000000000000000000000000000000000000
artifact_prefix='/r/'; Test unit written to /r/crash-05c945f2
stat::number_of_executed_units: 3
stat::average_exec_per_sec:     0
stat::peak_rss_mb:              31
"""


class ReadingTheLogs(unittest.TestCase):
    def test_worker_stats(self):
        cases = [
            ("finished", DONE_LOG, (6029, 484, 102)),
            ("crashed", CRASH_LOG, (3, 31, 0)),
            ("never started", "ERROR: The required directory \"/x\" does not exist\n",
             (0, 0, 0)),
        ]
        for what, log, stats in cases:
            with self.subTest(what):
                self.assertEqual(fuzz.worker_stats(log), stats)

    def test_worker_summaries(self):
        self.assertEqual(fuzz.worker_summaries(CRASH_LOG),
                         ["SUMMARY: AddressSanitizer: SEGV /src/reader.cpp:3:138 in read_it"])
        self.assertEqual(fuzz.worker_summaries(DONE_LOG), [])


class KeepingFindings(unittest.TestCase):
    def test_crash_leak_timeout_and_oom_inputs_are_kept_once(self):
        with tempfile.TemporaryDirectory() as d:
            artifacts, kept = os.path.join(d, "a"), os.path.join(d, "k")
            os.makedirs(artifacts)
            for name in ("crash-1", "leak-2", "timeout-3", "oom-4", "slow-unit-5",
                         "fuzz-0.log"):
                with open(os.path.join(artifacts, name), "w") as f:
                    f.write("new " + name)
            os.makedirs(kept)
            with open(os.path.join(kept, "leak-2"), "w") as f:
                f.write("kept before")
            found = fuzz.collect_findings(artifacts, kept)
            self.assertEqual(found, ["crash-1", "leak-2", "oom-4", "timeout-3"])
            self.assertEqual(sorted(os.listdir(kept)), found)
            with open(os.path.join(kept, "leak-2")) as f:
                self.assertEqual(f.read(), "kept before")
            with open(os.path.join(kept, "crash-1")) as f:
                self.assertEqual(f.read(), "new crash-1")

    def test_no_artifact_folder_means_nothing_found(self):
        with tempfile.TemporaryDirectory() as d:
            self.assertEqual(fuzz.collect_findings(os.path.join(d, "none"), d), [])
            self.assertEqual(os.listdir(d), [])


# Plays libFuzzer's -jobs mode: one log per worker in the current folder, a new input in the
# first corpus, and, when FAKE_FUZZ_CRASH is set, a crash input at the artifact prefix; then
# it takes the run's time.
FAKE_FUZZER = """\
#!/usr/bin/env python3
import os, sys, time
opts = dict(a[1:].split("=", 1) for a in sys.argv[1:] if a.startswith("-"))
dirs = [a for a in sys.argv[1:] if not a.startswith("-")]
with open(os.environ["FAKE_FUZZ_ARGS"], "w") as f:
    f.write("\\n".join(sys.argv[1:]))
with open(os.path.join(dirs[0], "new-input"), "w") as f:
    f.write("x")
crash = os.environ.get("FAKE_FUZZ_CRASH")
for i in range(int(opts["workers"])):
    with open("fuzz-%d.log" % i, "w") as f:
        if crash:
            f.write("SUMMARY: AddressSanitizer: SEGV reader.cpp:1 in read_it\\n")
        f.write("#2\\tINITED cov: %d ft: 9\\n" % (7 + 3 * i))
        f.write("#400\\tNEW cov: %d ft: 12\\n" % (30 - 10 * i))
        f.write("stat::number_of_executed_units: 500\\nstat::peak_rss_mb: %d\\n" % (45 - 4 * i))
if crash:
    with open(opts["artifact_prefix"] + "crash-abc", "w") as f:
        f.write("boom")
time.sleep(int(opts["max_total_time"]))
"""


class WholeRuns(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        d = self.tmp.name
        self.build = os.path.join(d, "build")
        self.seeds = os.path.join(d, "seeds")
        self.args_file = os.path.join(d, "args")
        os.makedirs(self.build)
        os.makedirs(self.seeds)
        fake = os.path.join(d, "fake_fuzz")
        with open(fake, "w") as f:
            f.write(FAKE_FUZZER)
        os.chmod(fake, 0o755)
        with open(os.path.join(self.build, "CMakeCache.txt"), "w") as f:
            f.write("RINK_FUZZ:BOOL=ON\n")
        with open(os.path.join(self.build, "CTestTestfile.cmake"), "w") as f:
            f.write(textwrap.dedent("""\
                add_test(fake_fuzz "{fake}" "-max_total_time=5" "-max_len=64" "-dict={d}/x.dict" "{seeds}")
                set_tests_properties(fake_fuzz PROPERTIES LABELS "fuzz" WORKING_DIRECTORY "{d}")
                add_test(plain_test "/bin/true")
                """).format(fake=fake, d=d, seeds=self.seeds))

    def tearDown(self):
        self.tmp.cleanup()

    def run_script(self, *args, crash=False, build=None):
        env = dict(os.environ, FAKE_FUZZ_ARGS=self.args_file)
        env.pop("FAKE_FUZZ_CRASH", None)
        if crash:
            env["FAKE_FUZZ_CRASH"] = "1"
        r = subprocess.run([sys.executable, SCRIPT, "--build", build or self.build, "--no-build",
                            "--jobs", "2"] + list(args), capture_output=True, text=True, env=env)
        return r.returncode, r.stdout, r.stderr

    def test_a_clean_run_reports_each_target_and_keeps_its_corpus(self):
        rc, out, err = self.run_script("1")
        self.assertEqual(rc, 0, out + err)
        row = [l for l in out.splitlines() if l.startswith("fake_fuzz ")]
        self.assertEqual(len(row), 1, out)
        cells = row[0].split()
        # 2 workers x 500 inputs over a run of a bit more than its second, half of that per
        # worker; the largest worker's memory; the best worker's latest coverage; one new
        # input in the kept corpus; nothing found.
        execs, per_worker = int(cells[1]), int(cells[2])
        self.assertGreater(execs, 500)
        self.assertLessEqual(execs, 1000)
        self.assertLessEqual(abs(2 * per_worker - execs), 1)
        self.assertEqual(cells[3:], ["45", "30", "1", "0"])
        corpus = os.path.join(self.build, "fuzz-corpus", "fake_fuzz")
        self.assertEqual(os.listdir(corpus), ["new-input"])
        self.assertEqual(os.listdir(self.seeds), [])
        with open(self.args_file) as f:
            args = f.read().split("\n")
        self.assertIn("-dict=%s/x.dict" % self.tmp.name, args)
        self.assertIn("-max_total_time=1", args)
        self.assertEqual(args[-2:], [corpus, self.seeds])

    def test_a_crash_is_kept_as_a_reproducer_and_fails_the_run(self):
        rc, out, err = self.run_script("1", crash=True)
        self.assertEqual(rc, 1, out + err)
        kept = os.path.join(self.build, "fuzz-reproducers", "fake_fuzz", "crash-abc")
        with open(kept) as f:
            self.assertEqual(f.read(), "boom")
        self.assertIn(kept, out)
        self.assertIn("SUMMARY: AddressSanitizer: SEGV reader.cpp:1 in read_it", out)
        # The reproducer stays; a later clean run passes again.
        rc, out, err = self.run_script("1")
        self.assertEqual(rc, 0, out + err)
        self.assertTrue(os.path.exists(kept))

    def test_refusals(self):
        plain = os.path.join(self.tmp.name, "plain")
        os.makedirs(plain)
        with open(os.path.join(plain, "CMakeCache.txt"), "w") as f:
            f.write("RINK_FUZZ:BOOL=OFF\n")
        cases = [
            ("a build without fuzz targets", ["1"], plain, "is not a fuzz build"),
            ("a target the build does not have", ["1", "jpeg_fuzz"], None, "jpeg_fuzz"),
        ]
        for what, args, build, text in cases:
            with self.subTest(what):
                rc, out, err = self.run_script(*args, build=build)
                self.assertEqual(rc, 2, out + err)
                self.assertIn(text, err)
        self.assertFalse(os.path.exists(self.args_file))


if __name__ == "__main__":
    SCRIPT = os.path.join(sys.argv.pop(1), "scripts", "fuzz")
    fuzz = load_script(SCRIPT)
    unittest.main()
