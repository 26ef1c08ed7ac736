#pragma once
// The XML bodies of the requests the sync sends: PROPFIND of named properties, the
// sync-collection report (RFC 6578) and the addressbook-multiget report (RFC 6352).

#include <vector>

#include <QByteArray>
#include <QString>

// Properties are written with their prefix: "d:" for DAV:, "c:" for CardDAV ("d:getetag",
// "c:addressbook-home-set").
QByteArray PropfindBody(const std::vector<const char*>& properties);
// The members' ETags changed since the token; all of them for an empty token.
QByteArray SyncCollectionBody(const QString& syncToken);
// The cards and ETags of the resources at those decoded paths.
QByteArray MultigetBody(const std::vector<QString>& paths);
// An href for a decoded path, percent-encoded as a URL path.
QString EncodedPath(const QString& path);
