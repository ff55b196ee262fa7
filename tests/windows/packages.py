# SPDX-License-Identifier: MIT
"""The Windows packages as `cpack` makes them from the build folder, for the installer's
tests: the .zip and the .msi of the build's version, or, to try an update, of another version
around the same program (`cpack -R`, which the packaging refuses unless told that this is
such a test), optionally signed."""

import os
import subprocess
import zipfile


def make(build, out, version, sign=None, update=False):
    """Runs cpack into out; returns (zip, msi). sign: (certificate, key) files or None;
    update: version is not the build's, for a package to update to."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("SORAVEL_SIGN_") and k != "SORAVEL_PACKAGE_TEST_UPDATE"}
    if update:
        env["SORAVEL_PACKAGE_TEST_UPDATE"] = "1"
    if sign:
        env["SORAVEL_SIGN_CERT"], env["SORAVEL_SIGN_KEY"] = sign
    result = subprocess.run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"),
                             "-B", out, "-R", version], env=env, capture_output=True,
                            text=True, timeout=300)
    if result.returncode != 0:
        raise RuntimeError(f"cpack failed:\n{result.stdout}\n{result.stderr}")
    msi = os.path.join(out, f"Soravel-{version}-win64.msi")
    zips = [name for name in os.listdir(out) if name.endswith(".zip")]
    if not os.path.isfile(msi) or len(zips) != 1:
        raise RuntimeError(f"cpack made {sorted(os.listdir(out))}")
    return os.path.join(out, zips[0]), msi


def newer(version):
    """The next version after this one."""
    major, minor, patch = (int(part) for part in version.split("."))
    return f"{major}.{minor}.{patch + 1}"


def program_in_zip(zip_path):
    with zipfile.ZipFile(zip_path) as archive:
        return archive.read("Soravel.exe")


def table(msi, name):
    """One table of the MSI, as msiinfo exports it: a list of {column: value}."""
    text = subprocess.run(["msiinfo", "export", msi, name], capture_output=True, check=True,
                          timeout=30).stdout.decode("latin-1")
    lines = text.split("\r\n") if "\r\n" in text else text.split("\n")
    columns = lines[0].split("\t")
    # Below the column names: their types, then the table's name and key columns.
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def properties(msi):
    return {row["Property"]: row["Value"] for row in table(msi, "Property")}
