#include "bkSource/UndoHistory.h"

#include <algorithm>
#include <iterator>

#include "LocalDb/UErrors.h"
#include "bkSource/BookFields.h"
#include "bkSource/KeyOrderScope.h"
#include "bkSource/SyncState.h"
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
  TChange recorded{change.Key, std::nullopt, std::nullopt, change.Extras};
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

void TUndoHistory::Undo(const TReplayProgress& progress) {
  if (CanUndo()) Replay(undo_, redo_, true, progress);
}

void TUndoHistory::Redo(const TReplayProgress& progress) {
  if (CanRedo()) Replay(redo_, undo_, false, progress);
}

void TUndoHistory::ForgetSyncState() const {
  // The sync state speaks of the contacts as the sync left them: kept after its step is undone
  // or redone, it would make the next sync delete on the server every contact the replay took
  // away, on every device. Forgotten, the next sync matches contacts and cards afresh, which
  // loses nothing on either side. The replay waits until it is gone.
  const TSyncStateFile state(book_.FileSystem(), book_.DataFilePath());
  if (!state.Forget()) throw EGeneral("The sync state cannot be removed: " + state.Path());
}

void TUndoHistory::Replay(std::vector<TStep>& from, std::vector<TStep>& to, bool backwards,
                          const TReplayProgress& progress) {
  EndStep();
  TStep& step = from.back();
  if (step.Kind == TUndoKind::Sync) ForgetSyncState();
  TStep done{step.Kind, {}};
  std::vector<TChange>& changes = step.Changes;
  replaying_ = true;
  // The deletes of a step save the extras file once, at its end, not once each; the contacts a
  // step brings back (an import redone) go in as one batch, which saves their extras once,
  // before its commit.
  TDeferredExtrasSaves deferred(book_);
  std::optional<TKeyOrderScope> keyOrder;
  if (changes.size() > 1) keyOrder.emplace(book_);
  std::optional<TContactBatch> batch;
  std::map<std::int32_t, std::int32_t> movedBefore;
  if (changes.size() > 1 && BringsBackOnly(changes, backwards)) {
    batch.emplace(book_);
    movedBefore = movedKeys_;
  }
  // An undo goes from the newest change back, a redo from the oldest on; each change replayed
  // leaves the step at once, so that a failure leaves each list holding what matches the book.
  // A redo turns the step around first, so that both take their changes from its end.
  const auto turnAround = [&] {
    if (!backwards) std::reverse(changes.begin(), changes.end());
  };
  turnAround();
  try {
    while (!changes.empty()) {
      Apply(changes.back(), backwards, batch ? &*batch : nullptr);
      done.Changes.push_back(std::move(changes.back()));
      changes.pop_back();
      if (progress && !progress(static_cast<int>(done.Changes.size()))) break;
    }
    if (batch) batch->Commit();
  } catch (...) {
    replaying_ = false;
    turnAround();
    if (batch) ReturnUncommitted(done.Changes, changes, batch->Added(), backwards, movedBefore);
    if (backwards) std::reverse(done.Changes.begin(), done.Changes.end());
    if (!done.Changes.empty()) to.push_back(std::move(done));
    throw;
  }
  replaying_ = false;
  turnAround();
  if (backwards) std::reverse(done.Changes.begin(), done.Changes.end());
  if (changes.empty()) from.pop_back();
  to.push_back(std::move(done));
}

bool TUndoHistory::BringsBackOnly(const std::vector<TChange>& changes, bool backwards) {
  return std::all_of(changes.begin(), changes.end(), [&](const TChange& change) {
    return !(backwards ? change.After : change.Before);
  });
}

void TUndoHistory::ReturnUncommitted(std::vector<TChange>& done, std::vector<TChange>& changes,
                                     int committed, bool backwards,
                                     const std::map<std::int32_t, std::int32_t>& movedBefore) {
  // The keys the uncommitted contacts took are handed out again: the history forgets them, and
  // keeps those of the committed ones, which were replayed first.
  movedKeys_ = movedBefore;
  for (int i = 0; i < committed; ++i) {
    const TChange& change = done[static_cast<std::size_t>(i)];
    movedKeys_[KeyNow(change.Key)] = change.ReplayedKey;
  }
  const auto uncommitted = done.begin() + committed;
  if (backwards) {
    changes.insert(changes.end(), std::make_move_iterator(std::reverse_iterator(done.end())),
                   std::make_move_iterator(std::reverse_iterator(uncommitted)));
  } else {
    changes.insert(changes.begin(), std::make_move_iterator(uncommitted),
                   std::make_move_iterator(done.end()));
  }
  done.erase(uncommitted, done.end());
}

void TUndoHistory::Apply(TChange& change, bool backwards, TContactBatch* batch) {
  const std::optional<TStoredContact>& target = backwards ? change.Before : change.After;
  const std::optional<TStoredContact>& present = backwards ? change.After : change.Before;
  if (!present) {
    const std::int32_t lastKey = KeyNow(change.Key);
    if (batch == nullptr) {
      book_.InsertContact(Texts(*target), change.Extras);
    } else {
      Assert(batch->Add(Texts(*target), change.Extras), "A stored contact is always valid",
             "bkSource/UndoHistory");
    }
    change.ReplayedKey = book_.CurrentKey();
    movedKeys_[lastKey] = change.ReplayedKey;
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
