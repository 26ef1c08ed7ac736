#pragma once
// Adds many contacts to the book in a few durable steps, for the bulk jobs (the CSV import).
//
// Each contact is checked and converted as TBook::InsertContact does, but the table keeps it in
// memory (a batch of the record array, LocalDb/UDatArr.h) until a commit writes every kept one
// to the file as one durable step: one write, two flushes. A crash leaves the book as before the
// commit or with all of its contacts. A job commits when a chunk is due (CommitIfDue: a chunk
// holds at most Limits.Records contacts, or what came in Limits.Seconds), before it waits for the
// user, and at its end; kept contacts that were never committed are dropped when the batch goes.

#include <chrono>

#include "bkSource/BookData.h"

struct TChunkLimits {
  int Records = 50000;
  double Seconds = 1.0;
};

class TContactBatch {
public:
  explicit TContactBatch(TBook& book, TChunkLimits limits = {});
  ~TContactBatch();
  TContactBatch(const TContactBatch&) = delete;
  TContactBatch& operator=(const TContactBatch&) = delete;

  // Keeps the contact for the next commit. False, with nothing kept, when the book refuses it
  // (TBook::CheckContact); a text that does not convert fails as InsertContact does. The extras
  // are saved before the commit that writes the contact.
  bool Add(const TContactTexts& contact, TContactExtras extras = {});
  // Commits when the kept contacts fill a chunk or the first of them has waited long enough.
  void CommitIfDue();
  // Writes every kept contact to the book as one durable step. On failure they are dropped
  // (counted in Lost) and the failure goes on.
  void Commit();

  int Added() const { return added_; }  // committed: on the disk
  int Kept() const;                     // waiting for a commit
  int Lost() const { return lost_; }    // dropped by failed commits

private:
  // Turns a code page 1251 book into a Unicode book in the middle of the batch.
  void ConvertBook();

  using TClock = std::chrono::steady_clock;

  TBook& book_;
  TChunkLimits limits_;
  TClock::time_point chunkStart_;
  int added_ = 0;
  int lost_ = 0;
};
