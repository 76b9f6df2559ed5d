#!/usr/bin/env python3
"""A second start's hand-over: `parvela --push FILE` while the application runs, from
starting the second process to its end (the running instance has taken the payload by
then), through the launcher (`parvela`, GIO only) and through the full application program
(`parvela-application`, which hands over the same way after loading the toolkit and the
web engine).

    bench/second_start.py [BUILD_FOLDER] [ROUNDS]     (default: build 15)

The two sides alternate against one running instance; prints medians and ranges. Needs a
display and a session bus (else it runs under scripts/with-display.sh and
scripts/with-keyring.sh).
"""
import json
import os
import signal
import statistics
import subprocess
import threading
import time

import app_harness

app_harness.run_with_display(__file__, "SECOND_START_INSIDE")

build, rounds = app_harness.build_and_rounds(15)
home_served = threading.Event()


def heard(path):
    if path == "/":
        home_served.set()


server, site = app_harness.serve_site(b"<!doctype html><title>Page</title><p>A page.", heard)
work, environment = app_harness.signed_in_profile(site, "second-start-")
payload = os.path.join(work, "payload.json")
with open(payload, "w") as file:
    json.dump({"tab": 0}, file)

first = subprocess.Popen([os.path.join(build, "parvela")], env=environment, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, start_new_session=True)
try:
    if not home_served.wait(60):
        raise SystemExit("the application did not load its home page")
    time.sleep(1)
    sides = {"launcher": os.path.join(build, "parvela"), "full program": os.path.join(build, "parvela-application")}

    def hand_over(program):
        began = time.monotonic()
        finished = subprocess.run([program, "--push", payload], env=environment, capture_output=True)
        if finished.returncode != 0:
            raise SystemExit("%s --push ended with %d: %s" % (program, finished.returncode, finished.stderr))
        return time.monotonic() - began

    for program in sides.values():
        hand_over(program)
    samples = {name: [] for name in sides}
    for index in range(rounds):
        for name in (list(sides) if index % 2 == 0 else list(reversed(list(sides)))):
            samples[name].append(hand_over(sides[name]))
finally:
    os.killpg(first.pid, signal.SIGTERM)
    first.wait(20)
    server.shutdown()

print("second start handing a push payload over, %d rounds alternating:" % rounds)
for name, values in samples.items():
    print("  %-13s median %6.1f ms  range %.1f - %.1f ms" % (name, statistics.median(values) * 1000,
                                                            min(values) * 1000, max(values) * 1000))
