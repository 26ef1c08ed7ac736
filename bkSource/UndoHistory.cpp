#include "bkSource/UndoHistory.h"

#include <algorithm>

#include "bkSource/BookFields.h"
#include "bkSource/TextIntface.h"

TUndoHistory::TUndoHistory(TBook& book) : book_(book) {
  book_.SetChangeListener([this](const TContactChange& change) { Record(change); });
}

TUndoHistory::~TUndoHistory() { book_.SetChangeListener({}); }

void TUndoHistory::BeginStep(TUndoKind kind) {
  EndStep();
  open_ = TStep{kind, {}};
}

void TUndoHistory::EndStep() {
  if (open_ && !open_->Changes.empty()) undo_.push_back(std::move(*open_));
  open_.reset();
}

void TUndoHistory::Clear() {
  undo_.clear();
  redo_.clear();
  open_.reset();
  movedKeys_.clear();
}

TUndoHistory::TStoredContact TUndoHistory::Store(const TContactTexts& texts) {
  TStoredContact contact{texts, 0};
  // The book has just stored the text, so it reads as a date of the current language.
  if (!texts.Birth.empty()) TryReadBirthday(texts.Birth, contact.Birth);
  return contact;
}

TContactTexts TUndoHistory::Texts(const TStoredContact& contact) {
  TContactTexts texts = contact.Texts;
  texts.Birth = BirthdayText(contact.Birth);
  return texts;
}

void TUndoHistory::Record(const TContactChange& change) {
  if (replaying_) return;
  TChange recorded{change.Key, std::nullopt, std::nullopt};
  if (change.Before) recorded.Before = Store(*change.Before);
  if (change.After) recorded.After = Store(*change.After);
  redo_.clear();
  if (open_) {
    open_->Changes.push_back(std::move(recorded));
    return;
  }
  const TUndoKind kind = !change.Before  ? TUndoKind::Add
                         : !change.After ? TUndoKind::Delete
                                         : TUndoKind::Edit;
  undo_.push_back(TStep{kind, {std::move(recorded)}});
}

void TUndoHistory::Undo() {
  if (CanUndo()) Replay(undo_, redo_, true);
}

void TUndoHistory::Redo() {
  if (CanRedo()) Replay(redo_, undo_, false);
}

void TUndoHistory::Replay(std::vector<TStep>& from, std::vector<TStep>& to, bool backwards) {
  EndStep();
  TStep& step = from.back();
  TStep done{step.Kind, {}};
  std::vector<TChange>& changes = step.Changes;
  replaying_ = true;
  try {
    // An undo goes from the newest change back, a redo from the oldest on; each change replayed
    // leaves the step at once, so that a failure leaves each list holding what matches the book.
    while (!changes.empty()) {
      TChange& change = backwards ? changes.back() : changes.front();
      Apply(change, backwards);
      done.Changes.push_back(std::move(change));
      if (backwards) {
        changes.pop_back();
      } else {
        changes.erase(changes.begin());
      }
    }
  } catch (...) {
    replaying_ = false;
    if (backwards) std::reverse(done.Changes.begin(), done.Changes.end());
    if (!done.Changes.empty()) to.push_back(std::move(done));
    throw;
  }
  replaying_ = false;
  if (backwards) std::reverse(done.Changes.begin(), done.Changes.end());
  from.pop_back();
  to.push_back(std::move(done));
}

void TUndoHistory::Apply(TChange& change, bool backwards) {
  const std::optional<TStoredContact>& target = backwards ? change.Before : change.After;
  const std::optional<TStoredContact>& present = backwards ? change.After : change.Before;
  if (!present) {
    const std::int32_t lastKey = KeyNow(change.Key);
    book_.InsertContact(Texts(*target));
    movedKeys_[lastKey] = book_.CurrentKey();
    return;
  }
  book_.GoToKey(KeyNow(change.Key));
  if (target) {
    book_.EditContact(Texts(*target));
  } else {
    book_.DeleteContact();
  }
}

std::int32_t TUndoHistory::KeyNow(std::int32_t key) const {
  for (auto moved = movedKeys_.find(key); moved != movedKeys_.end(); moved = movedKeys_.find(key))
    key = moved->second;
  return key;
}
