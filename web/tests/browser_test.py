#!/usr/bin/env python3
"""The customers' page in a real browser: Debian's Chromium driven by Selenium at a phone's width.

browser_test.py SERVER_PROGRAM BROWSER_FIXTURE [--screenshots FOLDER]

A store with the survey fixture and a link (browser-fixture prepare), the server serving its page on a
free loopback port; the browser opens the link, answers two indicators by clicking, writes an
observation, submits and sees the thank-you page; the store then holds exactly those answers, stamped
"CLIENTE". With --screenshots it also draws the page answering, thanking and closed into FOLDER.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.ui import WebDriverWait

PHONE_WIDTH = 360


def start_server(program, store, log_path):
    log = open(log_path, "w+")
    server = subprocess.Popen([program, "--db", store, "--listen", "127.0.0.1:0", "--web-listen", "127.0.0.1:0",
                               "--threads", "2", "--store-workers", "2", "--web-company", "Buffet Sabor & Arte"],
                              stdout=log, stderr=subprocess.STDOUT)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        log.seek(0)
        found = re.search(r"página de pesquisa dos clientes em (http://127\.0\.0\.1:[0-9]+)", log.read())
        if found:
            return server, found.group(1)
        if server.poll() is not None:
            break
        time.sleep(0.05)
    server.kill()
    log.seek(0)
    raise SystemExit("the server did not start:\n" + log.read())


def browser(profile):
    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
                     "--hide-scrollbars"):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                              options=options)
    # A phone's screen: Chrome's windows are no narrower than 500 px, its emulated screens are.
    phone_screen(driver, 740)
    return driver


def phone_screen(driver, height):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": PHONE_WIDTH, "height": height, "deviceScaleFactor": 1, "mobile": True})


def screenshot(driver, folder, name):
    if not folder:
        return
    phone_screen(driver, max(640, driver.execute_script("return document.documentElement.scrollHeight")))
    driver.save_screenshot(os.path.join(folder, name))
    phone_screen(driver, 740)


def main():
    program, fixture = sys.argv[1], sys.argv[2]
    shots = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--screenshots" else None
    work = tempfile.mkdtemp(prefix="pqv-browser-")
    server = driver = None
    try:
        store = "sqlite:" + os.path.join(work, "store.db")
        pending, closed = subprocess.run([fixture, "prepare", store], check=True, capture_output=True,
                                         text=True).stdout.split()
        server, address = start_server(program, store, os.path.join(work, "server.log"))
        driver = browser(os.path.join(work, "profile"))
        driver.set_page_load_timeout(30)

        driver.get(address + pending)
        assert driver.title == "Pesquisa de Satisfação", driver.title
        width = driver.execute_script("return document.documentElement.scrollWidth")
        assert width <= PHONE_WIDTH, "the page is %d px wide at a phone's %d" % (width, PHONE_WIDTH)
        # Answers are chosen by clicking their labels, as a finger would.
        driver.find_element(By.CSS_SELECTOR, "label[for='r2_0']").click()  # I2: Sim
        driver.find_element(By.CSS_SELECTOR, "label[for='r3_0']").click()  # I3: Cinco
        observation = driver.find_element(By.ID, "o3")
        observation.send_keys("Comida ótima, equipe atenciosa")
        assert driver.find_element(By.ID, "r2_0").is_selected()
        screenshot(driver, shots, "web-answering.png")
        driver.find_element(By.CSS_SELECTOR, "button[type='submit']").click()
        WebDriverWait(driver, 30).until(expected_conditions.title_is("Obrigado!"))
        assert "Suas respostas foram registradas." in driver.page_source
        screenshot(driver, shots, "web-thanks.png")

        driver.get(address + closed)
        assert "Pesquisa encerrada" in driver.page_source
        assert not driver.find_elements(By.TAG_NAME, "form")
        screenshot(driver, shots, "web-closed.png")
        driver.quit()
        driver = None

        answers = subprocess.run([fixture, "answers", store], check=True, capture_output=True,
                                 text=True).stdout.splitlines()
        expected = ["I1|BO|Equipe chegou 10 minutos antes|ANA", "I2|SI||CLIENTE",
                    "I3|5|Comida ótima, equipe atenciosa|CLIENTE"]
        assert sorted(answers) == expected, answers
        print("browser test passed: %s" % "; ".join(sorted(answers)))
    finally:
        if driver is not None:
            driver.quit()
        if server is not None:
            server.terminate()
            try:
                server.wait(timeout=30)
            except subprocess.TimeoutExpired:
                server.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
