#pragma once
// The contact table: seven fields in a fixed order and eight named orders over them.
//
//   ID (integer key), Name (36), House, Work, Mobile (telephones), Birth (date), Note (252)
//   IndID, IndName, IndHouse, IndWork, IndMobile, IndBirthYear, IndBirthMonth, IndBirthDay
//
// Opening lists the eight indexes anew and makes the name order active.
//
// The name and the note are stored in code page 1251 (the book every version reads) or, in a
// Unicode book, as wide strings of the same characters; the table takes the encoding of its
// file while closed (SetTextEncoding), and TextEncodingOfFile tells which one a file has.

#include <array>
#include <string>

#include "LocalDb/UPhonFld.h"
#include "LocalDb/UTable.h"
#include "bkSource/BirthdayIndexes.h"
#include "bkSource/BookFields.h"

class TTableBook : public TTable {
public:
  // Field numbers, as the grid and the jobs address the columns.
  enum TFieldNo { FieldID, FieldName, FieldHouse, FieldWork, FieldMobile, FieldBirth, FieldNote };

  explicit TTableBook(TFileSystem& fileSystem = DefaultFileSystem());
  ~TTableBook() override;

  void OpenTable(bool createIfMissing) override;

  TTextEncoding TextEncoding() const { return Name.Encoding(); }
  // While closed: name and note take the encoding; the fields' values are emptied.
  void SetTextEncoding(TTextEncoding encoding);
  // Whether both text fields can store the texts without losing a character.
  bool CanStoreTexts(const std::string& name, const std::string& note) const;

  TIntegerField ID;
  TCompareStringField Name{36};
  TPhoneField House;
  TPhoneField Work;
  TPhoneField Mobile;
  TShowDateTimeField Birth;
  TCompareStringField Note{252};

private:
  TFields fieldSet_{&ID, &Name, &House, &Work, &Mobile, &Birth, &Note};

public:
  TIndex IndID{&fieldSet_, "IndID", &ID};
  TIndex IndName{&fieldSet_, "IndName", &Name};
  TIndex IndHouse{&fieldSet_, "IndHouse", &House};
  TIndex IndWork{&fieldSet_, "IndWork", &Work};
  TIndex IndMobile{&fieldSet_, "IndMobile", &Mobile};
  TBirthYearIndex IndBirthYear{&fieldSet_, "IndBirthYear", &Birth};
  TMonthDateIndex IndBirthMonth{&fieldSet_, "IndBirthMonth", &Birth};
  TDayDateIndex IndBirthDay{&fieldSet_, "IndBirthDay", &Birth};

private:
  std::array<TIndex*, 8> BookIndexes();
};

// The encoding of the contact file at path: Utf8 when a field of it is a wide string, else
// Cp1251 (also for a file that is missing, empty, held or unreadable: opening it then tells).
TTextEncoding TextEncodingOfFile(TFileSystem& fileSystem, const std::string& path);
