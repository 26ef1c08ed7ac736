#include "Sync/SyncRun.h"

#include <algorithm>
#include <optional>

#include "LocalDb/UBaseFld.h"
#include "LocalDb/UCodePage1251.h"
#include "Shared/IndexedFormat.h"
#include "Sync/DavClient.h"
#include "Sync/DavCollection.h"
#include "Sync/DavDiscovery.h"
#include "Sync/SyncCard.h"
#include "Sync/SyncError.h"
#include "Sync/SyncTexts.h"
#include "bkSource/ContactBatch.h"
#include "bkSource/KeyOrderScope.h"
#include "bkSource/SyncState.h"
#include "bkSource/VCardFormat.h"
#include "bkSource/VCardWriter.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }
std::string S(const QByteArray& bytes) { return bytes.toStdString(); }

// Writes of the server between two saves of the state: a cut-off sync then repeats at most
// these, each recognised by the state.
constexpr int kWritesPerSave = 50;

// The card's text where the book's is all of it that the field holds (a long name or note cut
// to the field's length), else the book's: a card written back for an edit of another field then
// keeps the whole text on the server, and on every device that reads it there.
std::string WholeWhereCut(const std::string& book, const std::string& card,
                          const TStringField& field) {
  const bool cut = card.size() > book.size() &&
                   Utf8Prefix(card, static_cast<std::size_t>(field.MaxLength())) == book;
  return cut ? card : book;
}

}  // namespace

std::string SyncSummaryText(const TSyncSummary& s) {
  return FormatIndexed(
      CurrentOf(SyncTexts).Summary,
      {static_cast<long long>(s.BookAdded), static_cast<long long>(s.BookChanged),
       static_cast<long long>(s.BookDeleted), static_cast<long long>(s.ServerAdded),
       static_cast<long long>(s.ServerChanged), static_cast<long long>(s.ServerDeleted),
       static_cast<long long>(s.Conflicts)});
}

TSyncRun::TSyncRun(TBook& book, TDavClient& client, TProgress progress)
    : book_(book), client_(client), progress_(std::move(progress)) {}

TSyncRun::~TSyncRun() = default;

TSyncSummary TSyncRun::Run() {
  const TSyncStateFile stateFile(book_.FileSystem(), book_.DataFilePath());
  state_ = stateFile.Load();
  saved_ = state_;
  const QUrl url = DiscoverAddressBook(client_, client_.Account().Url);
  collection_ = std::make_unique<TDavCollection>(client_, url);
  // Another collection than last time: its cards are matched afresh, as at a first sync.
  if (state_.Collection != S(collection_->Url().toString())) {
    state_ = {{}, {}, S(collection_->Url().toString()), {}, {}};
  }
  state_.Address = S(client_.Account().Url.toString());
  state_.User = S(client_.Account().User);
  const TKeyOrderScope keyOrder(book_);  // every contact linked or changed is found by its key
  const TBookContacts contacts = ReadBook();
  const TUidOfKey uidOfKey = [this](std::int32_t key) { return VCardUidOf(book_, key); };
  state_.Entries = FollowMovedContacts(std::move(state_.Entries), contacts, uidOfKey);
  for (const TSyncEntry& entry : state_.Entries) entries_[entry.Key] = entry;

  const TCollectionListing listing = collection_->List(Q(state_.SyncToken));
  const TServerView server = ReadServer(listing);
  const std::vector<TSyncAction> actions = PlanSync(state_.Entries, contacts, server, uidOfKey);
  total_ = static_cast<int>(actions.size());
  ApplyInBook(actions);
  SaveState();
  ApplyOnServer(actions);
  state_.SyncToken = S(listing.SyncToken);
  SaveState();
  return summary_;
}

TBookContacts TSyncRun::ReadBook() const {
  TBookContacts contacts;
  TTableBook& table = book_.Table();
  for (table.First(); !table.Eof(); table.Next())
    contacts[book_.CurrentKey()] = book_.CurrentContact();
  return contacts;
}

TServerView TSyncRun::ReadServer(const TCollectionListing& listing) {
  std::map<std::string, const TSyncEntry*> known;
  for (const auto& [key, entry] : entries_) known[entry.Path] = &entry;
  std::vector<QString> toFetch;
  std::set<std::string> present;
  for (const TCardVersion& version : listing.Present) {
    const std::string path = S(version.Path);
    present.insert(path);
    const auto entry = known.find(path);
    if (entry == known.end() || entry->second->ETag != S(version.ETag))
      toFetch.push_back(version.Path);
  }
  TServerView view;
  for (const auto& [path, entry] : known) {
    if (listing.Complete && !present.contains(path)) view.Gone.insert(path);
  }
  for (const QString& path : listing.Removed) {
    if (known.contains(S(path))) view.Gone.insert(S(path));
  }
  for (const TFetchedCard& fetched : collection_->Fetch(toFetch)) {
    std::optional<TReadCard> card = ReadServerCard(S(fetched.Text));
    // A card that is no vCard cannot be synced; it is left on the server as it is.
    if (!card) continue;
    view.Changed.push_back(
        {S(fetched.Version.Path), S(fetched.Version.ETag), card->Uid, card->Texts});
    cards_[S(fetched.Version.Path)] = std::move(*card);
  }
  return view;
}

void TSyncRun::ApplyInBook(const std::vector<TSyncAction>& actions) {
  std::vector<const TSyncAction*> downloads;
  for (const TSyncAction& action : actions) {
    if (action.Step == TSyncStep::Download) {
      downloads.push_back(&action);
    } else {
      ChangeInBook(action);
    }
  }
  Download(downloads);
}

void TSyncRun::Download(const std::vector<const TSyncAction*>& downloads) {
  if (downloads.empty()) return;
  std::vector<std::pair<std::int32_t, const TServerCard*>> added;
  {
    TContactBatch batch(book_);
    for (const TSyncAction* action : downloads) {
      // A birthday the book cannot read is dropped rather than the whole card.
      TContactTexts texts = action->Card->Texts;
      if (!TBook::CheckContact(texts)) texts.Birth.clear();
      batch.Add(texts, cards_.at(action->Card->Path).Extras);
      added.emplace_back(book_.CurrentKey(), action->Card);
      batch.CommitIfDue();
      Step();
    }
    batch.Commit();
  }
  for (const auto& [key, card] : added) Link(key, *card);
  summary_.BookAdded += static_cast<int>(added.size());
}

void TSyncRun::ChangeInBook(const TSyncAction& action) {
  const TSyncEntry& entry = action.Entry;
  switch (action.Step) {
    case TSyncStep::Link:
      Link(entry.Key, *action.Card);
      break;
    case TSyncStep::TakeServer:
      book_.GoToKey(entry.Key);
      book_.EditContact(action.Card->Texts);
      book_.SetExtras(entry.Key, cards_.at(action.Card->Path).Extras);
      Link(entry.Key, *action.Card);
      ++summary_.BookChanged;
      break;
    case TSyncStep::Conflict:
      ResolveConflict(entry, *action.Card);
      break;
    case TSyncStep::DeleteInBook:
      book_.GoToKey(entry.Key);
      book_.DeleteContact();
      entries_.erase(entry.Key);
      ++summary_.BookDeleted;
      break;
    case TSyncStep::Forget:
      entries_.erase(entry.Key);
      break;
    default:
      return;  // the server's part
  }
  Step();
}

void TSyncRun::ResolveConflict(TSyncEntry entry, const TServerCard& card) {
  const TContactTexts ours = Contact(entry.Key);
  TContactExtras ourExtras = ExtrasOf(entry.Key);
  book_.EditContact(card.Texts);
  book_.SetExtras(entry.Key, cards_.at(card.Path).Extras);
  entry.Uid = card.Uid;
  entry.Path = card.Path;
  entries_[entry.Key] = entry;
  Link(entry.Key, card);
  TContactTexts copy = ours;
  copy.Name = FormatIndexed(CurrentOf(SyncTexts).ConflictCopy, {ours.Name});
  // The copy is a contact of its own: the UID the card had stays with the card.
  std::erase_if(ourExtras.Properties,
                [](const TVCardProperty& property) { return property.Name == "UID"; });
  uploads_.push_back(InsertContact(copy, std::move(ourExtras)));
  ++summary_.BookChanged;
  ++summary_.Conflicts;
}

void TSyncRun::Link(std::int32_t key, const TServerCard& card) {
  book_.GoToKey(key);
  entries_[key] = {key, card.Uid, card.Path, card.ETag, ContactDigest(book_.CurrentContact())};
}

std::int32_t TSyncRun::InsertContact(const TContactTexts& texts, TContactExtras extras) {
  book_.InsertContact(texts, std::move(extras));
  return book_.CurrentKey();
}

TContactExtras TSyncRun::ExtrasOf(std::int32_t key) const {
  const TContactExtras* extras = book_.Extras().Find(key);
  return extras != nullptr ? *extras : TContactExtras();
}

TContactTexts TSyncRun::Contact(std::int32_t key) {
  book_.GoToKey(key);
  return book_.CurrentContact();
}

void TSyncRun::ApplyOnServer(const std::vector<TSyncAction>& actions) {
  std::vector<const TSyncAction*> changes;
  std::vector<QString> originals;
  for (const TSyncAction& action : actions) {
    if (action.Step == TSyncStep::UploadNew) uploads_.push_back(action.Entry.Key);
    if (action.Step == TSyncStep::UploadChange) {
      changes.push_back(&action);
      if (!cards_.contains(action.Entry.Path)) originals.push_back(Q(action.Entry.Path));
    }
  }
  // The cards to change are fetched first, so that what the book cannot show stays on them.
  for (const TFetchedCard& fetched : collection_->Fetch(originals)) {
    if (std::optional<TReadCard> card = ReadServerCard(S(fetched.Text))) {
      cards_[S(fetched.Version.Path)] = std::move(*card);
    }
  }
  UploadPending();
  for (const TSyncAction* action : changes) {
    const auto original = cards_.find(action->Entry.Path);
    UploadChange(action->Entry, original == cards_.end() ? nullptr : &original->second);
    Written();
  }
  for (const TSyncAction& action : actions) {
    if (action.Step != TSyncStep::DeleteOnServer) continue;
    DeleteOnServer(action.Entry);
    Written();
  }
  UploadPending();  // the conflict copies of changes refused meanwhile
}

void TSyncRun::UploadPending() {
  // Every new card's UID and path are in the state before the first is sent.
  for (std::size_t i = uploaded_; i < uploads_.size(); ++i) {
    const std::int32_t key = uploads_[i];
    TSyncEntry& entry = entries_[key];
    entry.Key = key;
    if (entry.Uid.empty()) entry.Uid = UidForUpload(key);
    if (entry.Path.empty()) entry.Path = S(collection_->PathForUid(Q(entry.Uid)));
    entry.ETag.clear();
    entry.Digest = ContactDigest(Contact(key));
  }
  SaveState();
  // A conflict met while uploading adds to the list; it is sent by the next call.
  const std::size_t end = uploads_.size();
  for (; uploaded_ < end; ++uploaded_) {
    UploadNew(uploads_[uploaded_]);
    Written();
  }
}

std::string TSyncRun::UidForUpload(std::int32_t key) const {
  // A contact imported twice carries the UID of a contact already linked to a card; sent under
  // it, the two would share that card, and deleting either would delete both.
  const std::string uid = VCardUidOf(book_, key);
  const bool held = std::ranges::any_of(entries_, [&](const auto& keyAndEntry) {
    return keyAndEntry.first != key && keyAndEntry.second.Uid == uid;
  });
  return held ? VCardUid(VCardBookIdentity(book_), key) : uid;
}

void TSyncRun::Written() {
  Step();
  if (++writes_ % kWritesPerSave == 0) SaveState();
}

void TSyncRun::UploadNew(std::int32_t key) {
  TSyncEntry& entry = entries_.at(key);
  const QByteArray card = QByteArray::fromStdString(
      CardForServer(Contact(key), entry.Uid, ExtrasOf(key), TVCardVersion::V4));
  const TWriteOutcome outcome = collection_->Put(Q(entry.Path), card, {});
  if (outcome.Result == TWriteResult::Done) {
    entry.ETag = S(outcome.ETag);
    ++summary_.ServerAdded;
    return;
  }
  // The card is there already: sent by a sync cut off before it could note so, or (409) under
  // another path, where a server keeps a UID it was sent twice.
  std::optional<TServerCard> there =
      outcome.Result == TWriteResult::Changed ? FetchOne(entry.Path) : FindUid(entry.Uid);
  if (!there || there->Uid != entry.Uid) {
    client_.FailNonsense("a new card refused at " + entry.Path);
  }
  LinkExisting(entry, *there);
}

// The card of our UID that a cut-off sync left: it holds what was sent then, so the book's texts
// of now go over it.
void TSyncRun::LinkExisting(TSyncEntry entry, const TServerCard& card) {
  entry.Path = card.Path;
  entry.ETag = card.ETag;
  entries_[entry.Key] = entry;
  if (ContactDigest(card.Texts) == ContactDigest(Contact(entry.Key))) {
    Link(entry.Key, card);
    return;
  }
  UploadChange(entry, &cards_.at(card.Path));
}

TContactTexts TSyncRun::Uncut(const TContactTexts& contact, const TContactTexts& card) const {
  const TTableBook& table = book_.Table();
  TContactTexts texts = contact;
  texts.Name = WholeWhereCut(contact.Name, card.Name, table.Name);
  texts.Note = WholeWhereCut(contact.Note, card.Note, table.Note);
  return texts;
}

void TSyncRun::UploadChange(TSyncEntry entry, const TReadCard* original) {
  const TContactTexts texts = Contact(entry.Key);
  const QByteArray card = QByteArray::fromStdString(
      original != nullptr
          ? CardForServer(Uncut(texts, original->Texts), entry.Uid, original->Extras,
                          original->Version)
          : CardForServer(texts, entry.Uid, ExtrasOf(entry.Key), TVCardVersion::V4));
  const TWriteOutcome outcome =
      collection_->Put(Q(entry.Path), card, QByteArray::fromStdString(entry.ETag));
  if (outcome.Result == TWriteResult::Done) {
    entry.ETag = S(outcome.ETag);
    entry.Digest = ContactDigest(texts);
    entries_[entry.Key] = entry;
    ++summary_.ServerChanged;
    return;
  }
  // Changed on the server since it was read: never written over unseen.
  std::optional<TServerCard> now = FetchOne(entry.Path);
  if (!now) {
    // Deleted there meanwhile: the edit stays, as a new card.
    entry.ETag.clear();
    entries_[entry.Key] = entry;
    UploadNew(entry.Key);
    return;
  }
  ResolveConflict(entry, *now);
}

void TSyncRun::DeleteOnServer(const TSyncEntry& entry) {
  if (collection_->Delete(Q(entry.Path), QByteArray::fromStdString(entry.ETag)) ==
      TWriteResult::Done) {
    entries_.erase(entry.Key);
    ++summary_.ServerDeleted;
    return;
  }
  // Changed on the server after it was deleted here: it stays, with the change.
  entries_.erase(entry.Key);
  if (std::optional<TServerCard> now = FetchOne(entry.Path)) {
    const std::int32_t key = InsertContact(now->Texts, cards_.at(now->Path).Extras);
    Link(key, *now);
    ++summary_.BookAdded;
  }
}

std::optional<TServerCard> TSyncRun::FetchOne(const std::string& path) {
  for (const TFetchedCard& fetched : collection_->Fetch({Q(path)})) {
    if (std::optional<TReadCard> card = ReadServerCard(S(fetched.Text))) {
      TServerCard found{path, S(fetched.Version.ETag), card->Uid, card->Texts};
      cards_[path] = std::move(*card);
      return found;
    }
  }
  return std::nullopt;
}

std::optional<TServerCard> TSyncRun::FindUid(const std::string& uid) {
  std::set<std::string> known;
  for (const auto& [key, entry] : entries_) {
    if (!entry.ETag.empty()) known.insert(entry.Path);
  }
  std::vector<QString> unknown;
  for (const TCardVersion& version : collection_->List({}).Present) {
    if (!known.contains(S(version.Path))) unknown.push_back(version.Path);
  }
  for (const TFetchedCard& fetched : collection_->Fetch(unknown)) {
    std::optional<TReadCard> card = ReadServerCard(S(fetched.Text));
    if (!card || card->Uid != uid) continue;
    const std::string path = S(fetched.Version.Path);
    TServerCard found{path, S(fetched.Version.ETag), card->Uid, card->Texts};
    cards_[path] = std::move(*card);
    return found;
  }
  return std::nullopt;
}

void TSyncRun::SaveState() {
  state_.Entries.clear();
  for (const auto& [key, entry] : entries_) state_.Entries.push_back(entry);
  // A sync that changes nothing writes nothing.
  if (state_ == saved_) return;
  TSyncStateFile(book_.FileSystem(), book_.DataFilePath()).Save(state_);
  saved_ = state_;
}

void TSyncRun::Step() {
  ++done_;
  if (progress_) progress_(done_, total_);
}
