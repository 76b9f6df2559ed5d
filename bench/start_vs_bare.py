#!/usr/bin/env python3
"""Start to first page painted: the application (`parvela`, its start-up steps included)
against one bare WebKitGTK window (bench_bare_window) loading the same page.

    bench/start_vs_bare.py [BUILD_FOLDER] [ROUNDS]     (default: build 9)

Both load one page from a loopback server of this script (the application's home tab, by
PARVELA_SITE). The page asks for "/painted" from the second animation frame, which comes
after its first frame was painted; the time from starting the program to that request is
the figure. The sides alternate, one process at a time, after one unmeasured start of
each (warm caches, a warm signed-in profile for the application). Prints the medians and
ranges, and the ratio of the application to the bare window, also with the application's
0.3 s start-up pause taken off. Needs a display and a session bus (else it runs under
scripts/with-display.sh and scripts/with-keyring.sh).
"""
import http.server
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAUSE = 0.3
PAGE = b"""<!doctype html><html><head><meta charset="utf-8"><title>Start</title></head>
<body style="margin:0;background:#fff"><h1 style="color:#15CF64">Start</h1><p>One page, painted.</p>
<script>requestAnimationFrame(() => requestAnimationFrame(() => fetch('/painted')));</script></body></html>"""

if not os.environ.get("START_VS_BARE_INSIDE"):
    os.environ["START_VS_BARE_INSIDE"] = "1"
    wrap = [os.path.join(ROOT, "scripts/with-display.sh")]
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        wrap.append(os.path.join(ROOT, "scripts/with-keyring.sh"))
    os.execv(wrap[0], wrap + [sys.executable, os.path.abspath(__file__)] + sys.argv[1:])

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 9
painted = threading.Event()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/painted"):
            painted.set()
        body = PAGE if not self.path.startswith("/api/") else b"{}"
        self.send_response(200)
        self.send_header("Content-Type", "text/html" if body is PAGE else "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    do_POST = do_GET

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
threading.Thread(target=server.serve_forever, daemon=True).start()
site = "http://127.0.0.1:%d" % server.server_address[1]

work = tempfile.mkdtemp(prefix="start-vs-bare-")
config = os.path.join(work, "config", "com.parvela.Parvela")
os.makedirs(config)
with open(os.path.join(config, "defaults.plist"), "w") as defaults:
    defaults.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
                   "<key>isLogin</key><string>true</string><key>logoutFlag</key><string>false</string>"
                   "</dict></plist>\n")
environment = dict(os.environ, PARVELA_SITE=site, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   XDG_DATA_HOME=os.path.join(work, "data"), XDG_CACHE_HOME=os.path.join(work, "cache"),
                   WEBKIT_DISABLE_COMPOSITING_MODE="1", NO_AT_BRIDGE="1")
sides = {
    "parvela": [os.path.join(build, "parvela")],
    "bare window": [os.path.join(build, "bench", "bench_bare_window"), site + "/"],
}


def start(command):
    """Seconds from starting the program to its page's painted request."""
    painted.clear()
    began = time.monotonic()
    process = subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    try:
        if not painted.wait(60):
            raise SystemExit("%s did not paint its page" % command[0])
        return time.monotonic() - began
    finally:
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(20)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        time.sleep(0.3)  # the web and network processes go too


for command in sides.values():
    start(command)
samples = {name: [] for name in sides}
for index in range(rounds):
    order = list(sides) if index % 2 == 0 else list(reversed(list(sides)))
    for name in order:
        samples[name].append(start(sides[name]))
server.shutdown()


def ms(seconds):
    return "%.0f ms" % (seconds * 1000)


print("start to first page painted, %d rounds alternating:" % rounds)
for name, values in samples.items():
    print("  %-12s median %7s  range %s - %s" % (name, ms(statistics.median(values)), ms(min(values)), ms(max(values))))
app, bare = statistics.median(samples["parvela"]), statistics.median(samples["bare window"])
ratios = sorted(a / b for a, b in zip(samples["parvela"], samples["bare window"]))
paused = sorted((a - PAUSE) / b for a, b in zip(samples["parvela"], samples["bare window"]))
print("  parvela / bare window: %.2f (rounds %.2f - %.2f)" % (app / bare, ratios[0], ratios[-1]))
print("  without the 0.3 s pause: %.2f (rounds %.2f - %.2f)" % ((app - PAUSE) / bare, paused[0], paused[-1]))
