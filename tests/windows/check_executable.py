# SPDX-License-Identifier: MIT
"""Soravel.exe as a file: its version block, icon, subsystem, imports and symbols."""

import struct
import sys
import unittest

import pefile

PROGRAM = sys.argv.pop(1)
ICON = sys.argv.pop(1)
# The project's version, "1.0.0": the block carries it as 1.0.0.0 and as the text "1.00".
MAJOR, MINOR, PATCH = (int(part) for part in sys.argv.pop(1).split("."))
VERSION_TEXT = f"{MAJOR}.{MINOR:02d}" + (f".{PATCH}" if PATCH else "")

# DLLs that every Windows 10 and 11 carries; anything else (the MinGW runtime, Qt, zlib)
# would have to travel beside the program.
WINDOWS_DLLS = {
    "advapi32.dll", "authz.dll", "comdlg32.dll", "d3d9.dll", "d3d11.dll", "dwmapi.dll",
    "dxgi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "netapi32.dll",
    "ole32.dll", "oleaut32.dll", "shcore.dll", "shell32.dll", "shlwapi.dll", "user32.dll",
    "userenv.dll", "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll", "wtsapi32.dll",
}
LANG_JAPANESE = 0x0411


class ExecutableTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(PROGRAM)

    def resources(self, kind):
        for entry in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if entry.id == kind:
                return [(name, language) for name in entry.directory.entries
                        for language in name.directory.entries]
        return []

    def test_fixed_version_is_the_projects_of_an_application(self):
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        expected = (MAJOR << 16 | MINOR, PATCH << 16)
        self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS), expected)
        self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS), expected)
        self.assertEqual(fixed.FileType, 0x1)  # VFT_APP

    def test_version_strings_are_japanese(self):
        tables = [table for info in self.pe.FileInfo[0] if info.Key == b"StringFileInfo"
                  for table in info.StringTable]
        self.assertEqual([table.LangID for table in tables], [b"041104b0"])
        strings = tables[0].entries
        self.assertEqual(strings[b"FileVersion"], VERSION_TEXT.encode())
        self.assertEqual(strings[b"ProductVersion"], VERSION_TEXT.encode())
        self.assertEqual(strings[b"InternalName"], b"Soravel")
        self.assertEqual(strings[b"OriginalFilename"], b"Soravel.exe")
        translations = [var.entry[b"Translation"] for info in self.pe.FileInfo[0]
                        if info.Key == b"VarFileInfo" for var in info.Var]
        self.assertEqual(translations, ["0x0411 0x04b0"])
        self.assertEqual([language.id for _, language in self.resources(16)], [LANG_JAPANESE])

    def test_icon_is_the_no_smoking_mark(self):
        with open(ICON, "rb") as f:
            reserved, kind, count = struct.unpack("<HHH", f.read(6))
            sizes = sorted(struct.unpack("<BB", f.read(16)[:2]) for _ in range(count))
        self.assertEqual((reserved, kind), (0, 1))
        groups = self.resources(14)  # RT_GROUP_ICON
        self.assertEqual(len(groups), 1)
        entry = groups[0][1].data.struct
        data = self.pe.get_data(entry.OffsetToData, entry.Size)
        group_count = struct.unpack("<HHH", data[:6])[2]
        group_sizes = sorted(struct.unpack("<BB", data[6 + 14 * i:8 + 14 * i])
                             for i in range(group_count))
        self.assertEqual(group_sizes, sizes)

    def test_is_a_windows_program_without_console(self):
        self.assertEqual(self.pe.OPTIONAL_HEADER.Subsystem,
                         pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"])

    def test_imports_only_windows_own_dlls(self):
        imported = {entry.dll.decode().lower() for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        foreign = {dll for dll in imported
                   if dll not in WINDOWS_DLLS and not dll.startswith("api-ms-win-core-")}
        self.assertEqual(foreign, set())
        self.assertIn("user32.dll", imported)

    def test_carries_no_symbols(self):
        self.assertEqual(self.pe.FILE_HEADER.NumberOfSymbols, 0)
        self.assertEqual(self.pe.FILE_HEADER.PointerToSymbolTable, 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
