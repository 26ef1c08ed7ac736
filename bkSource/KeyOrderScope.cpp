#include "bkSource/KeyOrderScope.h"

#include "bkSource/BookData.h"

TKeyOrderScope::TKeyOrderScope(TBook& book) : book_(book), previous_(book.Table().GetIndex()) {
  book_.Table().SetIndex(&book_.Table().IndID);
}

TKeyOrderScope::~TKeyOrderScope() {
  // A job that failed half way left the table browsing (every change cancels what it began), so
  // the order can come back; should it not, the book stays usable in key order.
  try {
    book_.Table().SetIndex(previous_);
  } catch (const std::exception&) {
  }
}
