// The kept extras of imported contacts: the store's file, its place in the book's changes (import,
// delete, undo, the copies in Hist and their restore), and the cards written back with them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "bkSource/BookBackups.h"
#include "bkSource/ContactFile.h"
#include "bkSource/UndoHistory.h"
#include "bkSource/VCardReader.h"
#include "bkSource/VCardWriter.h"
#include "tests/LocalDb/FaultyFileSystem.h"
#include "tests/bkSource/BookFixture.h"
#include "tests/bkSource/VCardParser.h"

namespace {

const std::string kFixtures = CONTACT_FIXTURES;

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The content lines of a card's extras, "EMAIL;TYPE=home:a@b", in their order.
std::vector<std::string> Lines(const TContactExtras* extras) {
  std::vector<std::string> lines;
  if (extras == nullptr) return lines;
  for (const TVCardProperty& property : extras->Properties)
    lines.push_back(VCardContentLine(property));
  return lines;
}

TContactExtras ExtrasOf(const std::vector<std::string>& lines) {
  TContactExtras extras;
  for (const std::string& line : lines) extras.Properties.push_back(VCardParseContentLine(line));
  return extras;
}

class ContactExtrasTest : public BookTest {
protected:
  TCsvImportCounts Import(TBook& into, const std::string& path) {
    const std::unique_ptr<TContactSource> source = OpenContactFile(path);
    return ImportContacts(*source, into, {[](const TCsvLine&) { return true; }, {}});
  }

  // Every contact's kept content lines by its name.
  static std::map<std::string, std::vector<std::string>> ExtrasByName(TBook& of) {
    std::map<std::string, std::vector<std::string>> byName;
    TTableBook& table = of.Table();
    for (table.First(); !table.Eof(); table.Next())
      byName[of.CurrentContact().Name] = Lines(of.Extras().Find(of.CurrentKey()));
    return byName;
  }

  // The key of the contact of that name.
  std::int32_t KeyOf(const std::string& name) {
    book->FindName(name);
    EXPECT_EQ(book->CurrentContact().Name, name);
    return book->CurrentKey();
  }

  void Reopen() {
    book = std::make_unique<TBook>(folder.string());
    book->Open(false);
  }

  std::string extrasPath = (folder / "book.extras").string();
};

TEST_F(ContactExtrasTest, CardsKeepWhatTheBookHasNoFieldFor) {
  Import(*book, kFixtures + "vcard/extras.vcf");
  Import(*book, kFixtures + "vcard/phone-3.0.vcf");
  const std::map<std::string, std::vector<std::string>> expected = {
      // 2.1: the second home telephone and the fax, a quoted-printable address decoded with its
      // comma and line break escaped as the later versions escape them, a picture marked as they
      // mark it; the blank line that ends the picture is no property.
      {"Taras Bondar",
       {"TEL;TYPE=HOME:044 100 20 31", "TEL;TYPE=FAX:044 100 20 39",
        "ADR;TYPE=HOME:;;вул. Садова\\, 1\\nкв. 2;Київ;;01001;",
        "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2Q==", "X-PHONE-RINGTONE:bells"}},
      {"Maya Hart",
       {"PRODID:-//Webmail//Contacts 2.0//EN", "UID:8c3f2a10-6d6e-4c1b-9b0a-2f0e5d1c7a11",
        "NICKNAME:May", "EMAIL;TYPE=INTERNET,HOME:maya@example.org",
        "EMAIL;TYPE=INTERNET,WORK:m.hart@example.com", "TEL;TYPE=PAGER:+1 555 0159",
        "item1.ADR;TYPE=WORK:;;1 Main St\\, Suite 4;Springfield;IL;62701;USA",
        "item1.X-ABLABEL:Office", "ORG:Acme\\, Inc.;Research", "TITLE:Chemist",
        "URL;TYPE=WORK:https://example.com/maya", "CATEGORIES:friends,work",
        "X-SOCIALPROFILE;TYPE=chat:mhart"}},
      // A birthday that is no date has no field to go to.
      {"Lin Ko",
       {"UID:urn:uuid:0f6b8f57-90c1-4b53-8a6e-3c1f22d0c8e4", "TEL;TYPE=work:+82 2 555 0102",
        "EMAIL;PREF=1:lin@example.kr", "PHOTO:data:image/png;base64,iVBORw0KGgo=", "GENDER:F",
        "BDAY:circa 1990"}},
      // The labels of telephones that went into fields go with them, and so does the birthday
      // without a year that went into its field.
      {"John Ronald Smith", {"PRODID:-//Phone Maker//Phone OS 17.0//EN", "ORG:Acme;"}},
      {"Jane Doe", {"TEL;TYPE=HOME,FAX:555-0199"}},
  };
  EXPECT_EQ(ExtrasByName(*book), expected);
  // And they are on the disk, under the contacts' keys.
  Reopen();
  EXPECT_EQ(ExtrasByName(*book), expected);
}

TEST_F(ContactExtrasTest, VCardToBookToVCardKeepsEveryPropertyInBothVersions) {
  Import(*book, kFixtures + "vcard/extras.vcf");
  const auto imported = ExtrasByName(*book);
  for (const TVCardVersion version : {TVCardVersion::V3, TVCardVersion::V4}) {
    SCOPED_TRACE(version == TVCardVersion::V3 ? "3.0" : "4.0");
    const std::filesystem::path first = folder / "first.vcf";
    WriteVCardFile(*book, first.string(), version);
    const std::string text = ReadText(first);
    // The card's own UID is its UID again; a 2.1 card comes out in the version asked for.
    EXPECT_NE(text.find("UID:8c3f2a10-6d6e-4c1b-9b0a-2f0e5d1c7a11\r\n"), std::string::npos);
    EXPECT_EQ(text.find("QUOTED-PRINTABLE"), std::string::npos);
    EXPECT_EQ(text.find("CHARSET"), std::string::npos);
    EXPECT_EQ(text.find("VERSION:2.1"), std::string::npos);
    EXPECT_FALSE(ParsedByVobject(first.string()).starts_with("parser failed"))
        << ParsedByVobject(first.string());
    EXPECT_NE(text.find(version == TVCardVersion::V3
                            ? "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2Q==\r\n"
                            : "PHOTO:data:image/jpeg;base64,/9j/4AAQSkZJRgABAQAAAQABAAD/2Q==\r\n"),
              std::string::npos);
    EXPECT_NE(
        text.find(version == TVCardVersion::V3 ? "PHOTO;ENCODING=b;TYPE=PNG:iVBORw0KGgo=\r\n"
                                               : "PHOTO:data:image/png;base64,iVBORw0KGgo=\r\n"),
        std::string::npos);

    // A book that reads the file back holds the same, and writes the same file again.
    TTempFolder otherFolder("vellumark-other");
    TBook other(otherFolder.Path().string());
    other.Open(true);
    Import(other, first.string());
    const std::filesystem::path second = folder / "second.vcf";
    WriteVCardFile(other, second.string(), version);
    EXPECT_EQ(ReadText(second), text);
    std::map<std::string, std::vector<std::string>> again = ExtrasByName(other);
    // Only what the file gave the book anew: the UID made for the card that had none.
    std::vector<std::string>& taras = again["Taras Bondar"];
    ASSERT_FALSE(taras.empty());
    EXPECT_TRUE(taras.front().starts_with("UID:urn:uuid:")) << taras.front();
    taras.erase(taras.begin());
    // The same properties, the UIDs now first, and the pictures in the version's form.
    std::map<std::string, std::vector<std::string>> expected = imported;
    const auto replace = [](std::vector<std::string>& lines, const std::string& from,
                            const std::string& to) {
      std::replace(lines.begin(), lines.end(), from, to);
    };
    if (version == TVCardVersion::V3) {
      replace(expected["Lin Ko"],
              "PHOTO:data:image/png;base64,iVBORw0KGgo=", "PHOTO;ENCODING=b;TYPE=PNG:iVBORw0KGgo=");
    } else {
      replace(expected["Taras Bondar"],
              "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2Q==",
              "PHOTO:data:image/jpeg;base64,/9j/4AAQSkZJRgABAQAAAQABAAD/2Q==");
    }
    for (auto* byName : {&again, &expected}) {
      for (auto& [name, lines] : *byName) std::sort(lines.begin(), lines.end());
    }
    EXPECT_EQ(again, expected);
  }
}

TEST_F(ContactExtrasTest, TheStoresFileKeepsOrderAndLeavesOutEntriesOfNoContact) {
  book->InsertContact({"Anna", "", "", "", "", ""},
                      ExtrasOf({"EMAIL;TYPE=home:anna@example.org", "X-ODD;X-P=\"a:b;c\":v\\;w"}));
  const std::int32_t anna = book->CurrentKey();
  book->InsertContact({"Boris", "", "", "", "", ""}, ExtrasOf({"NICKNAME:Bo"}));
  EXPECT_EQ(ReadText(extrasPath), std::string(TExtrasStore::FormatLine) +
                                      "\n[1]\nEMAIL;TYPE=home:anna@example.org\n"
                                      "X-ODD;X-P=\"a:b;c\":v\\;w\n[2]\nNICKNAME:Bo\n");
  // An entry of a key no contact has, as a crash before the commit of its contact leaves it:
  // left out, and gone from the file before the next contact can take the key.
  std::ofstream(extrasPath, std::ios::app) << "[3]\nEMAIL:ghost@example.org\n";
  Reopen();
  EXPECT_EQ(
      Lines(book->Extras().Find(anna)),
      (std::vector<std::string>{"EMAIL;TYPE=home:anna@example.org", "X-ODD;X-P=\"a:b;c\":v\\;w"}));
  EXPECT_EQ(book->Extras().Find(3), nullptr);
  book->InsertContact({"Vira", "", "", "", "", ""});
  EXPECT_EQ(book->CurrentKey(), 3);
  EXPECT_EQ(ReadText(extrasPath).find("ghost"), std::string::npos);
  Reopen();
  EXPECT_EQ(book->Extras().Find(3), nullptr);
}

TEST_F(ContactExtrasTest, AFileThatIsNoExtrasFileFailsTheOpenAndStaysAsItWas) {
  book->InsertContact({"Anna", "", "", "", "", ""}, ExtrasOf({"NICKNAME:An"}));
  book.reset();
  std::ofstream(extrasPath, std::ios::binary | std::ios::trunc) << "something else\n";
  book = std::make_unique<TBook>(folder.string());
  EXPECT_THROW(book->Open(false), EGeneral);
  EXPECT_EQ(ReadText(extrasPath), "something else\n");
  book = std::make_unique<TBook>(folder.string());
  std::filesystem::remove(extrasPath);
  book->Open(false);  // the book itself is whole
}

TEST_F(ContactExtrasTest, DeleteDropsAndUndoBringsBackUnderTheNewKey) {
  auto history = std::make_unique<TUndoHistory>(*book);
  {
    TUndoStepScope step(*history, TUndoKind::Import);
    Import(*book, kFixtures + "vcard/extras.vcf");
  }
  const std::vector<std::string> maya = Lines(book->Extras().Find(KeyOf("Maya Hart")));
  ASSERT_FALSE(maya.empty());
  const std::int32_t oldKey = KeyOf("Maya Hart");
  book->DeleteContact();
  EXPECT_EQ(book->Extras().Find(oldKey), nullptr);
  EXPECT_EQ(ReadText(extrasPath).find("maya@example.org"), std::string::npos);

  history->Undo();  // the delete
  EXPECT_NE(KeyOf("Maya Hart"), oldKey);
  EXPECT_EQ(Lines(book->Extras().Find(KeyOf("Maya Hart"))), maya);
  history->Undo();  // the import
  EXPECT_EQ(book->Extras().Count(), 0u);
  EXPECT_EQ(ReadText(extrasPath), std::string(TExtrasStore::FormatLine) + "\n");
  history->Redo();
  history.reset();  // it listens to the book
  Reopen();
  EXPECT_EQ(Lines(book->Extras().Find(KeyOf("Maya Hart"))), maya);
  EXPECT_EQ(book->Extras().Count(), 3u);
}

TEST_F(ContactExtrasTest, TheDailyCopyAndItsRestoreKeepTheExtrasWithTheirBook) {
  book->InsertContact({"Anna", "", "", "", "", ""}, ExtrasOf({"NICKNAME:An"}));
  book->Close();
  ASSERT_TRUE(book->Backup(TBook::HistFolder));
  book->Open(false);
  TBookBackups backups(*book);
  const std::string day = backups.List().at(0).Name;
  EXPECT_EQ(ReadText(folder / "Hist" / (day + ".extras")), ReadText(extrasPath));

  book->InsertContact({"Boris", "", "", "", "", ""}, ExtrasOf({"NICKNAME:Bo"}));
  book->FindName("Anna");
  book->DeleteContact();
  const std::string kept = backups.Restore(day);
  EXPECT_EQ(Lines(book->Extras().Find(KeyOf("Anna"))), std::vector<std::string>{"NICKNAME:An"});
  EXPECT_EQ(book->Extras().Count(), 1u);
  // The book as it was is kept with its extras.
  EXPECT_NE(ReadText(folder / "Hist" / (kept + ".extras")).find("NICKNAME:Bo"), std::string::npos);

  // A copy the retention lets go (not its month's newest) takes its extras along.
  for (const char* name : {"2020-01-01.dat", "2020-01-01.extras", "2020-01-02.dat"})
    std::ofstream(folder / "Hist" / name) << "old";
  EXPECT_EQ(backups.Prune({1, 0}, EncodeDate(2026, 12, 10)),
            std::vector<std::string>{"2020-01-01"});
  EXPECT_FALSE(std::filesystem::exists(folder / "Hist" / "2020-01-01.extras"));
}

}  // namespace

namespace {

TEST_F(ContactExtrasTest, OtherProgramsCsvColumnsWithNoFieldAreKept) {
  struct TCase {
    std::string File;
    std::map<std::string, std::vector<std::string>> Extras;
  };
  const std::string olena = "Олена Коваль";
  const std::vector<TCase> cases = {
      // A cell's second telephone, an e-mail typed by its label column, and a column of no known
      // meaning.
      {"foreign/webmail-older.csv",
       {{olena,
         {"X-CSV-COLUMN;X-HEADER=Group Membership:* myContacts",
          "EMAIL;TYPE=home:olena@example.com", "TEL;TYPE=cell:+380 50 000 0000"}},
        {"John Smith", {"X-CSV-COLUMN;X-HEADER=Group Membership:* myContacts"}}}},
      {"foreign/webmail-newer.csv",
       {{"Ada Lovelace", {}},
        {"Коваль Олена Петрівна",
         {"X-CSV-COLUMN;X-HEADER=Labels:* myContacts", "EMAIL;TYPE=home:olena@example.com"}}}},
      // "0/0/00" is no date: nothing to keep.
      {"foreign/suite.csv", {{olena, {"EMAIL:olena@example.com"}}, {"John Smith", {}}}},
      {"foreign/mail-client.csv", {{olena, {"EMAIL:olena@example.com"}}}},
      // E-mails, an organization and an address of several columns each, a second home
      // telephone, a fax, a web page, a birthday that is no date, and a column of no known
      // meaning.
      {"foreign/unmapped.csv",
       {{"Maya Hart",
         {"EMAIL:maya@example.org", "EMAIL:m.hart@example.com", "ORG:Acme\\, Inc.;Research",
          "TITLE:Chemist", "ADR;TYPE=work:;;1 Main St\\, Suite 4;Springfield;;62701;USA",
          "TEL;TYPE=home:555-0104", "TEL;TYPE=work,fax:555-0109", "URL:https://example.com/maya",
          "X-CSV-COLUMN;X-HEADER=Spouse:Sam", "X-CSV-COLUMN;X-HEADER=Birthday:next spring"}}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    TTempFolder otherFolder("vellumark-csv");
    TBook other(otherFolder.Path().string());
    other.Open(true);
    Import(other, kFixtures + c.File);
    EXPECT_EQ(ExtrasByName(other), c.Extras);
  }
}

TEST_F(ContactExtrasTest, TheChangeIntoAUnicodeBookKeepsTheExtrasAndCopiesThemWithTheBook) {
  book->InsertContact({"Anna", "", "", "", "", ""}, ExtrasOf({"NICKNAME:An"}));
  ASSERT_FALSE(book->IsUnicode());
  const std::string before = ReadText(extrasPath);
  book->InsertContact({"王", "", "", "", "", ""}, ExtrasOf({"NICKNAME:Wang"}));
  ASSERT_TRUE(book->IsUnicode());
  Reopen();
  EXPECT_EQ(Lines(book->Extras().Find(KeyOf("Anna"))), std::vector<std::string>{"NICKNAME:An"});
  EXPECT_EQ(Lines(book->Extras().Find(KeyOf("王"))), std::vector<std::string>{"NICKNAME:Wang"});
  // The copy kept before the change carries the extras as they were.
  std::vector<std::string> copies;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "Hist"))
    copies.push_back(entry.path().filename().string());
  ASSERT_EQ(copies.size(), 2u);
  const std::filesystem::path copy = folder / "Hist" / copies[0];
  EXPECT_EQ(ReadText(ExtrasPathOf(copy.string())), before);
}

// A restore renames the copy's data file over the book's, then its extras file: cut between the
// two, the next open finishes it; cut before the first, the next open leaves the book's own.
TEST_F(ContactExtrasTest, ARestoreCutBetweenItsRenamesIsFinishedByTheNextOpen) {
  book->InsertContact({"Anna", "", "", "", "", ""}, ExtrasOf({"NICKNAME:An"}));
  book->Close();
  const std::string incoming = extrasPath + TBook::RestoreSuffix;
  const std::string restored = std::string(TExtrasStore::FormatLine) + "\n[1]\nNICKNAME:Restored\n";
  const std::string incomingData = (folder / "book.dat").string() + TBook::RestoreSuffix;
  std::ofstream(incomingData) << "not renamed yet";
  std::ofstream(incoming) << restored;
  book->Open(false);
  EXPECT_EQ(Lines(book->Extras().Find(1)), std::vector<std::string>{"NICKNAME:An"});
  book->Close();
  std::filesystem::remove(incomingData);
  book->Open(false);
  EXPECT_EQ(Lines(book->Extras().Find(1)), std::vector<std::string>{"NICKNAME:Restored"});
  EXPECT_FALSE(std::filesystem::exists(incoming));
}

// Every write and flush of adding a contact with extras failed, cut, or lost with the process or
// the power: the extras file is then the old one or the new one, never a mix, and no contact is
// ever without the extras it was given, nor with another's.
TEST_F(ContactExtrasTest, AnInterruptedSaveLeavesTheOldExtrasOrTheNew) {
  using TFault = TFaultyFileSystem::TFault;
  const std::string extras = "/book/book.extras";
  TFaultyFileSystem fileSystem;
  {
    TBook made("/book/", "book.dat", fileSystem);
    made.Open(true);
    made.InsertContact({"Anna", "", "", "", "", ""}, ExtrasOf({"NICKNAME:An"}));
  }
  const std::vector<std::uint8_t> oldBook = fileSystem.File("/book/book.dat");
  const std::vector<std::uint8_t> oldExtras = fileSystem.File(extras);
  const std::string newExtras =
      std::string(oldExtras.begin(), oldExtras.end()) + "[2]\nNICKNAME:Bo\n";
  std::mt19937 random(20261213);
  for (const TFault fault : {TFault::Fail, TFault::FailSync, TFault::Cut, TFault::Crash}) {
    for (const bool powerLoss : {false, true}) {
      int n = 1;
      for (bool fired = true; fired; ++n) {
        SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)) + " at " +
                     std::to_string(n) + (powerLoss ? " with power loss" : ""));
        fileSystem.Restart();
        fileSystem.SetFile("/book/book.dat", oldBook);
        fileSystem.SetFile(extras, oldExtras);
        bool returned = false;
        {
          TBook adding("/book/", "book.dat", fileSystem);
          adding.Open(false);
          fileSystem.Arm(fault, n, 40);
          try {
            adding.InsertContact({"Boris", "", "", "", "", ""}, ExtrasOf({"NICKNAME:Bo"}));
            returned = true;
          } catch (const EGeneral&) {
          }
          fired = fileSystem.Fired();
          if (!returned && !fileSystem.Dead()) {
            // The process lives on: the next contact takes the refused one's key, not its extras.
            fileSystem.Disarm();
            adding.InsertContact({"Vira", "", "", "", "", ""});
            EXPECT_EQ(adding.Extras().Find(adding.CurrentKey()), nullptr);
          }
          if (powerLoss) fileSystem.PowerLoss(random);
        }
        fileSystem.Restart();
        const std::vector<std::uint8_t> file = fileSystem.File(extras);
        EXPECT_TRUE(file == oldExtras || std::string(file.begin(), file.end()) == newExtras);
        TBook reopened("/book/", "book.dat", fileSystem);
        reopened.Open(false);
        const auto byName = ExtrasByName(reopened);
        EXPECT_EQ(byName.at("Anna"), std::vector<std::string>{"NICKNAME:An"});
        if (returned) {
          EXPECT_TRUE(byName.contains("Boris"));
        }
        if (byName.contains("Vira")) {
          EXPECT_EQ(byName.at("Vira"), std::vector<std::string>{});
        }
        if (byName.contains("Boris")) {
          EXPECT_EQ(byName.at("Boris"), std::vector<std::string>{"NICKNAME:Bo"});
        } else if (!byName.contains("Vira")) {
          // The extras of a contact that never reached the book are of no contact, and a contact
          // added next, which takes the same key, does not get them.
          EXPECT_EQ(reopened.Extras().Count(), 1u);
          reopened.InsertContact({"Vira", "", "", "", "", ""});
          EXPECT_EQ(reopened.Extras().Find(reopened.CurrentKey()), nullptr);
          TBook again("/book/", "book.dat", fileSystem);
          reopened.Close();
          again.Open(false);
          EXPECT_EQ(ExtrasByName(again).at("Vira"), std::vector<std::string>{});
        }
      }
      EXPECT_GT(n, 4) << "the loop must have met every step of the save and the commit";
    }
  }
}

}  // namespace
