#!/usr/bin/python3
"""check_access.py TOLVEK_LZH

The window as assistive technology and the keyboard meet it: the real program
on Xvfb, read through AT-SPI (what a screen reader announces) and driven by
X key presses (xdotool).

- the picture buttons and the starburst carry Japanese names and
  descriptions, and can take the focus;
- Tab goes FolderButton, KUV, 前に; the Left arrow reaches the starburst;
- Enter on the starburst opens the file chooser, and the file chosen there
  becomes a self-extracting program at once, as a drop on it does.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, need, wait_for  # noqa: E402
import accessible as at  # noqa: E402

program = sys.argv[1]
TITLE = "KUV_高速冷凍解凍"


def focused(app):
    """The name of the control that has the focus in the window."""
    for window in at.top_windows(app):
        if at.name_of(window) != TITLE:
            continue
        for node in at.find_all(window, "push button"):
            if "focused" in at.states(node):
                return at.name_of(node)
    return None


def main():
    need(program, "Xvfb", "xdotool", "dbus-daemon", "/usr/libexec/at-spi-bus-launcher")
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        print("skipped: needs python3-pyatspi")
        sys.exit(77)
    passed = failed = 0

    def check(what, condition, detail=""):
        nonlocal passed, failed
        if condition:
            passed += 1
            print(f"ok: {what}")
        else:
            failed += 1
            print(f"FAIL: {what} {detail}")

    with Desktop(accessibility=True) as d:
        at.use(d)
        with open(os.path.join(d.env["HOME"], "a.txt"), "w") as f:
            f.write("made into a self-extracting program from the keyboard\n")
        p = d.start([program])
        app = at.application("TolvekLZH")
        window = wait_for(lambda: [w for w in at.top_windows(app) if at.name_of(w) == TITLE],
                          "the window")[0]
        buttons = {b.name: b for b in at.find_all(window, "push button")}
        expected = {
            "圧縮・解凍": "LZH 圧縮ファイルを作ります",
            "フォルダー圧縮": "フォルダー構造を保ったまま圧縮します",
            "速 EXE 圧縮": "自動解凍EXEを作ります",
            "前に": "",
        }
        for name, description in expected.items():
            node = buttons.get(name)
            check(f"{name} is a button by that name", node is not None, sorted(buttons))
            if node is None:
                continue
            check(f"{name} is described", description in node.description, node.description)
            check(f"{name} can take the focus", "focusable" in at.states(node))
        check("nothing is nameless",
              all(n.name for n in at.find_all(window, "push button")), sorted(buttons))

        x_window = wait_for(lambda: d.windows("^" + TITLE + "$"), "the X window")[0]
        d.keys(x_window)  # the input focus to the window
        check("the window opens on the folder button",
              wait_for(lambda: focused(app), "a focused control") == "フォルダー圧縮")
        for key, name in (("Tab", "圧縮・解凍"), ("Tab", "前に"), ("Tab", "フォルダー圧縮"),
                          ("Left", "速 EXE 圧縮"), ("Right", "フォルダー圧縮"),
                          ("Left", "速 EXE 圧縮")):
            d.keys(x_window, key)
            try:
                wait_for(lambda: focused(app) == name, f"{name} to have the focus", 10)
                check(f"{key} moves the focus to {name}", True)
            except AssertionError as e:
                check(f"{key} moves the focus to {name}", False, f"({e}; {focused(app)})")

        d.keys(x_window, "Return")
        chooser = wait_for(lambda: d.windows("^ファイルを指定してください$"), "the file chooser", 20)[0]
        check("Enter on the starburst opens the file chooser", True)
        d.type(chooser, "a.txt")
        d.keys(chooser, "Return")
        made = os.path.join(d.env["HOME"], "a.run")
        try:
            wait_for(lambda: os.path.exists(made) and os.access(made, os.X_OK),
                     "a.run beside a.txt", 30)
            check("the chosen file becomes a.run at once", True)
        except AssertionError as e:
            check("the chosen file becomes a.run at once", False, str(e))
        d.stop(p)
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
