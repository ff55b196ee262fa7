# SPDX-License-Identifier: MIT
"""The Orca screen reader in a test's private desktop session, silent, and what it spoke.

Speech goes through speech-dispatcher and espeak-ng to an ALSA device that discards it, so a
test hears nothing and plays nothing. Orca runs under a process name of its own: Orca refuses
to start beside another Orca of the same user and ends it when asked to replace it, and other
sessions on the machine may be running one. Everything started here is ended by its process
id. Call inside a session of with-x-session.sh, whose home folder is private."""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from desktop import end_processes, run, wait_for

ORCA = "/usr/bin/orca"
PROCESS_NAME = "soravel-orca"
# A line of Orca's debug log for each utterance: SPEECH OUTPUT: 'text' {'established': ...}
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)' ?\{'established", re.DOTALL)

SPEECHD_CONF = """\
AddModule "espeak-ng" "sd_espeak-ng" "/etc/speech-dispatcher/modules/espeak-ng.conf"
DefaultModule espeak-ng
AudioOutputMethod "alsa"
DefaultLanguage "ja"
LogLevel 1
"""


def _end_with_parent():
    """Ends the child when the test's process ends, even if nothing was cleaned up."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def _private_orca(folder):
    """A copy of Orca's launcher that neither looks for nor ends other Orcas."""
    with open(ORCA, encoding="utf-8") as launcher:
        script = launcher.read()
    replaced = script.replace("setProcessName('orca')", f"setProcessName('{PROCESS_NAME}')")
    replaced = replaced.replace("    if otherOrcas():\n", "    if False:\n")
    # Line-buffered, so that the test reads each line as soon as Orca writes it.
    replaced = replaced.replace("open(args.debug_file, 'w')",
                                "open(args.debug_file, 'w', buffering=1)")
    if (replaced.count(PROCESS_NAME) != 1 or "if False:" not in replaced
            or "buffering=1" not in replaced):
        raise AssertionError(f"{ORCA} no longer has the lines the test changes")
    path = os.path.join(folder, PROCESS_NAME)
    with open(path, "w", encoding="utf-8") as copy:
        copy.write(replaced)
    return path


class ScreenReader:
    """Orca with speech, started for the tests that need it and ended after them."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="orca-")
        self.processes = []
        self.log = os.path.join(self.folder, "orca.log")
        self.read_up_to = 0

    def __enter__(self):
        # A start that fails is tried once more from nothing, with what it printed kept for
        # the record: a busy machine can lose the first start's race between the two.
        for attempt in range(2):
            try:
                self._begin()
                return self
            except AssertionError:
                print(f"Orca's start {attempt + 1} failed:\n{self._report()}", file=sys.stderr)
                self.__exit__(None, None, None)
                if attempt == 1:
                    raise
                self.__init__()

    def _begin(self):
        home = os.environ["HOME"]
        os.makedirs(os.path.join(home, ".config", "speech-dispatcher"), exist_ok=True)
        with open(os.path.join(home, ".config", "speech-dispatcher", "speechd.conf"), "w",
                  encoding="utf-8") as conf:
            conf.write(SPEECHD_CONF)
        with open(os.path.join(home, ".asoundrc"), "w", encoding="utf-8") as alsa:
            alsa.write("pcm.!default { type null }\n")
        self._start(["speech-dispatcher", "-s", "-t", "0"], "speech-dispatcher")
        socket = os.path.join(os.environ["XDG_RUNTIME_DIR"], "speech-dispatcher",
                              "speechd.sock")
        wait_for(lambda: os.path.exists(socket), timeout=10, what="speech-dispatcher")
        prefs = os.path.join(self.folder, "prefs")
        os.makedirs(prefs)
        self._start([sys.executable, "-u", _private_orca(self.folder), "-u", prefs,
                     "--debug-file", self.log], "orca")
        # Orca is ready once it has spoken its welcome.
        orca = self.processes[-1]
        wait_for(lambda: self.spoken_since(0) or orca.poll() is not None, timeout=30,
                 what="Orca's first words")
        if not self.spoken_since(0):
            raise AssertionError("Orca ended before it spoke")
        self.mark()

    def __exit__(self, *exc):
        end_processes(list(reversed(self.processes)))
        shutil.rmtree(self.folder, ignore_errors=True)

    def _start(self, command, name):
        with open(os.path.join(self.folder, f"{name}.err"), "wb") as errors:
            self.processes.append(subprocess.Popen(command, stdout=subprocess.DEVNULL,
                                                   stderr=errors, preexec_fn=_end_with_parent))

    def _report(self):
        """What the helpers printed and how they ended, and the end of Orca's log: a start
        that failed on a machine of its own is explained by its own output."""
        lines = []
        for name, process in zip(("speech-dispatcher", "orca"), self.processes):
            state = "running" if process.poll() is None else f"ended, {process.returncode}"
            lines.append(f"{name}: {state}")
        for name in ("speech-dispatcher", "orca"):
            try:
                with open(os.path.join(self.folder, f"{name}.err"), encoding="utf-8",
                          errors="replace") as errors:
                    # speech-dispatcher writes a line for each voice it lists.
                    said = [line for line in errors.read().splitlines() if "LINE here" not in line]
                    lines.append(f"--- {name}'s errors:\n" + "\n".join(said[-30:]))
            except FileNotFoundError:
                pass
        lines.append("--- the end of Orca's log:\n" + self._log()[-3000:])
        return "\n".join(lines)

    def _log(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def spoken_since(self, offset):
        """What Orca spoke after the log's first `offset` characters, one string an utterance
        (an utterance may run over several lines)."""
        return [m.group(1).replace("\n", " ").strip() for m in SPOKEN.finditer(self._log(), offset)]

    def mark(self):
        """From here on, spoken() gives only what Orca speaks after this moment."""
        self.read_up_to = len(self._log())

    def spoken(self):
        return self.spoken_since(self.read_up_to)

    def wait_for_speech(self, words, timeout=10):
        """Waits until Orca has spoken something containing `words` since the last mark, and
        returns all it spoke."""
        return wait_for(lambda: (said := self.spoken()) and any(words in s for s in said)
                        and said, timeout=timeout, what=f"Orca to say {words!r}: {self.spoken()}")

    def key(self, *keys):
        """Presses keys in the focused window, one after the other."""
        for key in keys:
            run("xdotool", "key", "--clearmodifiers", key)
            time.sleep(0.3)
