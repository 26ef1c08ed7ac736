#pragma once
// The one place where the sync turns a server's card into a contact and a contact into a card.
//
// A card read from the server gives its UID and the contact's six texts (as a vCard import reads
// them). A card written back is the contact's card (VCardFormat.h) with the UID it had, and with
// every property of the server's card that the book has no field for (EMAIL, ADR, PHOTO, a fourth
// telephone, X- properties ...) copied unchanged: a card edited in the book keeps on the server
// what the book cannot show.

#include <optional>
#include <string>

#include "bkSource/BookData.h"
#include "bkSource/VCardReader.h"

struct TReadCard {
  TVCardCard Card;
  std::string Uid;
  TContactTexts Texts;
};

// Nothing when the text holds no vCard.
std::optional<TReadCard> ReadServerCard(const std::string& text);
// The card for the contact: new (no original) as version 4.0, else in the original's version
// with the original's other properties kept.
std::string CardForServer(const TContactTexts& contact, const std::string& uid,
                          const TVCardCard* original);
