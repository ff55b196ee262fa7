# SPDX-License-Identifier: MIT
"""The per-user installer that `cpack` makes beside the .zip, read with msitools: what it
installs where, for whom, under which codes; and its signature when a certificate is given,
made here with openssl and thrown away."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import packages

BUILD = sys.argv.pop(1)
VERSION = sys.argv.pop(1)
ICON = sys.argv.pop(1)

GUID = re.compile(r"^\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}$")
# Summary information: the word count's bit for "no elevated privileges needed".
NO_ELEVATION = 0x8
HKCU = "1"


def unpack(msi, folder):
    subprocess.run(["msiextract", "-C", folder, msi], capture_output=True, check=True,
                   timeout=60)
    return [os.path.join(root, name) for root, _, names in os.walk(folder) for name in names]


def verify(path, cert=None):
    trust = ["-CAfile", cert] if cert else []
    return subprocess.run(["osslsigncode", "verify", *trust, "-in", path],
                          capture_output=True, text=True, timeout=60)


class MsiTablesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp()
        cls.zip, cls.msi = packages.make(BUILD, os.path.join(cls.work, "a"), VERSION)
        cls.again = packages.make(BUILD, os.path.join(cls.work, "b"), VERSION)[1]
        cls.newer = packages.make(BUILD, os.path.join(cls.work, "c"),
                                  packages.newer(VERSION), update=True)[1]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_installs_for_the_user_alone_without_elevation(self):
        summary = subprocess.run(["msiinfo", "suminfo", self.msi], capture_output=True,
                                 text=True, check=True, timeout=30).stdout
        # msiinfo labels the word count "Source".
        word_count = int(re.search(r"^Source: (\d+)", summary, re.M).group(1))
        self.assertTrue(word_count & NO_ELEVATION, summary)
        self.assertIn("Template: x64;", summary)
        props = packages.properties(self.msi)
        self.assertNotIn("ALLUSERS", props)
        self.assertNotIn("MSIINSTALLPERUSER", props)
        # %LOCALAPPDATA%\Programs\Soravel, and nothing in the system's folders.
        parents = {row["Directory"]: (row["Directory_Parent"], row["DefaultDir"])
                   for row in packages.table(self.msi, "Directory")}
        files = packages.table(self.msi, "File")
        self.assertEqual([row["FileName"] for row in files], ["Soravel.exe"])
        component = next(row for row in packages.table(self.msi, "Component")
                         if row["Component"] == files[0]["Component_"])
        folder, chain = component["Directory_"], []
        while folder != "TARGETDIR":
            parent, name = parents[folder]
            chain.append(folder if name == "." else name)  # "." marks a standard folder
            folder = parent
        self.assertEqual(chain[::-1], ["LocalAppDataFolder", "Programs", "Soravel"])
        # No PATH change, no service; the registry only under HKCU.
        tables = subprocess.run(["msiinfo", "tables", self.msi], capture_output=True, text=True,
                                check=True, timeout=30).stdout.split()
        self.assertNotIn("Environment", tables)
        self.assertEqual(packages.table(self.msi, "ServiceInstall"), [])
        self.assertEqual({row["Root"] for row in packages.table(self.msi, "Registry")}, {HKCU})

    def test_versions_codes_and_upgrade(self):
        props = packages.properties(self.msi)
        newer = packages.properties(self.newer)
        self.assertEqual(props["ProductVersion"], VERSION)
        self.assertEqual(newer["ProductVersion"], packages.newer(VERSION))
        self.assertEqual(props["ProductName"], "SORAVEL")
        self.assertEqual(props["Manufacturer"], "The SORAVEL developers")
        for codes in (props, newer):
            self.assertRegex(codes["ProductCode"], GUID)
            self.assertRegex(codes["UpgradeCode"].upper(), GUID)
        # One UpgradeCode for every version; a ProductCode per version, the same each build.
        self.assertEqual(newer["UpgradeCode"], props["UpgradeCode"])
        self.assertNotEqual(newer["ProductCode"], props["ProductCode"])
        self.assertEqual(packages.properties(self.again)["ProductCode"], props["ProductCode"])
        # The newer package finds and removes older versions of the same UpgradeCode, and
        # refuses to replace a newer one.
        upgrades = packages.table(self.newer, "Upgrade")
        self.assertEqual({row["UpgradeCode"] for row in upgrades}, {props["UpgradeCode"].upper()})
        older = [row for row in upgrades if row["VersionMax"] == packages.newer(VERSION)]
        self.assertEqual(len(older), 1)
        only_detect = 0x2
        self.assertEqual(int(older[0]["Attributes"]) & only_detect, 0, "finds, never removes")
        actions = {row["Action"] for row in packages.table(self.newer, "InstallExecuteSequence")}
        self.assertTrue({"FindRelatedProducts", "RemoveExistingProducts"} <= actions)
        conditions = [row["Condition"] for row in packages.table(self.newer, "LaunchCondition")]
        self.assertEqual(conditions, ["NOT WIX_DOWNGRADE_DETECTED"])

    def test_start_menu_shortcut_and_apps_entry_carry_the_program_and_its_icon(self):
        shortcuts = packages.table(self.msi, "Shortcut")
        self.assertEqual(len(shortcuts), 1)
        shortcut = shortcuts[0]
        self.assertEqual(shortcut["Name"], "SORAVEL")
        self.assertEqual(shortcut["Directory_"], "ProgramMenuFolder")
        self.assertEqual(shortcut["Target"], "[#Soravel.exe]")
        self.assertEqual(shortcut["Icon_"], "soravel.ico")
        self.assertEqual(packages.properties(self.msi)["ARPPRODUCTICON"], "soravel.ico")
        icons = packages.table(self.msi, "Icon")
        self.assertEqual([row["Name"] for row in icons], ["soravel.ico"])
        icon = subprocess.run(["msiinfo", "extract", self.msi, "Icon.soravel.ico"],
                              capture_output=True, check=True, timeout=30).stdout
        with open(ICON, "rb") as expected:
            self.assertEqual(icon, expected.read())

    def test_holds_the_program_of_the_zip_unsigned(self):
        found = unpack(self.msi, os.path.join(self.work, "unpacked"))
        self.assertEqual([os.path.basename(path) for path in found], ["Soravel.exe"])
        with open(found[0], "rb") as program:
            self.assertEqual(program.read(), packages.program_in_zip(self.zip))
        # Nothing signs without a certificate.
        for path in (found[0], self.msi):
            self.assertNotEqual(verify(path).returncode, 0, path)


class VersionTest(unittest.TestCase):
    def test_a_package_of_another_version_than_the_program_is_refused(self):
        work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, work, ignore_errors=True)
        with self.assertRaisesRegex(RuntimeError, "program is version " + re.escape(VERSION)):
            packages.make(BUILD, work, packages.newer(VERSION))
        self.assertEqual([name for name in os.listdir(work) if name.startswith("Soravel")], [])


class SigningTest(unittest.TestCase):
    def test_a_certificate_in_the_environment_signs_the_program_and_the_package(self):
        work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, work, ignore_errors=True)
        cert, key = os.path.join(work, "cert.pem"), os.path.join(work, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                        "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=SORAVEL test",
                        "-addext", "extendedKeyUsage=codeSigning"],
                       capture_output=True, check=True, timeout=60)
        zip_path, msi = packages.make(BUILD, os.path.join(work, "out"), VERSION, (cert, key))
        program = os.path.join(work, "Soravel.exe")
        with open(program, "wb") as out:
            out.write(packages.program_in_zip(zip_path))
        installed = unpack(msi, os.path.join(work, "unpacked"))[0]
        for path in (program, installed, msi):
            result = verify(path, cert)
            self.assertEqual(result.returncode, 0, f"{path}:\n{result.stdout}{result.stderr}")
            self.assertIn("CN=SORAVEL test", result.stdout)
        with open(installed, "rb") as packed:
            self.assertEqual(packed.read(), packages.program_in_zip(zip_path))


if __name__ == "__main__":
    unittest.main(verbosity=2)
