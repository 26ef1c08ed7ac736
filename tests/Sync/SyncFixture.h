#pragma once
// Test helper: a contacts server of the tests' own with one address book, another client of it,
// and books that bookctl syncs with it, each in a folder of its own.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/Sync/OtherClient.h"
#include "tests/Sync/RadicaleServer.h"
#include "tests/TempFolder.h"

struct TCtlResult {
  int Exit = -1;
  std::string Out;
  std::string Err;
};

// Runs bookctl with the arguments and waits for it, serving the thread's event loop meanwhile
// (so that a server of the test's own thread answers it).
TCtlResult RunBookCtl(const std::vector<std::string>& arguments);

class SyncFixture : public testing::Test {
protected:
  static constexpr const char* Collection = "/anna/contacts/";

  void SetUp() override;

  // The data file of the book of that name, in the test's folder.
  std::string Book(const std::string& name) const;
  // bookctl on that book, in English.
  TCtlResult Ctl(const std::string& book, const std::vector<std::string>& arguments) const;
  // bookctl sync of that book with the address book; fails the test unless it succeeds.
  std::string Sync(const std::string& book) const;
  void Add(const std::string& book, const std::vector<std::string>& texts) const;
  // bookctl list, one line per contact, sorted.
  std::multiset<std::string> List(const std::string& book) const;
  // The cards on the server by path.
  std::map<std::string, std::string> Cards() const;
  // The path of the card whose FN is that name; fails the test unless there is exactly one.
  std::string PathOfName(const std::string& name) const;
  QUrl Address() const { return server->Url(Collection); }

  TTempFolder folder{"vellumark-sync"};
  std::unique_ptr<TRadicaleServer> server;
  std::unique_ptr<TOtherClient> other;
};
