/*
 * Parses a WebDAV multistatus body with a streaming reader into TMultistatus. Each response
 * element goes to a fresh TResponseReader, which merges only the propstats with status 200 into
 * one TDavResource. Every href is resolved against the URL asked and decoded, and unknown elements
 * are skipped at every level. A missing root, a response without href, or malformed XML gives
 * nullopt with a short problem text.
 */
#include "Sync/Multistatus.h"

#include <QXmlStreamReader>

namespace {

const QString kDav = QStringLiteral("DAV:");
const QString kCardDav = QStringLiteral("urn:ietf:params:xml:ns:carddav");

// Compares the namespace URI and local name, so any prefix the server chooses works.
bool Is(const QXmlStreamReader& xml, const QString& space, const char* name) {
  return xml.namespaceUri() == space && xml.name() == QLatin1String(name);
}

// "HTTP/1.1 404 Not Found" → 404; 0 when it is no status line.
int StatusCode(const QString& line) {
  // simplified collapses runs of spaces, so "HTTP/1.1  404 Not Found" gives 404; a line with no
  // second word gives 0.
  const QStringList parts = line.simplified().split(' ');
  return parts.size() >= 2 ? parts[1].toInt() : 0;
}

// Reads the element the reader stands on to its end, collecting what the sync looks at.
class TResponseReader {
public:
  TResponseReader(QXmlStreamReader& xml, const QUrl& asked) : xml_(xml), asked_(asked) {}

  // The reader starts on a response element. readNextStartElement returns false at its end tag,
  // leaving the reader where the caller's loop continues.
  TDavResource Read() {
    while (xml_.readNextStartElement()) {
      if (Is(xml_, kDav, "href")) {
        resource_.Path = DavPath(asked_, xml_.readElementText().trimmed());
      } else if (Is(xml_, kDav, "status")) {
        // A response-level status is how sync-collection marks removed members, as 404.
        resource_.Status = StatusCode(xml_.readElementText());
      } else if (Is(xml_, kDav, "propstat")) {
        ReadPropstat();
      } else {
        xml_.skipCurrentElement();
      }
    }
    return resource_;
  }

private:
  void ReadPropstat() {
    TDavResource found;
    int status = 0;
    while (xml_.readNextStartElement()) {
      if (Is(xml_, kDav, "status")) {
        status = StatusCode(xml_.readElementText());
      } else if (Is(xml_, kDav, "prop")) {
        ReadProp(found);
      } else {
        xml_.skipCurrentElement();
      }
    }
    // Only a 200 propstat counts, so a 404 propstat for a property the server lacks is ignored.
    // Flags are ORed and texts are replaced only when non-empty, so a later propstat cannot erase
    // an earlier one.
    if (status != 200) return;
    if (!found.ETag.isEmpty()) resource_.ETag = found.ETag;
    if (!found.AddressData.isEmpty()) resource_.AddressData = found.AddressData;
    resource_.IsCollection = resource_.IsCollection || found.IsCollection;
    resource_.IsAddressBook = resource_.IsAddressBook || found.IsAddressBook;
    if (!found.PrincipalPath.isEmpty()) resource_.PrincipalPath = found.PrincipalPath;
    if (!found.HomeSetPath.isEmpty()) resource_.HomeSetPath = found.HomeSetPath;
  }

  void ReadProp(TDavResource& found) {
    while (xml_.readNextStartElement()) {
      if (Is(xml_, kDav, "getetag")) {
        found.ETag = xml_.readElementText().trimmed().toUtf8();
      } else if (Is(xml_, kCardDav, "address-data")) {
        found.AddressData = xml_.readElementText().toUtf8();
      } else if (Is(xml_, kDav, "resourcetype")) {
        ReadResourceType(found);
      } else if (Is(xml_, kDav, "current-user-principal")) {
        found.PrincipalPath = ReadInnerHref();
      } else if (Is(xml_, kCardDav, "addressbook-home-set")) {
        found.HomeSetPath = ReadInnerHref();
      } else {
        xml_.skipCurrentElement();
      }
    }
  }

  void ReadResourceType(TDavResource& found) {
    while (xml_.readNextStartElement()) {
      if (Is(xml_, kDav, "collection")) found.IsCollection = true;
      if (Is(xml_, kCardDav, "addressbook")) found.IsAddressBook = true;
      // Skipping after the checks moves past each resource type element, known or not.
      xml_.skipCurrentElement();
    }
  }

  QString ReadInnerHref() {
    QString path;
    while (xml_.readNextStartElement()) {
      // Only the first href is kept; further ones are skipped.
      if (Is(xml_, kDav, "href") && path.isEmpty()) {
        path = DavPath(asked_, xml_.readElementText().trimmed());
      } else {
        xml_.skipCurrentElement();
      }
    }
    return path;
  }

  QXmlStreamReader& xml_;
  const QUrl& asked_;
  TDavResource resource_;
};

}  // namespace

QString DavPath(const QUrl& asked, const QString& href) {
  return asked.resolved(QUrl(href)).path(QUrl::FullyDecoded);
}

std::optional<TMultistatus> ParseMultistatus(const QByteArray& body, const QUrl& asked,
                                             std::string& problem) {
  QXmlStreamReader xml(body);
  // A body whose first element cannot be read at all is reported as not XML; one with another root
  // is reported as no multistatus.
  if (!xml.readNextStartElement() || !Is(xml, kDav, "multistatus")) {
    problem = xml.hasError() ? "not XML" : "no multistatus";
    return std::nullopt;
  }
  TMultistatus result;
  while (xml.readNextStartElement()) {
    if (Is(xml, kDav, "response")) {
      TDavResource resource = TResponseReader(xml, asked).Read();
      // An empty path that comes with a reader error is not reported here; the check after the
      // loop reports it as malformed XML.
      if (resource.Path.isEmpty() && !xml.hasError()) {
        problem = "a response without href";
        return std::nullopt;
      }
      result.Resources.push_back(std::move(resource));
    } else if (Is(xml, kDav, "sync-token")) {
      // The sync-token is read as a direct child of multistatus, beside the responses.
      result.SyncToken = xml.readElementText().trimmed();
    } else {
      xml.skipCurrentElement();
    }
  }
  if (xml.hasError()) {
    problem = "malformed XML: " + xml.errorString().toStdString();
    return std::nullopt;
  }
  return result;
}
