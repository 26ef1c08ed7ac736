/*
 * Keeps the process-wide registry of field classes and the rules built on it. A field object can
 * only be constructed, or change class through SetClass, when its descriptor or one of its
 * ancestors through Parent is registered. RegisterFieldClass rejects a second registration of a
 * descriptor or of a type identifier. CreateByType maps an identifier read from a data file to the
 * registered descriptor's factory. Each field also carries its key flag and next key number.
 */
#include "LocalDb/UField.h"

#include <algorithm>

#include "LocalDb/UCodePage1251.h"
#include "LocalDb/UErrors.h"

namespace {

// A function-local static, so the registry exists before any static registration or field
// construction that uses it.
std::vector<const TFieldClass*>& Registry() {
  static std::vector<const TFieldClass*> registry;
  return registry;
}

// True when the class itself or any of its ancestors is in the registry, so a subclass of a
// registered class passes without its own entry.
bool IsRegisteredOrDerived(const TFieldClass& fieldClass) {
  return std::any_of(Registry().begin(), Registry().end(), [&](const TFieldClass* registered) {
    return fieldClass.InheritsFrom(*registered);
  });
}

}  // namespace

bool TFieldClass::InheritsFrom(const TFieldClass& ancestor) const {
  // Walks the Parent chain from this descriptor up to the root, whose Parent is null, comparing
  // descriptor addresses.
  for (const TFieldClass* c = this; c != nullptr; c = c->Parent) {
    if (c == &ancestor) return true;
  }
  return false;
}

const TFieldClass& FieldBaseClass() {
  static const TFieldClass fieldClass{"TField", 0, nullptr, nullptr};
  return fieldClass;
}

// If the class test throws, construction fails and no field object exists.
TField::TField(const TFieldClass& fieldClass) : class_(&fieldClass) { SetClass(fieldClass); }

void TField::SetClass(const TFieldClass& fieldClass) {
  if (!IsRegisteredOrDerived(fieldClass)) {
    throw EGeneral("Класс поля не зарегистрирован: " + fieldClass.Name);
  }
  class_ = &fieldClass;
}

// A non-key field keeps its counter unchanged.
void TField::IncNextKey() {
  if (isKey_) ++nextKey_;
}

void TField::SetName(const std::string& name) {
  // The limit counts code page 1251 characters, as the name is stored in the file.
  name_ = Cp1251ToUtf8(Utf8ToCp1251(name).substr(0, MaxNameLength));
}

// A counter still at 0 starts at 1, so the first number handed out is 1; a counter set earlier is
// kept, whichever flag is given.
void TField::SetKey(bool isKey) {
  isKey_ = isKey;
  if (nextKey_ == 0) nextKey_ = 1;
}

void TField::SetNextKey(std::int32_t value) {
  if (!isKey_) throw EGeneral("Поле не является первичным ключем");
  nextKey_ = value;
}

void TField::CheckEditable() const {
  if (!canEdit_) throw EGeneral("Поле нельзя редактировать");
}

// For example, registering a second class with type identifier 6 fails and the message names both
// classes; the registry keeps only the first.
void RegisterFieldClass(const TFieldClass& fieldClass) {
  for (const TFieldClass* registered : Registry()) {
    if (registered == &fieldClass) {
      throw EGeneral("Класс поля уже зарегистрирован: " + fieldClass.Name);
    }
    if (registered->TypeId == fieldClass.TypeId) {
      throw EGeneral("Тип поля с таким идентификатором уже зарегистрирован: " + fieldClass.Name +
                     " = [" + std::to_string(fieldClass.TypeId) + "] = " + registered->Name);
    }
  }
  Registry().push_back(&fieldClass);
}

void ClearFieldClassRegistry() { Registry().clear(); }

// The size goes to the factory unchanged; when no registered class has the identifier, this
// throws.
std::unique_ptr<TField> CreateByType(std::int32_t typeId, int size) {
  for (const TFieldClass* registered : Registry()) {
    if (registered->TypeId == typeId) return registered->Create(size);
  }
  throw EGeneral("Класс поля не зарегистрирован: " + FieldBaseClass().Name);
}
