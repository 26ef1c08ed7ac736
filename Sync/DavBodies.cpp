/*
 * Builds the request bodies as UTF-8 XML by plain concatenation. Each body starts with the XML
 * prolog and declares the d: and c: prefixes on its root element, so the prefixed property names
 * given by callers resolve.
 */
#include "Sync/DavBodies.h"

#include <QUrl>

namespace {

const char* const kProlog = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
const char* const kNamespaces = " xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\"";

// toHtmlEscaped replaces &, <, > and double quotes, which is enough for element text.
QByteArray Escaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

}  // namespace

// Setting the path in decoded mode and reading it fully encoded percent-encodes it, so "/book/a
// b.vcf" becomes "/book/a%20b.vcf".
QString EncodedPath(const QString& path) {
  QUrl url;
  url.setPath(path, QUrl::DecodedMode);
  return url.path(QUrl::FullyEncoded);
}

QByteArray PropfindBody(const std::vector<const char*>& properties) {
  QByteArray body = kProlog + QByteArray("<d:propfind") + kNamespaces + "><d:prop>";
  for (const char* property : properties) body += QByteArray("<") + property + "/>";
  return body + "</d:prop></d:propfind>";
}

QByteArray SyncCollectionBody(const QString& syncToken) {
  return kProlog + QByteArray("<d:sync-collection") + kNamespaces + "><d:sync-token>" +
         Escaped(syncToken) +
         "</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop>"
         "</d:sync-collection>";
}

QByteArray MultigetBody(const std::vector<QString>& paths) {
  QByteArray body = kProlog + QByteArray("<c:addressbook-multiget") + kNamespaces +
                    "><d:prop><d:getetag/><c:address-data/></d:prop>";
  // The href is percent-encoded first and then XML-escaped, since the encoded path may still hold
  // characters such as '&'.
  for (const QString& path : paths) body += "<d:href>" + Escaped(EncodedPath(path)) + "</d:href>";
  return body + "</c:addressbook-multiget>";
}
