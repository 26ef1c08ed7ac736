#pragma once
// Turning a code page 1251 contact book into a Unicode book, the first time a text needs a
// character the code page lacks.
//
// The new file is written whole under a name of its own beside the data file (the data file's
// name with ".unicode.new"), flushed, and then renamed over the data file in one step, so that
// a crash or a power loss at any moment leaves the old book or the new one, never a mix; a
// leftover of an interrupted conversion is overwritten by the next. The new file holds the live
// records of the old one in their order, with the same keys and the same next key; its name and
// note are wide strings of the same characters (see doc/book_dat.md).

#include <string>

#include "LocalDb/UFileSystem.h"
#include "bkSource/TableBook.h"

// The temporary name the new file is written under.
std::string UnicodeConversionPath(const std::string& dataFilePath);

// Writes the Unicode copy of the open code page 1251 table `from` and renames it over the
// table's file. The table stays open on the old file (whose handle still holds it), so the
// caller closes and reopens it. Throws EGeneral when a write, the flush or the rename fails; the
// data file is then the old book, untouched.
void ReplaceWithUnicodeBook(TTableBook& from, TFileSystem& fileSystem);
