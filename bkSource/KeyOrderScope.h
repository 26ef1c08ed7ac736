#pragma once
// Puts the book in key order while a job finds many contacts by key (an undo or redo of a whole
// import, a sync), so that each TBook::GoToKey is one search instead of one pass over every
// contact; the order the user had comes back when the scope ends, with the current contact
// kept. An undo or redo of one change does without: two sorts cost more than one pass; a sync
// always uses it, the network costing more than the sorts.

class TBook;
class TIndex;

class TKeyOrderScope {
public:
  explicit TKeyOrderScope(TBook& book);
  ~TKeyOrderScope();
  TKeyOrderScope(const TKeyOrderScope&) = delete;
  TKeyOrderScope& operator=(const TKeyOrderScope&) = delete;

private:
  TBook& book_;
  TIndex* previous_;
};
