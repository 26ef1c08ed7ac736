#pragma once
// Reads a WebDAV multistatus answer (RFC 4918) with the CardDAV (RFC 6352) and collection
// synchronisation (RFC 6578) properties the sync asks for.
//
// Each response names one resource by its href; only properties of a propstat whose status is
// 200 count. A response with a status of its own and no propstat is a resource gone (404 in a
// sync-collection report). Elements are matched by namespace and local name, whatever prefixes
// the server chose; unknown elements are passed over. Hrefs come out as decoded absolute paths
// ("/user/book/a b.vcf"), resolved against the address asked, so that two spellings of one path
// compare equal.

#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QUrl>

struct TDavResource {
  QString Path;
  int Status = 0;  // the response's own status; 0 when it gave propstats instead
  QByteArray ETag;
  QByteArray AddressData;  // the card, for an addressbook-multiget
  bool IsCollection = false;
  bool IsAddressBook = false;
  QString PrincipalPath;  // current-user-principal
  QString HomeSetPath;    // addressbook-home-set
};

struct TMultistatus {
  std::vector<TDavResource> Resources;
  QString SyncToken;
};

// Nothing, with problem saying why, when the body is no well-formed multistatus.
std::optional<TMultistatus> ParseMultistatus(const QByteArray& body, const QUrl& asked,
                                             std::string& problem);

// The decoded path of an href as a server writes it, resolved against the address asked.
QString DavPath(const QUrl& asked, const QString& href);
