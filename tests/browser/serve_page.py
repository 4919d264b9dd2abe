"""lexova serve's page in a real browser: Debian's chromium, headless, driven by
chromium-driver through python3-selenium, by keyboard only. It looks up a
misspelt word, follows the suggestion and a synonym, goes Back, copies a word,
adds a word to a meaning of a user thesaurus (in the file at once, and there
after a restart), and sees a cross-origin edit and a foreign Host refused with
the file unchanged.

Usage: serve_page.py LEXOVA_PROGRAM ENGLISH_TTH SOURCE_DIR
Exit status 77 (skipped) when chromium, its driver or selenium is missing."""

import http.server
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print("serve_page: python3-selenium is not installed (scripts/setup.sh installs it)")
    sys.exit(77)

CHROMIUM = shutil.which("chromium")
DRIVER = shutil.which("chromedriver")
if not CHROMIUM or not DRIVER:
    print("serve_page: chromium and chromium-driver are not installed (scripts/setup.sh installs them)")
    sys.exit(77)

program, english, source_dir = sys.argv[1:4]
folder = tempfile.mkdtemp(prefix="serve-page-")
user = os.path.join(folder, "user.txt")
shutil.copy(os.path.join(source_dir, "tests/fixtures/tools/small.txt"), user)
environment = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "config"),
                   XDG_DATA_HOME=os.path.join(folder, "data"))
environment.pop("LEXOVA_DEBUGGER", None)
failures = []
STARTED = time.monotonic()
servers = []  # every server started, ended at the last


def check(condition, what):
    print(("ok: " if condition else "FAILED: ") + what, "%.1f" % (time.monotonic() - STARTED))
    if not condition:
        failures.append(what)


def start_server(*options):
    server = subprocess.Popen([program, "serve", "--port", "0", "-t", english, "-t", user, *options],
                              stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, env=environment, text=True)
    servers.append(server)
    line = server.stdout.readline().strip()
    if not line.startswith("Serving on http://127.0.0.1:"):
        server.kill()
        server.wait()
        raise SystemExit("serve_page: the server did not start: " + line)
    return server, line.split()[-1]


def stop_server(server):
    server.send_signal(signal.SIGTERM)
    return server.wait(30)


def browser():
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ("--headless=new", "--disable-gpu", "--window-size=420,900", "--no-first-run",
                     "--host-resolver-rules=MAP rebound.example 127.0.0.1",
                     "--disable-features=HttpsUpgrades,HttpsFirstBalancedModeAutoEnable",
                     "--user-data-dir=" + os.path.join(folder, "chromium")):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # chromium's sandbox refuses to run as root
    return webdriver.Chrome(service=Service(DRIVER), options=options)


def wait_for(driver, condition, what, seconds=15):
    try:
        WebDriverWait(driver, seconds).until(lambda _: condition())
        return True
    except Exception:
        check(False, what + " (waited %d s; page: %s)" % (seconds, driver.current_url))
        return False


def active(driver):
    return driver.switch_to.active_element


def tab_to(driver, describe, matches, limit=400):
    """Presses Tab until the focused element matches; True when it was reached."""
    for _ in range(limit):
        if matches(active(driver)):
            return True
        active(driver).send_keys(Keys.TAB)
    check(False, "Tab reaches " + describe)
    return False


def is_link(text):
    return lambda element: element.tag_name == "a" and element.text == text


def labelled(label):
    return lambda element: element.get_attribute("aria-label") == label


def headings(driver):
    return [element.text for element in driver.find_elements(By.CSS_SELECTOR, "#answer h2")]


def words_under(driver, heading_text):
    for section in driver.find_elements(By.CSS_SELECTOR, "#answer section"):
        if section.find_element(By.TAG_NAME, "h2").text.startswith(heading_text):
            return [link.text for link in section.find_elements(By.CSS_SELECTOR, "ul.words a")]
    return []


def status(driver):
    return driver.find_element(By.ID, "status").text


def look_up_by_keyboard(driver, base):
    driver.get(base)
    check(active(driver).get_attribute("id") == "word", "the word box has the focus on load")
    active(driver).send_keys("hapy", Keys.ENTER)
    wait_for(driver, lambda: "Did you mean …" in headings(driver), "hapy: Did you mean …")
    check(driver.current_url.endswith("/?q=hapy"), "the address says ?q=hapy")
    if tab_to(driver, "the suggestion happy", is_link("happy")):
        active(driver).send_keys(Keys.ENTER)
    wait_for(driver, lambda: "happy (adj.) [english.tth]" in headings(driver), "happy (adj.) is shown")
    check(headings(driver)[0] == "happy (adj.) [english.tth]", "the own meaning comes first")
    check({"glad", "joyful", "cheerful"} <= set(words_under(driver, "happy (adj.)")), "happy (adj.) lists its words")
    check(driver.find_element(By.CSS_SELECTOR, "#answer .antonym a").text == "unhappy", "the antonym is shown")
    marks = [element.text for element in driver.find_elements(By.CSS_SELECTOR, "#answer section")[0]
             .find_elements(By.CSS_SELECTOR, "ul.words .mark")]
    check("(similar)" in marks, "a similar term lent to happy (adj.) carries its mark")
    if tab_to(driver, "the synonym joyful", is_link("joyful")):
        active(driver).send_keys(Keys.ENTER)
    wait_for(driver, lambda: any(text.startswith("joyful (adj.)") for text in headings(driver)), "joyful is shown")
    check(driver.current_url.endswith("/?q=joyful"), "the address says ?q=joyful")
    driver.back()
    wait_for(driver, lambda: "happy (adj.) [english.tth]" in headings(driver), "Back returns to happy")
    check(driver.current_url.endswith("/?q=happy"), "Back: the address says ?q=happy")
    if tab_to(driver, "the copy button of glad", labelled("Copy glad")):
        active(driver).send_keys(Keys.ENTER)
        wait_for(driver, lambda: status(driver) == "Copied glad", "the copy button says Copied glad")


def edit_by_keyboard(driver, base):
    driver.get(base + "?q=happy")
    wait_for(driver, lambda: "happy (adj.) [user.txt]" in headings(driver), "happy is shown with edits on")
    if tab_to(driver, "the thesaurus to edit", lambda element: element.get_attribute("id") == "thesaurus"):
        active(driver).send_keys("u")  # the option user.txt, by its first letter
    label = "Add the word to happy (adj.)"
    wait_for(driver, lambda: driver.find_elements(By.CSS_SELECTOR, "[aria-label='%s']" % label),
             "choosing user.txt offers the add box")
    if tab_to(driver, "the add box of happy (adj.)",
              lambda element: element.tag_name == "input" and element.get_attribute("id") == "add-0"):
        active(driver).send_keys("chipper", Keys.ENTER)
    wait_for(driver, lambda: status(driver) == "Added chipper to happy.adj in user.txt", "the page says it added")
    with open(user, encoding="utf-8") as text:
        check("blissful, chipper, glad, happy" in text.read(), "the added word is in the file")
    check("chipper" in words_under(driver, "happy (adj.) [user.txt]"), "the added word is shown")


class OtherSite(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.end_headers()
        self.wfile.write(b"<!DOCTYPE html><title>elsewhere</title>")

    def log_message(self, *arguments):
        pass


def refuse_foreign_requests(driver, base, token):
    before = open(user, encoding="utf-8").read()
    site = http.server.ThreadingHTTPServer(("127.0.0.1", 0), OtherSite)
    threading.Thread(target=site.serve_forever, daemon=True).start()
    driver.get("http://127.0.0.1:%d/" % site.server_port)
    outcome = driver.execute_async_script(
        """const done = arguments[arguments.length - 1];
           fetch(arguments[0] + "api/v1/add", {method: "POST",
                 headers: {"Content-Type": "application/json", "X-Lexova-Token": arguments[1]},
                 body: JSON.stringify({thesaurus: "user.txt", category: "happy.adj", word: "intruder"})})
             .then(response => done("answered " + response.status), failure => done("refused: " + failure));""",
        base, token)
    check(outcome.startswith("refused"), "a cross-origin POST from a page elsewhere is refused (" + outcome + ")")
    # A request the browser sends without asking first (no-cors, text/plain): the
    # server itself refuses it, whatever the page knows.
    driver.execute_async_script(
        """const done = arguments[arguments.length - 1];
           fetch(arguments[0] + "api/v1/add", {method: "POST", mode: "no-cors",
                 headers: {"Content-Type": "text/plain"},
                 body: JSON.stringify({thesaurus: "user.txt", category: "happy.adj", word: "intruder"})})
             .then(() => done(), () => done());""",
        base)
    site.shutdown()
    port = base.rstrip("/").rsplit(":", 1)[1]
    driver.get("http://rebound.example:%s/" % port)
    check("the Host header names another server" in driver.find_element(By.TAG_NAME, "body").text,
          "a page reached through another name (DNS rebinding) is refused")
    for headers in ({"Origin": "http://attacker.example"}, {"Host": "attacker.example", "Origin": base.rstrip("/")}):
        request = urllib.request.Request(base + "api/v1/add", method="POST",
                                         data=b'{"thesaurus": "user.txt", "category": "happy.adj", "word": "x"}',
                                         headers={"Content-Type": "application/json", "X-Lexova-Token": token,
                                                  "Origin": base.rstrip("/"), **headers})
        try:
            urllib.request.urlopen(request)
            code = 200
        except urllib.error.HTTPError as refusal:
            code = refusal.code
        check(code == 403, "an edit with %s is refused with 403 (got %d)" % (headers, code))
    check(open(user, encoding="utf-8").read() == before, "the refused edits left the file as it was")


def main():
    driver = browser()
    try:
        server, base = start_server("--allow-edits")
        look_up_by_keyboard(driver, base)
        edit_by_keyboard(driver, base)
        token = driver.find_element(By.CSS_SELECTOR, 'meta[name="lexova-token"]').get_attribute("content")
        refuse_foreign_requests(driver, base, token)
        check(stop_server(server) == 0, "SIGTERM ends the server with status 0")
        server, base = start_server()
        driver.get(base + "?q=happy")
        wait_for(driver, lambda: "chipper" in words_under(driver, "happy (adj.) [user.txt]"),
                 "after a restart the added word is still filed under happy (adj.)")
        check(stop_server(server) == 0, "the second server ends with status 0")
    finally:
        driver.quit()
        for server in servers:
            if server.poll() is None:
                server.kill()
                server.wait()
        shutil.rmtree(folder, ignore_errors=True)
    print("%d failed" % len(failures) if failures else "serve_page: every step passed")
    return 1 if failures else 0


sys.exit(main())
