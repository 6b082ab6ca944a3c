#!/usr/bin/env python3
"""The driver package generator over copies of the sample data: what a model added to the data
brings into the INF, and the data it refuses to turn into a package (naming the model and why)."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
GENERATOR = os.path.join(TOP, "scripts", "gen_driver_package.py")
DATA = os.path.join(TOP, "data")
# The built modules, as empty stand-ins: the generator only checks that they exist.
BUILT = ["QELT_UI.DLL", "QELT_F01.DLL", "QELTREND.DLL", "QELTHT.DLL",
         "QELTSENU.DLL", "QELTSDEU.DLL", "QELTRENU.DLL", "QELTRDEU.DLL", "QELTLINK.DLL"]

FIFTH_MODEL = """
; A4 monochrome, added to a copy of the sample data
[Varnelco VQ-1800 PCL5e]
DefaultFile=VQ1800D.DAT
CustomFile=VQ1800C.DAT
"""


class Generator(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.out = os.path.join(self.tmp, "out")
        self.package = os.path.join(self.out, "package")
        shutil.copytree(DATA, self.out, ignore=shutil.ignore_patterns("halftone", "tools", "*.md", "*.txt"))
        for name in BUILT:
            open(os.path.join(self.out, name), "wb").close()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def append(self, name, text):
        with open(os.path.join(self.out, name), "a", encoding="utf-8") as f:
            f.write(text)

    def run_generator(self):
        return subprocess.run([sys.executable, GENERATOR, self.out, self.package],
                              capture_output=True, text=True)

    def inf(self):
        with open(os.path.join(self.package, "QELT.INF"), "rb") as f:
            return f.read().decode("ascii").split("\r\n")

    def section(self, lines, name):
        start = lines.index("[%s]" % name) + 1
        end = next((i for i in range(start, len(lines)) if lines[i].startswith("[")), len(lines))
        return [line for line in lines[start:end] if line]

    def test_sample_models_with_their_files(self):
        result = self.run_generator()
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = self.inf()
        self.assertIn("Class=Printer", lines)
        self.assertIn("DriverVer=04/15/2024,1.0.3.0", lines)
        models = self.section(lines, "Varnelco.NTamd64")
        self.assertEqual(models, ['"Varnelco VQ-2410 PCL5e" = VQ2410, QELT_VQ2410',
                                  '"Varnelco VQ-2620C PCL5e" = VQ2620C, QELT_VQ2620C',
                                  '"Varnelco VQ-4530 PCL5e" = VQ4530, QELT_VQ4530',
                                  '"Varnelco VQ-4235C PCL5e" = VQ4235C, QELT_VQ4235C'])
        files = self.section(lines, "VQ2620C_Files")
        # The colour model carries its colour settings file; the rendering module is no language
        # module although its name fits the dialog module pattern.
        for name in ["QELT_UI.DLL", "QELT_F01.DLL", "QELT.DAT", "QELT.CAP", "QELT.VER", "VQ2620CD.DAT",
                     "VQ2620CC.DAT", "QELTCCM.DAT", "QELTSDEU.DLL", "QELTRDEU.DLL"]:
            self.assertIn(name, files)
        self.assertEqual(files.count("QELTREND.DLL"), 1)
        self.assertNotIn("QELTCCM.DAT", self.section(lines, "VQ2410_Files"))
        # A model with a version file of its own carries it in place of the family's; the support
        # module its capability section names travels with it.
        own = self.section(lines, "VQ4235C_Files")
        self.assertIn("VQ4235C.VER", own)
        self.assertNotIn("QELT.VER", own)
        self.assertIn("QELTLINK.DLL", self.section(lines, "VQ4530_Files"))
        for name in set(files):
            self.assertTrue(os.path.isfile(os.path.join(self.package, name)), name)

    def test_a_fifth_model_of_the_data_joins_the_package(self):
        self.append("QELT.DAT", FIFTH_MODEL)
        self.append("QELT.CAP", "\n[Capability]\nVarnelco VQ-1800 PCL5e=VQ1800\n\n[VQ1800]\nCompression=0x0602\n"
                                "JobInfoDll=QELTJINF.DLL\n")
        # configparser merges the second [Capability] with the first, as the profile calls see one.
        for name in ("VQ1800D.DAT", "VQ1800C.DAT", "QELTJINF.DLL"):
            open(os.path.join(self.out, name), "w").close()
        result = self.run_generator()
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = self.inf()
        self.assertIn('"Varnelco VQ-1800 PCL5e" = VQ1800, QELT_VQ1800', self.section(lines, "Varnelco.NTamd64"))
        files = self.section(lines, "VQ1800_Files")
        for name in ("VQ1800D.DAT", "VQ1800C.DAT", "QELTJINF.DLL"):
            self.assertIn(name, files)
            self.assertIn("%s=1" % name, self.section(lines, "SourceDisksFiles.amd64"))
        self.assertNotIn("QELTJINF.DLL", self.section(lines, "VQ2410_Files"))

    def test_refused_data_names_the_model_and_the_reason(self):
        cases = [
            ("a missing model file", FIFTH_MODEL, "VQ1800D.DAT, which does not exist"),
            ("a quote in the name", '\n[Varnelco "VQ" PCL5e]\nDefaultFile=VQ2410D.DAT\n', "cannot carry"),
            ("a percent sign in the name", "\n[Varnelco 100% PCL5e]\nDefaultFile=VQ2410D.DAT\n", "cannot carry"),
            ("no display name", "\n[ ]\nDefaultFile=VQ2410D.DAT\n", "display name is empty"),
            ("a name too long for the spooler", "\n[%s]\nDefaultFile=VQ2410D.DAT\n" % ("V" * 70), "longer than"),
        ]
        with open(os.path.join(self.out, "QELT.DAT"), encoding="utf-8") as f:
            original = f.read()
        for what, text, reason in cases:
            with self.subTest(what):
                with open(os.path.join(self.out, "QELT.DAT"), "w", encoding="utf-8") as f:
                    f.write(original + text)
                shutil.rmtree(self.package, ignore_errors=True)
                result = self.run_generator()
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(reason, result.stderr)
                self.assertIn("model", result.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.package, "QELT.INF")))

    def test_a_missing_module_fails(self):
        os.remove(os.path.join(self.out, "QELT_F01.DLL"))
        result = self.run_generator()
        self.assertEqual(result.returncode, 1)
        self.assertIn("QELT_F01.DLL", result.stderr)


if __name__ == "__main__":
    unittest.main()
