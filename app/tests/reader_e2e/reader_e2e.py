#!/usr/bin/python3
"""A blind learner's lesson and quiz, driven only through AT-SPI.

The real app on the X display of its own Xvfb, the real content server on
loopback serving lesson 1 (texts from the real course builder, short tones as
sounds), a session bus and the accessibility bus of their own. The script is a
screen reader's client: it reads the tree and runs the elements' actions, as
Orca does, and never touches the app otherwise (the keyboard's Tab aside,
which goes through the X server as a key press).

Scenarios: "lesson" (first start, set 1 read card by card, a review booked,
the alarm off) and "quiz" (lesson 1's sets studied before the start, the quiz
taken question by question, then a set opened while sound signing fails).
"""

import argparse
import json
import os
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.request

# Slow machines and emulation stretch every wait alike.
TIME_SCALE = max(1, int(os.environ.get("VEMBRIK_TEST_TIME_SCALE", "1") or 1))
STEP_TIMEOUT = 20.0 * TIME_SCALE
PLAY_TIMEOUT = 60.0 * TIME_SCALE
# A first start on a loaded machine: the splash's wait, the database, the theme.
START_TIMEOUT = 60.0 * TIME_SCALE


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


def build_course(args, root, base, words):
    subprocess.run([args.builder, "--source", args.content, "--out", root, "--base-url",
                    base + "/content/", "--words", words, "--no-sounds", "--jobs", "2"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Tones for the word and its tutor's and sentences' sounds. The tutor's
    # runs long enough for a client to read a card in a loaded run, as a real
    # explanation does: a card stays about three seconds.
    tones = {}
    for kind, seconds in (("word", 0.3), ("nag", 1.5), ("sen", 0.3)):
        tones[kind] = os.path.join(root, "%s-tone.mp3" % kind)
        subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                        "sine=frequency=660:duration=%s" % seconds, "-ac", "1", "-c:a",
                        "libmp3lame", "-b:a", "48k", tones[kind]], check=True)
    nags = os.path.join(root, "txt", "nags_001")
    for name in os.listdir(nags):
        number = name[len("nag_"):-len(".txt")]
        for kind in ("word", "nag", "sen"):
            os.makedirs(os.path.join(root, kind), exist_ok=True)
            shutil.copy(tones[kind], os.path.join(root, kind, "%s_%s.mp3" % (kind, number)))


def course_words(content, count):
    """The course's first words by index: headword, translation and the rest."""
    words = {}
    with open(os.path.join(content, "course", "lessons-01-12.jsonl"), encoding="utf-8") as f:
        for line in f:
            entry = json.loads(line)
            if entry["index"] < count:
                words[entry["index"]] = entry
    if len(words) != count:
        raise Failure("the course lacks some of its first %d words" % count)
    return [words[i] for i in range(count)]


def spoken(text):
    return " ".join(text.split())


def seed_studied_lesson(storage):
    """Lesson 1's four sets studied once, as the app stores them: its own
    tables (the app creates them only where missing) and rows."""
    os.makedirs(storage, exist_ok=True)
    db = sqlite3.connect(os.path.join(storage, "VembrikJapanese.sql"))
    db.executescript("""
        CREATE TABLE month_table (id INTEGER PRIMARY KEY AUTOINCREMENT, month INTEGER);
        CREATE TABLE progress_table (id INTEGER PRIMARY KEY AUTOINCREMENT, month INTEGER,
            day INTEGER, progress INTEGER, repeat INTEGER, pushtime NUMERIC);
        CREATE TABLE quiz_table (id INTEGER PRIMARY KEY AUTOINCREMENT, month INTEGER,
            sequence INTEGER, score INTEGER);
        CREATE TABLE favor_word_table (id INTEGER PRIMARY KEY AUTOINCREMENT,
            idxWord INTEGER UNIQUE);
        INSERT INTO month_table (month) VALUES (0);
    """)
    for day in range(16):
        studied = day < 4
        db.execute("INSERT INTO progress_table (month, day, progress, repeat, pushtime) "
                   "VALUES (0, ?, ?, ?, 0)", (day, 1023 if studied else 0, 1 if studied else 0))
    for sequence in range(4):
        db.execute("INSERT INTO quiz_table (month, sequence, score) VALUES (0, ?, 0)",
                   (sequence,))
    db.commit()
    db.close()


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
            self.heard, "object:state-changed:showing", "object:property-change:accessible-name",
            "object:state-changed:focused")

    def heard(self, event):
        # The role as the event comes: its source may be gone by the time it is read.
        try:
            source = event.source
            self.events.append((event.type, source.getRole(), source.name, event.detail1,
                                self.ancestors(source)))
        except Exception:
            pass

    def ancestors(self, node):
        """The roles and names around a node, nearest first."""
        out = []
        try:
            parent = node.parent
            while parent is not None and len(out) < 40:
                out.append((parent.getRole(), parent.name))
                parent = parent.parent
        except Exception:
            pass
        return out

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

    def walk(self, node=None, depth=0, pruned=False):
        """The tree below node in order; pruned, only through nodes on show."""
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
            if pruned and not self.showing(child):
                continue
            yield child
            yield from self.walk(child, depth + 1, pruned)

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
        for node in self.walk(pruned=True):
            try:
                if role is not None and node.getRole() != role:
                    continue
                if name is not None and node.name != name:
                    continue
                if prefix is not None and not node.name.startswith(prefix):
                    continue
            except Exception:
                continue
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

    def default_action(self, node):
        """What a screen reader's "activate" runs: the element's first action."""
        actions = node.queryAction()
        if actions.nActions < 1 or not actions.doAction(0):
            raise Failure("%r has no default action that runs" % node.name)
        return actions.getName(0)

    def press(self, what, role=None, name=None, prefix=None, timeout=STEP_TIMEOUT):
        node = self.wait(what, role, name, prefix, timeout)
        self.act(node, "Press")
        return node

    def focused(self):
        """The innermost element with the focus (a focus scope around it has it too)."""
        found = None
        for node in self.walk(pruned=True):
            try:
                if node.getState().contains(self.at.STATE_FOCUSED):
                    found = node
            except Exception:
                continue
        return found

    def inside(self, node, role, name):
        return (role, name) in self.ancestors(node)

    def tab(self):
        """The Tab key, pressed and released on the X server as a keyboard does.
        With no window manager the X server gives the keys to the window under
        the pointer: it rests on the app's window first."""
        frame = self.app.getChildAtIndex(0)
        x, y, width, height = frame.queryComponent().getExtents(self.at.DESKTOP_COORDS)
        self.at.Registry.generateMouseEvent(x + width // 2, y + 5, "abs")
        self.at.Registry.generateKeyboardEvent(0xff09, None, self.at.KEY_SYM)

    def interactive_names(self):
        roles = {self.at.ROLE_PUSH_BUTTON, self.at.ROLE_CHECK_BOX, self.at.ROLE_RADIO_BUTTON,
                 self.at.ROLE_LIST_ITEM, self.at.ROLE_LINK, self.at.ROLE_SLIDER}
        names = []
        for node in self.walk(pruned=True):
            try:
                if node.getRole() in roles:
                    names.append(node.name)
            except Exception:
                continue
        return names


def check(condition, message):
    if not condition:
        raise Failure(message)


class Session:
    """The server, the X display, the buses and the app of one scenario."""

    def __init__(self, args, words, signer=True):
        self.args = args
        self.stack = Stack()
        self.work = tempfile.mkdtemp(prefix="reader-e2e-")
        self.storage = os.path.join(self.work, "storage")
        self.reader = None
        self.words = words
        self.signer = signer

    def start_services(self):
        port = free_port()
        base = "http://127.0.0.1:%d" % port
        course = os.path.join(self.work, "course")
        build_course(self.args, course, base, "0-%d" % (self.words - 1))
        self.stack.start([self.args.server, "--root", course, "--listen",
                          "127.0.0.1:%d" % port, "--public-base", base + "/content/", "--dev"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def server_up():
            try:
                with urllib.request.urlopen(base + "/content/settings/settings.json", timeout=1):
                    return True
            except OSError:
                return False
        wait_until("the content server", server_up)

        # Without the signer every sound's signing fails: a closed port.
        signer = base + "/10" if self.signer else "http://127.0.0.1:%d/10" % free_port()
        self.settings = os.path.join(self.work, "settings.json")
        with open(self.settings, "w") as f:
            json.dump({"siteFtp": base + "/content/", "remoteUrl": signer}, f)

        os.environ["DISPLAY"] = start_xvfb(self.stack)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(self.stack)
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        self.stack.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def start_app(self, log_name):
        runtime = os.path.join(self.work, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   VEMBRIK_SETTINGS=self.settings, QT_ACCESSIBILITY="1",
                   XDG_RUNTIME_DIR=runtime)
        log = open(os.path.join(self.args.artifacts, log_name), "w")
        app = self.stack.start([self.args.app, "--storage", self.storage, "--size", "540x960"],
                               env=env, stdout=log, stderr=subprocess.STDOUT)
        import pyatspi
        self.reader = Reader(pyatspi, app.pid, app)
        wait_until("the app in the accessibility tree", self.reader.find_app, timeout=START_TIMEOUT)
        return self.reader

    def close(self):
        self.stack.close()
        shutil.rmtree(self.work, ignore_errors=True)


def first_start(reader):
    """The movie (if it plays here), then the attendance card, closed."""
    R = reader.at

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
    reader.wait("the lesson's name", R.ROLE_LABEL, "Lesson 1")


def card_texts(reader):
    """The pager's heading and the texts that follow it, in reading order."""
    R = reader.at
    out = []
    for node in reader.walk(pruned=True):
        try:
            role = node.getRole()
            if role == R.ROLE_HEADING or (out and role == R.ROLE_LABEL):
                out.append((role, node.name))
        except Exception:
            continue
    return out


def read_card(reader, page, word):
    """Page k's heading, then its headword and translation after it."""
    R = reader.at
    heading = "%d/10" % page

    def shown():
        texts = card_texts(reader)
        if (R.ROLE_HEADING, heading) not in texts:
            return None
        after = texts[texts.index((R.ROLE_HEADING, heading)):]
        return ((R.ROLE_LABEL, word["word"]) in after
                and (R.ROLE_LABEL, spoken(word["ko"])) in after)
    wait_until("card %d read: %s, %s" % (page, word["word"], word["ko"]), shown,
               PLAY_TIMEOUT, reader.pump)


def lesson(args):
    session = Session(args, 10)
    started = time.monotonic()
    try:
        session.start_services()
        reader = session.start_app("reader-e2e-app.log")
        R = reader.at
        first_start(reader)

        # Lesson 1, set 1: its list, then play all.
        reader.press("set 1", R.ROLE_PUSH_BUTTON, prefix="세트 1, ")
        reader.wait("the list's rows", R.ROLE_LIST_ITEM, prefix="hello")
        reader.press("play all", R.ROLE_PUSH_BUTTON, "전체 학습")

        # Every card as it comes, read from the tree: the page heading first,
        # then the headword and the translation.
        for page, word in enumerate(course_words(args.content, 10), start=1):
            read_card(reader, page, word)

        # After the tenth card, the review-time chooser.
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
            role == R.ROLE_NOTIFICATION and name.strip()
            for _, role, name, _, _ in reader.events), pump=reader.pump)

        # Settings: the alarm switch, off by its own action.
        reader.press("settings", R.ROLE_PUSH_BUTTON, "설정")
        alarm = reader.wait("the alarm switch", R.ROLE_CHECK_BOX, "알람설정")
        check(reader.checked(alarm), "the alarm starts off")
        reader.act(alarm, "Toggle")
        wait_until("the alarm off", lambda: not reader.checked(alarm), pump=reader.pump)
        print("reader_e2e: the lesson took %.1f s" % (time.monotonic() - started))
        return 0
    except Failure as failure:
        return failed(session, failure)
    finally:
        session.close()


def quiz_question(reader, number, words, right):
    """One question: the word read, a choice picked by its default action,
    the check and the verdict read from the tree. Returns the verdict."""
    R = reader.at
    title = "%d / 40" % number
    wait_until("question %d" % number, lambda: any(
        h.name.endswith(title) for h in reader.shown(R.ROLE_HEADING)), pump=reader.pump)
    by_word = {w["word"]: w for w in words}
    word = wait_until("question %d's word" % number, lambda: next(
        (n.name for n in reader.shown(R.ROLE_LABEL) if n.name in by_word), None),
        pump=reader.pump)
    choices = wait_until("question %d's choices" % number, lambda: (lambda c: len(c) == 5 and c)(
        reader.shown(R.ROLE_RADIO_BUTTON, prefix="보기 ")), pump=reader.pump)
    check(all(c.parent.getRole() == R.ROLE_LIST for c in choices),
          "the choices are not one list")
    answer = spoken(by_word[word]["ko"])

    def text_of(choice):
        return choice.name.split(": ", 1)[1]
    picks = [c for c in choices if (text_of(c) == answer) == right]
    check(picks, "question %d offers no %s choice for %r among %s"
          % (number, "right" if right else "wrong", word, [c.name for c in choices]))
    pick = picks[0]
    check(not any(reader.checked(c) for c in choices), "a choice is checked before any pick")
    reader.default_action(pick)
    wait_until("the pick checked", lambda: reader.checked(pick), pump=reader.pump)
    check([c for c in choices if reader.checked(c)] == [pick], "more than the pick is checked")
    reader.press("the check", R.ROLE_PUSH_BUTTON, "정답 확인")
    verdict = "정답" if right else "오답"
    reader.wait("the verdict", R.ROLE_LABEL, prefix=verdict + ". " + answer)
    reader.press("the next question", R.ROLE_PUSH_BUTTON, "다음 문제")
    return verdict


def quiz(args):
    session = Session(args, 40, signer=False)
    started = time.monotonic()
    try:
        seed_studied_lesson(session.storage)
        session.start_services()
        reader = session.start_app("reader-quiz-e2e-app.log")
        R = reader.at
        first_start(reader)

        # The lesson's sets are studied: its quiz is open.
        reader.press("the test", R.ROLE_PUSH_BUTTON, "테스트")
        words = course_words(args.content, 40)
        rights = 0
        for number in range(1, 41):
            # Every fifth answered wrongly on purpose.
            right = number % 5 != 0
            quiz_question(reader, number, words, right)
            rights += right
        score = "%d점" % -(-rights * 100 // 40)
        reader.wait("the result", R.ROLE_DIALOG, "테스트완료")
        reader.wait("the score", R.ROLE_LABEL, score)
        reader.press("the result's confirm", R.ROLE_PUSH_BUTTON, "확인")
        reader.wait("the score on the test button", R.ROLE_PUSH_BUTTON,
                    "테스트, 최고 " + score)
        print("reader_e2e: the quiz took %.1f s" % (time.monotonic() - started))
        offline(reader)
        print("reader_e2e: the quiz and the lost connection took %.1f s"
              % (time.monotonic() - started))
        return 0
    except Failure as failure:
        return failed(session, failure)
    finally:
        session.close()


def offline(reader):
    """A set played while no sound can be signed: the connection-lost dialog
    is announced, keeps Tab to itself and gives the focus back."""
    R = reader.at
    reader.press("set 1", R.ROLE_PUSH_BUTTON, prefix="세트 1, ")
    play = reader.wait("play all", R.ROLE_PUSH_BUTTON, "전체 학습")
    # From here on, what the client hears: the alert may come before the
    # pager has shown a frame.
    del reader.events[:]
    reader.act(play, "Press")
    dialog = reader.wait("the connection-lost dialog", R.ROLE_ALERT, "연결끊김",
                         timeout=PLAY_TIMEOUT)
    retry = reader.wait("its retry", R.ROLE_PUSH_BUTTON, "재시도")
    check(reader.inside(retry, R.ROLE_ALERT, "연결끊김"), "the retry lies outside the alert")
    names = reader.interactive_names()
    check(sorted(names) == sorted(["재시도", "취소"]), "with the alert open: %s" % names)

    # What reaches the client: the alert on show, the focus inside it.
    def announced():
        return any(kind.startswith("object:state-changed:showing") and role == R.ROLE_ALERT
                   and detail == 1 for kind, role, _, detail, _ in reader.events)
    wait_until("the alert's announcement", announced, pump=reader.pump)
    wait_until("the focus inside the alert", lambda: (lambda f: f is not None and reader.inside(
        f, R.ROLE_ALERT, "연결끊김"))(reader.focused()), pump=reader.pump)
    # Tab goes round the alert's two buttons and never beneath.
    visited = set()
    for _ in range(4):
        before = reader.focused().name
        reader.tab()
        moved = wait_until("Tab in the alert", lambda: (lambda f: f is not None and (
            f.name != before) and f)(reader.focused()), pump=reader.pump)
        check(reader.inside(moved, R.ROLE_ALERT, "연결끊김"),
              "Tab left the alert for %r" % moved.name)
        visited.add(moved.name)
    check(visited == {"재시도", "취소"}, "Tab went round %s" % sorted(visited))
    reader.press("no", R.ROLE_PUSH_BUTTON, "취소")
    wait_until("the alert gone", lambda: not reader.showing(dialog), pump=reader.pump)
    # Nothing had the focus when the failure opened it: the focus goes to the
    # screen beneath, not nowhere.
    back = wait_until("the focus back on the pager", reader.focused, pump=reader.pump)
    check(not reader.inside(back, R.ROLE_ALERT, "연결끊김"), "the focus stays in the closed alert")


def failed(session, failure):
    print("reader_e2e: FAIL: %s" % failure, file=sys.stderr)
    reader = session.reader
    if reader is not None:
        try:
            shown = [(n.getRoleName(), n.name) for n in reader.walk() if reader.showing(n)]
            print("reader_e2e: on show: %s" % shown, file=sys.stderr)
        except Exception:
            pass
    return 1


def main():
    parser = argparse.ArgumentParser()
    for name in ("app", "server", "builder", "content", "artifacts"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--scenario", choices=("lesson", "quiz"), default="lesson")
    args = parser.parse_args()
    os.makedirs(args.artifacts, exist_ok=True)
    return {"lesson": lesson, "quiz": quiz}[args.scenario](args)


if __name__ == "__main__":
    sys.exit(main())
