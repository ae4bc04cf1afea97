# The browsers the page's tests run in, each behind the same few calls of a
# Selenium WebDriver (get, execute_script, execute_async_script,
# find_element, set_window_size, get_log, quit) and tap():
#   chromium   Debian's Chromium, headless, through chromium-driver
#   firefox    Debian's Firefox ESR, headless, over WebDriver BiDi through
#              puppeteer-core (firefox.mjs), which scripts/deps.sh installs
#              with npm into build/npm
#   webkit     Debian's WebKitGTK (its MiniBrowser) through
#              webkit2gtk-driver, under xvfb-run (run.sh)
import glob
import json
import os
import subprocess

from selenium import webdriver
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.by import By


def start(engine):
    if engine == 'chromium':
        options = webdriver.ChromeOptions()
        for a in ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage']:
            options.add_argument(a)
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
        driver = webdriver.Chrome(options=options)
        driver.set_script_timeout(300)
        return driver
    if engine == 'webkit':
        from selenium.webdriver.webkitgtk.options import Options
        options = Options()
        browsers = sorted(glob.glob('/usr/lib/*/webkit2gtk-4.*/MiniBrowser'))
        if not browsers:
            raise RuntimeError('no WebKitGTK MiniBrowser: bash scripts/deps.sh installs webkit2gtk-driver')
        options.binary_location = browsers[-1]
        options.add_argument('--automation')
        driver = webdriver.WebKitGTK(options=options)
        driver.set_script_timeout(300)
        return driver
    if engine == 'firefox':
        return Firefox()
    raise ValueError('no engine ' + engine)


def severe(driver, engine):
    # Chromium's console log; the others' page errors come from the page's own list.
    logs = driver.get_log('browser') if engine in ('chromium', 'firefox') else []
    return [l for l in logs if l['level'] == 'SEVERE']


def tap(driver, selector):
    # A touch on the element's middle, as a finger gives it.
    if isinstance(driver, Firefox):
        driver.call('tap', selector=selector)
        return
    element = driver.find_element(By.CSS_SELECTOR, selector)
    actions = ActionBuilder(driver, mouse=PointerInput(interaction.POINTER_TOUCH, 'finger'))
    actions.pointer_action.move_to(element).pointer_down().pointer_up()
    actions.perform()


class Firefox:
    def __init__(self):
        npm = os.environ.get('JVMSTEP_NPM', '')
        env = dict(os.environ, NODE_PATH=os.path.join(npm, 'node_modules'))
        bridge = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'firefox.mjs')
        # The bridge is an ES module: its import is found from a copy beside
        # node_modules, one for each run (two builds' tests may run at once).
        self.copy = os.path.join(npm, 'firefox-%d.mjs' % os.getpid())
        with open(bridge) as f, open(self.copy, 'w') as g:
            g.write(f.read())
        self.process = subprocess.Popen(['node', self.copy, '/usr/bin/firefox-esr'], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, env=env, text=True)

    def call(self, command, **args):
        args['command'] = command
        self.process.stdin.write(json.dumps(args) + '\n')
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError('the Firefox bridge has ended')
        answer = json.loads(line)
        if 'error' in answer:
            raise RuntimeError(answer['error'])
        return answer['value']

    def get(self, url):
        self.call('get', url=url)

    def execute_script(self, body, *args):
        return self.call('script', body=body, args=list(args))

    def execute_async_script(self, body, *args):
        return self.call('asyncscript', body=body, args=list(args))

    def set_script_timeout(self, seconds):
        pass

    # Whether taps come as a finger's touch events (see firefox.mjs).
    touches = True

    def set_window_size(self, width, height):
        self.touches = self.call('viewport', width=width, height=height) is not False

    def find_element(self, by, value):
        selector = '#' + value if by == By.ID else value
        if by not in (By.ID, By.CSS_SELECTOR):
            raise ValueError('the Firefox bridge finds elements by id or CSS only')
        if not self.execute_script('return !!document.querySelector(arguments[0])', selector):
            raise RuntimeError('no element ' + selector)
        return Element(self, selector)

    def get_log(self, kind):
        return self.call('logs')

    def quit(self):
        try:
            self.call('quit')
        except RuntimeError:
            pass
        self.process.wait(30)
        os.remove(self.copy)


class Element:
    def __init__(self, driver, selector):
        self.driver, self.selector = driver, selector

    def click(self):
        self.driver.call('click', selector=self.selector)

    def send_keys(self, *keys):
        text = ''.join(keys)
        if self.driver.execute_script('return document.querySelector(arguments[0]).type === "file"', self.selector):
            self.driver.call('upload', selector=self.selector, paths=text.split('\n'))
        else:
            self.driver.call('type', selector=self.selector, keys=text)

    def clear(self):
        self.driver.execute_script('var e = document.querySelector(arguments[0]); e.value = "";'
                                   'e.dispatchEvent(new Event("input"))', self.selector)

    @property
    def text(self):
        return self.driver.execute_script('return document.querySelector(arguments[0]).innerText', self.selector)

    def get_attribute(self, name):
        return self.driver.execute_script('var e = document.querySelector(arguments[0]);'
                                          'return name in e ? e[arguments[1]] : e.getAttribute(arguments[1])'
                                          .replace('name in e', 'arguments[1] in e'), self.selector, name)
