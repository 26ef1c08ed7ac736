/*
 * Performs the collection operations through a shared TDavClient. List tries the sync-collection
 * report with the token, then without it, then falls back to a PROPFIND of members. Fetch sends
 * addressbook-multiget reports in batches. Put and Delete write conditionally on ETags and return
 * the 412 and 409 outcomes as results. ParseOrFail turns any expected 207 reply into a parsed
 * multistatus or throws through the client.
 */
#include "Sync/DavCollection.h"

#include <algorithm>

#include <QCryptographicHash>

#include "Sync/DavBodies.h"
#include "Sync/DavClient.h"
#include "Sync/Multistatus.h"

namespace {

// Accepts only members strictly inside the collection. For "/books/a/", "/books/a/x.vcf" counts,
// while "/books/a/" itself and "/books/b/x.vcf" do not.
bool IsCard(const TDavResource& resource, const QString& collection) {
  return resource.Path != collection && !resource.IsCollection &&
         resource.Path.startsWith(collection);
}

}  // namespace

TDavCollection::TDavCollection(TDavClient& client, QUrl url)
    : client_(client), url_(std::move(url)) {
  // Both path_ and url_ get the trailing slash, so "/dav/book" becomes "/dav/book/" and IsCard's
  // prefix test agrees with the URL requested.
  path_ = url_.path(QUrl::FullyDecoded);
  if (!path_.endsWith('/')) {
    path_ += '/';
    url_.setPath(path_, QUrl::DecodedMode);
  }
}

QUrl TDavCollection::UrlOf(const QString& path) const {
  QUrl url = url_;
  url.setPath(path, QUrl::DecodedMode);
  return url;
}

TMultistatus TDavCollection::ParseOrFail(const TDavReply& reply, const QUrl& asked) const {
  client_.Expect(reply, {207});
  std::string problem;
  std::optional<TMultistatus> parsed = ParseMultistatus(reply.Body, asked, problem);
  // FailNonsense never returns, so parsed holds a value past this line.
  if (!parsed) client_.FailNonsense(problem);
  return std::move(*parsed);
}

TCollectionListing TDavCollection::List(const QString& syncToken) {
  // With an empty token the first attempt already asks for everything, so the second report is
  // tried only when a token was given.
  if (std::optional<TCollectionListing> listing = SyncCollection(syncToken)) return *listing;
  // A token the server no longer knows is refused; the whole collection is asked for instead.
  if (!syncToken.isEmpty()) {
    if (std::optional<TCollectionListing> listing = SyncCollection({})) return *listing;
  }
  return PropfindMembers();
}

std::optional<TCollectionListing> TDavCollection::SyncCollection(const QString& syncToken) {
  const TDavReply reply =
      client_.Send("REPORT", url_, SyncCollectionBody(syncToken), {{"Depth", "1"}});
  // A server without the report, or one that forgot the token, answers 4xx or 5xx.
  if (reply.Status != 207) return std::nullopt;
  TMultistatus status = ParseOrFail(reply, url_);
  TCollectionListing listing;
  // Only a report sent without a token lists every card.
  listing.Complete = syncToken.isEmpty();
  listing.SyncToken = status.SyncToken;
  for (TDavResource& resource : status.Resources) {
    if (!IsCard(resource, path_)) continue;
    // Each member's own status marks a removal; a member listed without an ETag is skipped.
    if (resource.Status == 404) {
      listing.Removed.push_back(resource.Path);
    } else if (!resource.ETag.isEmpty()) {
      listing.Present.push_back({resource.Path, resource.ETag});
    }
  }
  // The token is checked after the loop; a report missing it throws instead of returning a
  // listing.
  if (listing.SyncToken.isEmpty()) client_.FailNonsense("a sync-collection report without token");
  return listing;
}

TCollectionListing TDavCollection::PropfindMembers() {
  const TDavReply reply = client_.Send(
      "PROPFIND", url_, PropfindBody({"d:getetag", "d:resourcetype"}), {{"Depth", "1"}});
  TCollectionListing listing;
  listing.Complete = true;
  for (TDavResource& resource : ParseOrFail(reply, url_).Resources) {
    if (IsCard(resource, path_) && !resource.ETag.isEmpty())
      listing.Present.push_back({resource.Path, resource.ETag});
  }
  return listing;
}

std::vector<TFetchedCard> TDavCollection::Fetch(const std::vector<QString>& paths) {
  std::vector<TFetchedCard> cards;
  // With 250 paths the batches are [0,100), [100,200) and [200,250).
  for (std::size_t from = 0; from < paths.size(); from += FetchBatch) {
    const std::size_t to = std::min(paths.size(), from + FetchBatch);
    const std::vector<QString> batch(paths.begin() + static_cast<std::ptrdiff_t>(from),
                                     paths.begin() + static_cast<std::ptrdiff_t>(to));
    const TDavReply reply = client_.Send("REPORT", url_, MultigetBody(batch), {{"Depth", "1"}});
    for (TDavResource& resource : ParseOrFail(reply, url_).Resources) {
      // Responses carrying no card data or no ETag, such as 404s for cards gone meanwhile, are
      // left out.
      if (resource.AddressData.isEmpty() || resource.ETag.isEmpty()) continue;
      cards.push_back({{resource.Path, resource.ETag}, std::move(resource.AddressData)});
    }
  }
  return cards;
}

TWriteOutcome TDavCollection::Put(const QString& path, const QByteArray& card,
                                  const QByteArray& ifMatch) {
  // An empty ETag means create only: If-None-Match: * fails with 412 when any card is already at
  // that path.
  const TDavHeader condition =
      ifMatch.isEmpty() ? TDavHeader{"If-None-Match", "*"} : TDavHeader{"If-Match", ifMatch};
  const TDavReply reply = client_.Send("PUT", UrlOf(path), card,
                                       {{"Content-Type", "text/vcard; charset=utf-8"}, condition});
  // 412 and 409 are returned before Expect, so they come back as results rather than exceptions.
  if (reply.Status == 412) return {TWriteResult::Changed, {}};
  if (reply.Status == 409) return {TWriteResult::UidTaken, {}};
  client_.Expect(reply, {200, 201, 204});
  // A server that changed the card while storing it sends no ETag; the stored one is asked for.
  return {TWriteResult::Done, reply.ETag.isEmpty() ? CurrentETag(path) : reply.ETag};
}

QByteArray TDavCollection::CurrentETag(const QString& path) {
  const QUrl url = UrlOf(path);
  const TDavReply reply =
      client_.Send("PROPFIND", url, PropfindBody({"d:getetag"}), {{"Depth", "0"}});
  // With Depth 0 the only expected resource is the card itself, so the first entry is taken.
  const TMultistatus status = ParseOrFail(reply, url);
  if (status.Resources.empty() || status.Resources.front().ETag.isEmpty())
    client_.FailNonsense("a card written without ETag");
  return status.Resources.front().ETag;
}

TWriteResult TDavCollection::Delete(const QString& path, const QByteArray& ifMatch) {
  const TDavReply reply = client_.Send("DELETE", UrlOf(path), {}, {{"If-Match", ifMatch}});
  if (reply.Status == 412) return TWriteResult::Changed;
  // 404 is accepted, so a card already gone counts as deleted.
  client_.Expect(reply, {200, 204, 404});
  return TWriteResult::Done;
}

QString TDavCollection::PathForUid(const QString& uid) const {
  // A UID may hold characters a path should not ("urn:uuid:", slashes); a hash of it is safe and
  // stays the same for the same UID, so a retried upload goes to the same place.
  const QByteArray hash = QCryptographicHash::hash(uid.toUtf8(), QCryptographicHash::Sha256);
  // Keeps the first 32 hex digits, 16 bytes of the SHA-256, giving path_ + 32 hex characters +
  // ".vcf".
  return path_ + QString::fromLatin1(hash.toHex().left(32)) + ".vcf";
}
