"""What a screen reader sees of the programs on a Desktop, through AT-SPI
(pyatspi): find an application's windows and controls by role and name, read
their texts and states, press their buttons.

Import it only once the Desktop's session bus is up: use(desktop) first.
"""

import os

from desktop import wait_for

pyatspi = None


def use(desktop):
    """Points this process at the desktop's buses and loads pyatspi."""
    global pyatspi
    for key in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"):
        if key in desktop.env:
            os.environ[key] = desktop.env[key]
    import pyatspi as module
    pyatspi = module


def application(name, timeout=30):
    """The accessible application called name, once it has registered."""
    def find():
        for app in children(pyatspi.Registry.getDesktop(0)):
            if name_of(app) == name:
                return app
        return None
    return wait_for(find, f"the application {name} on the accessibility bus", timeout)


# A window that closes while it is read leaves holes: a child that is None or
# an object the bus no longer knows. Such parts are passed over, as gone.
def children(node):
    try:
        found = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:  # GLib.Error: the object went away meanwhile
        return []
    return [c for c in found if c is not None]


def walk(node):
    """node and everything under it, depth first."""
    if node is None:
        return
    yield node
    for child in children(node):
        yield from walk(child)


def name_of(node):
    try:
        return node.name
    except Exception:
        return None


def role_of(node):
    try:
        return node.getRoleName()
    except Exception:
        return None


def find_all(node, role=None, name=None):
    return [n for n in walk(node)
            if (role is None or role_of(n) == role) and (name is None or name_of(n) == name)]


def find(node, role=None, name=None):
    found = find_all(node, role, name)
    return found[0] if found else None


def states(node):
    try:
        return {pyatspi.stateToString(s) for s in node.getState().getStates()}
    except Exception:  # gone meanwhile
        return set()


def top_windows(app):
    """The application's top-level windows that are showing."""
    return [w for w in children(app) if "showing" in states(w)]


def texts(node):
    """Every label's text under node, in order."""
    return [name_of(n) for n in walk(node) if role_of(n) == "label" and name_of(n)]


def press(node):
    """The node's press action, as a screen reader's user would trigger it."""
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) in ("Press", "press", "click"):
            actions.doAction(i)
            return
    raise AssertionError(f"{node.getRoleName()} {node.name!r} has no press action")
