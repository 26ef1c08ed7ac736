/*
 * Binds an index to one field of a field set by that field's offset and data size, and keeps a key
 * buffer of the same size. All comparisons are delegated to the field's CompareData on images
 * found at that offset inside record images. Rebind must be called again whenever the field sizes
 * in the set change, because both offset and buffer size come from the set.
 */
#include "LocalDb/UIndex.h"

#include <cstring>

#include "LocalDb/UErrors.h"

TIndex::TIndex(TFields* fields, const std::string& name, TField* field) : field_(field) {
  Rebind(fields);
  name_ = name;
}

// The buffer is resized and zeroed before the lookup, so a failed lookup leaves the previous
// offset with the new buffer size.
void TIndex::Rebind(TFields* fields) {
  if (fields == nullptr) throw EGeneral("Не определен объект полей");
  if (field_ == nullptr) throw EGeneral("Не определено индексное поле");
  keyBuffer_.assign(static_cast<std::size_t>(field_->DataSize()), 0);
  const int position = fields->IndexOf(field_);
  if (position < 0) throw EGeneral("В наборе полей не найдено индексное поле: " + field_->Name());
  offset_ = fields->Offsets(position);
}

// The key buffer is the first argument, so a negative result means the key orders before the
// record.
int TIndex::CompareKey(const std::uint8_t* record) const {
  return field_->CompareData(keyBuffer_.data(), record + offset_);
}

int TIndex::CompareRecords(const std::uint8_t* a, const std::uint8_t* b) const {
  return field_->CompareData(a + offset_, b + offset_);
}

void TIndex::LoadKey(const std::uint8_t* record) {
  // Copies exactly the field's data size from the record, the size the buffer was given in Rebind.
  std::memcpy(keyBuffer_.data(), record + offset_, keyBuffer_.size());
}

bool TIndex::SortKey(const std::uint8_t* record, std::string& key) const {
  return field_->SortKey(record + offset_, key);
}

void TIndex::SetKeyText(const std::string& text) { field_->SetFromString(text, keyBuffer_.data()); }

void TIndex::SetKeyVariant(const TVariant& value) { field_->SetFromVariant(value, keyBuffer_.data()); }
