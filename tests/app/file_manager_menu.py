#!/usr/bin/python3
"""file_manager_menu.py PREFIX WORK - the right-click menu of a real PCManFM.

Run by check_file_manager.sh inside Xvfb and a D-Bus session. PREFIX is an
install of the build (its bin/ first on PATH, its share/ first in
XDG_DATA_DIRS), so PCManFM reads the installed action files and runs the
installed program. Menus and boxes are read through the accessibility bus
(AT-SPI) and pressed with the real pointer (xdotool) at the place the bus
gives, as a person would:

  - a file's menu offers 「LZH に圧縮」 and 「自己解凍ファイルを作成」, not
    「ここに解凍」; choosing 「LZH に圧縮」 asks where to save, then whether to
    make a self-extracting file, shows the report, and leaves the archive;
  - an archive's menu offers 「ここに解凍」, which extracts into the folder named
    after it with no box at all and ends the program;
  - 「自己解凍ファイルを作成」 makes the .run with no box;
  - under an English locale the same entries read in English.
"""
import os
import subprocess
import sys
import time

import pyatspi

PREFIX, WORK = sys.argv[1], sys.argv[2]
PROGRAM = os.path.realpath(os.path.join(PREFIX, "bin", "tolvek-lzh"))
FILES = os.path.join(WORK, "files")
failures = []


def fail(what):
    print("FAIL:", what)
    failures.append(what)


def wait_for(what, probe, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    names = [app.name for app in children(pyatspi.Registry.getDesktop(0)) if app is not None]
    raise TimeoutError(f"{what} (on the bus: {names})")


def children(node):
    try:
        return list(node)
    except Exception:  # a node that went away while it was read
        return []


def find(node, test, depth=0):
    if node is None or depth > 25:
        return None
    try:
        if test(node):
            return node
    except Exception:
        return None
    for child in children(node):
        found = find(child, test, depth + 1)
        if found is not None:
            return found
    return None


def application(name):
    for app in children(pyatspi.Registry.getDesktop(0)):
        try:
            if app is not None and app.name == name:
                return app
        except Exception:
            pass
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def click(node, button=1):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(e.x + e.width // 2), str(e.y + e.height // 2),
                    "sleep", "0.1", "click", str(button)], check=True)


def programs_running():
    """The installed program's processes: those started from this test's prefix."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.readlink(f"/proc/{pid}/exe") == PROGRAM:
                found.append(pid)
        except OSError:
            pass
    return found


def tolvek_boxes():
    app = application("TolvekLZH")
    if app is None:
        return []
    return [w for w in children(app) if w is not None and w.getRoleName() in ("alert", "dialog")]


def box_text(box):
    labels = []

    def gather(node, depth=0):
        if depth > 10:
            return
        if node.getRoleName() == "label" and node.name:
            labels.append(node.name)
        for child in children(node):
            gather(child, depth + 1)

    gather(box)
    return box.name + ": " + " / ".join(labels)


def answer(title_or_text, button):
    """Waits for the program's box whose title or text holds title_or_text, presses button."""
    def probe():
        for box in tolvek_boxes():
            if title_or_text in box_text(box):
                return box
        return None

    box = wait_for(f"a box with {title_or_text!r}", probe)
    press = wait_for(f"{button} in {title_or_text!r}",
                     lambda: find(box, lambda n: n.getRoleName() == "push button"
                                  and n.name == button and showing(n)))
    click(press)


def context_menu(name):
    """Right-clicks the file called name in the folder view; the menu's entry names."""
    fm = wait_for("PCManFM on the bus", lambda: application("pcmanfm"))
    cell = wait_for(f"{name} in the folder view",
                    lambda: find(fm, lambda n: n.getRoleName() == "table cell" and n.name == name
                                 and showing(n)))
    click(cell, 3)

    def entries():
        menu = find(fm, lambda n: n.getRoleName() == "menu" and showing(n)
                    and n.parent is not None and n.parent.getRoleName() == "window")
        if menu is None:
            return None
        items = [c for c in children(menu) if c is not None and c.getRoleName() == "menu item"]
        return items or None

    return {item.name: item for item in wait_for(f"the menu of {name}", entries)}


def close_menu():
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    time.sleep(0.3)


def unlha_tests(archive):
    run = subprocess.run([os.path.join(PREFIX, "bin", "unlha"), "t", archive],
                         capture_output=True, text=True)
    return run.returncode == 0


def ends_without_a_box(what, made):
    """Waits until made() holds and the program has ended; a box meanwhile fails."""
    end = time.monotonic() + 20
    while time.monotonic() < end:
        boxes = tolvek_boxes()
        if boxes:
            fail(f"{what} showed a box: {box_text(boxes[0])}")
            answer(boxes[0].name, "OK")
            return
        if made() and not programs_running():
            return
        time.sleep(0.1)
    fail(f"{what}: nothing made, or the program did not end")


def start_pcmanfm(lang):
    env = dict(os.environ, LANG=lang, LC_ALL=lang)
    env.pop("LANGUAGE", None)
    log = open(os.path.join(WORK, f"pcmanfm-{lang}.log"), "w")
    return subprocess.Popen(["pcmanfm", FILES], env=env, stdout=log, stderr=subprocess.STDOUT)


def stop(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    wait_for("PCManFM off the bus", lambda: application("pcmanfm") is None, 10)


def japanese_menus():
    menu = context_menu("note.txt")
    for entry in ("LZH に圧縮", "自己解凍ファイルを作成"):
        if entry not in menu:
            fail(f"a file's menu lacks {entry}: {sorted(menu)}")
    if "ここに解凍" in menu:
        fail("a plain file's menu offers ここに解凍")
    if "LZH に圧縮" not in menu:
        return close_menu()
    click(menu["LZH に圧縮"])
    answer("保存場所の指定", "はい")
    answer("自動解凍EXEにしますか？", "いいえ")
    answer("LZH 圧縮ファイル作成完了", "OK")
    archive = os.path.join(FILES, "note.LZH")
    try:
        wait_for("note.LZH and the program's end",
                 lambda: os.path.exists(archive) and not programs_running())
    except TimeoutError as e:
        fail(str(e))
    if os.path.exists(archive) and not unlha_tests(archive):
        fail("note.LZH does not test clean")

    menu = context_menu("data.lzh")
    if "ここに解凍" not in menu:
        fail(f"an archive's menu lacks ここに解凍: {sorted(menu)}")
        close_menu()
    else:
        click(menu["ここに解凍"])
        extracted = os.path.join(FILES, "data", "inside.txt")
        ends_without_a_box("ここに解凍", lambda: os.path.exists(extracted))
        if os.path.exists(extracted) and open(extracted).read() != "packed before the test\n":
            fail("data/inside.txt is not what was packed")

    menu = context_menu("quick.txt")
    if "自己解凍ファイルを作成" in menu:
        click(menu["自己解凍ファイルを作成"])
        ends_without_a_box("自己解凍ファイルを作成",
                           lambda: os.path.exists(os.path.join(FILES, "quick.run")))
    else:
        close_menu()


def english_menus():
    menu = context_menu("data.lzh")
    for entry in ("Compress to LZH", "Make a self-extracting file", "Extract Here"):
        if entry not in menu:
            fail(f"under an English locale the archive's menu lacks {entry}: {sorted(menu)}")
    close_menu()


def main():
    pyatspi.Registry.getDesktop(0)  # brings the accessibility bus up before any program
    for lang, check in (("ja_JP.UTF-8", japanese_menus), ("C.UTF-8", english_menus)):
        pcmanfm = start_pcmanfm(lang)
        try:
            check()
        except TimeoutError as e:
            fail(f"{lang}: timed out waiting for {e}")
        finally:
            stop(pcmanfm)
    for pid in programs_running():
        fail(f"tolvek-lzh {pid} still runs")
    print("file manager menu:", "all checks passed" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


sys.exit(main())
