#include "bkSource/TableBook.h"

#include "LocalDb/UDatFile.h"
#include "LocalDb/UErrors.h"

TTableBook::TTableBook(TFileSystem& fileSystem) : TTable(fileSystem) {
  ID.SetName("ID");
  ID.SetKey(true);
  Name.SetName("Name");
  House.SetName("House");
  Work.SetName("Work");
  Mobile.SetName("Mobile");
  Birth.SetName("Birth");
  Note.SetName("Note");
  SetFields(&fieldSet_);
}

TTableBook::~TTableBook() {
  // The file is closed while the fields and indexes it refers to still exist.
  if (State() != TTableState::Closed) CloseTable();
}

std::array<TIndex*, 8> TTableBook::BookIndexes() {
  return {&IndID,     &IndName,      &IndHouse,      &IndWork,
          &IndMobile, &IndBirthYear, &IndBirthMonth, &IndBirthDay};
}

void TTableBook::OpenTable(bool createIfMissing) {
  TTable::OpenTable(createIfMissing);
  for (TIndex* index : BookIndexes()) AddIndex(index);
  SetIndex(&IndName);
}

void TTableBook::SetTextEncoding(TTextEncoding encoding) {
  Assert(State() == TTableState::Closed, "The text encoding changes only while the table is closed",
         "bkSource/TableBook");
  if (encoding == TextEncoding()) return;
  Name.SetEncoding(encoding);
  Note.SetEncoding(encoding);
  // The fields after the name move in the record image.
  fieldSet_ = TFields{&ID, &Name, &House, &Work, &Mobile, &Birth, &Note};
  for (TIndex* index : BookIndexes()) index->Rebind(&fieldSet_);
}

bool TTableBook::CanStoreTexts(const std::string& name, const std::string& note) const {
  return Name.CanStore(name) && Note.CanStore(note);
}

TTextEncoding TextEncodingOfFile(TFileSystem& fileSystem, const std::string& path) {
  TDatFile file(fileSystem);
  try {
    file.SetFileName(path);
    // Only looked at: a dated copy is told apart beside the live book without its lock.
    file.SetReadOnly(true);
    file.Open(false);
  } catch (const EGeneral&) {
    return TTextEncoding::Cp1251;
  }
  TTextEncoding encoding = TTextEncoding::Cp1251;
  for (int i = 0; i < file.Fields()->Count(); ++i) {
    if (file.Fields()->Items(i)->TypeId() == TWideStringField::StaticClass().TypeId) {
      encoding = TTextEncoding::Utf8;
    }
  }
  file.Close();
  return encoding;
}
