#pragma once
// The desktop's trash, laid out as the freedesktop Trash specification of file managers wants
// it, so that any file manager lists what was put there and restores it to where it came from.
//
// An item on the file system of the user's data folder goes to the home trash,
// $XDG_DATA_HOME/Trash. An item on another file system goes to the trash at the top folder of
// that file system (its mount point), because moving it home would mean copying it:
// $topdir/.Trash/$uid where the administrator provided a shared $topdir/.Trash (a real folder
// with the sticky bit), else $topdir/.Trash-$uid. Trash folders are made when missing, and one
// that is a link or belongs to another user is not used. Nothing is ever copied: where no trash
// on the item's own file system can take it, the item stays where it is.
//
// Each item gets a record "info/NAME.trashinfo" before it moves to "files/NAME": its original
// path, percent-escaped as in URLs (absolute in the home trash, relative to $topdir in a top
// folder's trash), and the deletion time in local time (YYYY-MM-DDThh:mm:ss, from the program's
// clock). The record is created exclusively, so two programs trashing at once never take the
// same name; a name already taken becomes "NAME.2", "NAME.3", and so on.

#include <string>

// Moves the file or folder at path (a final link is moved as the link) into the trash. True
// when it went there; false, with the item left in place and no record left behind, when it is
// missing or no trash could take it.
bool MoveToTrash(const std::string& path);

// The user's trash folder under the top folder of a file system, by the rules above, made when
// missing; it ends in "/". Empty when neither trash there can be used.
std::string TopFolderTrash(const std::string& topFolder);
