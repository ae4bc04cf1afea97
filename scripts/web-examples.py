#!/usr/bin/python3
# Writes the examples built into the web page as a script of the page:
# jvmstepExamples, a list of {title, name, kind, link}, where link is the
# fragment of a page link (src/web/programs.h) to the example's image with
# its name, its debug map and its source text, as jvmstep-asm made them.
# Each example opens as a link would, so the menu and links are one path.
#
#   web-examples.py SOURCE_DIR EXAMPLES_DIR OUT.js
# EXAMPLES_DIR is a native build's examples folder (NAME.img, NAME.map,
# java/NAME.img, java/NAME.map).
import base64
import json
import os
import re
import sys
import zlib

source, built, out = sys.argv[1:4]


def packed(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return base64.urlsafe_b64encode(c.compress(data) + c.flush()).decode().rstrip('=')


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def title(text, comment):
    # The first sentence of the opening comment, without the file's own name.
    lines = []
    for line in text.decode('utf-8').split('\n'):
        if not line.startswith(comment) or not line[len(comment):].strip():
            break
        lines.append(line[len(comment):].strip())
    first = re.sub(r'^[\w.-]+\.jsm:\s*', '', ' '.join(lines))
    first = re.split(r'(?<=[a-z0-9)])\.(\s|$)|;\s*try ', first)[0]
    return first.rstrip('.:,')


examples = []
for folder, ending, comment, kind in ((source + '/examples', '.jsm', ';', 'assembly'),
                                      (source + '/examples/java', '.java', '//', 'Java')):
    images = built if kind == 'assembly' else os.path.join(built, 'java')
    for file in sorted(f for f in os.listdir(folder) if f.endswith(ending)):
        name = file[:-len(ending)]
        image = os.path.join(images, name + '.img')
        if not os.path.exists(image):
            sys.exit('web-examples.py: %s is missing (the native build makes it)' % image)
        text = read(os.path.join(folder, file))
        link = '#img=%s&name=%s.img&map=%s&textname=%s&text=%s' % (
            packed(read(image)), name, packed(read(os.path.join(images, name + '.map'))), file, packed(text))
        examples.append({'title': title(text, comment), 'name': name, 'kind': kind, 'link': link})

with open(out, 'w') as f:
    f.write('// Made by scripts/web-examples.py: the examples built into the page.\n')
    f.write('var jvmstepExamples = ' + json.dumps(examples, indent=0) + ';\n')
