#include "bkSource/ContactBatch.h"

TContactBatch::TContactBatch(TBook& book, TChunkLimits limits) : book_(book), limits_(limits) {
  StartBatch();
}

void TContactBatch::StartBatch() {
  book_.BeginBatch();
  book_.Table().ReserveBatch(limits_.Records);
}

TContactBatch::~TContactBatch() { book_.EndBatch(); }

int TContactBatch::Kept() const { return book_.Table().BatchCount(); }

bool TContactBatch::Add(const TContactTexts& contact, TContactExtras extras) {
  const std::optional<TDateTime> birth = TBook::ReadBirth(contact);
  if (!birth) return false;
  if (book_.NeedsUnicode(contact)) ConvertBook();
  if (Kept() == 0) chunkStart_ = TClock::now();
  book_.InsertContact(contact, std::move(extras), birth);
  return true;
}

void TContactBatch::ConvertBook() {
  // The conversion copies what the file holds and reopens the book, which ends a batch: what is
  // kept goes to the old book first, and the batch starts again in the new one.
  Commit();
  book_.ConvertToUnicode();
  StartBatch();
}

void TContactBatch::CommitIfDue() {
  if (Kept() == 0) return;
  const std::chrono::duration<double> waited = TClock::now() - chunkStart_;
  if (Kept() >= limits_.Records || waited.count() >= limits_.Seconds) Commit();
}

void TContactBatch::Commit() {
  const int kept = Kept();
  try {
    book_.CommitBatch();
  } catch (...) {
    lost_ += kept;
    throw;
  }
  added_ += kept;
}
