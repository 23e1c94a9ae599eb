"""A desktop for tests of the real programs: a virtual X screen (Xvfb), or a
headless Wayland compositor (weston), optionally a window manager (openbox),
and a session bus with the accessibility bus (AT-SPI), through which a test
reads what the windows say and presses their buttons as a screen reader would.

Every process is started in a process group of its own and ended by its id
when the desktop closes. Nothing waits a fixed time: every wait is for a
condition, with a deadline (wait_for).
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests


def need(*programs):
    """Skips the test (exit 77) when a program it needs is not installed."""
    missing = [p for p in programs if shutil.which(p) is None and not os.path.exists(p)]
    if missing:
        print("skipped: needs " + ", ".join(missing))
        sys.exit(SKIP)


def run_checks(desktop, checks):
    """Runs each (what, check) on the desktop, a failed assertion failing that
    check only; says each result and ends the program, 1 when any failed."""
    passed = failed = 0
    for what, check in checks:
        try:
            check(desktop)
            passed += 1
            print(f"ok: {what}")
        except AssertionError as e:
            failed += 1
            print(f"FAIL: {what}: {e}")
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


def wait_for(condition, what, timeout=30.0, every=0.05):
    """condition() until it is truthy; returns its value. Fails after timeout s."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(every)


class Desktop:
    """with Desktop(...) as d: d.env is the environment for programs on it."""

    def __init__(self, wayland=False, window_manager=False, accessibility=False,
                 openbox_config=None):
        self.wayland = wayland
        self.window_manager = window_manager
        self.accessibility = accessibility
        self.openbox_config = openbox_config
        self.processes = []
        self.dir = tempfile.mkdtemp(prefix="tolvek-desktop-")
        runtime = os.path.join(self.dir, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("QT_", "DBUS_", "WAYLAND_", "XDG_", "AT_SPI"))
                    and k not in ("DISPLAY", "XAUTHORITY")}
        self.env.update(XDG_RUNTIME_DIR=runtime, QT_FONT_DPI="96", LANG="C.UTF-8",
                        LC_ALL="C.UTF-8", HOME=os.path.join(self.dir, "home"))
        os.mkdir(self.env["HOME"])

    # -- processes --------------------------------------------------------

    def start(self, argv, env=None, **kwargs):
        """Starts argv on this desktop in a process group of its own."""
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        p = subprocess.Popen(argv, env=env or self.env, start_new_session=True, **kwargs)
        self.processes.append(p)
        return p

    def stop(self, p):
        """Ends p's process group (SIGTERM, then SIGKILL) and reaps p."""
        if p.poll() is None:
            for sig, grace in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
                try:
                    os.killpg(p.pid, sig)
                except ProcessLookupError:
                    break
                try:
                    p.wait(grace)
                    break
                except subprocess.TimeoutExpired:
                    continue
        else:  # its children may still run in its group
            try:
                os.killpg(p.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass

    # -- the desktop ------------------------------------------------------

    def __enter__(self):
        try:
            if self.wayland:
                self._start_weston()
            else:
                self._start_xvfb()
            if self.accessibility:
                self._start_bus()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for p in reversed(self.processes):
            self.stop(p)
        shutil.rmtree(self.dir, ignore_errors=True)
        return False

    def _start_xvfb(self):
        display_file = os.path.join(self.dir, "display")
        with open(display_file, "w") as out:
            self.start(["Xvfb", "-displayfd", str(out.fileno()), "-screen", "0", "1024x768x24",
                        "-nolisten", "tcp", "-noreset"], pass_fds=(out.fileno(),))
        number = wait_for(lambda: open(display_file).read().strip(), "Xvfb to start", 20)
        self.env["DISPLAY"] = ":" + number
        self.env["QT_QPA_PLATFORM"] = "xcb"
        if self.window_manager:
            argv = ["openbox"]
            if self.openbox_config:
                config = os.path.join(self.dir, "rc.xml")
                with open(config, "w") as f:
                    f.write(self.openbox_config)
                argv += ["--config-file", config]
            self.start(argv)
            wait_for(lambda: "window id" in self.x11("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
                     "openbox to manage the screen", 20)

    def _start_weston(self):
        socket = "wayland-tolvek"
        log = os.path.join(self.dir, "weston.log")
        self.start(["weston", "--backend=headless-backend.so", "--socket=" + socket,
                    "--idle-time=0", "--no-config", "--log=" + log])
        path = os.path.join(self.env["XDG_RUNTIME_DIR"], socket)
        wait_for(lambda: os.path.exists(path) and os.path.exists(path + ".lock"),
                 "weston to listen", 20)
        self.env["WAYLAND_DISPLAY"] = socket
        self.env["QT_QPA_PLATFORM"] = "wayland"

    def _start_bus(self):
        # The session bus; Qt and pyatspi ask it for the accessibility bus, which
        # it starts (at-spi-bus-launcher) in its own process group.
        address_file = os.path.join(self.dir, "bus")
        with open(address_file, "w") as out:
            self.start(["dbus-daemon", "--session", "--nofork", "--nosyslog",
                        "--address=unix:path=" + os.path.join(self.dir, "session-bus"),
                        "--print-address=1"], stdout=out)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = wait_for(
            lambda: open(address_file).read().strip(), "the session bus", 20)
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.env["QT_ACCESSIBILITY"] = "1"
        self.env["NO_AT_BRIDGE"] = "0"

    # -- X11 --------------------------------------------------------------

    def x11(self, *argv):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True).stdout

    def windows(self, name):
        """The ids of mapped X windows whose name matches the regular expression."""
        out = self.x11("xdotool", "search", "--onlyvisible", "--name", name)
        return [int(w) for w in out.split()]

    def frame(self, window):
        """(x, y, width, height) of an X window on the screen."""
        info = self.x11("xwininfo", "-id", str(window))
        field = {k.strip(): v.strip() for k, _, v in (l.partition(":") for l in info.splitlines())
                 if v}
        return (int(field["Absolute upper-left X"]), int(field["Absolute upper-left Y"]),
                int(field["Width"]), int(field["Height"]))

    def keys(self, window, *keys):
        """Gives window the input focus and presses keys, as a keyboard would."""
        self.x11("xdotool", "windowfocus", "--sync", str(window))
        self.x11("xdotool", "key", "--clearmodifiers", *keys)

    def type(self, window, text):
        self.x11("xdotool", "windowfocus", "--sync", str(window))
        self.x11("xdotool", "type", "--clearmodifiers", "--delay", "20", text)
