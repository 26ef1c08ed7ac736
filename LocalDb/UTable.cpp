/*
 * Guards each cursor, editing and search call with a state check that throws EGeneral, moves the
 * record array's cursor through GoTo and keeps the end flag in step with it. Insert or Edit must
 * be followed by Post or Cancel, and both return the table to browse state. Searches need browse
 * state and an active index, chosen by SetIndex from those added with AddIndex.
 */
#include "LocalDb/UTable.h"

#include <algorithm>

#include "LocalDb/UCodePage1251.h"
#include "LocalDb/UErrors.h"

void TTable::CheckTableOpen() const {
  if (state_ == TTableState::Closed) throw EGeneral("Недопустимая операция при закрытой таблице");
}

void TTable::CheckBrowse() const {
  if (state_ != TTableState::Browse) throw EGeneral("Таблица не переведена в режим просмотра");
}

void TTable::CheckEditing() const {
  if (state_ != TTableState::Edit && state_ != TTableState::Insert) {
    throw EGeneral("Таблица не переведена в режим редактирования");
  }
}

void TTable::CheckNotEditing() const {
  if (state_ == TTableState::Edit || state_ == TTableState::Insert) {
    throw EGeneral("Таблица уже находится в режиме редактирования");
  }
}

int TTable::RecordCount() const {
  CheckTableOpen();
  return ElemCount();
}

int TTable::RecNo() const {
  CheckTableOpen();
  return Current();
}

std::string TTable::GetCellText(int recNo, int field) const {
  // The record being inserted sits one past the last stored record, so in insert state recNo equal
  // to ElemCount() selects it. Field numbers out of range fall through to the array.
  const bool typedRecord = (state_ == TTableState::Insert && recNo == ElemCount()) ||
                           (state_ == TTableState::Edit && recNo == Current());
  if (typedRecord && field >= 0 && field < Fields()->Count()) {
    return Fields()->Items(field)->GetAsString();
  }
  return TDatArr::GetCellText(recNo, field);
}

void TTable::GoTo(int recNo) {
  CheckTableOpen();
  CheckNotEditing();
  // An empty table is not an error here: the cursor stays where it is instead of the range check
  // throwing.
  if (ElemCount() == 0) return;
  if (recNo < 0 || recNo >= ElemCount()) throw EGeneral("Неправильное значение номера записи");
  SetCurrent(recNo);
}

void TTable::First() {
  CheckBrowse();
  if (ElemCount() == 0) {
    eof_ = true;
    return;
  }
  GoTo(0);
  eof_ = false;
}

void TTable::Next() {
  CheckBrowse();
  // At the last record, Next sets the end flag but leaves the cursor in place: with 3 records,
  // Next from record 2 keeps RecNo at 2 and sets Eof to true.
  if (ElemCount() == 0 || Current() == ElemCount() - 1) {
    eof_ = true;
    return;
  }
  GoTo(Current() + 1);
  eof_ = false;
}

void TTable::OpenTable(bool createIfMissing) {
  Open(createIfMissing);
  state_ = TTableState::Browse;
  // First needs browse state, so the state is set before it is called. On an empty file it only
  // sets the end flag.
  First();
}

void TTable::CloseTable() {
  state_ = TTableState::Closed;
  eof_ = false;
  // Indexes are forgotten when the table closes, so they must be added again after the next
  // OpenTable.
  ClearIndexes();
  if (IsOpen()) Close();
  if (Fields() != nullptr) Fields()->DisableEdit();
}

void TTable::Insert() {
  CheckTableOpen();
  CheckNotEditing();
  eof_ = false;
  // Values are cleared first, so the new record starts empty apart from what AssignNextKeys fills
  // in.
  Fields()->ClearValues();
  Fields()->EnableEdit();
  Fields()->AssignNextKeys();
  state_ = TTableState::Insert;
}

void TTable::Edit() {
  CheckTableOpen();
  CheckNotEditing();
  if (ElemCount() == 0) throw EGeneral("Недопустимая операция при пустой таблице");
  eof_ = false;
  Fields()->EnableEdit();
  state_ = TTableState::Edit;
}

void TTable::Post() {
  CheckEditing();
  if (state_ == TTableState::Insert) {
    // Inserting appends a new record, while editing overwrites the current one.
    AppendRecord();
  } else {
    WriteRecord();
  }
  Fields()->DisableEdit();
  state_ = TTableState::Browse;
}

void TTable::Cancel() {
  CheckEditing();
  Fields()->DisableEdit();
  state_ = TTableState::Browse;
  if (ElemCount() == 0) {
    Fields()->ClearValues();
    eof_ = true;
  } else {
    // The cursor is set again to the record it was on. In insert state, that is the record that
    // was current when Insert was called.
    GoTo(Current());
  }
}

void TTable::Delete() {
  CheckBrowse();
  if (ElemCount() == 0) throw EGeneral("Недопустимая операция при пустой таблице");
  // Whether the deleted record was the last one decides where the cursor goes. Deleting record 4
  // of 5 moves the cursor to the new last record, 3, and sets Eof. Deleting record 1 of 5 keeps
  // the cursor at 1, which now holds the former record 2.
  const bool wasLast = Current() == ElemCount() - 1;
  DeleteRecord();
  if (ElemCount() == 0) {
    eof_ = true;
  } else if (wasLast) {
    GoTo(ElemCount() - 1);
    eof_ = true;
  } else {
    GoTo(Current());
  }
}

void TTable::EmptyFile() {
  CheckBrowse();
  TDatArr::EmptyFile();
  eof_ = true;
}

void TTable::AddIndex(TIndex* index) {
  if (index == nullptr) throw EGeneral("Не определен индексный объект");
  if (index->Name().empty()) throw EGeneral("Не задано имя индекса");
  // Names are compared after upper-casing in code page 1251, so index names that differ only in
  // letter case are refused.
  const std::string name = Cp1251UpperCase(Utf8ToCp1251(index->Name()));
  for (const TIndex* listed : indexes_) {
    if (Cp1251UpperCase(Utf8ToCp1251(listed->Name())) == name) throw EGeneral("Совпадение имен индексов");
  }
  indexes_.push_back(index);
}

void TTable::ClearIndexes() {
  indexes_.clear();
  indexName_.clear();
}

void TTable::SetIndex(TIndex* index) {
  CheckBrowse();
  // Null clears the active index and its stored name. Any other index must first have been added
  // with AddIndex.
  if (index != nullptr && std::find(indexes_.begin(), indexes_.end(), index) == indexes_.end()) {
    throw EGeneral("Индекс не найден в массиве индексов");
  }
  TDatArr::SetIndex(index);
  indexName_ = index != nullptr ? index->Name() : std::string();
}

void TTable::FindKey(const TVariant& value) {
  CheckBrowse();
  if (GetIndex() == nullptr) throw EGeneral("Не задан индексный объект");
  GetIndex()->SetKeyVariant(value);
  Search();
}

void TTable::FindText(const std::string& text) {
  CheckBrowse();
  if (GetIndex() == nullptr) throw EGeneral("Не задан индексный объект");
  GetIndex()->SetKeyText(text);
  Search();
}

void TTable::Search() {
  // Eof is set again only when the table is empty, so a search on a non-empty table always leaves
  // Eof false, even when nothing matches.
  eof_ = false;
  Find();
  if (ElemCount() == 0) eof_ = true;
}
