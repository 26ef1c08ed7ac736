#pragma once
// A contact's kept extras (ContactExtras.h) as the user reads them: a name in the current
// language for each property the dialogs know (E-mail, Address, Organization, Web page, Photo,
// ...) with its type ("E-mail (home)", or the label its group carries), unknown properties by
// their own name and another program's CSV column by its header; the value unescaped, the parts
// of an address or organization joined by commas, a picture as a word. Properties that only
// identify the card's maker (PRODID) or label another property (X-ABLabel) are not listed.

#include <string>
#include <vector>

#include "bkSource/ContactExtras.h"

struct TReadableDetail {
  std::string Label;
  std::string Value;
};

std::vector<TReadableDetail> ReadableExtras(const TContactExtras& extras);
