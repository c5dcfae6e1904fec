#!/usr/bin/python3
# Holds a file's text on the desktop clipboard as a GTK program the user copied from
# does (an editor, a browser): it offers the text under every text type such programs
# offer, "text/plain" among them, and serves it until it is killed or another program
# takes the clipboard. Prints "ready" once it owns the clipboard.
#   clipboard_owner.py FILE
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

with open(sys.argv[1], encoding="utf-8") as f:
    text = f.read()
clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
clipboard.set_text(text, -1)
owned = [False]


def changed(_clipboard, _event):
    # The first change is our own taking of the clipboard; a later one is another program's.
    if owned[0]:
        Gtk.main_quit()
    owned[0] = True


clipboard.connect("owner-change", changed)
print("ready", flush=True)
Gtk.main()
