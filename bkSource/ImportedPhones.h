#pragma once
// What the readers of other programs' contact files share: telephones sorted into the book's
// three by their type or label, and the plain text steps their values need.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "bkSource/BookData.h"

// The contact's home, work or mobile telephone a type or label names ("CELL", "Mobile",
// "_$!<Work>!$_", "HOME,VOICE", letter case ignored); nullptr for none of them.
std::string* PhoneOfType(TContactTexts& contact, const std::string& typeOrLabel);

// The number a telephone's text begins with, without what follows it after a digit: an
// extension ("555-0100 x23", "ext. 5", "доб. 12", ";ext=5"), a pause, a comment. The book's
// telephone keeps digits only, so an extension would join the number and make another one of
// it; it is not kept (a card written back would otherwise carry the number twice).
std::string PhoneWithoutExtension(const std::string& text);

// Telephones of the card or row in the order read: each goes where its type sends it while that
// telephone is empty; those without a type then fill the first empty of mobile, home and work.
// A fax or pager number ("Home Fax", TYPE=FAX) is no telephone to call and goes to none.
class TImportedPhones {
public:
  explicit TImportedPhones(TContactTexts& contact) : contact_(contact) {}
  void Add(const std::string& typeOrLabel, const std::string& text);
  // Places the telephones without a type.
  void Finish();

private:
  TContactTexts& contact_;
  std::vector<std::string> untyped_;
};

// Which numbers of a card or row, taken in their order, went into the contact's three
// telephones: each telephone claims the first number equal to it. The rest are kept as extras.
class TPlacedPhones {
public:
  explicit TPlacedPhones(const TContactTexts& contact)
      : phones_{{{&contact.House, false}, {&contact.Work, false}, {&contact.Mobile, false}}} {}
  // True when a telephone not yet claimed holds the text's number (its extension left out); it
  // is claimed then.
  bool Claims(const std::string& text);

private:
  std::array<std::pair<const std::string*, bool>, 3> phones_;
};

// ASCII letters in lower or upper case; other bytes as they are.
std::string AsciiLower(std::string text);
std::string AsciiUpper(std::string text);
// Without blanks and tabs at either end.
std::string TrimmedBlanks(const std::string& text);
