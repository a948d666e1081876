"""X11 windows as the test's own Xlib connection sees them: properties,
frames, stacking, and the client messages a close box, a pager or a task
bar sends (ICCCM, EWMH)."""

from Xlib import X, protocol


def window_property(session, window, name):
    """The value of a window property by name, or None when it is not set:
    a str for text, a tuple of numbers or atoms otherwise."""
    d = session.xdisplay
    target = d.create_resource_object("window", window)
    value = target.get_full_property(d.intern_atom(name), X.AnyPropertyType)
    if value is None:
        return None
    if isinstance(value.value, (bytes, str)):
        text = value.value
        return text.decode() if isinstance(text, bytes) else text
    return tuple(value.value)


def atom_names(session, atoms):
    return [session.xdisplay.get_atom_name(atom) for atom in atoms or ()]


def ask_to_close(session, window):
    """Ask a window to close, as its close box does (WM_DELETE_WINDOW)."""
    d = session.xdisplay
    target = d.create_resource_object("window", window)
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(
        window=target, client_type=protocols,
        data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    target.send_event(event, event_mask=X.NoEventMask)
    d.flush()


def frame_window(session, window):
    """The child of the root that holds the window: the window manager's
    frame, or the window itself without one."""
    d = session.xdisplay
    root = d.screen().root.id
    current = d.create_resource_object("window", window)
    while True:
        tree = current.query_tree()
        if tree.parent.id == root or tree.parent.id == 0:
            return current.id
        current = tree.parent


def outer_rect(session, window):
    """(x, y, width, height) on the screen of the window with what the
    window manager adds around it (_NET_FRAME_EXTENTS), or of the client
    alone where nothing is added."""
    d = session.xdisplay
    target = d.create_resource_object("window", window)
    geometry = target.get_geometry()
    origin = d.screen().root.translate_coords(target, 0, 0)
    left, right, top, bottom = window_property(
        session, window, "_NET_FRAME_EXTENTS") or (0, 0, 0, 0)
    return (origin.x - left, origin.y - top,
            geometry.width + left + right, geometry.height + top + bottom)


def stacking(session):
    """The root's children from bottom to top, as the X server stacks them."""
    return [child.id for child in
            session.xdisplay.screen().root.query_tree().children]


def active_window(session):
    """The window the window manager names active (_NET_ACTIVE_WINDOW), or
    None."""
    root = session.xdisplay.screen().root
    value = window_property(session, root, "_NET_ACTIVE_WINDOW")
    return value[0] if value else None


def wm_states(session, window):
    return atom_names(session, window_property(session, window,
                                               "_NET_WM_STATE"))


def iconic(session, window):
    """Whether the window is minimised: WM_STATE IconicState."""
    state = window_property(session, window, "WM_STATE")
    return bool(state) and state[0] == 3


def send_root_message(session, window, name, data):
    """A client message about the window to the root, as pagers and task
    bars send them (EWMH, ICCCM)."""
    d = session.xdisplay
    root = d.screen().root
    event = protocol.event.ClientMessage(
        window=d.create_resource_object("window", window),
        client_type=d.intern_atom(name),
        data=(32, (list(data) + [0] * 5)[:5]))
    root.send_event(event, event_mask=X.SubstructureRedirectMask |
                    X.SubstructureNotifyMask)
    d.flush()


def minimise(session, window):
    """Minimise as a task bar does: WM_CHANGE_STATE to IconicState."""
    send_root_message(session, window, "WM_CHANGE_STATE", [3])
