#pragma once
// Where a program keeps the contact book and its settings, decided by where the program lies.
//
// The program installed into a prefix by the install rules (the Debian package: /usr/bin beside
// /usr/share) keeps book.dat, Hist, Export and Import in $XDG_DATA_HOME/vellumark/ and book.cfg
// in $XDG_CONFIG_HOME/vellumark/, for every user, root included. It is recognised by its
// AppStream metadata, <prefix>/share/metainfo/<application ID>.metainfo.xml, which only the
// install rules put there; the wizard's installation and a build folder have none, and their
// copies keep everything beside the executable. Whether the program's folder can be written
// plays no part: root can write /usr, and a user's copy on a read-only medium is still a copy
// of its own.

#include <string>

struct TDataFolders {
  std::string Data;    // book.dat, Hist, Export, Import; ends in "/"
  std::string Config;  // book.cfg; ends in "/"
};

// True when the executable in that folder (ending in "/") belongs to an installed prefix.
bool IsInstalledProgramFolder(const std::string& executableFolder);

// The folders of the program whose executable lies in executableFolder (ending in "/").
TDataFolders DataFoldersOf(const std::string& executableFolder);

// The folders of the running program.
TDataFolders ProgramDataFolders();

// Creates both folders where they are missing; false when either cannot be made. A copy's own
// folder exists already, so this matters on an installed program's first start.
bool CreateDataFolders(const TDataFolders& folders);
