#!/usr/bin/env python3
"""Reads a vCard file with python3-vobject, a parser of its own, and prints what it understood:
one line per property of each card, "NAME;TYPES=VALUE", cards separated by "--". The tests
compare these lines with what the book holds, so that our files are read by another parser
as we mean them."""
import sys

import vobject


def main(path):
    with open(path, encoding="utf-8", newline="") as file:
        text = file.read()
    for card in vobject.readComponents(text, validate=True):
        version = card.contents["version"][0].value
        print("VERSION=" + version)
        for name in ("fn", "n", "tel", "bday", "note", "uid"):
            for line in card.contents.get(name, []):
                types = ",".join(t.lower() for t in line.params.get("TYPE", []))
                # The year a birthday without one is written with, in version 3.0.
                for omitted in line.params.get("X-APPLE-OMIT-YEAR", []):
                    types += ";X-APPLE-OMIT-YEAR=" + omitted
                value = line.value
                if name == "n":
                    value = "|".join([value.family, value.given, value.additional])
                print(f"{name.upper()};{types}={value}".replace("\n", "\\n"))
        print("--")


if __name__ == "__main__":
    main(sys.argv[1])
