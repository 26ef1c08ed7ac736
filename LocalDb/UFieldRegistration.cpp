// The engine's own field classes, registered in the order their type identifiers were given.

#include "LocalDb/UField.h"
#include "LocalDb/UPhonFld.h"

void RegisterEngineFieldClasses() {
  RegisterFieldClass(TIntegerField::StaticClass());
  RegisterFieldClass(TStringField::StaticClass());
  RegisterFieldClass(TBooleanField::StaticClass());
  RegisterFieldClass(TDateTimeField::StaticClass());
  RegisterFieldClass(TPhoneField::StaticClass());
  RegisterFieldClass(TWideStringField::StaticClass());
}
