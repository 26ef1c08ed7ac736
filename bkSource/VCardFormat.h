#pragma once
// The vCard exchange format as the export writes it: version 4.0 (RFC 6350) or 3.0 (RFC 2426),
// one card per contact, lines ended by CR LF and folded at 75 octets (VCardFoldLine).
//
// A card holds VERSION, FN (the name as stored), N (derived from it: VCardSplitName), one TEL
// per telephone typed home, work or cell, BDAY, NOTE and a UID. The birthday is written as each
// version's RFC shows it: 4.0 allows only the basic form, "19530415"; 3.0 shows the extended
// form, "1953-04-15". A birthday without a year is "--0415" in 4.0 and, as 3.0 has no such
// form, "1604-04-15" with the parameter X-APPLE-OMIT-YEAR=1604 naming the year that is not one.
// Texts are UTF-8 with "\", ",", ";" and line breaks escaped.
//
// The UID lets a contacts server or a phone see the same contact again in a later export. The
// book's records carry a key that never changes and is never reused, but keys start at 1 in
// every book, so the UID is a hash of the key and of the book's identity (the absolute path of
// its data file): the same contact in the same book keeps its UID through every export and
// every edit, and two books do not share UIDs. A book moved to another folder gives its
// contacts new UIDs. The hash is an RFC 9562 version 8 UUID: unique enough to tell contacts
// apart, not meant to hide where it came from.

#include <cstdint>
#include <string>
#include <string_view>

#include "LocalDb/UDateTime.h"
#include "bkSource/BookData.h"

enum class TVCardVersion { V3, V4 };

// The parts of N. A name is split at blanks: of three words or more whose last looks like a
// patronymic ("...ович", "...івна", "...овна" and the like), the first is the family name and
// the second the given one, as such names are written; otherwise the last word is the family
// name, the first the given name, and those between the additional names.
struct TVCardName {
  std::string Family;
  std::string Given;
  std::string Additional;
};
TVCardName VCardSplitName(const std::string& name);
// The name the parts stand for, as VCardSplitName would split it again: "Family Given
// Additional" where the additional name looks like a patronymic, else "Given Additional Family".
std::string VCardJoinName(const TVCardName& name);

// The text value with "\", ",", ";" escaped and every line break (CR LF, LF, CR) written "\n".
std::string VCardEscape(std::string_view text);
// The content line folded: pieces of at most 75 octets, each but the first led by one blank,
// every one ended by CR LF. A UTF-8 sequence is never split between two pieces.
std::string VCardFoldLine(std::string_view line);
// BDAY's value in the version's form.
std::string VCardBirthday(int year, int month, int day, TVCardVersion version);
// A birthday without a year as 4.0 writes it, "--MMDD", or in the extended form "--MM-DD"
// (which some programs' CSV files use as well); false for any other value.
bool VCardReadYearlessBirthday(std::string_view value, TDateTime& date);
// "urn:uuid:" and the UUID of the contact of that key in the book of that identity.
std::string VCardUid(std::string_view bookIdentity, std::int32_t key);
// The UID a card of the contact carries: the one its imported card had (kept in its extras), so
// that the card's other holders see the same contact again, else VCardUid.
std::string VCardContactUid(const TContactExtras* extras, std::string_view bookIdentity,
                            std::int32_t key);
// The whole card, folded, CR LF after every line: the contact's fields, then its kept extras
// (ContactExtras.h) in their order, but their UID, which the uid given stands for. An inline
// picture is written in the version's form: "ENCODING=b;TYPE=JPEG" in 3.0, a "data:" URI in 4.0.
std::string VCardCard(const TContactTexts& contact, const std::string& uid, TVCardVersion version,
                      const TContactExtras& extras = {});
