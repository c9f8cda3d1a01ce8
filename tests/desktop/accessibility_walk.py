#!/usr/bin/python3
"""TOLVANE followed by a screen reader's view of it: the program runs on an X display
with the toolkit's AT-SPI bridge on, a person drives it with the keyboard through the X
server, and an AT-SPI client walks the program's accessible tree at each screen: the
login fields by name, the background form's fields by their labels, the mode dialog as a
dialog with its radio buttons' states, the item pages' text and answers, and the result
viewer's first page with the T-scores that `tolvane-admin score` gives for the same
answers.

    accessibility_walk.py TOLVANE tolvane-admin [--count-only]

Runs under tests/desktop/with-display inside a D-Bus session (dbus-run-session). With
--count-only it walks the screens it can reach and prints, per screen, the elements
without a name or without a role, and checks nothing."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Atspi

USER = "leder"
PASSWORD = "hemmelig"
WAIT = 20.0  # bound of every wait for the program, in seconds
SEX = 2  # "K"

# The answer each item gets, a digit 0 to 4; the first two are given on item pages 1
# and 2, the rest once item page 3 has been looked at.
ANSWERS = "".join(str((i * 7 + 3) % 5) for i in range(1, 91))
LABELS = ["Ikke i det hele tatt", "Litt", "Moderat", "Ganske mye", "Veldig mye"]
FORM_LABELS = ["Navn", "ID nummer", "Kjønn", "Alder", "Testleder", "Annet", "Testdato"]

# Roles a screen reader cannot tell the person anything by.
NO_ROLE = {pyatspi.ROLE_FILLER, pyatspi.ROLE_UNKNOWN, pyatspi.ROLE_INVALID}
# Containers whose name matters less than their contents'.
UNNAMED_OK = {pyatspi.ROLE_APPLICATION, pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_PANEL}

failures = []
COUNT_ONLY = "--count-only" in sys.argv


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what, flush=True)
    return condition


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "30"] + list(keys), check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)


def poll(probe, what):
    end = time.monotonic() + WAIT
    while time.monotonic() < end:
        try:
            found = probe()
        except Exception:  # the tree changes under the walk: ask again
            found = None
        if found:
            return found
        time.sleep(0.05)
    raise RuntimeError("timed out waiting for " + what)


def walk(acc):
    """Every descendant of acc, depth first, in the tree's order."""
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from walk(child)


def states(acc):
    acc.clear_cache()
    return acc.getState()


def checked(acc):
    return states(acc).contains(pyatspi.STATE_CHECKED)


def showing(acc):
    states = acc.getState()
    return states.contains(pyatspi.STATE_SHOWING) or states.contains(pyatspi.STATE_VISIBLE)


def app_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            # Read every name, state and child from the program itself, never from a copy
            # that only events would keep current.
            app.set_cache_mask(Atspi.Cache.NONE)
            return app
    return None


def top_window(app, role, name=None):
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and (w.getRole() == role or COUNT_ONLY) and showing(w) and \
                (name is None or name in w.name):
            return w
    return None


def count_screen(screen, title):
    """Prints the elements of a screen without a name or without a role."""
    nameless = []
    roleless = []
    total = 0
    for acc in [screen] + list(walk(screen)):
        if not showing(acc):
            continue
        total += 1
        role = acc.getRole()
        if role in NO_ROLE:
            roleless.append(acc.getRoleName())
        if not acc.name.strip() and role not in UNNAMED_OK and role not in NO_ROLE:
            nameless.append(acc.getRoleName())
    print("screen %-22s elements %3d  nameless %2d %s  role-less %2d %s" %
          (title, total, len(nameless), sorted(set(nameless)), len(roleless),
           sorted(set(roleless))), flush=True)


TEXT_ROLES = (pyatspi.ROLE_STATIC, pyatspi.ROLE_LABEL)


def texts_of(acc):
    return [a.name for a in walk(acc) if a.getRole() in TEXT_ROLES]


def answer_list(screen):
    for a in walk(screen):
        if a.getRole() == pyatspi.ROLE_LIST and a.childCount == 5:
            return a
    return None


def list_state(lst):
    entries = [lst.getChildAtIndex(i) for i in range(lst.childCount)]
    names = [e.name for e in entries]
    chosen = [i for i, e in enumerate(entries)
              if e.getState().contains(pyatspi.STATE_SELECTED)]
    return names, chosen


def item_shown(app, item):
    """The session dialog when it shows item page `item`."""
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is None or w.getRole() != pyatspi.ROLE_DIALOG or not showing(w):
            continue
        lst = answer_list(w)
        if lst is not None and lst.name.startswith("%d. " % item):
            return w
    return None


def oracle_t_scores(admin, db):
    out = subprocess.run([admin, "score", "--sex", str(SEX), "--db", db, "9" + ANSWERS],
                         check=True, capture_output=True, text=True).stdout
    scores = {}
    for line in out.splitlines():
        fields = line.split()
        if len(fields) >= 8:
            scores[fields[1]] = fields[7]
    return scores


def main():
    program, admin = sys.argv[1], sys.argv[2]
    count_only = COUNT_ONLY
    work = tempfile.mkdtemp(prefix="tolvane-a11y.")
    proc = None
    try:
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime,
                   XDG_CONFIG_HOME=os.path.join(work, "config"), QT_ACCESSIBILITY="1",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        subprocess.run([admin, "create-db", "--user", USER, "--stdin", work],
                       input=PASSWORD + "\n", text=True, check=True, env=env,
                       capture_output=True)
        proc = subprocess.Popen([program], cwd=work, env=env)
        app = poll(lambda: app_of(proc.pid), "the program on the accessibility bus")

        # The login dialog: a dialog by its title, both fields by their labels.
        login = poll(lambda: top_window(app, pyatspi.ROLE_DIALOG, "Passordkontroll"),
                     "the login dialog")
        count_screen(login, "login")
        if not count_only:
            fields = {a.name: a.getRole() for a in walk(login) if showing(a) and a.getRole()
                      in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_ENTRY)}
            check(fields.get("Brukernavn:") in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY),
                  "login: a text field named Brukernavn: (%s)" % fields)
            check(fields.get("Passord:") == pyatspi.ROLE_PASSWORD_TEXT,
                  "login: a password field named Passord: (%s)" % fields)
        poll(lambda: login.getState().contains(pyatspi.STATE_ACTIVE), "an active login")
        type_text(USER)
        key("Tab")
        type_text(PASSWORD)
        key("Return")
        if count_only:
            time.sleep(1.5)

        # The background form: seven fields named by the labels drawn beside them.
        main_window = poll(lambda: top_window(app, pyatspi.ROLE_FRAME, "TOLVANE"),
                           "the main window")
        count_screen(main_window, "start screen")
        key("alt+n")

        def form_fields():
            found = [a for a in walk(main_window) if showing(a) and
                     a.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)]
            return found if len(found) == 7 else None
        fields = poll(form_fields, "the form's seven fields")
        time.sleep(0.3)  # the labels are drawn by the paint after the fields are made
        count_screen(main_window, "background form")
        if not count_only:
            names = poll(lambda: [f.name for f in form_fields()] if
                         [f.name for f in form_fields()] == FORM_LABELS else None,
                         "the form's fields named by their labels") \
                if True else None
            check(names == FORM_LABELS, "form: fields named %s" % names)
        for value in ["Kari Nordmann", "12345", "K", "37", "Leder"]:
            type_text(value)
            key("Tab")
        type_text("notat")
        key("Return")

        # The mode dialog: a dialog with two radio buttons, neither chosen at first.
        mode = poll(lambda: top_window(app, pyatspi.ROLE_DIALOG, "Registreringsform"),
                    "the mode dialog")
        count_screen(mode, "mode dialog")
        radios = {a.name: a for a in walk(mode) if a.getRole() == pyatspi.ROLE_RADIO_BUTTON or
                  (count_only and a.getRole() == pyatspi.ROLE_CHECK_BOX)}
        if not check(sorted(radios) == ["Skåring", "Testing"], "mode: radio buttons %s"
                     % sorted(radios)) and not count_only:
            return
        for r in radios.values():
            check(not checked(r), "mode: %s not chosen at first" % r.name)
        poll(lambda: states(mode).contains(pyatspi.STATE_ACTIVE), "an active mode dialog")
        # By keyboard: Tab to "Testing", Space chooses it.
        for _ in range(6):
            if states(radios["Testing"]).contains(pyatspi.STATE_FOCUSED):
                break
            key("Tab")
            time.sleep(0.1)
        key("space")
        poll(lambda: checked(radios["Testing"]), "Testing checked")
        check(not checked(radios["Skåring"]), "mode: Skåring not chosen")
        key("Return")

        # The instructions: the example is tried by key, then on to the items.
        if count_only:
            time.sleep(2)
            session = [app.getChildAtIndex(i) for i in range(app.childCount)][-1]
            count_screen(session, "instructions")
            key("1")
            time.sleep(0.5)
            key("Return")
            key("Return")
            for item in (1, 2):
                time.sleep(1)
                key(ANSWERS[item - 1])
            time.sleep(1)
            count_screen(session, "item page 3")
            return
        session = poll(lambda: top_window(app, pyatspi.ROLE_DIALOG, None) if any(
            a.getRole() == pyatspi.ROLE_LIST for a in walk(
                top_window(app, pyatspi.ROLE_DIALOG, None))) else None,
            "the instructions with the example")
        count_screen(session, "instructions")
        if not count_only:
            check(any("Instruksjon" in t for t in texts_of(session)),
                  "instructions: the title is read out (%s)" % texts_of(session)[:4])
        key("1")
        poll(lambda: list_state(answer_list(session))[1] == [1], "the example marked")
        key("Return")
        key("Return")

        # Items 1 and 2 answered by key, each once its page is shown.
        for item in (1, 2):
            poll(lambda: item_shown(app, item), "item page %d" % item)
            key(ANSWERS[item - 1])
        page = poll(lambda: item_shown(app, 3), "item page 3")
        count_screen(page, "item page 3")
        names, chosen = list_state(answer_list(page))
        if not count_only:
            check(answer_list(page).name == "3. Testledd 3 (teksten leveres med instrumentet)",
                  "item 3: its number and text name the answers (%s)" % answer_list(page).name)
            check(names == LABELS, "item 3: the five answers %s" % names)
            check(chosen == [], "item 3: no answer chosen yet %s" % chosen)
            check(not any("Testledd 2 " in t or "Testledd 4 " in t for t in texts_of(page)),
                  "item 3: the greyed neighbours are not read out")
        # Back to item 2: its answer is the chosen entry; then on again.
        key("Escape")
        page = poll(lambda: item_shown(app, 2), "item page 2 again")
        check(list_state(answer_list(page))[1] == [int(ANSWERS[1])],
              "item 2: the answer given is chosen %s" % (list_state(answer_list(page)),))
        key(ANSWERS[1])
        if count_only:
            return
        for item in range(3, 91):
            poll(lambda: item_shown(app, item), "item page %d" % item)
            key(ANSWERS[item - 1])

        # All answered: the question is confirmed, the finished page leads to the login.
        poll(lambda: top_window(app, pyatspi.ROLE_ALERT, None) or
             top_window(app, pyatspi.ROLE_DIALOG, "TOLVANE"), "the all-answered question")
        time.sleep(0.3)
        key("Return")
        poll(lambda: session if any("Takk" in t or "takk" in t for t in texts_of(session))
             or len(texts_of(session)) > 2 else None, "the finished page")
        count_screen(session, "finished page")
        key("Return")
        login = poll(lambda: top_window(app, pyatspi.ROLE_DIALOG, "Passordkontroll"),
                     "the login after the test")
        poll(lambda: login.getState().contains(pyatspi.STATE_ACTIVE), "an active login")
        type_text(USER)
        key("Tab")
        type_text(PASSWORD)
        key("Return")

        # The result viewer: its first page holds the T-scores of the oracle.
        expected = oracle_t_scores(admin, work)

        def viewer_text():
            for w in walk(session):
                if w.getRole() == pyatspi.ROLE_PANEL:
                    texts = texts_of(w)
                    if any(t.startswith("T-Skåre:") for t in texts):
                        return texts
            return None
        texts = poll(viewer_text, "the result viewer's page")
        count_screen(session, "result viewer")
        codes = next((t for t in texts if t.startswith("SOM ")), "")
        row = next(t for t in texts if t.startswith("T-Skåre:"))
        shown = dict(zip(codes.split(), row.split()[1:]))
        for code in ["SOM", "O-C", "INT", "DEP", "ANG", "FIE", "FOB", "PAR", "PSY", "GSI",
                     "PST", "PSDI"]:
            check(shown.get(code) == expected.get(code),
                  "viewer: T-score of %s is %s, the oracle says %s" %
                  (code, shown.get(code), expected.get(code)))
    finally:
        if proc is not None and proc.poll() is None:
            proc.kill()
            proc.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    try:
        main()
    except RuntimeError as e:
        failures.append(str(e))
        print("FAILED: " + str(e), flush=True)
    sys.exit(1 if failures else 0)
