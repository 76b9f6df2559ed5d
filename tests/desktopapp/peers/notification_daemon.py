# A stand-in desktop notification service on the session bus: it owns
# org.freedesktop.Notifications, answers Notify, and writes each notification, and each
# launcher-entry badge update it hears, as one JSON line to the file named by argv[1].
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

record = open(sys.argv[1], "a", buffering=1)


class Notifications(dbus.service.Object):
    next_id = 1

    @dbus.service.method("org.freedesktop.Notifications", in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, icon, summary, body, actions, hints, timeout):
        record.write(json.dumps({"notify": {"app": str(app_name), "summary": str(summary), "body": str(body),
                                            "desktop-entry": str(hints.get("desktop-entry", ""))}}) + "\n")
        Notifications.next_id += 1
        return Notifications.next_id

    @dbus.service.method("org.freedesktop.Notifications", out_signature="as")
    def GetCapabilities(self):
        return ["body"]


def badge(app_uri, properties):
    record.write(json.dumps({"badge": {"app": str(app_uri), "count": int(properties.get("count", -1)),
                                       "visible": bool(properties.get("count-visible", False))}}) + "\n")


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
bus.add_signal_receiver(badge, signal_name="Update", dbus_interface="com.canonical.Unity.LauncherEntry")
name = dbus.service.BusName("org.freedesktop.Notifications", bus)
Notifications(bus, "/org/freedesktop/Notifications")
record.write(json.dumps({"ready": True}) + "\n")
GLib.MainLoop().run()
