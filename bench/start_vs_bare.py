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
import os
import signal
import statistics
import subprocess
import threading
import time

import app_harness

PAUSE = 0.3
PAGE = b"""<!doctype html><html><head><meta charset="utf-8"><title>Start</title></head>
<body style="margin:0;background:#fff"><h1 style="color:#15CF64">Start</h1><p>One page, painted.</p>
<script>requestAnimationFrame(() => requestAnimationFrame(() => fetch('/painted')));</script></body></html>"""

app_harness.run_with_display(__file__, "START_VS_BARE_INSIDE")

build, rounds = app_harness.build_and_rounds(9)
painted = threading.Event()


def heard(path):
    if path.startswith("/painted"):
        painted.set()


server, site = app_harness.serve_site(PAGE, heard)
work, environment = app_harness.signed_in_profile(site, "start-vs-bare-")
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
