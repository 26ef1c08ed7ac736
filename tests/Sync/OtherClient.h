#pragma once
// Test helper: another client of the contacts server, as a phone or a web page would be. It
// speaks plain HTTP (MKCOL, PUT, DELETE, GET with the conditions the test gives) and knows
// nothing of the sync's state.

#include <map>
#include <string>

#include <QByteArray>
#include <QUrl>

#include "Sync/DavClient.h"

class TOtherClient {
public:
  explicit TOtherClient(const QUrl& server, const QString& user = {}, const QString& password = {});

  // Makes a plain collection at path (ending in "/"), unless the server made it already (as it
  // makes a user's principal collection at the first login).
  void MakeFolder(const std::string& path);
  // Makes an address book collection at path (ending in "/") with an extended MKCOL.
  void MakeAddressBook(const std::string& path);
  // The reply to a PUT of the card at path: new without an ETag, else If-Match it.
  TDavReply Put(const std::string& path, const std::string& card, const QByteArray& ifMatch = {});
  // Puts a whole address book of cards in one request at path (ending in "/"), as Radicale
  // allows: quick to fill a large one.
  void PutCollection(const std::string& path, const std::string& cards);
  TDavReply Delete(const std::string& path, const QByteArray& ifMatch);
  TDavReply Get(const std::string& path);
  // Every card of the collection at path: its path and text.
  std::map<std::string, std::string> Cards(const std::string& collection);

private:
  QUrl At(const std::string& path) const;

  QUrl server_;
  TDavClient client_;
};

// A card of version 3.0 with that UID, name and mobile number, and further lines as given.
std::string CardText(const std::string& uid, const std::string& name, const std::string& mobile,
                     const std::string& moreLines = {});
