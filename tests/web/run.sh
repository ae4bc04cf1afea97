#!/usr/bin/env bash
# The web page's test: builds the page (scripts/build-web.sh) and drives it in
# headless Chromium (test_page.py). Every tool it needs is installed by
# scripts/deps.sh, so a missing one is a failure, never a skip.
#
#   run.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1
build=$2
missing=()
for tool in emcc emcmake chromium chromedriver /usr/bin/python3 javac; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
/usr/bin/python3 -c 'import selenium' 2>/dev/null || missing+=(python3-selenium)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web test: missing ${missing[*]}; bash scripts/deps.sh installs them" >&2
  exit 1
fi
JVMSTEP_NATIVE=$build JOBS=4 bash "$source/scripts/build-web.sh" "$build/web" >/dev/null
# Debian's python3 with Debian's selenium, whatever python3 is first on PATH.
exec /usr/bin/python3 "$source/tests/web/test_page.py" "$build/web/jvmstep.html" "$build/jvmstep" \
  "$build/jvmstep-asm" "$source" "$build/examples" "$build/web/figures.txt"
