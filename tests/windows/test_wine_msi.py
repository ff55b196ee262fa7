# SPDX-License-Identifier: MIT
"""The per-user installer under Wine, in a fresh prefix on Xvfb with openbox, as a user goes
through it: install, start from the Start menu, update to a newer version, refuse the older
one back, remove. Windows Installer itself does the work (Wine's msiexec); the shortcut is
read through the shell (shortcut_probe.exe)."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "x11"))
import packages  # noqa: E402
from desktop import run, wait_for, window_pid  # noqa: E402

BUILD = sys.argv.pop(1)
VERSION = sys.argv.pop(1)
ICON = sys.argv.pop(1)
SHORTCUT_PROBE = sys.argv.pop(1)

UNINSTALL = r"Software\Microsoft\Windows\CurrentVersion\Uninstall"
START_MENU = r"AppData\Roaming\Microsoft\Windows\Start Menu\Programs"
# What Windows Installer keeps of every package it handled: the cached package and icons.
INSTALLER_OWN = (os.path.join("windows", "Installer"),
                 os.path.join("AppData", "Roaming", "Microsoft", "Installer"))


class WineInstallerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp()
        cls.zip, cls.msi = packages.make(BUILD, os.path.join(cls.work, "old"), VERSION)
        cls.newer = packages.newer(VERSION)
        cls.newer_msi = packages.make(BUILD, os.path.join(cls.work, "new"), cls.newer,
                                      update=True)[1]
        cls.prefix = os.path.join(cls.work, "prefix")
        # No Mono or Gecko offers, and no menu entries on the Linux desktop.
        # Debian's Wine puts its server's socket in a folder of its own under TMPDIR and
        # leaves the folder behind: here it goes with the rest.
        os.mkdir(os.path.join(cls.work, "tmp"))
        cls.env = dict(os.environ, WINEPREFIX=cls.prefix, WINEDEBUG="-all",
                       WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                       TMPDIR=os.path.join(cls.work, "tmp"))
        subprocess.run(["wineboot", "-i"], env=cls.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120, check=True)
        users = [path for path in glob.glob(os.path.join(cls.prefix, "drive_c", "users", "*"))
                 if os.path.basename(path) != "Public"]
        assert len(users) == 1, users
        cls.user = users[0]
        cls.windows_user = "C:\\users\\" + os.path.basename(cls.user)

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], env=cls.env, timeout=30)
        shutil.rmtree(cls.work, ignore_errors=True)

    def wine(self, *args, timeout=60):
        return subprocess.run(["wine", *args], env=self.env, capture_output=True, text=True,
                              timeout=timeout)

    def msiexec(self, *args):
        return self.wine("msiexec", *args, "/qn", timeout=120).returncode

    def tree(self):
        """Every file and folder of drive C:, but for Windows Installer's own."""
        drive = os.path.join(self.prefix, "drive_c")
        found = set()
        for root, folders, files in os.walk(drive):
            for name in folders + files:
                path = os.path.relpath(os.path.join(root, name), drive)
                if not any(own in path for own in INSTALLER_OWN):
                    found.add(path)
        return found

    def entries(self):
        """SORAVEL's uninstall entries, as ProductCode: {value: data}, from either hive."""
        listed = self.wine("uninstaller", "--list").stdout.splitlines()
        codes = [line.split("|||")[0] for line in listed if line.endswith("|||SORAVEL")]
        return {code: self.entry(code) for code in codes}

    def entry(self, code):
        for hive in ("HKCU", "HKLM"):
            result = self.wine("reg", "query", f"{hive}\\{UNINSTALL}\\{code}")
            if result.returncode == 0:
                values = [line.split(None, 2) for line in result.stdout.splitlines()
                          if line.startswith("    ")]
                return {fields[0]: fields[2] if len(fields) == 3 else "" for fields in values}
        return {}

    def registry(self, key):
        result = self.wine("reg", "query", key)
        return result.stdout if result.returncode == 0 else None

    def unix_path(self, windows_path):
        self.assertTrue(windows_path.lower().startswith("c:\\"), windows_path)
        return os.path.join(self.prefix, "drive_c", *windows_path[3:].split("\\"))

    def start_from_the_start_menu(self, shortcut):
        starter = subprocess.Popen(["wine", "start", shortcut], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            window = wait_for(
                lambda: run("xdotool", "search", "--onlyvisible", "--name", "^SORAVEL$").split(),
                timeout=60, what="the main window on X")[0]
            with open(f"/proc/{window_pid(int(window))}/cmdline", "rb") as cmdline:
                return cmdline.read().split(b"\0")[0].decode()
        finally:
            # Ends the program with every Windows process of this prefix.
            subprocess.run(["wineserver", "-k"], env=self.env, timeout=30)
            starter.wait(timeout=30)

    def test_install_start_update_refuse_the_older_and_remove(self):
        before = self.tree()
        environment = self.registry(r"HKCU\Environment")
        system_path = self.registry(
            r"HKLM\System\CurrentControlSet\Control\Session Manager\Environment")

        self.assertEqual(self.msiexec("/i", self.msi), 0)
        user = os.path.relpath(self.user, os.path.join(self.prefix, "drive_c"))
        programs = os.path.join(user, "AppData", "Local", "Programs")
        shortcut = os.path.join(user, *START_MENU.split("\\"), "SORAVEL.lnk")
        self.assertEqual(self.tree() - before, {
            programs, os.path.join(programs, "Soravel"),
            os.path.join(programs, "Soravel", "Soravel.exe"), shortcut})
        self.assertEqual(before - self.tree(), set())
        with open(os.path.join(self.prefix, "drive_c", programs, "Soravel", "Soravel.exe"),
                  "rb") as installed:
            self.assertEqual(installed.read(), packages.program_in_zip(self.zip))

        program = self.windows_user + r"\AppData\Local\Programs\Soravel\Soravel.exe"
        shortcut_path = f"{self.windows_user}\\{START_MENU}\\SORAVEL.lnk"
        probe = self.wine(SHORTCUT_PROBE, shortcut_path)
        self.assertEqual(probe.returncode, 0, probe.stderr)
        target, folder, icon = probe.stdout.splitlines()
        self.assertEqual(target.lower(), program.lower())
        self.assertEqual(folder.rstrip("\\").lower(), program.rsplit("\\", 1)[0].lower())
        icon_file, index = icon.split("\t")
        with open(self.unix_path(icon_file), "rb") as shown, open(ICON, "rb") as expected:
            self.assertEqual(shown.read(), expected.read())
        self.assertEqual(index, "0")

        old_code = packages.properties(self.msi)["ProductCode"]
        entries = self.entries()
        self.assertEqual(list(entries), [old_code])
        self.assertEqual(entries[old_code]["DisplayVersion"], VERSION)
        self.assertEqual(entries[old_code]["Publisher"], "The SORAVEL developers")
        self.assertIn(f"/X{old_code}", entries[old_code]["UninstallString"])
        self.assertIsNotNone(self.registry(r"HKCU\Software\SORAVEL"))
        self.assertEqual(self.registry(r"HKCU\Environment"), environment)
        self.assertEqual(self.registry(
            r"HKLM\System\CurrentControlSet\Control\Session Manager\Environment"), system_path)

        started = self.start_from_the_start_menu(shortcut_path)
        self.assertEqual(started.lower(), program.lower())

        # The newer version takes the older one's place: one entry, the new version.
        self.assertEqual(self.msiexec("/i", self.newer_msi), 0)
        new_code = packages.properties(self.newer_msi)["ProductCode"]
        # Wine's registry can show the upgrade's entries a moment after msiexec has returned.
        def only_the_newer():
            found = self.entries()
            return found if list(found) == [new_code] else None
        entries = wait_for(only_the_newer, timeout=30, interval=1,
                           what="one entry, the newer version's")
        self.assertEqual(entries[new_code]["DisplayVersion"], self.newer)
        self.assertTrue(os.path.isfile(self.unix_path(program)))
        # The older one is refused while the newer one is there.
        self.assertNotEqual(self.msiexec("/i", self.msi), 0)
        self.assertEqual(list(self.entries()), [new_code])

        self.assertEqual(self.msiexec("/x", self.newer_msi), 0)
        wait_for(lambda: not self.entries(), timeout=30, interval=1, what="no entry left")
        self.assertEqual(self.tree(), before)
        self.assertIsNone(self.registry(r"HKCU\Software\SORAVEL"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
