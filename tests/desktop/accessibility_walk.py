#!/usr/bin/python3
"""TOLVANE followed by a screen reader's view of it: the program runs on an X display
with the toolkit's AT-SPI bridge on, a person drives it with the keyboard through the X
server, and an AT-SPI client walks the program's accessible tree at each screen: the
login fields by name, the background form's fields by their labels, the mode dialog as a
dialog with its radio buttons' states, the item pages' text and answers, the result
viewer's first page with the T-scores that `tolvane-admin score` gives for the same
answers and its other three pages with the answers given, and the entry grid of a paper
form with its items' answers and the cursor announced as it moves.

    accessibility_walk.py TOLVANE tolvane-admin [--count-only]

Runs under tests/desktop/with-display inside a D-Bus session (dbus-run-session). With
--count-only it walks the screens it can reach and prints, per screen, the elements
without a name or without a role, and checks nothing."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Atspi, GLib

USER = "leder"
PASSWORD = "hemmelig"
WAIT = 20.0  # bound of every wait for the program, in seconds
SEX = 2  # "K"

# The answer each item gets, a digit 0 to 4, each given a different number of times; the
# first two are given on item pages 1 and 2, the rest once item page 3 has been looked at.
ANSWERS = "".join(str((i * i + i // 4) % 5) for i in range(1, 91))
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
        while GLib.MainContext.default().iteration(False):  # events the walk listens to
            pass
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


def answered_lines(texts):
    """The lines "N Testledd N ... a - label" of the scale answers' page."""
    found = []
    for t in texts:
        m = re.match(r"(\d+) Testledd \1 .* (\d) - (.+)$", t)
        if m:
            found.append((int(m.group(1)), m.group(2), m.group(3)))
    return found


def scales_read(texts, expected):
    """The first scale's T-score as the oracle gives it, every answer as given."""
    lines = answered_lines(texts)
    score = next((t for t in texts if t.startswith("Testpersonens T-skåre:")), "")
    return len(lines) >= 10 and score.split()[-1:] == [expected.get("SOM")] and \
        all(ANSWERS[n - 1] == a and LABELS[int(a)] == label for n, a, label in lines)


def critical_read(texts, expected):
    """Under each of the two headings, items that were given that answer."""
    heading, listed = None, {"4": 0, "3": 0}
    for t in texts:
        if t.startswith("Testledd der personen har svart"):
            heading = "4" if "Veldig mye" in t else "3"
            continue
        m = re.match(r"(\d+)\. Testledd \1 ", t)
        if m:
            if heading is None or ANSWERS[int(m.group(1)) - 1] != heading:
                return False
            listed[heading] += 1
    return listed["4"] > 0 and listed["3"] > 0


def frequencies_read(texts, expected):
    """Every answer category with the number of times it was given."""
    for k, label in enumerate(LABELS):
        line = next((t for t in texts if t.startswith("%d - %s " % (k, label))), "")
        if line.split()[-2:-1] != [str(ANSWERS.count(str(k)))]:
            return False
    return True


PAGE_CHECKS = {"Svar innenfor hver skala": scales_read, "Påfallende testledd": critical_read,
               "Svarfrekvenser": frequencies_read}


announced = []  # the entries announced as chosen, by name


def on_selected(event):
    if event.detail1:
        try:
            announced.append(event.source.name)
        except Exception:  # gone already: a later page replaced it
            announced.append(None)


def grid_shown(app):
    """The entries of the entry grid's list of items and the chosen one's index."""
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is None or w.getRole() != pyatspi.ROLE_DIALOG or not showing(w):
            continue
        for a in walk(w):
            if a.getRole() == pyatspi.ROLE_LIST and a.childCount == 90:
                return list_state(a)
    return None


def fill_form(values):
    for value in values[:-1]:
        type_text(value)
        key("Tab")
    type_text(values[-1])
    key("Return")


def tab_to(acc):
    for _ in range(6):
        if states(acc).contains(pyatspi.STATE_FOCUSED):
            return True
        key("Tab")
        time.sleep(0.1)
    return states(acc).contains(pyatspi.STATE_FOCUSED)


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
        fill_form(["Kari Nordmann", "12345", "K", "37", "Leder", "notat"])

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
        tab_to(radios["Testing"])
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

        # The other three pages, chosen in the report box by key.
        combo = next(a for a in walk(session) if a.getRole() == pyatspi.ROLE_COMBO_BOX)
        check(tab_to(combo), "viewer: the report box by Tab")
        before = texts
        for name in ["Svar innenfor hver skala", "Påfallende testledd", "Svarfrekvenser"]:
            key("Down")

            def next_page():
                for w in walk(session):
                    if w.getRole() == pyatspi.ROLE_PANEL:
                        t = texts_of(w)
                        if t and t != before:
                            return t
                return None
            page_texts = poll(next_page, "the viewer's page " + name)
            time.sleep(0.3)
            page_texts = next_page() or page_texts
            check(PAGE_CHECKS[name](page_texts, expected),
                  "viewer: the page %s reads %s" % (name, page_texts[:12]))
            before = page_texts

        # A paper form typed into the entry grid: the items read out with their answers,
        # the cursor's item chosen and announced as it moves.
        key("alt+t")
        main_window = poll(lambda: top_window(app, pyatspi.ROLE_FRAME, "TOLVANE"),
                           "the main window after the viewer")
        poll(lambda: states(main_window).contains(pyatspi.STATE_ACTIVE), "an active main window")
        # From the previous tests' list back to the start screen.
        poll(lambda: any(a.getRole() == pyatspi.ROLE_TREE for a in walk(main_window)
                         if showing(a)), "the previous tests' list")
        key("Escape")
        poll(lambda: not any(a.getRole() == pyatspi.ROLE_TREE for a in walk(main_window)
                             if showing(a)), "the start screen")
        key("alt+n")
        poll(form_fields, "the form for the paper form")
        time.sleep(0.3)
        fill_form(["Per Papir", "23456", "M", "41", "Leder", "papir"])
        mode = poll(lambda: top_window(app, pyatspi.ROLE_DIALOG, "Registreringsform"),
                    "the mode dialog for the paper form")
        poll(lambda: states(mode).contains(pyatspi.STATE_ACTIVE), "an active mode dialog")
        scoring = next(a for a in walk(mode) if a.getRole() == pyatspi.ROLE_RADIO_BUTTON and
                       a.name == "Skåring")
        tab_to(scoring)
        key("space")
        poll(lambda: checked(scoring), "Skåring checked")
        key("Return")
        names, chosen = poll(lambda: grid_shown(app), "the entry grid")
        count_screen(top_window(app, pyatspi.ROLE_DIALOG, None), "entry grid")
        check(names[:2] == ["1.", "2."] and chosen == [0],
              "grid: unanswered items, the cursor on item 1 (%s %s)" % (names[:2], chosen))
        pyatspi.Registry.registerEventListener(on_selected, "object:state-changed:selected")
        time.sleep(0.3)
        # Each key moves the cursor, and the item it lands on is announced.
        for keyname, landed in [("3", "2."), ("4", "3."), ("Up", "2. 4 " + LABELS[4])]:
            key(keyname)
            try:
                poll(lambda: announced and announced[-1] == landed, "the cursor on " + landed)
            except RuntimeError:
                check(False, "grid: %s announced after %s (%s)" % (landed, keyname, announced))
        want = (["1. 3 %s" % LABELS[3], "2. 4 %s" % LABELS[4], "3."], [1])
        seen = poll(lambda: grid_shown(app) if grid_shown(app) and (
            grid_shown(app)[0][:3], grid_shown(app)[1]) == want else None,
            "the grid's marks and cursor read out")
        check((seen[0][:3], seen[1]) == want, "grid: read out %s" % (seen,))
        pyatspi.Registry.deregisterEventListener(on_selected, "object:state-changed:selected")
        key("Escape")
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
