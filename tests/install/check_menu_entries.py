#!/usr/bin/python3
"""check_menu_entries.py PREFIX - the installed right-click menu entries, read
with GLib's key-file parser as the file managers read them (PCManFM, Caja and
Nemo through GLib itself; Dolphin's KConfig reads the same syntax).

Every file manager must offer the same three entries, each named in Japanese
with an English fallback, each running the installed program with the switch
it stands for (one that the program's --help names) on all the chosen files,
and 「ここに解凍」 only for the types the program's desktop entry opens.
"""
import glob
import os
import subprocess
import sys

from gi.repository import GLib

PREFIX = sys.argv[1]
SHARE = os.path.join(PREFIX, "share")
ENTRIES = {  # Japanese name: (English name, switch)
    "LZH に圧縮": ("Compress to LZH", "--compress"),
    "自己解凍ファイルを作成": ("Make a self-extracting file", "--self-extracting"),
    "ここに解凍": ("Extract Here", "--extract-here"),
}
failures = []


def fail(what):
    print("FAIL:", what)
    failures.append(what)


def load(path):
    keys = GLib.KeyFile()
    keys.load_from_file(path, GLib.KeyFileFlags.KEEP_TRANSLATIONS)
    return keys


def get(keys, group, key, locale=None):
    try:
        if locale:
            return keys.get_locale_string(group, key, locale)
        return keys.get_string(group, key)
    except GLib.Error:
        return None


def types_of(keys, group, key):
    return [t for t in (get(keys, group, key) or "").split(";") if t]


help_text = subprocess.run([os.path.join(PREFIX, "bin", "tolvek-lzh"), "--help"],
                           capture_output=True, text=True, check=True).stdout
desktop = load(os.path.join(SHARE, "applications", "tolvek-lzh.desktop"))
opened = sorted(types_of(desktop, "Desktop Entry", "MimeType"))


def check_entry(manager, where, ja, en, command, types):
    """One entry as a file manager shows it: its names, command and file types."""
    if ja not in ENTRIES:
        return fail(f"{manager}: {where} is named {ja!r}, none of {sorted(ENTRIES)}")
    english, switch = ENTRIES[ja]
    if en != english:
        fail(f"{manager}: {ja} reads {en!r} in English, not {english!r}")
    if command != f"tolvek-lzh {switch} %F":
        fail(f"{manager}: {ja} runs {command!r}, not 'tolvek-lzh {switch} %F'")
    if f"  {switch} " not in help_text:
        fail(f"{manager}: {ja}'s switch {switch} is not in tolvek-lzh --help")
    wanted = opened if switch == "--extract-here" else None
    if wanted is not None and sorted(types) != wanted:
        fail(f"{manager}: {ja} is offered for {types}, the desktop entry opens {opened}")
    if wanted is None and not types:
        fail(f"{manager}: {ja} names no file types")
    return ja


def file_manager_actions():
    found = []
    for path in sorted(glob.glob(os.path.join(SHARE, "file-manager", "actions", "*.desktop"))):
        keys = load(path)
        if get(keys, "Desktop Entry", "Type") != "Action":
            fail(f"{path}: Type is not Action")
        # PCManFM shows a Tooltip instead of the Name, and crashes at start on
        # a Schemes condition (libfm 1.3.2): neither may appear.
        for group in keys.get_groups()[0]:
            for bad in ("Tooltip", "Schemes"):
                if get(keys, group, bad) is not None:
                    fail(f"{path}: [{group}] has {bad}")
        profiles = [p for p in (get(keys, "Desktop Entry", "Profiles") or "").split(";") if p]
        if len(profiles) != 1:
            fail(f"{path}: {len(profiles)} profiles, not one")
            continue
        group = "X-Action-Profile " + profiles[0]
        found.append(check_entry("file-manager actions", path,
                                 get(keys, "Desktop Entry", "Name", "ja"),
                                 get(keys, "Desktop Entry", "Name"), get(keys, group, "Exec"),
                                 types_of(keys, group, "MimeTypes")))
    return found


def nemo_actions():
    found = []
    for path in sorted(glob.glob(os.path.join(SHARE, "nemo", "actions", "*.nemo_action"))):
        keys = load(path)
        group = "Nemo Action"
        types = types_of(keys, group, "Mimetypes") or types_of(keys, group, "Extensions")
        if get(keys, group, "Quote") != "double":
            fail(f"{path}: paths are not quoted (Quote=double): a name with a space splits")
        found.append(check_entry("Nemo", path, get(keys, group, "Name", "ja"),
                                 get(keys, group, "Name"), get(keys, group, "Exec"), types))
    return found


def dolphin_menus():
    found = []
    for path in sorted(glob.glob(os.path.join(SHARE, "kio", "servicemenus", "*.desktop"))):
        keys = load(path)
        if get(keys, "Desktop Entry", "Type") != "Service":
            fail(f"{path}: Type is not Service")
        types = types_of(keys, "Desktop Entry", "MimeType")
        for action in [a for a in (get(keys, "Desktop Entry", "Actions") or "").split(";") if a]:
            group = "Desktop Action " + action
            found.append(check_entry("Dolphin", f"{path} [{group}]",
                                     get(keys, group, "Name", "ja"), get(keys, group, "Name"),
                                     get(keys, group, "Exec"), types))
    return found


for manager, entries in (("file-manager actions", file_manager_actions()),
                         ("Nemo", nemo_actions()), ("Dolphin", dolphin_menus())):
    if sorted(e for e in entries if e) != sorted(ENTRIES):
        fail(f"{manager} offers {entries}, not each of {sorted(ENTRIES)} once")

print("menu entries:", "all checks passed" if not failures else f"{len(failures)} failed")
sys.exit(1 if failures else 0)
