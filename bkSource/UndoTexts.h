#pragma once
// The texts of undo and redo in the main window.

#include <array>
#include <string>

#include "bkSource/LanguageTexts.h"

struct TUndoTexts {
  std::string UndoCaption;  // alone when there is nothing to undo, else followed by the kind
  std::string UndoHint;
  std::string RedoCaption;
  std::string RedoHint;
  // What a step did, in the order of TUndoKind: add, edit, delete, import, sync; written to
  // follow UndoCaption and RedoCaption.
  std::array<std::string, 5> KindNames;
  // The status bar's offer after a delete.
  std::string ContactDeleted;
  // The progress of a long undo or redo: %0:d contacts done of the step's %1:d.
  std::string ContactsOfTotal;
};

extern const TLanguageTexts<TUndoTexts> UndoTexts;
