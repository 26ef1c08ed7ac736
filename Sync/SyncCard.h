#pragma once
// The one place where the sync turns a server's card into a contact and a contact into a card.
//
// A card read from the server gives its UID, the contact's six texts (as a vCard import reads
// them) and its extras: every property the book has no field for (EMAIL, ADR, PHOTO, a fourth
// telephone, X- properties ...; ContactExtras.h). A card written is the contact's card with
// those extras after its own fields (VCardCard), in the version of the card it replaces: a card
// edited in the book goes back as it came with only the book's fields changed.

#include <optional>
#include <string>

#include "bkSource/BookData.h"
#include "bkSource/VCardFormat.h"

struct TReadCard {
  std::string Uid;
  TContactTexts Texts;
  TContactExtras Extras;
  TVCardVersion Version = TVCardVersion::V4;
};

// Nothing when the text holds no vCard.
std::optional<TReadCard> ReadServerCard(const std::string& text);
// The card for the contact with those extras, in that version.
std::string CardForServer(const TContactTexts& contact, const std::string& uid,
                          const TContactExtras& extras, TVCardVersion version);
