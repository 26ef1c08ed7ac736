#include "Sync/DavDiscovery.h"

#include <algorithm>

#include "Shared/IndexedFormat.h"
#include "Sync/DavBodies.h"
#include "Sync/DavClient.h"
#include "Sync/Multistatus.h"
#include "Sync/SyncError.h"
#include "Sync/SyncTexts.h"

namespace {

QUrl WithPath(const QUrl& url, const QString& path) {
  QUrl result = url;
  result.setPath(path, QUrl::DecodedMode);
  return result;
}

std::vector<TDavResource> Propfind(TDavClient& client, const QUrl& url, const char* depth,
                                   const std::vector<const char*>& properties) {
  const TDavReply reply =
      client.Send("PROPFIND", url, PropfindBody(properties), {{"Depth", depth}});
  client.Expect(reply, {207});
  std::string problem;
  std::optional<TMultistatus> status = ParseMultistatus(reply.Body, url, problem);
  if (!status) client.FailNonsense(problem);
  return std::move(status->Resources);
}

// The resource that answers for the address asked (a server may list it under another spelling):
// the one a Depth 0 PROPFIND gives; an empty one when it gave none.
TDavResource Itself(std::vector<TDavResource> resources) {
  return resources.empty() ? TDavResource() : std::move(resources.front());
}

}  // namespace

QUrl DiscoverAddressBook(TDavClient& client, const QUrl& url) {
  // The principal is asked for only when needed: some servers refuse it to a user who gave no
  // name, who may still use an address book given by its address.
  const TDavResource itself =
      Itself(Propfind(client, url, "0", {"d:resourcetype", "c:addressbook-home-set"}));
  if (itself.IsAddressBook) return url;
  QString homeSet = itself.HomeSetPath;
  if (homeSet.isEmpty()) {
    const QString principal =
        Itself(Propfind(client, url, "0", {"d:current-user-principal"})).PrincipalPath;
    if (!principal.isEmpty()) {
      homeSet = Itself(Propfind(client, WithPath(url, principal), "0", {"c:addressbook-home-set"}))
                    .HomeSetPath;
    }
  }
  if (!homeSet.isEmpty()) {
    const QUrl home = WithPath(url, homeSet);
    std::vector<QString> books;
    for (const TDavResource& member : Propfind(client, home, "1", {"d:resourcetype"})) {
      if (member.IsAddressBook) books.push_back(member.Path);
    }
    if (!books.empty()) return WithPath(url, *std::min_element(books.begin(), books.end()));
  }
  throw ESyncError(FormatIndexed(CurrentOf(SyncTexts).NoAddressBook,
                                 {url.toString(QUrl::RemoveUserInfo).toStdString()}));
}
