# A Secret Service that is reachable and has an unlocked default collection, but refuses
# every search and every new item (org.freedesktop.DBus.Error.AccessDenied), as a service
# does when its user declines access. Run it on a bus of its own
# (dbus-run-session -- python3 refusing_secret_service.py RECORD): it writes the line
# "ready PID BUS-ADDRESS" to RECORD once it owns org.freedesktop.secrets, then a line for
# each request it refuses: "refused search" or "refused item LABEL" (never the secret).
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SERVICE = "org.freedesktop.Secret.Service"
COLLECTION = "org.freedesktop.Secret.Collection"
PATH = "/org/freedesktop/secrets"
COLLECTION_PATH = PATH + "/collection/login"

record = open(sys.argv[1], "a", buffering=1)


def write(line):
    record.write(line + "\n")


class Refused(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.DBus.Error.AccessDenied"


class NotSupported(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.DBus.Error.NotSupported"


class Properties:
    def properties(self, interface):
        return {}

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.properties(interface)[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return dbus.Dictionary(self.properties(interface), signature="sv")


class Service(Properties, dbus.service.Object):
    def properties(self, interface):
        if interface != SERVICE:
            return {}
        return {"Collections": dbus.Array([dbus.ObjectPath(COLLECTION_PATH)], signature="o")}

    @dbus.service.method(SERVICE, in_signature="sv", out_signature="vo")
    def OpenSession(self, algorithm, argument):
        if algorithm != "plain":
            raise NotSupported("only plain sessions")
        return dbus.String("", variant_level=1), dbus.ObjectPath(PATH + "/session/1")

    @dbus.service.method(SERVICE, in_signature="s", out_signature="o")
    def ReadAlias(self, name):
        return dbus.ObjectPath(COLLECTION_PATH if name == "default" else "/")

    @dbus.service.method(SERVICE, in_signature="a{ss}", out_signature="aoao")
    def SearchItems(self, attributes):
        write("refused search")
        raise Refused("access to the items was declined")


class Collection(Properties, dbus.service.Object):
    def properties(self, interface):
        if interface != COLLECTION:
            return {}
        return {"Items": dbus.Array([], signature="o"), "Label": "Login", "Locked": False,
                "Created": dbus.UInt64(0), "Modified": dbus.UInt64(0)}

    @dbus.service.method(COLLECTION, in_signature="a{sv}(oayays)b", out_signature="oo")
    def CreateItem(self, properties, secret, replace):
        write("refused item " + str(properties.get("org.freedesktop.Secret.Item.Label", "")))
        raise Refused("storing was declined")


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
Service(bus, PATH)
Collection(bus, COLLECTION_PATH)
name = dbus.service.BusName("org.freedesktop.secrets", bus)
write("ready %d %s" % (os.getpid(), os.environ["DBUS_SESSION_BUS_ADDRESS"]))
GLib.MainLoop().run()
