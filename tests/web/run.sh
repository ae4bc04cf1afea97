#!/usr/bin/env bash
# The web page's test: builds the page (scripts/build-web.sh) and drives it in
# one browser engine, headless (test_page.py, engines.py): chromium, firefox
# or webkit (under xvfb-run). Every tool it needs is installed by
# scripts/deps.sh, so a missing one is a failure, never a skip.
#
#   run.sh SOURCE_DIR BUILD_DIR [ENGINE]
set -euo pipefail
source=$1
build=$2
engine=${3:-chromium}
tools=(emcc emcmake /usr/bin/python3 javac)
case $engine in
  chromium) tools+=(chromium chromedriver) ;;
  firefox) tools+=(firefox-esr node) ;;
  webkit) tools+=(WebKitWebDriver xvfb-run) ;;
  *) echo "web test: no engine $engine (chromium, firefox or webkit)" >&2; exit 2 ;;
esac
missing=()
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
/usr/bin/python3 -c 'import selenium' 2>/dev/null || missing+=(python3-selenium)
# puppeteer-core, which scripts/deps.sh installs with npm into build/npm.
export JVMSTEP_NPM=${JVMSTEP_NPM:-$source/build/npm}
[ "$engine" != firefox ] || [ -d "$JVMSTEP_NPM/node_modules/puppeteer-core" ] || missing+=("puppeteer-core in $JVMSTEP_NPM")
if [ ${#missing[@]} -gt 0 ]; then
  echo "web test: missing ${missing[*]}; bash scripts/deps.sh installs them" >&2
  exit 1
fi
# The engines' tests run at once: one build of the page for them all.
exec 9>"$build/web.lock"
flock 9
JVMSTEP_NATIVE=$build JOBS=4 bash "$source/scripts/build-web.sh" "$build/web" >/dev/null
flock -u 9
# Debian's python3 with Debian's selenium, whatever python3 is first on PATH.
test=(/usr/bin/python3 "$source/tests/web/test_page.py" "$engine" "$build/web/jvmstep.html" "$build/jvmstep"
      "$build/jvmstep-asm" "$source" "$build/examples" "$build/web/figures-$engine.txt")
if [ "$engine" = webkit ]; then
  exec xvfb-run -a "${test[@]}"
fi
exec "${test[@]}"
