#!/usr/bin/python3
# The web page (build-web/jvmstep.html) in a browser engine, headless
# (engines.py: chromium, firefox or webkit), against the native programs
# byte for byte: the screen (its text in the page and screen()) and the
# panels after key scripts over every example in both views, the examples
# built into the page, links with &step=N against J, links that keep the
# program's name, map and source, the buttons and touch, the layouts at a
# desktop's, a tablet's and a phone's size, the page's assembler and Java
# translation against jvmstep-asm; files and links that are not what they
# claim give a message and a working page. The figures (steps per second of
# R, a key's repaint and the frame that shows it, the first screen, the
# page's size) are printed and written to FIGURES, not asserted.
#
# An engine that cannot run the page shows why: there every check that needs
# the running page checks that notice instead. Whether it can is the page's
# own word (window.jvmstep.cannot), so an engine that gains what the page
# needs is checked in full with no change here.
#
#   test_page.py ENGINE PAGE JVMSTEP JVMSTEP_ASM SOURCE_DIR EXAMPLES_DIR FIGURES
import base64
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

from selenium.webdriver.common.by import By

import engines

ENGINE, PAGE, JVMSTEP, ASM, SOURCE, EXAMPLES, FIGURES = sys.argv[1:8]
del sys.argv[1:8]
figures = {}
NOTICE = 'This browser cannot run jvmstep'


def b64url(data):
    return base64.urlsafe_b64encode(data).decode().rstrip('=')


def deflate(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def native(keys, image, extended=False, form='json', cwd=None, size=None):
    args = [JVMSTEP] + (['--extended'] if extended else []) + ['--keys', keys, '--screen=' + form, image]
    if size:
        args[1:1] = ['--size', size]
    out = subprocess.run(args, cwd=cwd, capture_output=True, timeout=120)
    return out.stdout.decode('utf-8')


def examples():
    return sorted(f[:-4] for f in os.listdir(EXAMPLES) if f.endswith('.img'))


examples_names = examples


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def full(test):
    # A check of the running page; where the engine cannot run it, a check
    # of the notice that says so.
    def check(self):
        if not self.capable:
            self.assert_notice()
            return
        test(self)
    check.__name__ = test.__name__
    return check


class Page(unittest.TestCase):
    maxDiff = None
    @classmethod
    def setUpClass(cls):
        cls.driver = engines.start(ENGINE)
        cls.driver.set_window_size(1280, 800)
        cls.url = 'file://' + os.path.abspath(PAGE)
        cls.capable = cls.load('')
        print('%s: %s' % (ENGINE, 'runs the page' if cls.capable else 'shows the notice only'), file=sys.stderr)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    @classmethod
    def load(cls, fragment):
        # A fresh page each time: a changed fragment alone would only be a
        # hashchange. True once it runs, False when it says it cannot.
        cls.driver.get('about:blank')
        cls.driver.get(cls.url + fragment)
        return bool(cls.run_js('''var j = window.jvmstep;
            j.ready.then(() => done(1));
            (function wait() { if (j.cannot) done(0); else setTimeout(wait, 20); })();'''))

    def assert_notice(self):
        message = self.driver.execute_script('return window.jvmstep.message()')
        self.assertTrue(message.startswith(NOTICE), message)
        self.assertEqual(self.driver.execute_script('return window.jvmstep.cannot'), message)

    @classmethod
    def run_js(cls, body, *args):
        return cls.driver.execute_async_script('var done = arguments[arguments.length - 1];' + body, *args)

    def open(self, name, data, **options):
        return self.run_js('window.jvmstep.open(arguments[0], Uint8Array.from(atob(arguments[1]), c => c.charCodeAt(0)),'
                           ' arguments[2]).then(r => done(r), e => done({ok: false, message: String(e)}))',
                           name, base64.b64encode(data).decode(), options)

    def keys(self, keys):
        self.run_js('window.jvmstep.keys(arguments[0]).then(() => done(1))', keys)

    def screen(self):
        return self.driver.execute_script('return window.jvmstep.screen()')

    def shown_text(self):
        return self.driver.execute_script('return document.getElementById("screen").textContent')

    def wait_for_name(self, name):
        # Until the page's run shows the image `name` on row 25 and waits for a key.
        deadline = time.monotonic() + 20
        while name not in self.screen()['text'][24]:
            self.assertLess(time.monotonic(), deadline, 'the page never opened ' + name)
            time.sleep(0.05)
        self.run_js('window.jvmstep.idle().then(() => done(1))')

    def copied_link(self):
        # Presses the link button and waits for the link it puts in the field.
        self.driver.find_element(By.ID, 'copylink').click()
        deadline = time.monotonic() + 10
        while not self.driver.find_element(By.ID, 'linkfield').get_attribute('value'):
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.05)
        return self.driver.find_element(By.ID, 'linkfield').get_attribute('value')

    def severe(self):
        return engines.severe(self.driver, ENGINE) + [
            e for e in self.driver.execute_script('return window.jvmstep.errors') if e]

    def assert_page_works(self):
        # The page still answers and shows a whole screen.
        s = self.screen()
        self.assertEqual(len(s['text']), 25)
        self.assertEqual(self.shown_text(), ''.join(row + '\n' for row in s['text']))
        self.assertEqual(self.severe(), [])

    # ---- screens after key scripts, against --keys --screen

    # The key loop's own keys (Enter, G, O, Esc), then the debugger's and the view's.
    LOOP_KEYS = ['', r'\r\r\r\r\r', r'\r' * 30, r'g5000\r\r\r\r', r'G14900\r\r', r'Gx\r\r', r'o\en\r\r',
                   r'\en\r\r\r', r'\ey']
    OTHER_KEYS = [r'\r\r\r\b\b\r', 'r', 'rU', r'J50\rJ3\r', r'X\r\r\r\r\r', r'K5\rR', r'W14996\rR', r'H\r',
                  r'\r\r\[Down]\[PgDn]\[Home]\r', r'X\r\r\r\b\b', r'rB\b', 'X', r'J0\r', 'P', r'\r\rN', r'H',
                  r'K\e\r', r'r\rU\[Up]\[PgUp]']

    @full
    def test_screens_match_the_native_program(self):
        cases = 0
        for name in examples():
            image = read(os.path.join(EXAMPLES, name + '.img'))
            mapfile = os.path.join(EXAMPLES, name + '.map')
            map_bytes = list(read(mapfile)) if os.path.exists(mapfile) else None
            for extended in (False, True):
                # O opens a file by name: the page's own files, the folder's for jvmstep.
                opening = [r'\ry' + name + r'.img\r\r', r'oy' + name + r'.img\r\r\r', r'oynothere.img\r',
                           r'oynothere.img\rnor.img\r' + name + r'.img\r']
                for keys in self.LOOP_KEYS + self.OTHER_KEYS + opening:
                    with self.subTest(example=name, extended=extended, keys=keys):
                        result = self.open(name + '.img', image, scripted=True, extended=extended, map=map_bytes)
                        self.assertTrue(result['ok'], result)
                        self.keys(keys)
                        want = json.loads(native(keys, name + '.img', extended, cwd=EXAMPLES))
                        self.assertEqual(self.screen(), want)
                        self.assertEqual(self.shown_text(), native(keys, name + '.img', extended, 'text', EXAMPLES))
                        cases += 1
        self.assertGreater(cases, 100)
        self.assertEqual(self.severe(), [])

    @full
    def test_keys_typed_on_the_page(self):
        # Real key events into the focused screen, as a user types them.
        name = examples()[1]
        self.open(name + '.img', read(os.path.join(EXAMPLES, name + '.img')),
                  map=list(read(os.path.join(EXAMPLES, name + '.map'))))
        screen = self.driver.find_element(By.ID, 'screen')
        screen.click()
        before = len(self.driver.execute_script('return window.jvmstep.timings.keyrepaint'))
        typed = '\ue007\ue007\ue007x\ue007\ue003'  # Enter x3, X, Enter, Backspace
        for key in typed:
            screen.send_keys(key)
            self.run_js('window.jvmstep.idle().then(() => done(1))')
        want = json.loads(native(r'\r\r\rx\r\b', name + '.img', cwd=EXAMPLES))
        self.assertEqual(self.screen(), want)
        # The extended view's narration is also in the region a screen reader announces.
        narration = self.driver.find_element(By.ID, 'narration')
        self.assertEqual(narration.get_attribute('aria-live'), 'polite')
        self.assertEqual(narration.text, want['text'][21].strip())
        self.assertNotEqual(narration.text, '')
        repaint = self.driver.execute_script('return window.jvmstep.timings.keyrepaint')[before:]
        self.assertEqual(len(repaint), len(typed))
        figures['key repaint, worst of %d keys (ms)' % len(repaint)] = round(max(repaint), 2)

    @full
    def test_help_screen_opens_the_note_on_browser_keys(self):
        name = examples()[0]
        self.open(name + '.img', read(os.path.join(EXAMPLES, name + '.img')), scripted=True)
        self.driver.execute_script('document.getElementById("help").open = false')
        self.keys('H')
        self.assertEqual(self.screen(), json.loads(native('H', name + '.img', cwd=EXAMPLES)))
        self.assertTrue(self.driver.execute_script('return document.getElementById("help").open'))
        note = self.driver.find_element(By.ID, 'help').text
        self.assertIn('None of them is a key the browser keeps for itself', note)
        self.assertIn('R              run forward', note)

    @full
    def test_colours_of_the_shown_text_are_the_cells_attributes(self):
        name = examples()[3]
        self.open(name + '.img', read(os.path.join(EXAMPLES, name + '.img')), scripted=True, extended=True,
                  map=list(read(os.path.join(EXAMPLES, name + '.map'))))
        self.keys(r'\r\r\r\r\r')
        # The screen is its rows, each an element of runs of one colour (a
        # span each) followed by its newline.
        shown = self.driver.execute_script('''
            var rows = [[]];
            (function walk(node) {
              node.childNodes.forEach(function (n) {
                if (n.nodeType === 3) { for (var i = 0; i < n.textContent.length; ++i) rows.push([]); return; }
                if (!n.className) { walk(n); return; }
                var c = /c([0-9]+)/.exec(n.className)[1] | 0;
                if (/blink/.test(n.className)) c += 128;
                for (var i = 0; i < n.textContent.length; ++i) rows[rows.length - 1].push(c);
              });
            })(document.getElementById("screen"));
            return rows.slice(0, 25);''')
        want = json.loads(native(r'\r\r\r\r\r', name + '.img', True, cwd=EXAMPLES))
        self.assertEqual(shown, want['attr'])
        self.assertGreater(len(set(c for row in shown for c in row)), 5)

    @full
    def test_page_from_a_static_server(self):
        # Any static server: here Python's, on a port of its own.
        import http.server
        import threading
        folder = os.path.dirname(os.path.abspath(PAGE))
        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass
        handler = lambda *a: Quiet(*a, directory=folder)
        server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            image = read(os.path.join(EXAMPLES, examples()[1] + '.img'))
            self.driver.get('http://127.0.0.1:%d/%s#img=%s&step=3' % (server.server_address[1],
                                                                      os.path.basename(PAGE), b64url(deflate(image))))
            self.run_js('window.jvmstep.ready.then(() => done(1))')
            work = tempfile.mkdtemp()
            self.addCleanup(shutil.rmtree, work)
            with open(os.path.join(work, 'link.img'), 'wb') as f:
                f.write(image)
            self.assertEqual(self.screen(), json.loads(native(r'J3\r', 'link.img', cwd=work)))
            # The button gives the link of the program and the step on the screen.
            self.driver.find_element(By.ID, 'screen').click()
            self.driver.find_element(By.ID, 'screen').send_keys('\ue007')
            self.run_js('window.jvmstep.idle().then(() => done(1))')
            link = self.copied_link()
            self.assertTrue(link.startswith('http://127.0.0.1:%d/' % server.server_address[1]), link)
            self.assertTrue(link.endswith('&step=4'), link)
        finally:
            server.shutdown()
            server.server_close()
            self.load('')

    @full
    def test_pictures_match_the_native_program(self):
        name = examples()[0]
        self.open(name + '.img', read(os.path.join(EXAMPLES, name + '.img')), scripted=True)
        self.keys(r'\r\r')
        for form in ('svg', 'html'):
            self.assertEqual(self.driver.execute_script('return window.jvmstep.picture(arguments[0])', form),
                             native(r'\r\r', name + '.img', form=form, cwd=EXAMPLES))

    # ---- links

    @full
    def test_link_at_a_step_is_the_screen_of_j_to_that_step(self):
        work = tempfile.mkdtemp()
        try:
            for name in examples():
                image = read(os.path.join(EXAMPLES, name + '.img'))
                shutil.copy(os.path.join(EXAMPLES, name + '.img'), os.path.join(work, 'link.img'))
                # A link beyond the step that halts the program stops before it, as
                # J does: the history's count on the extended view's status row is
                # then that step's, not the count of the Enters. The trace ends
                # with the halting step.
                trace = subprocess.run([JVMSTEP, '--trace', '--steps', '1000', 'link.img'], cwd=work,
                                       capture_output=True).stdout.decode().splitlines()
                halt = len(trace) - 1
                for step in (0, 1, 7, 40, 400):
                    for extended in (False, True):
                        if extended and step > halt:
                            step = halt
                        with self.subTest(example=name, step=step, extended=extended):
                            fragment = '#img=' + b64url(deflate(image)) + '&step=%d' % step + (
                                '&view=extended' if extended else '')
                            self.load(fragment)
                            # The machine is where J takes it, and the status row says so.
                            want = json.loads(native('J%d\\r' % step, 'link.img', extended, cwd=work))
                            self.assertEqual(self.screen(), want)
                            if step < halt:
                                self.assertIn('At step %d' % step, want['text'][22])
                            # Below the status row, the frame of that many Enters.
                            enters = json.loads(native(r'\r' * step, 'link.img', extended, cwd=work))
                            self.assertEqual(self.screen()['text'][:21], enters['text'][:21])
                            self.assertEqual(self.driver.execute_script('return window.jvmstep.message()'), '')
        finally:
            shutil.rmtree(work)

    @full
    def test_link_of_a_source_and_copied_link(self):
        source = read(os.path.join(SOURCE, 'examples', '02-counting-loop.jsm'))
        self.load('#src=' + b64url(deflate(source)) + '&step=5')
        work = tempfile.mkdtemp()
        try:
            subprocess.run([ASM, os.path.join(SOURCE, 'examples', '02-counting-loop.jsm'), '-o',
                            os.path.join(work, 'link.img')], check=True)
            os.remove(os.path.join(work, 'link.map'))
            want = json.loads(native(r'J5\r', 'link.img', cwd=work))
            got = self.screen()
            # The page assembles with a map beside the image; the standard screen is the same without one.
            self.assertEqual(got, want)
        finally:
            shutil.rmtree(work)
        # The page's own link: the same program at the same step.
        self.keys(r'\r\r')
        link = self.run_js('window.jvmstep.link().then(done)')
        self.assertIn('#src=', link)
        self.assertIn('&step=7', link)
        self.assertIn('&name=link.jsm', link)
        self.keys('J7\\r')
        before = self.screen()
        self.driver.get('about:blank')
        self.driver.get(link)
        self.run_js('window.jvmstep.ready.then(() => done(1))')
        self.assertEqual(self.screen(), before)

    @full
    def test_broken_and_hostile_links_show_a_message_and_the_empty_machine(self):
        empty = json.loads(native('', 'empty.img', cwd=self.emptydir()))
        good = b64url(deflate(bytes(15000)))
        fragments = ['#img=!!!', '#img=', '#img=' + b64url(b'not deflate at all'), '#img=' + b64url(deflate(bytes(100))),
                     '#img=' + b64url(deflate(bytes(16000))), '#img=' + good + '&step=abc',
                     '#img=' + good + '&step=-1', '#img=' + good + '&step=99999999999999999999',
                     '#img=' + good + '&view=sideways', '#img=' + good + '&img=' + good, '#step=5', '#what=1',
                     '#src=' + b64url(deflate(bytes(range(256)) * 4)), '#src=' + b64url(deflate(b'bipush 300\n')),
                     '#src=' + b64url(deflate(bytes(8 * 1024 * 1024))), '#img=' + good[:-3],
                     '#img=' + b64url(deflate(b'\xca\xfe\xba\xbe' + bytes(14996))) + 'A']
        for fragment in fragments:
            with self.subTest(fragment=fragment[:60]):
                self.load(fragment)
                message = self.driver.execute_script('return window.jvmstep.message()')
                self.assertTrue(message.startswith('This link cannot be opened'), message)
                self.assertEqual(self.screen(), empty)
                self.assert_page_works()

    def emptydir(self):
        work = tempfile.mkdtemp()
        with open(os.path.join(work, 'empty.img'), 'wb') as f:
            f.write(bytes(15000))
        self.addCleanup(shutil.rmtree, work)
        return work

    # ---- the page's assembler and translator against jvmstep-asm

    @full
    def test_assembler_matches_jvmstep_asm(self):
        work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, work)
        sources = sorted(f for f in os.listdir(os.path.join(SOURCE, 'examples')) if f.endswith('.jsm'))
        for source in sources:
            with self.subTest(source=source):
                shutil.copy(os.path.join(SOURCE, 'examples', source), work)
                subprocess.run([ASM, source, '-o', source[:-4] + '.img'], cwd=work, check=True)
                result = self.open(source, read(os.path.join(work, source)))
                self.assertTrue(result['ok'], result)
                for ext in ('.img', '.map'):
                    got = self.driver.execute_script('return window.jvmstep.file(arguments[0])', source[:-4] + ext)
                    self.assertEqual(base64.b64decode(got), read(os.path.join(work, source[:-4] + ext)))
        broken = {'bad.jsm': b'bipush 300\n', 'labels.jsm': b'goto nowhere\nx: nop\nx: nop\n',
                  'binary.jsm': bytes(range(256)) * 3, 'empty.jsm': b'', 'cut.jsm': b'.org 14999\n.int 5\n'}
        for name, text in broken.items():
            with self.subTest(source=name):
                with open(os.path.join(work, name), 'wb') as f:
                    f.write(text)
                asm = subprocess.run([ASM, name, '-o', 'out.img'], cwd=work, capture_output=True)
                result = self.open(name, text)
                self.assertEqual(result['ok'], asm.returncode == 0, (result, asm.stderr))
                if asm.returncode != 0:
                    self.assertEqual(result['message'], asm.stderr.decode())
                    self.assertTrue(self.driver.execute_script('return window.jvmstep.message()'))
                    for line, column, message in result['errors']:
                        self.assertIn('%s:%d:%d: %s' % (name, line, column, message), asm.stderr.decode())
                self.assert_page_works()

    @full
    def test_editor_marks_the_line_of_an_error(self):
        self.driver.find_element(By.ID, 'showeditor').click()
        editor = self.driver.find_element(By.ID, 'source')
        editor.clear()
        # Enter as the key (WebKit's driver drops a typed line break).
        editor.send_keys('nop\ue007nop\ue007bipush 300\ue007')
        self.driver.find_element(By.ID, 'assemble').click()
        # The page assembles when it has the click; on a loaded machine that
        # may take a while, so wait for the marked line rather than a time.
        selection = 'var s = document.getElementById("source"); return [s.selectionStart, s.selectionEnd, s.value];'
        deadline = time.time() + 10
        while True:
            errors = self.driver.find_element(By.ID, 'errors').text
            marked = self.driver.find_element(By.ID, 'errorline').text
            start, end, value = self.driver.execute_script(selection)
            if ('3:8:' in errors and start == len('nop\nnop\n')) or time.time() > deadline:
                break
            time.sleep(0.1)
        self.assertIn('3:8:', errors)
        self.assertTrue(marked.startswith('3: bipush 300'), marked)
        self.assertEqual((start, end), (len('nop\nnop\n'), len('nop\nnop\nbipush 300')), repr(value))
        editor.clear()
        editor.send_keys('sipush 7\ue007invokeinterface\ue007l: goto l\ue007')
        self.driver.find_element(By.ID, 'assemble').click()
        self.wait_for_name('editor.img')
        self.keys(r'\r')
        self.assertIn('SIPUSH', ''.join(self.screen()['text']))

    @full
    def test_translator_matches_jvmstep_asm(self):
        if not shutil.which('javac'):
            self.fail('javac is missing: bash scripts/deps.sh installs it')
        work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, work)
        javas = sorted(f for f in os.listdir(os.path.join(SOURCE, 'examples', 'java')) if f.endswith('.java'))
        for java in javas:
            shutil.copy(os.path.join(SOURCE, 'examples', 'java', java), work)
        subprocess.run(['javac', '-g', '-d', work] + [os.path.join(work, j) for j in javas], check=True)
        for java in javas:
            name = java[:-5]
            with self.subTest(java=java):
                # The class alone: the page has no .java beside it.
                os.makedirs(os.path.join(work, 'alone'), exist_ok=True)
                shutil.copy(os.path.join(work, name + '.class'), os.path.join(work, 'alone'))
                subprocess.run([ASM, name + '.class', '-o', name + '.img'], cwd=os.path.join(work, 'alone'), check=True)
                result = self.open(name + '.class', read(os.path.join(work, name + '.class')))
                self.assertTrue(result['ok'], result)
                for ext in ('.img', '.map'):
                    got = self.driver.execute_script('return window.jvmstep.file(arguments[0])', name + ext)
                    self.assertEqual(base64.b64decode(got), read(os.path.join(work, 'alone', name + ext)))

    @full
    def test_files_that_are_not_what_they_claim(self):
        rng = random.Random(5)
        image = read(os.path.join(EXAMPLES, examples()[0] + '.img'))
        cases = {'cut.img': image[:14999], 'long.img': image + b'x', 'none.img': b'',
                 'source.img': b'bipush 3\nprint\n', 'class.img': b'\xca\xfe\xba\xbe' + bytes(100)}
        for i in range(12):
            body = bytes(rng.randrange(256) for _ in range(rng.randrange(8, 400)))
            cases['random%d.class' % i] = b'\xca\xfe\xba\xbe' + body
            cases['binary%d.jsm' % i] = body + b'\x00'
        for name, data in cases.items():
            with self.subTest(name=name):
                result = self.open(name, data)
                self.assertFalse(result['ok'], name)
                self.assertTrue(result['message'])
                self.assertEqual(self.driver.execute_script('return window.jvmstep.message()'), result['message'])
                self.assert_page_works()
        result = self.open('cut.img', image[:14999])
        self.assertIn('holds 14999 bytes; an image needs 15000', result['message'])

    @full
    def test_file_picker_and_drop(self):
        name = examples()[2]
        picker = self.driver.find_element(By.ID, 'file')
        picker.send_keys(os.path.join(EXAMPLES, name + '.img') + '\n' + os.path.join(EXAMPLES, name + '.map'))
        self.wait_for_name(name + '.img')
        self.keys(r'X\r\r')
        self.assertEqual(self.screen(), json.loads(native(r'X\r\r', name + '.img', cwd=EXAMPLES)))
        # A dropped source is assembled and run.
        self.run_js('''var dt = new DataTransfer();
            dt.items.add(new File(["sipush 9\\ninvokeinterface\\nl: goto l\\n"], "dropped.jsm"));
            document.body.dispatchEvent(new DragEvent("drop", {dataTransfer: dt, bubbles: true, cancelable: true}));
            done(1)''')
        self.wait_for_name('dropped.img')
        self.keys(r'\r\r')
        text = ''.join(self.screen()['text'])
        self.assertIn('dropped.img', text)
        self.assertIn('00 00 00 09', text)

    # ---- the examples built into the page, the panels, the buttons, the layouts

    def example_folder(self, example):
        # The example as jvmstep finds it: its image, map and source text in one folder.
        work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, work)
        java = example['kind'] == 'Java'
        built = os.path.join(EXAMPLES, 'java') if java else EXAMPLES
        for ext in ('.img', '.map'):
            shutil.copy(os.path.join(built, example['name'] + ext), work)
        shutil.copy(os.path.join(SOURCE, 'examples', 'java' if java else '', example['name'] + ('.java' if java else '.jsm')),
                    work)
        return work

    def open_example(self, name):
        self.driver.find_element(By.CSS_SELECTOR, '[data-example="%s"]' % name).click()
        self.run_js('window.jvmstep.opened().then(() => window.jvmstep.idle()).then(() => done(1))')
        self.assertEqual(self.screen()['text'][24].strip(), name + '.img')

    def native_panels(self, keys, image, cwd, extended=False):
        # The panels' boxes of the native screen at the page's size.
        whole = json.loads(native(keys, image, extended, cwd=cwd, size='132x43'))['text']
        boxes = self.driver.execute_script('return JSON.parse(UTF8ToString(Module._web_panelboxes()))')
        return {name: [row[x - 1:x - 1 + w] for row in whole[y - 1:y - 1 + h]]
                for name, (x, y, w, h) in ((n, boxes[n]) for n in ('source', 'locals', 'heap', 'calls', 'output'))}

    # Keys that stay clear of the endless loop a Java main ends in (an
    # interactive run has no run limit).
    EXAMPLE_KEYS = ['', r'\r\r\r\r\r', 'NNN', r'X\rN\r', r'J30\r', r'\r\r\r\b\b', r'\r\r\rP', r'K:7\r', 'SSSF']

    @full
    def test_examples_of_the_menu_match_the_native_program(self):
        examples = self.driver.execute_script('return window.jvmstep.examples')
        self.assertEqual(sorted(e['name'] for e in examples if e['kind'] == 'Java'),
                         sorted(f[:-5] for f in os.listdir(os.path.join(SOURCE, 'examples', 'java')) if f.endswith('.java')))
        self.assertEqual(sorted(e['name'] for e in examples if e['kind'] == 'assembly'), examples_names())
        for example in examples:
            work = self.example_folder(example)
            image = example['name'] + '.img'
            for keys in self.EXAMPLE_KEYS:
                with self.subTest(example=example['name'], keys=keys):
                    self.open_example(example['name'])
                    self.keys(keys)
                    self.assertEqual(self.screen(), json.loads(native(keys, image, cwd=work)))
                    self.assertEqual(self.driver.execute_script('return window.jvmstep.panels()'),
                                     self.native_panels(keys, image, work))
        # A Java example shows its Java lines and names.
        self.open_example('Factorial')
        self.keys(r'\r\r\r\r')
        panels = self.driver.execute_script('return window.jvmstep.panels()')
        self.assertIn('Factorial.java', panels['source'][0])
        self.assertIn('int f = 1;', '\n'.join(panels['source']))
        self.assertTrue(any(row.split()[:2] == ['f', 'int'] for row in panels['locals']), panels['locals'])
        self.assertEqual(self.severe(), [])

    @full
    def test_buttons_and_touch_send_the_keys_and_give_them_back(self):
        example = {'name': 'Factorial', 'kind': 'Java'}
        work = self.example_folder(example)
        self.open_example('Factorial')
        keys = ''
        buttons = [('step', 'Step', r'\r'), ('step', 'Step', r'\r'), ('back', 'Back', r'\b'),
                   ('nextline', 'Next line', 'N'), ('stepinto', 'Step into', 'S'), ('extendedview', 'Extended view', 'X'),
                   ('step', 'Step', r'\r'), ('finish', 'Finish', 'F'), ('runback', 'Run back', 'U'),
                   ('output', 'Output', 'P'), ('step', 'Step', r'\r'), ('helpbutton', 'Help', 'H'), ('step', 'Step', r'\r')]
        for id, label, key in buttons:
            with self.subTest(button=label, after=keys):
                self.assertEqual(self.driver.execute_script(
                    'var b = document.getElementById(arguments[0]); return [b.textContent, b.getAttribute("data-keys")]',
                    id), [label, key])
                self.driver.find_element(By.ID, id).click()
                self.run_js('window.jvmstep.idle().then(() => done(1))')
                keys += key
                self.assertEqual(self.screen(), json.loads(native(keys, 'Factorial.img', cwd=work)))
                self.assertEqual(self.driver.execute_script('return document.activeElement.id'), 'screen')
        # Go to step: the field's step, as J and the step.
        self.driver.execute_script('document.getElementById("gotofield").value = "12"')
        self.driver.find_element(By.ID, 'goto').click()
        self.run_js('window.jvmstep.idle().then(() => done(1))')
        keys += r'J12\r'
        self.assertEqual(self.screen(), json.loads(native(keys, 'Factorial.img', cwd=work)))
        # After a button, the keyboard's keys are the machine's again.
        self.driver.find_element(By.ID, 'screen').send_keys('\ue007')
        self.run_js('window.jvmstep.idle().then(() => done(1))')
        keys += r'\r'
        self.assertEqual(self.screen(), json.loads(native(keys, 'Factorial.img', cwd=work)))
        # A finger: a tap on Step, then on line 7 of the source panel sets a breakpoint there, shown on that row.
        self.driver.execute_script('window.touches = []; document.getElementById("step").addEventListener('
                                   '"touchend", e => window.touches.push(e.type))')
        engines.tap(self.driver, '#step')
        self.run_js('window.jvmstep.idle().then(() => done(1))')
        # WebKitGTK's driver taps with a mouse's pointer, and so does a Firefox
        # that cannot emulate touch (engines.py); the others with a finger's
        # touch events.
        if ENGINE != 'webkit' and getattr(self.driver, 'touches', True):
            self.assertEqual(self.driver.execute_script('return window.touches'), ['touchend'])
        keys += r'\r'
        self.assertEqual(self.screen(), json.loads(native(keys, 'Factorial.img', cwd=work)))
        row = self.driver.execute_script(
            'return [].findIndex.call(document.querySelectorAll("#panel-source div"), d => /^\\s*7\\s/.test(d.textContent))')
        self.assertGreater(row, 0)
        engines.tap(self.driver, '#panel-source div[data-row="%d"]' % row)
        self.run_js('window.jvmstep.idle().then(() => done(1))')
        keys += r'K:7\r'
        want = json.loads(native(keys, 'Factorial.img', cwd=work))
        self.assertIn('Breakpoint set at', want['text'][22])
        self.assertEqual(self.screen(), want)
        marked = self.driver.execute_script(
            'return [].map.call(document.querySelectorAll("#panel-source div.break"), d => d.getAttribute("data-row"))')
        self.assertEqual(marked, [str(row)])
        self.assertEqual(self.driver.execute_script('return document.activeElement.id'), 'screen')
        # Run, on a program that halts; a button used from the keyboard (Enter on it).
        work = self.example_folder({'name': '02-counting-loop', 'kind': 'assembly'})
        self.open_example('02-counting-loop')
        self.driver.find_element(By.ID, 'run').click()
        self.run_js('window.jvmstep.idle().then(() => done(1))')
        self.assertEqual(self.screen(), json.loads(native('R', '02-counting-loop.img', cwd=work)))
        self.driver.execute_script('document.getElementById("back").focus()')
        self.driver.find_element(By.ID, 'back').send_keys('\ue007')
        self.run_js('window.jvmstep.idle().then(() => done(1))')
        self.assertEqual(self.screen(), json.loads(native(r'R\b', '02-counting-loop.img', cwd=work)))
        self.assertEqual(self.driver.execute_script('return document.activeElement.id'), 'screen')
        self.assertEqual(self.severe(), [])

    def test_layouts_cut_nothing_off(self):
        # Every engine: the notice's page, or an example with its panels.
        if self.capable:
            self.open_example('Factorial')
            self.keys(r'\r\r\r\r')
        try:
            for width, height in ((1280, 800), (820, 1180), (390, 844)):
                with self.subTest(size='%dx%d' % (width, height)):
                    self.driver.set_window_size(width, height)
                    self.driver.execute_script('window.dispatchEvent(new Event("resize"))')
                    page = self.driver.execute_script('''
                        var d = document.documentElement, out = {scroll: d.scrollWidth, client: d.clientWidth, cut: []};
                        var shown = ['screen', 'intro', 'controls', 'examples', 'message'].concat(
                            [].map.call(document.querySelectorAll('#panels pre:not(.hidden)'), p => p.id));
                        shown.forEach(function (id) {
                          var r = document.getElementById(id).getBoundingClientRect();
                          if (r.left < 0 || r.right > d.clientWidth + 0.5) out.cut.push(id + ' ' + r.left + '..' + r.right);
                        });
                        document.querySelectorAll('#controls button, #examples button').forEach(function (b) {
                          var r = b.getBoundingClientRect();
                          if (r.left < 0 || r.right > d.clientWidth + 0.5 || r.width < 20) out.cut.push(b.textContent);
                        });
                        var s = document.getElementById('screen').getBoundingClientRect();
                        var p = document.getElementById('panel-source').getBoundingClientRect();
                        out.beside = p.width > 0 && p.left >= s.right;
                        out.below = p.width > 0 && p.top >= s.bottom;
                        out.font = parseFloat(getComputedStyle(document.getElementById('screen')).fontSize);
                        return out;''')
                    self.assertEqual(page['cut'], [])
                    self.assertLessEqual(page['scroll'], page['client'])
                    if self.capable:
                        # The panels beside the screen on a desktop, below it on a tablet and a phone.
                        self.assertTrue(page['beside'] if width == 1280 else page['below'], page)
                        self.assertEqual(self.screen()['text'][24].strip(), 'Factorial.img')
                    if width == 390:
                        self.assertLess(page['font'], 15)
        finally:
            self.driver.set_window_size(1280, 800)
        if not self.capable:
            self.assert_notice()

    @full
    def test_link_keeps_the_program_its_map_and_source(self):
        work = self.example_folder({'name': 'Factorial', 'kind': 'Java'})
        self.open_example('Factorial')
        self.keys(r'\r' * 9)
        link = self.copied_link()
        for part in ('#img=', '&name=Factorial.img', '&map=', '&textname=Factorial.java', '&text=', '&step=9'):
            self.assertIn(part, link)
        self.driver.get('about:blank')
        self.driver.get(link)
        self.run_js('window.jvmstep.ready.then(() => done(1))')
        # Its name, its Java lines and names, the step said on the status row, and its output.
        want = json.loads(native(r'J9\r', 'Factorial.img', cwd=work))
        self.assertIn('At step 9', want['text'][22])
        self.assertEqual(self.screen(), want)
        self.assertEqual(self.driver.execute_script('return window.jvmstep.panels()'),
                         self.native_panels(r'J9\r', 'Factorial.img', work))
        self.keys(r'\r\r\r\r\r\r\r\rP')
        self.assertEqual(self.screen(), json.loads(native(r'J9\r\r\r\r\r\r\r\r\rP', 'Factorial.img', cwd=work)))
        # Saved pictures are named after the program.
        names = self.driver.execute_script('''var names = [];
            HTMLAnchorElement.prototype.click = function () { names.push(this.download); };
            document.getElementById("savehtml").click(); document.getElementById("savesvg").click();
            return names;''')
        self.assertEqual(names, ['Factorial.html', 'Factorial.svg'])
        self.assertEqual(self.driver.execute_script('return document.activeElement.id'), 'screen')
        # A link too long for an address bar is refused with the reason.
        rng = random.Random(3)
        source = '; ' + ''.join(rng.choice('abcdefghijklmnopqrstuvwxyz0123456789') for _ in range(40000)) + '\nnop\n'
        self.assertTrue(self.open('long.jsm', source.encode())['ok'])
        self.driver.find_element(By.ID, 'copylink').click()
        deadline = time.monotonic() + 10
        while not self.driver.execute_script('return window.jvmstep.message()').startswith('No link'):
            self.assertLess(time.monotonic(), deadline, self.driver.execute_script('return window.jvmstep.message()'))
            time.sleep(0.05)
        self.assertIn('characters long', self.driver.execute_script('return window.jvmstep.message()'))
        self.assertEqual(self.driver.find_element(By.ID, 'linkfield').get_attribute('value'), '')
        # Java source is not a program: the page says what to do with it.
        result = self.open('Sum.java', read(os.path.join(SOURCE, 'examples', 'java', 'Sum.java')))
        self.assertFalse(result['ok'])
        self.assertIn("'Sum.java' is Java source: compile it with javac", result['message'])
        self.assert_page_works()

    @full
    def test_class_file_picked_with_its_java_source(self):
        # The .java picked with the class is the source text its map names.
        work = self.example_folder({'name': 'Factorial', 'kind': 'Java'})
        classes = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, classes)
        subprocess.run(['javac', '-g', '-encoding', 'UTF-8', '-d', classes, os.path.join(work, 'Factorial.java')],
                       check=True)
        self.load('')  # a fresh page: the name on row 25 is then the picked program's
        self.driver.find_element(By.ID, 'file').send_keys(os.path.join(classes, 'Factorial.class') + '\n' +
                                                          os.path.join(work, 'Factorial.java'))
        self.wait_for_name('Factorial.img')
        self.keys(r'\r\r\r\r')
        self.assertEqual(self.screen(), json.loads(native(r'\r\r\r\r', 'Factorial.img', cwd=work)))
        self.assertEqual(self.driver.execute_script('return window.jvmstep.panels()'),
                         self.native_panels(r'\r\r\r\r', 'Factorial.img', work))
        link = self.run_js('window.jvmstep.link().then(done)')
        self.assertIn('&textname=Factorial.java&text=', link)

    # ---- figures

    def test_figures(self):
        self.load('')
        figures['page size (bytes)'] = os.path.getsize(PAGE)
        if not self.capable:
            self.assert_notice()
            return
        figures['first screen after opening the page (ms)'] = round(
            self.driver.execute_script('return window.jvmstep.timings.firstscreen'), 1)
        # R over a loop that never halts: the run limit's 10,000,000 steps.
        loop = b'.locals\nn: .int 0\n.code\nl: iinc 0 1\ngoto l\n'
        # The best of three, timed in the page from the key to the screen after the run.
        best = None
        for _ in range(3):
            self.open('loop.jsm', loop, scripted=True)
            ms = self.run_js('var t = performance.now(); window.jvmstep.keys("R").then(() => done(performance.now() - t))')
            self.assertIn('Stopped at the run limit of 10000000 steps', self.screen()['text'][22])
            best = ms if best is None else min(best, ms)
        figures['R, scripted (10,000,000 steps), steps/s'] = int(10000000 / (best / 1000))
        # As a user runs it: R, a key about 1.5 s later, and the steps taken
        # between the two keys' arrival.
        self.open('loop.jsm', loop)
        screen = self.driver.find_element(By.ID, 'screen')
        screen.click()
        screen.send_keys('r')
        time.sleep(1.5)
        screen.send_keys('x')
        self.run_js('window.jvmstep.idle().then(() => done(1))')
        status = self.screen()['text'][22]
        self.assertIn('Stopped by a key', status)
        steps = self.driver.execute_script('return window.jvmstep.step()')
        keys = self.driver.execute_script('return window.jvmstep.timings.keys.slice(-2)')
        figures['R, interactive, steps/s'] = int(steps / ((keys[1] - keys[0]) / 1000))
        # A key's repaint with the panels beside the screen: real key events
        # on a Java example (its source, locals, calls and output), from the
        # key to its screen painted, and to the frame that shows it drawn.
        self.open_example('Hanoi')
        screen.click()
        timings = 'return [window.jvmstep.timings.keyrepaint.length, window.jvmstep.timings.keyframe.length]'
        before = self.driver.execute_script(timings)
        typed = '\ue007' * 20 + 'NNNN' + '\ue003' * 4  # Enter, N, Backspace
        for key in typed:
            screen.send_keys(key)
            self.run_js('window.jvmstep.idle().then(() => done(1))')
        # The frames come after the keys: until each key's has been drawn (5 s at most).
        self.run_js('''var want = arguments[0];
            (function wait(t) {
              if (window.jvmstep.timings.keyframe.length >= want || performance.now() - t > 5000) done(1);
              else setTimeout(() => wait(t), 20);
            })(performance.now())''', before[1] + len(typed))
        repaint = self.driver.execute_script('return window.jvmstep.timings.keyrepaint')[before[0]:]
        frame = self.driver.execute_script('return window.jvmstep.timings.keyframe')[before[1]:]
        self.assertEqual(len(repaint), len(typed))
        self.assertEqual(len(frame), len(typed))
        for name, times in (('key repaint with the panels (Java example)', repaint),
                            ('key to the frame that shows it drawn (Java example)', frame)):
            times = sorted(times)
            figures['%s, median / worst of %d keys (ms)' % (name, len(times))] = '%.1f / %.1f' % (
                times[len(times) // 2], times[-1])


if __name__ == '__main__':
    result = unittest.main(exit=False, verbosity=2).result
    with open(FIGURES, 'w') as f:
        for k, v in figures.items():
            f.write('%s: %s\n' % (k, v))
    for k, v in figures.items():
        print('figure: %s: %s' % (k, v))
    sys.exit(0 if result.wasSuccessful() else 1)
