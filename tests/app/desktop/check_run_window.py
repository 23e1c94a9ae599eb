#!/usr/bin/python3
"""check_run_window.py UNLHA

A self-extracting .run started the way a file manager starts it: in a
session of its own (setsid), standard input from /dev/null, no terminal. On a
desktop (Xvfb) it opens itself in a terminal window, which the test reads
(xterm's log of what it showed) and answers with X key presses (xdotool):

- the kind that asks (-gw3) lists its contents, asks where, extracts there
  and shows the result until Enter closes the window;
- the instant kind (-gw2) asks nothing and shows only its result, or its
  errors when the files are already there;
- the desktop's x-terminal-emulator comes first; without one, the usual
  terminals (xterm here); the terminal starts in a UTF-8 locale, whatever
  the session's;
- with no display, or no terminal program at all, it does what it always did:
  extracts beside itself, errors on standard error.
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, need, run_checks, wait_for  # noqa: E402

unlha = os.path.abspath(sys.argv[1])
MEMBERS = {"a.txt": "alpha\n", "sub/b c.txt": "bravo " * 500}


def make_run(folder, kind):
    """folder/own.run of the kind -gw2 or -gw3, holding MEMBERS."""
    src = os.path.join(folder, "make")
    for name, text in MEMBERS.items():
        os.makedirs(os.path.dirname(os.path.join(src, name)), exist_ok=True)
        with open(os.path.join(src, name), "w") as f:
            f.write(text)
    for argv in (["a", "-q", "-x1", "-r2", "own.lzh", "a.txt", "sub"],
                 ["s", kind, "own.lzh", folder + "/"]):
        subprocess.run([unlha, *argv], cwd=src, check=True, capture_output=True)
    shutil.rmtree(src)
    return os.path.join(folder, "own.run")


def holds_members(folder):
    for name, text in MEMBERS.items():
        path = os.path.join(folder, name)
        if not os.path.isfile(path) or open(path).read() != text:
            return False
    return True


class Terminals:
    """A folder for PATH with a terminal program of the given name: a real
    xterm (or Debian's lxterm, which picks an xterm for the locale) that logs
    what it shows and notes its process id and the character set it starts in."""

    def __init__(self, desktop, name, program="/usr/bin/xterm"):
        self.dir = tempfile.mkdtemp(dir=desktop.dir)
        self.log = os.path.join(self.dir, "shown.log")
        self.pid_file = os.path.join(self.dir, "pid")
        self.charmap_file = os.path.join(self.dir, "charmap")
        path = os.path.join(self.dir, name)
        with open(path, "w") as f:
            f.write(f'#!/bin/sh\nlocale charmap >"{self.charmap_file}" 2>/dev/null\n'
                    f'echo $$ >"{self.pid_file}"\n'
                    f'exec {program} -l -lf "{self.log}" "$@"\n')
        os.chmod(path, 0o755)

    def charmap(self):
        return open(self.charmap_file).read().strip()

    def shown(self):
        return open(self.log, errors="replace").read() if os.path.exists(self.log) else ""

    def pid(self):
        return int(open(self.pid_file).read())


def start_from_file_manager(desktop, run, path, display=True, locale=None):
    """Starts run as a file manager does; returns the process and its output file."""
    env = dict(desktop.env, PATH=path)
    if locale is not None:
        env.pop("LC_ALL", None)
        env["LANG"] = locale
    if not display:
        env.pop("DISPLAY", None)
    out = open(os.path.join(os.path.dirname(run), "stderr"), "w")
    p = desktop.start(["/usr/bin/setsid", "-w", run], env=env, cwd=os.path.dirname(run),
                      stdout=out, stderr=out)
    return p, out.name


def window_of(desktop, terminals):
    pid = wait_for(lambda: os.path.exists(terminals.pid_file) and terminals.pid(),
                   "the terminal to start", 20)
    window = wait_for(lambda: desktop.x11("xdotool", "search", "--pid", str(pid)).split(),
                      "the terminal's window", 20)
    return pid, int(window[0])


def closes_on_enter(desktop, terminals, pid, window):
    wait_for(lambda: "Enter キーを押すと閉じます。" in terminals.shown(), "the closing line", 30)
    assert os.path.exists(f"/proc/{pid}"), "the window closed before Enter"
    desktop.keys(window, "Return")
    wait_for(lambda: not os.path.exists(f"/proc/{pid}"), "the window to close", 20)


def asks_in_a_window(desktop):
    work = tempfile.mkdtemp(dir=desktop.dir)
    run = make_run(work, "-gw3")
    terminals = Terminals(desktop, "x-terminal-emulator")
    p, _ = start_from_file_manager(desktop, run, terminals.dir + ":/usr/bin:/bin")
    pid, window = window_of(desktop, terminals)
    assert p.wait(30) == 0, "the .run that opened the window"
    wait_for(lambda: "展開先のフォルダーを入力してください" in terminals.shown(), "the question", 20)
    shown = terminals.shown()
    assert shown.index("sub/b c.txt") < shown.index("展開先"), shown
    assert int(desktop.x11("xdotool", "search", "--name", "^own.run$").split()[0]) == window
    chosen = os.path.join(work, "chosen")
    desktop.type(window, chosen)
    desktop.keys(window, "Return")
    wait_for(lambda: holds_members(chosen), "the files in the folder typed", 20)
    closes_on_enter(desktop, terminals, pid, window)
    assert chosen + " に展開しました (3 件)。" in terminals.shown(), terminals.shown()
    assert sorted(os.listdir(work)) == ["chosen", "own.run", "stderr"], os.listdir(work)


def instant_shows_its_result(desktop, existing=False):
    work = tempfile.mkdtemp(dir=desktop.dir)
    run = make_run(work, "-gw2")
    if existing:
        with open(os.path.join(work, "a.txt"), "w") as f:
            f.write("already here\n")
    # No x-terminal-emulator on PATH: the usual terminals are tried, xterm among them.
    terminals = Terminals(desktop, "xterm" if existing else "x-terminal-emulator")
    p, _ = start_from_file_manager(desktop, run, terminals.dir)
    pid, window = window_of(desktop, terminals)
    assert p.wait(30) == 0
    closes_on_enter(desktop, terminals, pid, window)
    shown = terminals.shown()
    assert "展開先" not in shown, shown
    if existing:
        assert "エラー" in shown and "a.txt" in shown, shown
        assert "展開できなかったものがあります" in shown, shown
        assert open(os.path.join(work, "a.txt")).read() == "already here\n"
    else:
        assert work + " に展開しました (3 件)。" in shown, shown
        assert holds_members(work)


def utf8_whatever_the_session_locale(desktop):
    """A session started without a UTF-8 locale (LANG=C): the terminal is
    started in one, so that Debian's x-terminal-emulator (lxterm) picks the
    UTF-8 xterm and the Japanese is shown, not noise."""
    work = tempfile.mkdtemp(dir=desktop.dir)
    run = make_run(work, "-gw2")
    terminals = Terminals(desktop, "x-terminal-emulator", program="/usr/bin/lxterm")
    p, _ = start_from_file_manager(desktop, run, terminals.dir + ":/usr/bin:/bin", locale="C")
    pid, window = window_of(desktop, terminals)
    assert p.wait(30) == 0
    assert terminals.charmap() == "UTF-8", terminals.charmap()
    utf8_windows = desktop.x11("xdotool", "search", "--class", "^UXTerm$").split()
    assert str(window) in utf8_windows, (window, utf8_windows)
    closes_on_enter(desktop, terminals, pid, window)
    assert work + " に展開しました (3 件)。" in terminals.shown(), terminals.shown()


def as_before_without_a_window(desktop, display):
    """No display, or a display and no terminal program: extracted beside
    itself at once, errors on standard error, as a .run always did."""
    work = tempfile.mkdtemp(dir=desktop.dir)
    run = make_run(work, "-gw3")
    empty = tempfile.mkdtemp(dir=desktop.dir)
    p, err = start_from_file_manager(desktop, run, empty, display=display)
    assert p.wait(30) == 0, open(err).read()
    assert holds_members(work)
    p, err = start_from_file_manager(desktop, run, empty, display=display)
    assert p.wait(30) == 1
    assert "エラー" in open(err).read(), open(err).read()


def main():
    need(unlha, "Xvfb", "xdotool", "/usr/bin/xterm", "/usr/bin/lxterm", "/usr/bin/uxterm",
         "/usr/bin/locale", "/usr/bin/setsid")
    checks = [
        ("the asking kind asks in a window", asks_in_a_window),
        ("the instant kind shows its result", instant_shows_its_result),
        ("the instant kind shows its errors (xterm without x-terminal-emulator)",
         lambda d: instant_shows_its_result(d, existing=True)),
        ("a UTF-8 terminal from a session in LANG=C", utf8_whatever_the_session_locale),
        ("with no display, as before", lambda d: as_before_without_a_window(d, False)),
        ("with no terminal program, as before", lambda d: as_before_without_a_window(d, True)),
    ]
    with Desktop() as desktop:
        run_checks(desktop, checks)


if __name__ == "__main__":
    main()
