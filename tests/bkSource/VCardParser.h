#pragma once
// The vCard tests' independent reader of our files: python3-vobject, through
// vcard/parse_vcards.py.

#include <string>

// What the parser understood of the file at path: one line per property, "NAME;TYPES=VALUE",
// cards separated by "--"; "parser failed: " and its output when it refused the file.
std::string ParsedByVobject(const std::string& path);
