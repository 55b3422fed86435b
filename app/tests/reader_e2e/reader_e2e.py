#!/usr/bin/python3
"""A blind learner's first lesson, driven only through AT-SPI.

The real app on the X display of its own Xvfb, the real content server on
loopback serving lesson 1 (texts from the real course builder, short tones as
sounds), a session bus and the accessibility bus of their own. The script is a
screen reader's client: it reads the tree and runs the elements' actions, as
Orca does, and never touches the app otherwise.
"""

import argparse
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

STEP_TIMEOUT = 20.0
PLAY_TIMEOUT = 60.0


class Failure(Exception):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_until(what, condition, timeout=STEP_TIMEOUT, pump=None):
    """Polls condition until it returns something true, or fails at the deadline."""
    began = time.monotonic()
    deadline = began + timeout
    while True:
        if pump:
            pump()
        try:
            result = condition()
        except Failure:
            raise
        except Exception:
            # An element that went away while it was read: not there yet.
            result = None
        if result:
            print("reader_e2e: %s after %.1f s" % (what, time.monotonic() - began))
            return result
        if time.monotonic() > deadline:
            raise Failure("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(0.05)


class Stack:
    """Processes started here, ended in reverse order."""

    def __init__(self):
        self.procs = []

    def start(self, args, **kw):
        p = subprocess.Popen(args, **kw)
        self.procs.append(p)
        return p

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


def start_xvfb(stack):
    read, write = os.pipe()
    stack.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1080x1920x24",
                 "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    deadline = time.monotonic() + STEP_TIMEOUT
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk or time.monotonic() > deadline:
            raise Failure("Xvfb did not start")
        number += chunk
    os.close(read)
    return ":" + number.decode().strip()


def start_session_bus(stack):
    p = stack.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    address = p.stdout.readline().decode().strip()
    if not address:
        raise Failure("no session bus")
    return address


def build_course(args, root, base):
    subprocess.run([args.builder, "--source", args.content, "--out", root, "--base-url",
                    base + "/content/", "--words", "0-9", "--no-sounds", "--jobs", "2"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Short tones for the word and its tutor's and sentences' sounds.
    tone = os.path.join(root, "tone.mp3")
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                    "sine=frequency=660:duration=0.3", "-ac", "1", "-c:a", "libmp3lame",
                    "-b:a", "48k", tone], check=True)
    nags = os.path.join(root, "txt", "nags_001")
    for name in os.listdir(nags):
        number = name[len("nag_"):-len(".txt")]
        for kind in ("word", "nag", "sen"):
            os.makedirs(os.path.join(root, kind), exist_ok=True)
            shutil.copy(tone, os.path.join(root, kind, "%s_%s.mp3" % (kind, number)))


def first_word(content):
    with open(os.path.join(content, "course", "lessons-01-12.jsonl"), encoding="utf-8") as f:
        for line in f:
            entry = json.loads(line)
            if entry["index"] == 0:
                return entry
    raise Failure("no word 0 in the course")


class Reader:
    """A screen reader's view of one application."""

    def __init__(self, pyatspi, pid, process):
        self.at = pyatspi
        self.pid = pid
        self.process = process
        self.app = None
        self.events = []
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        pyatspi.Registry.registerEventListener(
            self.heard, "object:state-changed:showing", "object:property-change:accessible-name")

    def heard(self, event):
        # The role as the event comes: its source may be gone by the time it is read.
        try:
            self.events.append((event.source.getRole(), event.source.name))
        except Exception:
            pass

    def pump(self):
        if self.process.poll() is not None:
            raise Failure("the app ended with %s" % self.process.returncode)
        while self.context.iteration(False):
            pass

    def find_app(self):
        desktop = self.at.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            try:
                if a is not None and a.get_process_id() == self.pid:
                    self.app = a
                    return a
            except Exception:
                continue
        return None

    def walk(self, node=None, depth=0):
        node = node or self.app
        if node is None or depth > 60:
            return
        try:
            count = node.childCount
        except Exception:
            return
        for i in range(count):
            try:
                child = node.getChildAtIndex(i)
            except Exception:
                continue
            if child is None:
                continue
            yield child
            yield from self.walk(child, depth + 1)

    def showing(self, node):
        try:
            return node.getState().contains(self.at.STATE_SHOWING)
        except Exception:
            return False

    def checked(self, node):
        return node.getState().contains(self.at.STATE_CHECKED)

    def shown(self, role=None, name=None, prefix=None):
        """Elements on show, in tree order, of that role and name."""
        out = []
        for node in self.walk():
            try:
                if role is not None and node.getRole() != role:
                    continue
                if name is not None and node.name != name:
                    continue
                if prefix is not None and not node.name.startswith(prefix):
                    continue
            except Exception:
                continue
            if self.showing(node):
                out.append(node)
        return out

    def wait(self, what, role=None, name=None, prefix=None, timeout=STEP_TIMEOUT):
        return wait_until(what, lambda: (self.shown(role, name, prefix) or [None])[0],
                          timeout, self.pump)

    def act(self, node, action):
        actions = node.queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
        if action not in names:
            raise Failure("%r offers %s, not %s" % (node.name, names, action))
        if not actions.doAction(names.index(action)):
            raise Failure("%r refused %s" % (node.name, action))

    def press(self, what, role=None, name=None, prefix=None, timeout=STEP_TIMEOUT):
        node = self.wait(what, role, name, prefix, timeout)
        self.act(node, "Press")
        return node

    def interactive_names(self):
        roles = {self.at.ROLE_PUSH_BUTTON, self.at.ROLE_CHECK_BOX, self.at.ROLE_RADIO_BUTTON,
                 self.at.ROLE_LIST_ITEM, self.at.ROLE_LINK, self.at.ROLE_SLIDER}
        names = []
        for node in self.walk():
            try:
                if node.getRole() in roles and self.showing(node):
                    names.append(node.name)
            except Exception:
                continue
        return names


def check(condition, message):
    if not condition:
        raise Failure(message)


def lesson(args):
    stack = Stack()
    work = tempfile.mkdtemp(prefix="reader-e2e-")
    started = time.monotonic()
    reader = None
    try:
        port = free_port()
        base = "http://127.0.0.1:%d" % port
        course = os.path.join(work, "course")
        build_course(args, course, base)
        stack.start([args.server, "--root", course, "--listen", "127.0.0.1:%d" % port,
                     "--public-base", base + "/content/", "--dev"],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def server_up():
            try:
                with urllib.request.urlopen(base + "/content/settings/settings.json", timeout=1):
                    return True
            except OSError:
                return False
        wait_until("the content server", server_up)

        settings = os.path.join(work, "settings.json")
        with open(settings, "w") as f:
            json.dump({"siteFtp": base + "/content/", "remoteUrl": base + "/10"}, f)

        display = start_xvfb(stack)
        os.environ["DISPLAY"] = display
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(stack)
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        stack.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        runtime = os.path.join(work, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   VEMBRIK_SETTINGS=settings, QT_ACCESSIBILITY="1",
                   XDG_RUNTIME_DIR=runtime)
        log = open(os.path.join(args.artifacts, "reader-e2e-app.log"), "w")
        app = stack.start([args.app, "--storage", os.path.join(work, "storage"),
                           "--size", "540x960"], env=env, stdout=log, stderr=subprocess.STDOUT)

        import pyatspi
        reader = Reader(pyatspi, app.pid, app)
        wait_until("the app in the accessibility tree", reader.find_app)
        R = pyatspi

        # First start: the movie (if it plays here), then the attendance card.
        def movie_or_card():
            return (reader.shown(R.ROLE_PUSH_BUTTON, "동영상 건너뛰기")
                    or reader.shown(R.ROLE_DIALOG, "최근 일주일 출결표"))
        first = wait_until("the movie or the attendance card", movie_or_card, 30, reader.pump)[0]
        if first.name == "동영상 건너뛰기":
            names = reader.interactive_names()
            check(names in (["동영상 건너뛰기"], []), "under the movie: %s" % names)
            # A first press warns, a second ends the movie; it may end by itself
            # meanwhile, so neither press must land.
            for _ in range(2):
                skip = reader.shown(R.ROLE_PUSH_BUTTON, "동영상 건너뛰기")
                if skip:
                    try:
                        reader.act(skip[0], "Press")
                    except Exception:
                        pass
        card = reader.wait("the attendance card", R.ROLE_DIALOG, "최근 일주일 출결표")
        check(reader.interactive_names() == ["확인"],
              "with the card open a reader meets %s" % reader.interactive_names())
        reader.press("the card's confirm", R.ROLE_PUSH_BUTTON, "확인")
        wait_until("the card to close", lambda: not reader.showing(card), pump=reader.pump)

        # Lesson 1, set 1: its list, then play all.
        reader.wait("the lesson's name", R.ROLE_LABEL, "Lesson 1")
        reader.press("set 1", R.ROLE_PUSH_BUTTON, prefix="세트 1, ")
        reader.wait("the list's rows", R.ROLE_LIST_ITEM, prefix="hello")
        reader.press("play all", R.ROLE_PUSH_BUTTON, "전체 학습")

        # The first card, read from the tree: the page, headword and translation.
        word = first_word(args.content)
        reader.wait("the page heading", R.ROLE_HEADING, "1/10")
        reader.wait("the headword", R.ROLE_LABEL, word["word"])
        reader.wait("the translation", R.ROLE_LABEL, word["ko"])

        # Through all ten cards to the review-time chooser.
        week = reader.wait("the chooser", R.ROLE_CHECK_BOX, "1주일 뒤 복습",
                           timeout=PLAY_TIMEOUT)
        check(reader.shown(R.ROLE_HEADING, "10/10") == [],
              "the pager's heading is offered under the chooser")
        day = reader.wait("the one-day choice", R.ROLE_CHECK_BOX, "1일 뒤 복습")
        reader.act(week, "Toggle")
        wait_until("one week checked", lambda: reader.checked(week), pump=reader.pump)
        check(not reader.checked(day), "one day stays checked beside one week")
        reader.press("the chooser's confirm", R.ROLE_PUSH_BUTTON, "확인")

        # The booking, as the room's set button says it.
        booked = reader.wait("set 1 booked", R.ROLE_PUSH_BUTTON, prefix="세트 1, 복습까지 ")
        check("7일" in booked.name or "6일" in booked.name, "booked: %r" % booked.name)

        # The locked test button says why in a toast, which is announced.
        del reader.events[:]
        reader.press("the locked test", R.ROLE_PUSH_BUTTON, "테스트, 잠김")
        toast = reader.wait("the toast", R.ROLE_NOTIFICATION)
        check(toast.name.strip(), "an empty toast")
        wait_until("the toast's announcement", lambda: any(
            role == R.ROLE_NOTIFICATION and name.strip() for role, name in reader.events),
            pump=reader.pump)

        # Settings: the alarm switch, off by its own action.
        reader.press("settings", R.ROLE_PUSH_BUTTON, "설정")
        alarm = reader.wait("the alarm switch", R.ROLE_CHECK_BOX, "알람설정")
        check(reader.checked(alarm), "the alarm starts off")
        reader.act(alarm, "Toggle")
        wait_until("the alarm off", lambda: not reader.checked(alarm), pump=reader.pump)
        print("reader_e2e: the lesson took %.1f s" % (time.monotonic() - started))
        return 0
    except Failure as failure:
        print("reader_e2e: FAIL: %s" % failure, file=sys.stderr)
        if reader is not None:
            shown = [(n.getRoleName(), n.name) for n in reader.walk() if reader.showing(n)]
            print("reader_e2e: on show: %s" % shown, file=sys.stderr)
        return 1
    finally:
        stack.close()
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    for name in ("app", "server", "builder", "content", "artifacts"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    os.makedirs(args.artifacts, exist_ok=True)
    return lesson(args)


if __name__ == "__main__":
    sys.exit(main())
