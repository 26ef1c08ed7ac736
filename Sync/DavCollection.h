#pragma once
// The operations of the sync on one address book collection (RFC 6352) of a contacts server:
// which cards it holds and their ETags, fetching cards, writing and deleting one card.
//
// Writes are conditional, so that nothing another client wrote is overwritten unseen: a new card
// is put with If-None-Match: *, a change and a delete with If-Match and the ETag last seen. The
// outcomes a sync must react to (the card changed meanwhile, the UID is held by another card)
// come back as results; every other failure is ESyncError (DavClient.h).

#include <cstddef>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QUrl>

class TDavClient;

struct TCardVersion {
  QString Path;  // decoded, absolute
  QByteArray ETag;
};

// What the collection holds, or what changed in it since a sync token.
struct TCollectionListing {
  bool Complete = false;  // Present is every card; else only those changed since the token
  std::vector<TCardVersion> Present;
  std::vector<QString> Removed;  // cards gone since the token (never with Complete)
  QString SyncToken;             // empty where the server keeps none
};

struct TFetchedCard {
  TCardVersion Version;
  QByteArray Text;
};

enum class TWriteResult {
  Done,
  Changed,   // 412: the card changed, appeared or went since the ETag given
  UidTaken,  // 409: the server holds a card of that UID under another path
};

struct TWriteOutcome {
  TWriteResult Result = TWriteResult::Done;
  QByteArray ETag;  // of the card written
};

class TDavCollection {
public:
  static constexpr std::size_t FetchBatch = 100;

  TDavCollection(TDavClient& client, QUrl url);

  const QUrl& Url() const { return url_; }
  // Since the token where the server offers the sync-collection report and still knows the
  // token; else the whole collection (a PROPFIND of every member's ETag).
  TCollectionListing List(const QString& syncToken);
  // The cards at those paths, in batches of FetchBatch; a card gone meanwhile is left out.
  std::vector<TFetchedCard> Fetch(const std::vector<QString>& paths);
  // The card as text/vcard: new (no ETag given) or replacing the version of that ETag.
  TWriteOutcome Put(const QString& path, const QByteArray& card, const QByteArray& ifMatch);
  // Deletes the version of that ETag; a card already gone counts as deleted.
  TWriteResult Delete(const QString& path, const QByteArray& ifMatch);
  // A path in the collection for a new card named after its UID, safe in a URL.
  QString PathForUid(const QString& uid) const;

private:
  std::optional<TCollectionListing> SyncCollection(const QString& syncToken);
  TCollectionListing PropfindMembers();
  QUrl UrlOf(const QString& path) const;
  QByteArray CurrentETag(const QString& path);
  struct TMultistatus ParseOrFail(const struct TDavReply& reply, const QUrl& asked) const;

  TDavClient& client_;
  QUrl url_;
  QString path_;  // of the collection, ending in "/"
};
