#!/usr/bin/python3
"""A notification-area host on the session bus, for the tray icon check.

Usage: tray_peer.py LOG READY LABEL...
Owns org.kde.StatusNotifierWatcher. When an icon registers, reads its menu
(com.canonical.dbusmenu) and clicks the entries with the given labels, in
order, writing "clicked LABEL" (or "missing LABEL") to LOG. Creates READY
once it owns the name; ends by itself after 60 seconds.
"""
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PROPS = "org.freedesktop.DBus.Properties"


def write(log, line):
    with open(log, "a") as out:
        out.write(line + "\n")


def labels_to_ids(layout, found):
    ident, props, children = layout
    if "label" in props:
        found[str(props["label"])] = int(ident)
    for child in children:
        labels_to_ids(child, found)


class Watcher(dbus.service.Object):
    def __init__(self, bus, log, labels):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.bus = bus
        self.log = log
        self.labels = labels

    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        path = service if service.startswith("/") else "/StatusNotifierItem"
        name = sender if service.startswith("/") else service
        write(self.log, "registered " + path)
        GLib.idle_add(self.click, name, path)

    @dbus.service.method(WATCHER, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        return self.GetAll(interface)[prop]

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
            "RegisteredStatusNotifierItems": dbus.Array([], signature="s"),
        }

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    def click(self, name, path):
        try:
            item = self.bus.get_object(name, path)
            menu_path = item.Get(ITEM, "Menu", dbus_interface=PROPS)
            menu = self.bus.get_object(name, menu_path)
            _, layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"), dbus_interface=MENU)
            found = {}
            labels_to_ids(layout, found)
            for label in self.labels:
                if label not in found:
                    write(self.log, "missing " + label)
                    continue
                menu.Event(dbus.Int32(found[label]), "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0),
                           dbus_interface=MENU)
                write(self.log, "clicked " + label)
        except dbus.DBusException as error:
            write(self.log, "error " + str(error))
        return False


def main():
    log, ready, labels = sys.argv[1], sys.argv[2], sys.argv[3:]
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(WATCHER, bus)  # noqa: F841 (kept while running)
    watcher = Watcher(bus, log, labels)  # noqa: F841
    open(ready, "w").close()
    loop = GLib.MainLoop()
    GLib.timeout_add_seconds(60, loop.quit)
    loop.run()


if __name__ == "__main__":
    main()
