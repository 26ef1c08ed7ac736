#pragma once
// Decides what a sync does, from the book's contacts, the state of the last sync and what the
// server holds now; it changes nothing itself (SyncRun.h carries the plan out). No Qt and no
// network here, so each rule is tested on its own.
//
// A contact linked to a card (an entry of the state) changed in the book when its texts' digest
// differs from the entry's; on the server when the card's ETag differs. Then:
//   changed on one side only      the change goes to the other side
//   changed on both               to the same texts: nothing to do; else a conflict (SyncRun.h)
//   deleted on one side           deleted on the other, unless changed there: then it stays,
//                                 with the change (uploaded again, or downloaded as new)
//   deleted on both               the entry goes
//   an upload not confirmed       linked when the card is on the server; else sent again
// Cards the state does not know are matched to contacts it does not know, by UID (the UID the
// book gives the contact), then by equal name and telephone digits; a match with equal texts is
// linked, one with other texts is a conflict; the cards left are downloaded, the contacts left
// uploaded.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bkSource/BookData.h"
#include "bkSource/SyncState.h"

// A card that is new on the server or changed since the state's ETag, as fetched.
struct TServerCard {
  std::string Path;
  std::string ETag;
  std::string Uid;
  TContactTexts Texts;
};

struct TServerView {
  std::vector<TServerCard> Changed;
  std::set<std::string> Gone;  // paths of the state's cards no longer on the server
};

enum class TSyncStep {
  Link,            // the entry now stands for that card with the book's texts as agreed
  Download,        // the card becomes a new contact
  TakeServer,      // the contact takes the card's texts
  Conflict,        // both changed: the contact takes the card's texts, the book's go to a copy
  UploadNew,       // the contact becomes a new card
  UploadChange,    // the card takes the contact's texts
  DeleteInBook,    // the contact goes, and its entry
  DeleteOnServer,  // the card goes, and its entry
  Forget,          // the entry goes
};

struct TSyncAction {
  TSyncStep Step = TSyncStep::Forget;
  TSyncEntry Entry;                   // the entry as it stands (Key 0 for a card without contact)
  const TServerCard* Card = nullptr;  // the card of Link, Download, TakeServer, Conflict
};

using TBookContacts = std::map<std::int32_t, TContactTexts>;
using TUidOfKey = std::function<std::string(std::int32_t)>;

// The 16 hexadecimal digits of the texts' digest (doc/book_dat.md, "The sync state").
std::string ContactDigest(const TContactTexts& texts);
// Whether two contacts are the same person by the first-sync rule: equal names and equal digits
// of each telephone.
bool SamePerson(const TContactTexts& a, const TContactTexts& b);

// The entries with each one whose contact is gone from the book moved to a contact no entry
// holds that carries the entry's UID: the same contact under a new key, as an undone delete or
// its card imported again brings it back. Followed, its card is neither deleted nor sent twice.
std::vector<TSyncEntry> FollowMovedContacts(std::vector<TSyncEntry> entries,
                                            const TBookContacts& book, const TUidOfKey& uidOfKey);

// The actions, at most one per entry, per card and per contact. Their cards point into server,
// which must outlive them.
std::vector<TSyncAction> PlanSync(const std::vector<TSyncEntry>& entries, const TBookContacts& book,
                                  const TServerView& server, const TUidOfKey& uidOfKey);
