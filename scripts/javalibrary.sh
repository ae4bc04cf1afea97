#!/usr/bin/env bash
# Compiles the library classes that the Java translation carries
# (src/java/library: java.lang.StringBuilder, ...) with javac and writes their
# class files as C++ byte arrays into src/java/javalibraryclasses.inc, which
# src/java/javalibrary.cpp includes. Run it after changing a class there; the
# build itself needs no JDK. -g:none: the classes have no source text or
# locals to show, and no file name that the map would list.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
sources=$(cd src/java/library && find . -name '*.java' | sort)
(cd src/java/library && javac --release 17 --patch-module java.base=. -g:none -encoding UTF-8 -d "$out" $sources 2>&1) ||
  (cd src/java/library && javac --patch-module java.base=. -g:none -encoding UTF-8 -d "$out" $sources)
{
  echo "// Made by scripts/javalibrary.sh from src/java/library: do not edit."
  echo "// Each entry: the class's internal name and its class file."
  for c in $(cd "$out" && find . -name '*.class' | sort); do
    name=${c#./}
    name=${name%.class}
    echo "{\"$name\", std::string_view(\"$(od -An -v -tx1 "$out/$name.class" | tr -d ' \n' | sed 's/\(..\)/\\x\1/g')\", $(stat -c %s "$out/$name.class"))},"
  done
} > src/java/javalibraryclasses.inc
