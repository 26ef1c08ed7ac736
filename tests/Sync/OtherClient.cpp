/*
 * A second client that talks straight to the contacts server, standing in for another device
 * editing the same address book. Every method builds a URL from the server address and a path,
 * then sends requests through one TDavClient whose account allows five minutes per request and has
 * Insecure set. Put and Delete make their writes depend on an ETag, and Cards lists a collection
 * with PROPFIND, then fetches each card with its own GET. CardText builds the small vCard 3.0
 * texts the tests put on the server.
 */
#include "tests/Sync/OtherClient.h"

#include <stdexcept>

#include "Sync/DavBodies.h"
#include "Sync/Multistatus.h"

namespace {

TDavAccount AccountFor(const QUrl& server, const QString& user, const QString& password) {
  TDavAccount account;
  account.Url = server;
  account.User = user;
  account.Password = password;
  // A whole address book put at once takes the server a while.
  account.TimeLimit = std::chrono::minutes(5);
  // The tests' own server over HTTPS shows a certificate of its own making.
  account.Insecure = true;
  return account;
}

}  // namespace

TOtherClient::TOtherClient(const QUrl& server, const QString& user, const QString& password)
    : server_(server), client_(AccountFor(server, user, password)) {}

// Only the path is replaced, so the scheme, host and port stay. DecodedMode takes a path such as
// "b c.vcf" literally and encodes it when sent.
QUrl TOtherClient::At(const std::string& path) const {
  QUrl url = server_;
  url.setPath(QString::fromStdString(path), QUrl::DecodedMode);
  return url;
}

void TOtherClient::MakeFolder(const std::string& path) {
  const TDavReply reply = client_.Send("MKCOL", At(path));
  // A WebDAV server answers 405 to MKCOL on a path that already exists, so an existing folder is
  // accepted.
  if (reply.Status != 201 && reply.Status != 405)
    throw std::runtime_error("MKCOL answered " + std::to_string(reply.Status));
}

// An extended MKCOL that sets the address-book resource type. Only 201 is accepted, so making a
// book that already exists throws.
void TOtherClient::MakeAddressBook(const std::string& path) {
  const QByteArray body =
      "<?xml version=\"1.0\"?><d:mkcol xmlns:d=\"DAV:\" "
      "xmlns:c=\"urn:ietf:params:xml:ns:carddav\"><d:set><d:prop><d:resourcetype><d:collection/>"
      "<c:addressbook/></d:resourcetype></d:prop></d:set></d:mkcol>";
  const TDavReply reply = client_.Send("MKCOL", At(path), body);
  if (reply.Status != 201)
    throw std::runtime_error("MKCOL answered " + std::to_string(reply.Status));
}

TDavReply TOtherClient::Put(const std::string& path, const std::string& card,
                            const QByteArray& ifMatch) {
  // With no ETag, the PUT may only create the card. With one, it may only overwrite that exact
  // version.
  const TDavHeader condition =
      ifMatch.isEmpty() ? TDavHeader{"If-None-Match", "*"} : TDavHeader{"If-Match", ifMatch};
  return client_.Send("PUT", At(path), QByteArray::fromStdString(card),
                      {{"Content-Type", "text/vcard"}, condition});
}

// An unconditional PUT of many cards to one path, which must answer 201.
void TOtherClient::PutCollection(const std::string& path, const std::string& cards) {
  const TDavReply reply = client_.Send("PUT", At(path), QByteArray::fromStdString(cards),
                                       {{"Content-Type", "text/vcard"}});
  if (reply.Status != 201) throw std::runtime_error("PUT answered " + std::to_string(reply.Status));
}

TDavReply TOtherClient::Delete(const std::string& path, const QByteArray& ifMatch) {
  return client_.Send("DELETE", At(path), {}, {{"If-Match", ifMatch}});
}

TDavReply TOtherClient::Get(const std::string& path) { return client_.Send("GET", At(path)); }

std::map<std::string, std::string> TOtherClient::Cards(const std::string& collection) {
  const QUrl url = At(collection);
  // Depth 1 lists the collection and its members. Entries marked as collections, including the
  // listed collection itself, are skipped.
  const TDavReply reply =
      client_.Send("PROPFIND", url, PropfindBody({"d:resourcetype"}), {{"Depth", "1"}});
  std::string problem;
  const std::optional<TMultistatus> status = ParseMultistatus(reply.Body, url, problem);
  if (!status) throw std::runtime_error("PROPFIND: " + problem);
  std::map<std::string, std::string> cards;
  for (const TDavResource& resource : status->Resources) {
    if (resource.IsCollection) continue;
    const std::string path = resource.Path.toStdString();
    // Each card is fetched with its own GET and keyed by its path, so a card listed twice is
    // stored once.
    cards[path] = Get(path).Body.toStdString();
  }
  return cards;
}

std::string CardText(const std::string& uid, const std::string& name, const std::string& mobile,
                     const std::string& moreLines) {
  // The name fills FN and also N as the family name, with four empty parts. Each line in moreLines
  // must end with CRLF, since they are placed straight before END:VCARD.
  return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nFN:" + name + "\r\nN:" + name +
         ";;;;\r\nTEL;TYPE=CELL:" + mobile + "\r\n" + moreLines + "END:VCARD\r\n";
}
