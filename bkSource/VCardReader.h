#pragma once
// Reads the contacts of a vCard file of version 2.1, 3.0 or 4.0, one or many cards, for the
// import.
//
// The lines come through TCsvReader (CsvReader.h): CR LF, LF or CR ends, UTF-8 or code page 1251
// decided for the file, in bounded memory. Folded lines are joined (a line led by a blank or a
// tab continues the one before), and so are quoted-printable values broken with a soft "=" at
// the line's end. A value is decoded as its ENCODING (QUOTED-PRINTABLE) and CHARSET parameters
// say (UTF-8, code page 1251, ISO-8859-1; a value without CHARSET that is no UTF-8 is read as
// code page 1251), then unescaped.
//
// A card becomes a contact (VCardToContact): FN, or N when FN is missing, is the name; each TEL
// goes to home, work or mobile by its types, written as TYPE=CELL,VOICE,pref, as the bare types
// of version 2.1 (TEL;CELL;VOICE) or as the X-ABLabel of its group (item1.TEL with
// item1.X-ABLabel); a telephone with no such type fills the first free of mobile, home and work.
// A TEL;VALUE=uri holds "tel:" and the number. BDAY with a year is the birthday; NOTEs are the
// note. A card whose lines cannot be read, or that the file ends inside, is refused unread.

#include <memory>
#include <string>
#include <vector>

#include "bkSource/ContactExtras.h"
#include "bkSource/CsvImport.h"
#include "bkSource/CsvReader.h"
#include "bkSource/VCardProperty.h"

struct TVCardCard {
  std::vector<TVCardProperty> Properties;
};

// The contact a card stands for (see above).
TContactTexts VCardToContact(const TVCardCard& card);
// What of the card the contact it gave (VCardToContact) has no field for, in the card's order:
// every property but VERSION, the first FN and N (the name; N is derived from it again on
// export), the TELs whose numbers went into the three telephones, the BDAY that gave the
// birthday, and the NOTEs. An X-ABLabel stays only while a property of its group stays.
TContactExtras VCardExtras(const TVCardCard& card, const TContactTexts& contact);
// The text with vCard escapes undone; "\n" becomes CR LF, as the book keeps line breaks.
std::string VCardUnescape(const std::string& value);

class TVCardSource : public TContactSource {
public:
  // Reads the reader's lines from where it stands.
  explicit TVCardSource(std::unique_ptr<TCsvReader> reader);

  // A contact per card; the item's line is the card's BEGIN line, its text the card's name.
  bool Next(TImportItem& item) override;
  // The next card as read; false at the end. Readable false: the card is damaged.
  bool NextCard(TVCardCard& card, TCsvLine& begin);

private:
  // The next content line with its folds joined; false at the end of the file.
  bool NextContentLine(TCsvLine& line);

  std::unique_ptr<TCsvReader> reader_;
  TCsvLine pending_;
  bool hasPending_ = false;
};

// Whether the first line of the reader that is not blank is a vCard's BEGIN:VCARD. The lines
// looked at are given back to the reader.
bool StartsAsVCard(TCsvReader& reader);
