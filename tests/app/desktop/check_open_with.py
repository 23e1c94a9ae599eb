#!/usr/bin/python3
"""check_open_with.py TOLVEK_LZH ARCHIVE [--wayland]

A file manager's "open with": the real program started with a file, on a real
desktop (Xvfb with openbox, or a headless weston with --wayland), its boxes
read and answered through AT-SPI as a screen reader's user would.

- x.lzh, x.lha and x.LZH, a real archive each, are extracted into x/ with the
  same question and report as a dropped x.LZH;
- notes.lzh that holds plain text is compressed as a drop of it is;
- on X11 every box opens over the window, not at the screen's corner where
  the window stood before the window manager placed it.
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, need, run_checks, wait_for  # noqa: E402
import accessible as at  # noqa: E402

program, archive = sys.argv[1], sys.argv[2]
wayland = "--wayland" in sys.argv[3:]
TITLE = "KUV_高速冷凍解凍"
QUESTION = "LZHファイルと同一場所に解凍しますか？\n別ディレクトリーに解凍は ⇒「いいえ」"


def boxes(app):
    return [w for w in at.top_windows(app) if at.name_of(w) not in (TITLE, None)]


def box_holding(app, text):
    """The box (alert or dialog) whose title or one of whose labels holds text."""
    def find():
        for w in boxes(app):
            if text in (at.name_of(w) or "") or any(text in t for t in at.texts(w)):
                return w
        return None
    return wait_for(find, f"a box saying {text!r}")


def answer(app, box, button):
    at.press(at.find(box, "push button", button))
    wait_for(lambda: box not in boxes(app), f"the box to close after {button}")


def over_the_window(desktop, box_title):
    """On X11: the box's centre lies within the window."""
    if wayland:
        return
    box = wait_for(lambda: desktop.windows("^" + box_title + "$"), "the box's X window")[0]
    window = desktop.windows("^" + TITLE + "$")[0]
    bx, by, bw, bh = desktop.frame(box)
    wx, wy, ww, wh = desktop.frame(window)
    cx, cy = bx + bw // 2, by + bh // 2
    assert wx <= cx < wx + ww and wy <= cy < wy + wh, \
        f"the box at {bx},{by} ({bw}x{bh}) is not over the window at {wx},{wy} ({ww}x{wh})"


def tree(folder):
    return sorted(os.path.relpath(os.path.join(r, n), folder)
                  for r, ds, fs in os.walk(folder) for n in ds + fs)


def extracts(desktop, name):
    work = tempfile.mkdtemp(dir=desktop.dir)
    path = os.path.join(work, name)
    shutil.copy(archive, path)
    expected = tree_of_archive(desktop)
    p = desktop.start([program, path])
    try:
        app = at.application("TolvekLZH")
        question = box_holding(app, QUESTION)
        over_the_window(desktop, "TolvekLZH")
        answer(app, question, "はい")
        report = box_holding(app, "解凍完了")
        assert report.name == "\u3000\u3000解凍完了", report.name
        assert any(path in t for t in at.texts(report)), at.texts(report)
        over_the_window(desktop, "\u3000\u3000解凍完了")
        answer(app, report, "OK")
    finally:
        desktop.stop(p)
    assert sorted(os.listdir(work)) == sorted([name, "x"]), os.listdir(work)
    assert tree(os.path.join(work, "x")) == expected, tree(os.path.join(work, "x"))


_expected = []


def tree_of_archive(desktop):
    """What the archive holds, as lhasa extracts it (once)."""
    if not _expected:
        where = tempfile.mkdtemp(dir=desktop.dir)
        shutil.copy(archive, os.path.join(where, "a.lzh"))
        os.system(f"cd '{where}' && lhasa -xq a.lzh >/dev/null 2>&1")
        os.remove(os.path.join(where, "a.lzh"))
        _expected.append(tree(where))
    return _expected[0]


def text_is_compressed(desktop):
    work = tempfile.mkdtemp(dir=desktop.dir)
    notes = os.path.join(work, "notes.lzh")
    with open(notes, "w") as f:
        f.write("plain text that only looks like an archive by its name\n")
    p = desktop.start([program, notes])
    try:
        app = at.application("TolvekLZH")
        answer(app, box_holding(app, "に圧縮ファイルを保存しますか？"), "はい")
        answer(app, box_holding(app, "自動解凍EXEにしますか？"), "いいえ")
        answer(app, box_holding(app, "LZH 圧縮ファイル作成完了"), "OK")
    finally:
        desktop.stop(p)
    made = os.path.join(work, "notes.LZH")
    assert os.path.exists(made), os.listdir(work)
    listing = os.popen(f"lhasa l '{made}'").read()
    assert "notes.lzh" in listing, listing


def main():
    need(program, "lhasa", "dbus-daemon", "/usr/libexec/at-spi-bus-launcher")
    need(*(["weston"] if wayland else ["Xvfb", "openbox", "xdotool", "xwininfo"]))
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        print("skipped: needs python3-pyatspi")
        sys.exit(77)
    checks = [(f"{n} is extracted into x/", lambda d, n=n: extracts(d, n))
              for n in (["x.lzh"] if wayland else ["x.lzh", "x.lha", "x.LZH"])]
    if not wayland:
        checks.append(("notes.lzh of plain text is compressed", text_is_compressed))
    with Desktop(wayland=wayland, window_manager=not wayland, accessibility=True) as desktop:
        at.use(desktop)
        run_checks(desktop, checks)


if __name__ == "__main__":
    main()
