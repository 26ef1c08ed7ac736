/*
 * Decides the sync's actions from the state's entries, the book's contacts and the server's
 * changed and gone cards. TPlanner first gives each entry at most one action, then pairs the cards
 * no action took with the contacts no action took, and finally uploads the contacts still
 * unlinked. Add records which keys and card paths an action took, so that later steps skip them.
 * ContactDigest and SamePerson are the equality tests, and FollowMovedContacts re-keys entries
 * before planning.
 */
#include "Sync/SyncPlan.h"

#include <array>
#include <cstdio>

namespace {

// Keeps only the digits, so "+7 (495) 12-3" gives "749512". Two spellings of one number then
// compare equal.
std::string Digits(const std::string& phone) {
  std::string digits;
  for (const char c : phone) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

enum class TSide { Same, Changed, Deleted };

class TPlanner {
public:
  TPlanner(const TBookContacts& book, const TServerView& server, const TUidOfKey& uidOfKey)
      : book_(book), uidOfKey_(uidOfKey) {
    // The pointers point into server.Changed. When two cards share a path, the later one wins.
    for (const TServerCard& card : server.Changed) cards_[card.Path] = &card;
    gone_ = server.Gone;
  }

  std::vector<TSyncAction> Plan(const std::vector<TSyncEntry>& entries) {
    for (const TSyncEntry& entry : entries) PlanEntry(entry);
    MatchNewCards();
    for (const auto& [key, texts] : book_) {
      // A contact that neither an entry nor a match took becomes a new card; its entry holds only
      // the key.
      if (!linkedKeys_.contains(key)) Add(TSyncStep::UploadNew, Unlinked(key), nullptr);
    }
    return std::move(actions_);
  }

private:
  void Add(TSyncStep step, const TSyncEntry& entry, const TServerCard* card) {
    actions_.push_back({step, entry, card});
    // Key 0 is a card without a contact, as built by CardOnly, so it links no key.
    if (entry.Key != 0) linkedKeys_.insert(entry.Key);
    // Removing the card here keeps MatchNewCards from seeing a card that an entry already took.
    if (card != nullptr) cards_.erase(card->Path);
  }

  const TServerCard* CardAt(const std::string& path) const {
    const auto found = cards_.find(path);
    return found == cards_.end() ? nullptr : found->second;
  }

  TSide BookSide(const TSyncEntry& entry) const {
    const auto contact = book_.find(entry.Key);
    if (contact == book_.end()) return TSide::Deleted;
    return ContactDigest(contact->second) == entry.Digest ? TSide::Same : TSide::Changed;
  }

  void PlanEntry(const TSyncEntry& entry) {
    const TServerCard* card = CardAt(entry.Path);
    const TSide book = BookSide(entry);
    // An empty ETag marks an upload whose arrival was never confirmed.
    if (entry.ETag.empty()) return PlanUnconfirmed(entry, card, book);
    // A path that is gone but also has a changed card was re-created on the server, so the card is
    // handled as changed.
    if (gone_.contains(entry.Path) && card == nullptr) return PlanGoneOnServer(entry, book);
    if (card == nullptr) return PlanServerSame(entry, book);
    if (book == TSide::Deleted) return Add(TSyncStep::Download, CardOnly(*card), card);
    if (book == TSide::Same) return Add(TSyncStep::TakeServer, entry, card);
    PlanBothChanged(entry, card);
  }

  void PlanServerSame(const TSyncEntry& entry, TSide book) {
    if (book == TSide::Changed) Add(TSyncStep::UploadChange, entry, nullptr);
    if (book == TSide::Deleted) Add(TSyncStep::DeleteOnServer, entry, nullptr);
    // Nothing to do, but the key counts as linked so that Plan does not upload it as new.
    if (book == TSide::Same) linkedKeys_.insert(entry.Key);
  }

  void PlanGoneOnServer(const TSyncEntry& entry, TSide book) {
    if (book == TSide::Same) return Add(TSyncStep::DeleteInBook, entry, nullptr);
    if (book == TSide::Deleted) return Add(TSyncStep::Forget, entry, nullptr);
    // Changed in the book but gone on the server: clearing the ETag makes the entry an unconfirmed
    // upload under the same path.
    TSyncEntry again = entry;
    again.ETag.clear();
    Add(TSyncStep::UploadNew, again, nullptr);
  }

  // An upload decided by an earlier sync that may or may not have reached the server.
  void PlanUnconfirmed(const TSyncEntry& entry, const TServerCard* card, TSide book) {
    if (book == TSide::Deleted) {
      if (card == nullptr) return Add(TSyncStep::Forget, entry, nullptr);
      return Add(TSyncStep::DeleteOnServer, WithETag(entry, card->ETag), card);
    }
    if (card == nullptr) return Add(TSyncStep::UploadNew, entry, nullptr);
    // The card arrived; what it holds is what was sent unless another client changed it since.
    if (ContactDigest(card->Texts) != entry.Digest) return PlanBothChanged(entry, card);
    if (book == TSide::Same) return Add(TSyncStep::Link, WithETag(entry, card->ETag), card);
    Add(TSyncStep::UploadChange, WithETag(entry, card->ETag), card);
  }

  void PlanBothChanged(const TSyncEntry& entry, const TServerCard* card) {
    // at() needs the contact. Both callers get here only when the book side is not Deleted.
    const bool equal = ContactDigest(card->Texts) == ContactDigest(book_.at(entry.Key));
    Add(equal ? TSyncStep::Link : TSyncStep::Conflict, entry, card);
  }

  // The entry of a contact not yet on the server.
  static TSyncEntry Unlinked(std::int32_t key) {
    TSyncEntry entry;
    entry.Key = key;
    return entry;
  }

  // The entry of a card not yet in the book.
  static TSyncEntry CardOnly(const TServerCard& card) {
    TSyncEntry entry;
    entry.Uid = card.Uid;
    entry.Path = card.Path;
    entry.ETag = card.ETag;
    return entry;
  }

  static TSyncEntry WithETag(TSyncEntry entry, const std::string& eTag) {
    entry.ETag = eTag;
    return entry;
  }

  // Cards no entry knows, against contacts no entry knows: by UID first, then as the same person.
  void MatchNewCards() {
    std::map<std::string, std::int32_t> keyOfUid;
    for (const auto& [key, texts] : book_) {
      if (!linkedKeys_.contains(key)) keyOfUid[uidOfKey_(key)] = key;
    }
    std::vector<const TServerCard*> unmatched;
    // Iterates over a copy because Match and Add erase from cards_.
    for (const auto& [path, card] : std::map(cards_)) {
      const auto byUid = keyOfUid.find(card->Uid);
      // Checked again because an earlier card with the same UID may already have taken this key. A
      // later card then falls through to the name match.
      if (byUid != keyOfUid.end() && !linkedKeys_.contains(byUid->second)) {
        Match(byUid->second, card);
      } else {
        unmatched.push_back(card);
      }
    }
    std::multimap<std::string, std::int32_t> unlinkedByName;
    for (const auto& [key, texts] : book_) {
      if (!linkedKeys_.contains(key)) unlinkedByName.emplace(texts.Name, key);
    }
    for (const TServerCard* card : unmatched) {
      const std::int32_t key = SamePersonUnlinked(unlinkedByName, card->Texts);
      if (key != 0) {
        Match(key, card);
      } else {
        Add(TSyncStep::Download, CardOnly(*card), card);
      }
    }
  }

  std::int32_t SamePersonUnlinked(const std::multimap<std::string, std::int32_t>& byName,
                                  const TContactTexts& texts) const {
    // The multimap is not updated as cards match, so keys taken by earlier cards in this loop are
    // skipped here.
    const auto [from, to] = byName.equal_range(texts.Name);
    for (auto it = from; it != to; ++it) {
      if (!linkedKeys_.contains(it->second) && SamePerson(book_.at(it->second), texts))
        return it->second;
    }
    // 0 is read by the caller as no match.
    return 0;
  }

  void Match(std::int32_t key, const TServerCard* card) {
    const TSyncEntry entry{key, card->Uid, card->Path, card->ETag, ContactDigest(book_.at(key))};
    const bool equal = ContactDigest(card->Texts) == entry.Digest;
    Add(equal ? TSyncStep::Link : TSyncStep::Conflict, entry, card);
  }

  const TBookContacts& book_;
  const TUidOfKey& uidOfKey_;
  std::map<std::string, const TServerCard*> cards_;  // not yet taken by an action
  std::set<std::string> gone_;
  std::set<std::int32_t> linkedKeys_;
  std::vector<TSyncAction> actions_;
};

}  // namespace

std::string ContactDigest(const TContactTexts& texts) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  const std::array<const std::string*, 6> parts = {&texts.Name,   &texts.House, &texts.Work,
                                                   &texts.Mobile, &texts.Birth, &texts.Note};
  for (const std::string* part : parts) {
    // The NUL after each part keeps the fields apart: Name "ab" with House "" hashes differently
    // from Name "a" with House "b".
    for (const char c : *part + '\0') {
      hash ^= static_cast<unsigned char>(c);
      hash *= 0x100000001B3ULL;
    }
  }
  // 16 hexadecimal digits and the terminator; a hash of 0x1f gives "000000000000001f".
  std::array<char, 17> text{};
  std::snprintf(text.data(), text.size(), "%016llx", static_cast<unsigned long long>(hash));
  return text.data();
}

bool SamePerson(const TContactTexts& a, const TContactTexts& b) {
  return a.Name == b.Name && Digits(a.House) == Digits(b.House) &&
         Digits(a.Work) == Digits(b.Work) && Digits(a.Mobile) == Digits(b.Mobile);
}

std::vector<TSyncEntry> FollowMovedContacts(std::vector<TSyncEntry> entries,
                                            const TBookContacts& book, const TUidOfKey& uidOfKey) {
  // The held keys include entries whose contact is gone, so no entry moves onto another entry's
  // key.
  std::set<std::int32_t> held;
  for (const TSyncEntry& entry : entries) held.insert(entry.Key);
  std::map<std::string, std::int32_t> unheldByUid;
  for (const auto& [key, texts] : book) {
    // emplace keeps the lowest key when two free contacts share a UID.
    if (!held.contains(key)) unheldByUid.emplace(uidOfKey(key), key);
  }
  for (TSyncEntry& entry : entries) {
    if (book.contains(entry.Key) || entry.Uid.empty()) continue;
    const auto moved = unheldByUid.find(entry.Uid);
    if (moved == unheldByUid.end()) continue;
    entry.Key = moved->second;
    // Erased so that two entries never move to the same contact.
    unheldByUid.erase(moved);
  }
  return entries;
}

std::vector<TSyncAction> PlanSync(const std::vector<TSyncEntry>& entries, const TBookContacts& book,
                                  const TServerView& server, const TUidOfKey& uidOfKey) {
  return TPlanner(book, server, uidOfKey).Plan(entries);
}
