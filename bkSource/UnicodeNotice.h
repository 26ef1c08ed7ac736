#pragma once
// Tells the user, once, that the contact book became a Unicode book and why: after a change of
// the window (an insert, an edit, an import) that may have turned it into one.

#include "bkSource/BookData.h"

// Shows the notice in an information box when the book has one to give (TBook::TakeUnicodeNotice).
void TellOfUnicodeBook(TBook& book);
