#pragma once
// The Western European code page 1252, which spreadsheets and mail programs on Western systems
// still write their CSV files in: read into UTF-8 for the import. Bytes 0xA0 to 0xFF are Latin-1;
// 0x80 to 0x9F hold typographic marks, the euro and a few letters, five of them unassigned
// (read as U+FFFD).

#include <string>
#include <string_view>

// The bytes as UTF-8, written into out (whose room a reader uses again for every line).
void Cp1252ToUtf8(std::string_view bytes, std::string& out);
