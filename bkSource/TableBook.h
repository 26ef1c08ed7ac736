#pragma once
// The contact table: seven fields in a fixed order and eight named orders over them.
//
//   ID (integer key), Name (36), House, Work, Mobile (telephones), Birth (date), Note (252)
//   IndID, IndName, IndHouse, IndWork, IndMobile, IndBirthYear, IndBirthMonth, IndBirthDay
//
// Opening lists the eight indexes anew and makes the name order active.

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
  TIndex IndBirthYear{&fieldSet_, "IndBirthYear", &Birth};
  TMonthDateIndex IndBirthMonth{&fieldSet_, "IndBirthMonth", &Birth};
  TDayDateIndex IndBirthDay{&fieldSet_, "IndBirthDay", &Birth};
};
