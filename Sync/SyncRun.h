#pragma once
// One two-way sync of an open book with an address book collection of a contacts server.
//
// It reads what changed on the server since the last sync (the state beside the book,
// bkSource/SyncState.h), decides with SyncPlan.h, and carries the plan out in an order that
// loses nothing when it is cut off at any moment:
//   1. the book's changes: cards new to the book are added as one bulk change (TContactBatch),
//      edits and deletions one by one; then the state is saved, still with the old sync token,
//      so that a sync cut off later reads the same server changes again and finds them done;
//   2. the server's changes: each new card's UID and path are saved in the state before it is
//      sent, so that a card a cut-off sync left on the server is recognised, not sent twice;
//      changes and deletions are sent only over the ETag last seen;
//   3. the new sync token.
// A contact changed on both sides keeps the server's texts, and the book's texts go to a new
// contact named as a conflict copy, which is uploaded as a card of its own. A write refused
// because the card changed meanwhile (412) is resolved the same way after fetching it; a card
// refused because the server holds its UID elsewhere (409) is linked to that card.
//
// Failures are ESyncError (the server) or EGeneral (the book); what was done before stays done
// and the state says so.

#include <functional>
#include <map>
#include <string>

#include "Sync/SyncPlan.h"

class TBook;
class TDavClient;
class TDavCollection;
struct TReadCard;

struct TSyncSummary {
  int BookAdded = 0;
  int BookChanged = 0;
  int BookDeleted = 0;
  int ServerAdded = 0;
  int ServerChanged = 0;
  int ServerDeleted = 0;
  int Conflicts = 0;
};

// The summary line in the current language.
std::string SyncSummaryText(const TSyncSummary& summary);

class TSyncRun {
public:
  // Told the work done and the work known, from time to time.
  using TProgress = std::function<void(int done, int total)>;

  TSyncRun(TBook& book, TDavClient& client, TProgress progress = {});
  ~TSyncRun();
  TSyncRun(const TSyncRun&) = delete;
  TSyncRun& operator=(const TSyncRun&) = delete;

  TSyncSummary Run();

private:
  TBookContacts ReadBook() const;
  TServerView ReadServer(const struct TCollectionListing& listing);
  void ApplyInBook(const std::vector<TSyncAction>& actions);
  void Download(const std::vector<const TSyncAction*>& downloads);
  void ChangeInBook(const TSyncAction& action);
  void ApplyOnServer(const std::vector<TSyncAction>& actions);
  void UploadPending();
  void UploadNew(std::int32_t key);
  // The UID a new card of the contact is sent under: its own, unless another linked contact
  // holds that one already; then one made from its key.
  std::string UidForUpload(std::int32_t key) const;
  void UploadChange(TSyncEntry entry, const TReadCard* original);
  // The contact's texts, with the card's whole name and note where the book holds them cut.
  TContactTexts Uncut(const TContactTexts& contact, const TContactTexts& card) const;
  void DeleteOnServer(const TSyncEntry& entry);
  void ResolveConflict(TSyncEntry entry, const TServerCard& card);
  void LinkExisting(TSyncEntry entry, const TServerCard& card);
  std::optional<TServerCard> FetchOne(const std::string& path);
  std::optional<TServerCard> FindUid(const std::string& uid);
  void Link(std::int32_t key, const TServerCard& card);
  std::int32_t InsertContact(const TContactTexts& texts, TContactExtras extras);
  TContactExtras ExtrasOf(std::int32_t key) const;
  TContactTexts Contact(std::int32_t key);
  void SaveState();
  void Step();
  void Written();  // one write of the server done

  TBook& book_;
  TDavClient& client_;
  TProgress progress_;
  std::unique_ptr<TDavCollection> collection_;
  TSyncState state_;
  TSyncState saved_;  // as on the disk
  std::map<std::int32_t, TSyncEntry> entries_;
  std::vector<std::int32_t> uploads_;  // contacts to send as new cards
  std::size_t uploaded_ = 0;           // of them sent
  int writes_ = 0;
  std::map<std::string, TReadCard> cards_;  // fetched cards by path
  TSyncSummary summary_;
  int done_ = 0;
  int total_ = 0;
};
