#pragma once
// The undo history of one run over a contact book: the changes made since the book was opened,
// in steps, and the way back and forth through them.
//
// The history listens to the book (TBook::SetChangeListener) and records each change's key and
// texts before and after. A change made between BeginStep and EndStep joins that step (an import
// is one step of all the contacts it added); any other change is a step of its own. Undo replays
// the inverse of the last step's changes, newest first, through the book, and Redo replays them
// again: every replay is an ordinary change of the book, on the disk before it returns. A new
// step empties the redo list.
//
// A contact deleted and brought back gets a new key (keys are never given twice); the history
// follows it to that key, so older steps still find it, and its extras (ContactExtras.h) come back
// with it. Birthdays are kept as dates, so a step
// replays the same after the language (and its date format) has changed.
//
// Should the book refuse a replay half way (the disk), the changes already replayed move to the
// other list and the rest stay where they were, so both lists keep matching the book; the
// failure reaches the caller. A step of several contacts brought back (an import redone) is
// replayed as one batch (ContactBatch.h), so that their extras are saved once and not once a
// contact; only what its commits wrote counts as replayed. A replay the caller stops half way
// (its progress answers false) is split the same way: the changes replayed form a step of the
// other list, the rest stay, and the next Undo or Redo goes on with them.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "LocalDb/UDateTime.h"
#include "bkSource/BookData.h"
#include "bkSource/ContactBatch.h"

enum class TUndoKind { Add, Edit, Delete, Import, Sync };

class TUndoHistory {
public:
  // Listens to the book until destroyed; the book must outlive the history.
  explicit TUndoHistory(TBook& book);
  ~TUndoHistory();
  TUndoHistory(const TUndoHistory&) = delete;
  TUndoHistory& operator=(const TUndoHistory&) = delete;

  // Groups the changes up to EndStep into one step of that kind; a step without changes is
  // dropped. Steps do not nest.
  void BeginStep(TUndoKind kind);
  void EndStep();

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // The kind of the step Undo or Redo would replay; only when there is one.
  TUndoKind UndoKind() const { return undo_.back().Kind; }
  TUndoKind RedoKind() const { return redo_.back().Kind; }

  // How many changes Undo or Redo would replay; only when there is a step.
  int UndoSize() const { return static_cast<int>(undo_.back().Changes.size()); }
  int RedoSize() const { return static_cast<int>(redo_.back().Changes.size()); }

  // Told the number of changes replayed after each one; false stops the replay there.
  using TReplayProgress = std::function<bool(int done)>;
  // Does nothing without a step.
  void Undo(const TReplayProgress& progress = {});
  void Redo(const TReplayProgress& progress = {});
  // Forgets every step: the book was replaced under the history.
  void Clear();

private:
  // A contact's texts with the birthday as a date, free of the language's date format.
  struct TStoredContact {
    TContactTexts Texts;
    TDateTime Birth = 0;
  };
  struct TChange {
    std::int32_t Key = 0;  // the key the contact had when the change was made
    std::optional<TStoredContact> Before;
    std::optional<TStoredContact> After;
    TContactExtras Extras;         // given back to the contact when a replay brings it back
    std::int32_t ReplayedKey = 0;  // the key the last replay that brought it back gave it
  };
  struct TStep {
    TUndoKind Kind = TUndoKind::Edit;
    std::vector<TChange> Changes;
  };

  void Record(const TContactChange& change);
  // Removes the book's sync state; fails, with nothing replayed, when it stays.
  void ForgetSyncState() const;
  static TStoredContact Store(const TContactTexts& texts);
  static TContactTexts Texts(const TStoredContact& contact);
  // Moves the last step of `from` (what progress let through of it) to `to`, replaying each change
  // towards `target` (Before on an undo, After on a redo).
  void Replay(std::vector<TStep>& from, std::vector<TStep>& to, bool backwards,
              const TReplayProgress& progress);
  // Replays one change; a contact brought back goes into the batch when one is given.
  void Apply(TChange& change, bool backwards, TContactBatch* batch);
  // Whether every change of the step brings a contact back when replayed that way.
  static bool BringsBackOnly(const std::vector<TChange>& changes, bool backwards);
  // After a failed batch: the changes replayed into it beyond the first `committed` go back to
  // the step, in its order, and the keys they took are forgotten.
  void ReturnUncommitted(std::vector<TChange>& done, std::vector<TChange>& changes, int committed,
                         bool backwards, const std::map<std::int32_t, std::int32_t>& movedBefore);
  std::int32_t KeyNow(std::int32_t key) const;

  TBook& book_;
  std::vector<TStep> undo_;
  std::vector<TStep> redo_;
  std::optional<TStep> open_;
  bool replaying_ = false;
  // A contact brought back under a new key: its key then -> its key now.
  std::map<std::int32_t, std::int32_t> movedKeys_;
};

// Groups the changes made during its life into one step of the history.
class TUndoStepScope {
public:
  TUndoStepScope(TUndoHistory& history, TUndoKind kind) : history_(history) {
    history_.BeginStep(kind);
  }
  ~TUndoStepScope() { history_.EndStep(); }
  TUndoStepScope(const TUndoStepScope&) = delete;
  TUndoStepScope& operator=(const TUndoStepScope&) = delete;

private:
  TUndoHistory& history_;
};
