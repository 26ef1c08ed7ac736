#pragma once
// Finds the address book collection the user means from the address given: the address itself
// when it is one; else, from a server root or a principal, the current user's principal
// (current-user-principal), its address book home (addressbook-home-set) and the first address
// book in it (in the order of their paths). No address book found is ESyncError.

#include <QUrl>

class TDavClient;

QUrl DiscoverAddressBook(TDavClient& client, const QUrl& url);
