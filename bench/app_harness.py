"""What the whole-application benchmarks share: running under a display and a session bus,
a loopback site, and a warm signed-in profile for the application."""
import http.server
import os
import sys
import tempfile
import threading

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run_with_display(script, marker):
    """Runs the script again under scripts/with-display.sh (and scripts/with-keyring.sh
    when there is no session bus), unless it already runs there."""
    if os.environ.get(marker):
        return
    os.environ[marker] = "1"
    wrap = [os.path.join(ROOT, "scripts/with-display.sh")]
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        wrap.append(os.path.join(ROOT, "scripts/with-keyring.sh"))
    os.execv(wrap[0], wrap + [sys.executable, os.path.abspath(script)] + sys.argv[1:])


def build_and_rounds(default_rounds):
    """The build folder and the number of rounds from the command line."""
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else default_rounds
    return build, rounds


def serve_site(page, on_request):
    """Serves a site on loopback in a thread: every address gives the page (HTML, never
    cached), those under /api/ an empty JSON object; on_request(path) hears each request
    first. Answers the server and the site's root address."""

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            on_request(self.path)
            api = self.path.startswith("/api/")
            body = b"{}" if api else page
            self.send_response(200)
            self.send_header("Content-Type", "application/json" if api else "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)

        do_POST = do_GET

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d" % server.server_address[1]


def signed_in_profile(site, prefix):
    """A fresh profile folder whose defaults say signed in, and the environment that runs
    the application on it against the site."""
    work = tempfile.mkdtemp(prefix=prefix)
    config = os.path.join(work, "config", "com.parvela.Parvela")
    os.makedirs(config)
    with open(os.path.join(config, "defaults.plist"), "w") as defaults:
        defaults.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
                       "<key>isLogin</key><string>true</string><key>logoutFlag</key><string>false</string>"
                       "</dict></plist>\n")
    environment = dict(os.environ, PARVELA_SITE=site, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
                       XDG_DATA_HOME=os.path.join(work, "data"), XDG_CACHE_HOME=os.path.join(work, "cache"),
                       WEBKIT_DISABLE_COMPOSITING_MODE="1", NO_AT_BRIDGE="1")
    return work, environment
