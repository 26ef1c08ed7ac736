// The two-way sync against a local Radicale: the first sync of 2,000 contacts each way, and a
// sync of 10,000 contacts with nothing changed, each beside the server's own work for the same
// cards. SyncBench [--rounds=3] [--measures=first,unchanged] [--dir=...]
//
// Baselines: an upload beside another client's plain PUTs of the same cards, one request each
// (what the server itself costs per new card); a download beside the same listing and multiget
// requests without the book; the no-change sync beside its one sync-collection request alone.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LocalDb/UField.h"
#include "Shared/Names.h"
#include "Sync/DavClient.h"
#include "Sync/DavCollection.h"
#include "Sync/SyncCard.h"
#include "Sync/SyncRun.h"
#include "bench/BenchFolder.h"
#include "bench/BenchReport.h"
#include "bench/ContactGenerator.h"
#include "bkSource/BookData.h"
#include "bkSource/SyncState.h"
#include "bkSource/TextIntface.h"
#include "bkSource/VCardFormat.h"
#include "tests/Sync/CoreApp.h"
#include "tests/Sync/OtherClient.h"
#include "tests/Sync/RadicaleServer.h"

namespace fs = std::filesystem;

namespace {

using TClock = std::chrono::steady_clock;

// Runs work once and returns its duration in seconds on the steady clock.
double Seconds(const std::function<void()>& work) {
  const auto start = TClock::now();
  work();
  return std::chrono::duration<double>(TClock::now() - start).count();
}

// name comes without dashes: the argument must start with "--", name and "="; substr(name.size() +
// 3) skips those, so for "--rounds=5" and "rounds" it returns "5".
std::string Option(int argc, char** argv, const std::string& name, const std::string& fallback) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.starts_with("--" + name + "=")) return argument.substr(name.size() + 3);
  }
  return fallback;
}

TDavAccount AccountAt(const QUrl& url) {
  TDavAccount account;
  account.Url = url;
  account.TimeLimit = std::chrono::minutes(5);
  return account;
}

// A book of count generated contacts in a new folder, open.
std::unique_ptr<TBook> GeneratedBook(const fs::path& folder, int count) {
  fs::create_directories(folder);
  // With count 0 no contact file is written, so the book opens empty and serves as the download
  // target.
  if (count > 0) {
    WriteContactFile((folder / "book.dat").string(),
                     GenerateContacts(static_cast<std::size_t>(count), 18));
  }
  auto book = std::make_unique<TBook>(folder.string() + "/");
  book->Open(true);
  return book;
}

// The cards the book's contacts become.
std::vector<std::string> CardsOf(TBook& book) {
  std::vector<std::string> cards;
  TTableBook& table = book.Table();
  // Every contact in table order becomes one vCard 4 card, with a UID made from "bench" and the
  // contact's key.
  for (table.First(); !table.Eof(); table.Next()) {
    cards.push_back(CardForServer(book.CurrentContact(), VCardUid("bench", book.CurrentKey()), {},
                                  TVCardVersion::V4));
  }
  return cards;
}

// Measured and Baseline hold one duration in seconds per round; Print shows their medians.
struct TLine {
  std::string Name;
  std::vector<double> Measured;
  std::vector<double> Baseline;
  std::string Note;
};

void Print(const std::vector<TLine>& lines) {
  std::printf("\n| measure | sync (median) | baseline (median) | sync / baseline | |\n");
  std::printf("|---|---:|---:|---:|---|\n");
  for (const TLine& line : lines) {
    const double measured = Median(line.Measured);
    const double baseline = Median(line.Baseline);
    // Seconds are turned into microseconds for FormatMicroseconds; the ratio is measured over
    // baseline, so 1.2 s against 0.4 s prints 1.20/0.40 = 3.00.
    std::printf("| %s | %s | %s | %.2f | %s |\n", line.Name.c_str(),
                FormatMicroseconds(measured * 1e6).c_str(),
                FormatMicroseconds(baseline * 1e6).c_str(), measured / baseline, line.Note.c_str());
  }
}

class TSyncBench {
public:
  TSyncBench(const fs::path& folder, int rounds) : folder_(folder), rounds_(rounds) {
    // The shared "/bench/" folder is made once; every address book below goes inside it.
    other_.MakeFolder("/bench/");
  }

  // Returns the upload line and fills download through the reference. Each round uses its own book
  // folders and server paths named by the round number, so no round sees what an earlier round
  // synced.
  TLine FirstUploadAndDownload(int count, TLine& download) {
    TLine upload{
        "first sync, " + std::to_string(count) + " contacts up (baseline: plain PUTs)", {}, {}, ""};
    download = {
        "first sync, " + std::to_string(count) + " cards down (baseline: listing + multiget)",
        {},
        {},
        ""};
    for (int round = 0; round < rounds_; ++round) {
      const std::string tag = std::to_string(round);
      const std::unique_ptr<TBook> book = GeneratedBook(folder_ / ("up" + tag), count);
      const std::vector<std::string> cards = CardsOf(*book);
      const std::string bare = "/bench/bare" + tag + "/";
      // The baseline PUTs go into a separate address book, so they add nothing to the collection
      // that the sync uploads into.
      other_.MakeAddressBook(bare);
      upload.Baseline.push_back(Seconds([&] {
        for (std::size_t i = 0; i < cards.size(); ++i)
          other_.Put(bare + std::to_string(i) + ".vcf", cards[i]);
      }));
      const QUrl url = server_.Url("/bench/up" + tag + "/");
      other_.MakeAddressBook("/bench/up" + tag + "/");
      TDavClient client(AccountAt(url));
      // The whole sync run is timed, client setup excluded, against an address book just made
      // empty.
      upload.Measured.push_back(Seconds([&] { TSyncRun(*book, client).Run(); }));

      // This baseline lists and fetches the cards the upload has just put, so it must come after
      // the upload; the new client's setup is inside the timing, as is the download client's
      // below.
      download.Baseline.push_back(Seconds([&] {
        TDavClient plain(AccountAt(url));
        TDavCollection collection(plain, url);
        std::vector<QString> paths;
        for (const TCardVersion& version : collection.List({}).Present)
          paths.push_back(version.Path);
        collection.Fetch(paths);
      }));
      const std::unique_ptr<TBook> empty = GeneratedBook(folder_ / ("down" + tag), 0);
      TDavClient downClient(AccountAt(url));
      // An empty book synced against the filled collection downloads every card.
      download.Measured.push_back(Seconds([&] { TSyncRun(*empty, downClient).Run(); }));
    }
    return upload;
  }

  TLine NoChange(int count) {
    TLine line{"sync of " + std::to_string(count) +
                   " contacts, nothing changed (baseline: its sync-collection request alone)",
               {},
               {},
               ""};
    const std::unique_ptr<TBook> book = GeneratedBook(folder_ / "big", count);
    std::string whole;
    for (const std::string& card : CardsOf(*book)) whole += card;
    // The server takes a whole address book in one PUT of the collection: a quick way to fill it.
    other_.PutCollection("/bench/big/", whole);
    const QUrl url = server_.Url("/bench/big/");
    TDavClient client(AccountAt(url));
    // This first sync is not timed: it brings the book in step with the server and stores a sync
    // token, so the timed rounds find nothing changed.
    TSyncRun(*book, client).Run();
    int requests = 0;
    // At least seven rounds run, however low --rounds is.
    for (int round = 0; round < std::max(rounds_, 7); ++round) {
      const int before = client.Requests();
      line.Measured.push_back(Seconds([&] { TSyncRun(*book, client).Run(); }));
      // The requests of one sync are the change in the client's counter; only the last round's
      // count is kept for the note.
      requests = client.Requests() - before;
      // The token is loaded after each sync, so the baseline asks the server for changes since the
      // same point the sync reached.
      const QString token = QString::fromStdString(
          TSyncStateFile(book->FileSystem(), book->DataFilePath()).Load().SyncToken);
      line.Baseline.push_back(Seconds([&] {
        TDavClient plain(AccountAt(url));
        TDavCollection(plain, url).List(token);
      }));
    }
    // For example, 1 request over 10,000 cards is 0.01 per 100 cards; to_string gives "0.010000"
    // and substr(0, 5) keeps "0.010".
    line.Note = std::to_string(requests) + " requests, " +
                std::to_string(static_cast<double>(requests) * 100.0 / count).substr(0, 5) +
                " per 100 cards";
    return line;
  }

private:
  fs::path folder_;
  int rounds_;
  TRadicaleServer server_;
  // other_ is initialized from server_, so server_ must stay declared before it.
  TOtherClient other_{server_.Url()};
};

}  // namespace

int main(int argc, char** argv) {
  TestCoreApplication();
  RegisterEngineFieldClasses();
  SelectLanguage(LangEnglish);
  const TBenchFolder folder(Option(argc, argv, "dir", fs::temp_directory_path().string()),
                            "SyncBench");
  const int rounds = std::stoi(Option(argc, argv, "rounds", "3"));
  const std::string measures = Option(argc, argv, "measures", "first,unchanged");
  std::vector<TLine> lines;
  {
    TSyncBench bench(folder.Path(), rounds);
    // Each measure runs when its word appears anywhere in the list, so "--measures=unchanged" runs
    // only the no-change sync.
    if (measures.find("first") != std::string::npos) {
      TLine download;
      lines.push_back(bench.FirstUploadAndDownload(2000, download));
      // download is pushed only after FirstUploadAndDownload has filled it, so the upload line
      // comes first in the table.
      lines.push_back(download);
    }
    if (measures.find("unchanged") != std::string::npos) lines.push_back(bench.NoChange(10000));
  }
  // The bench, with its server and clients, is destroyed at the closing brace before the table is
  // printed.
  Print(lines);
  ClearFieldClassRegistry();
  return 0;
}
