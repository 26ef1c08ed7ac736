#pragma once
// The texts of a contact's kept extras (ContactExtras.h): the edit dialog's list of other
// details, the readable names of the properties it shows, and the failures of the extras file.

#include <string>

#include "bkSource/LanguageTexts.h"

struct TExtrasTexts {
  // The heading of the edit dialog's read-only list.
  std::string OtherDetails;
  // Readable names of the properties the list shows; others are shown by their own name.
  std::string Email;
  std::string Address;
  std::string AddressLabel;
  std::string Organization;
  std::string JobTitle;
  std::string Role;
  std::string WebPage;
  std::string Photo;
  std::string Nickname;
  std::string Telephone;
  std::string Birthday;
  std::string Anniversary;
  std::string CardId;
  std::string Messenger;
  std::string Categories;
  // What stands for a picture's data in the list.
  std::string PictureValue;
  // Followed by the path of the extras file.
  std::string Unreadable;
  std::string Unwritable;
};

extern const TLanguageTexts<TExtrasTexts> ExtrasTexts;
