// Reading the contact files of other programs: vCard files as phones, webmail and mail clients
// write them (fixtures in vcard/), their CSV files (fixtures in foreign/), the file's kind told by
// its content, a file of another kind refused, and round trips book → vCard → book in both
// versions.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "LocalDb/UCodePage1251.h"
#include "bkSource/ContactFile.h"
#include "bkSource/TextIntface.h"
#include "bkSource/VCardReader.h"
#include "bkSource/VCardWriter.h"
#include "tests/bkSource/BookFixture.h"

namespace {

const std::string kFixtures = CONTACT_FIXTURES;

std::string Shown(const TContactTexts& c) {
  return c.Name + "|" + c.House + "|" + c.Work + "|" + c.Mobile + "|" + c.Birth + "|" + c.Note;
}

class VCardReadTest : public BookTest {
protected:
  TCsvImportCounts Import(const std::string& path, std::vector<std::string>* refused = nullptr) {
    const std::unique_ptr<TContactSource> source = OpenContactFile(path);
    return ImportContacts(*source, *book,
                          {[&](const TCsvLine& line) {
                             if (refused != nullptr) refused->push_back(line.Text);
                             return true;
                           },
                           {}});
  }

  // Every contact as "name|home|work|mobile|birth|note", in the name order.
  std::vector<std::string> Contacts() {
    std::vector<std::string> shown;
    book->FindName("");
    TTableBook& table = book->Table();
    for (table.First(); !table.Eof(); table.Next()) shown.push_back(Shown(book->CurrentContact()));
    return shown;
  }
};

TEST_F(VCardReadTest, FilesOfPhonesWebmailAndMailClientsBecomeContacts) {
  const std::string olena =
      "Олена Коваль|044 123-45-67|044 222-33-44|+38 067 123-45-67|05.04.1980|Note";
  struct TCase {
    std::string File;                   // in tests/bkSource/
    std::vector<std::string> Contacts;  // in the name order: Cyrillic first
  };
  const std::vector<TCase> cases = {
      // Version 2.1, LF ends: quoted-printable UTF-8 with a soft break, bare types, and a card
      // in quoted-printable code page 1251 named only by N. Telephones show as the book's
      // telephone field shows them.
      {"vcard/phone-2.1.vcf",
       {"Иван Петренко|||555-12-34||",
        "Олена Коваль|044 123-45-67|044 222-33-44|+38 067 123-45-67|05.04.1980|"
        "Line one\r\nLine two, soft broken; done"}},
      // Version 3.0, CR LF: labelled groups, TYPE lists, a year-less birthday, an
      // escaped and folded note, a birthday with a time, N without FN, a fax number (no
      // telephone to call: not placed).
      {"vcard/phone-3.0.vcf",
       {"Jane Doe|||+1 555-01-04|31.12.1990|",
        "John Ronald Smith|555-01-03|555-01-02|555 010-00-01|14.07.----|Met at the conference, "
        "hall B; "
        "see\r\nthe "
        "card. A long note that a phone folds over more than one line."}},
      // Version 4.0: tel: URIs with an extension, a birthday two centuries back, a year-less one.
      {"vcard/webmail-4.0.vcf",
       {"Ada Lovelace||+44 207 946-09-58|+44 770 090-01-23|10.12.1815|",
        "No Year|||1-23-45|15.04.----|"}},
      // Other programs' CSV files. Typed phones, a cell of two values, a quoted note over two
      // lines, a year-less birthday.
      {"foreign/webmail-older.csv",
       {"Олена Коваль||044 222-33-44|+38 067 123-45-67|05.04.1980|Two\r\nlines, with a comma",
        "John Smith|555-01-03|||14.07.----|"}},
      // With a byte order mark and LF ends; the name from its parts, a patronymic in the middle.
      {"foreign/webmail-newer.csv",
       {"Коваль Олена Петрівна|044 123-45-67||+38 067 123-45-67|05.04.1980|",
        "Ada Lovelace||+44 207 946-09-58|||Said \"hello\""}},
      // Every value quoted; "0/0/00" is no birthday.
      {"foreign/suite.csv", {olena, "John Smith|555-01-03||||"}},
      {"foreign/mail-client.csv", {olena}},
      // This program's own file saved again by a spreadsheet, with commas; and a table a user
      // titled in plain words.
      {"foreign/spreadsheet-own.csv",
       {olena, "John Smith|555-01-03|||14.07.----|Met at the conference, hall B"}},
      {"foreign/spreadsheet-titled.csv", {olena}},
      // Saved with semicolons, as where the comma is the decimal sign: the header is no contact.
      {"foreign/spreadsheet-semicolons.csv", {olena}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    book->Table().EmptyFile();
    const TCsvImportCounts counts = Import(kFixtures + c.File);
    EXPECT_EQ(counts.Added, static_cast<int>(c.Contacts.size()));
    EXPECT_EQ(counts.Missed, 0);
    EXPECT_EQ(Contacts(), c.Contacts);
  }
}

// Old phones write 8-bit text as it is, with the charset named beside it; the file is read once.
TEST_F(VCardReadTest, ACharsetNamedBesideTextWrittenAsItIsReadsIntoTheSameLetters) {
  const auto card = [](const std::string& name, const std::string& org) {
    return "BEGIN:VCARD\r\nVERSION:2.1\r\nN;" + name + "\r\nORG;" + org + "\r\nEND:VCARD\r\n";
  };
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {card("CHARSET=WINDOWS-1251:" + Utf8ToCp1251("Петров;Иван"),
            "CHARSET=WINDOWS-1251:" + Utf8ToCp1251("Фирма")),
       "Иван Петров", "ORG:Фирма"},
      {card("CHARSET=ISO-8859-1:M\xFCller;J\xFCrgen", "CHARSET=ISO-8859-1:Caf\xE9"),
       "Jürgen Müller", "ORG:Café"},
      {card("CHARSET=UTF-8:Петров;Іван", "CHARSET=WINDOWS-1251:Фірма"), "Іван Петров",
       "ORG:Фірма"},  // a UTF-8 file, one charset named wrongly
      {card("CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Gro=DF;Ren=E9",
            "CHARSET=WINDOWS-1251;QUOTED-PRINTABLE:=D4=E8=F0=EC=E0"),
       "René Groß", "ORG:Фирма"},
  };
  for (const auto& [content, name, org] : cases) {
    SCOPED_TRACE(name);
    const std::filesystem::path path = folder / "old.vcf";
    std::ofstream(path, std::ios::binary) << content;
    const std::unique_ptr<TContactSource> source = OpenContactFile(path.string());
    TImportItem item;
    ASSERT_TRUE(source->Next(item));
    EXPECT_EQ(item.Contact.Name, name);
    ASSERT_EQ(item.Extras.Properties.size(), 1u);
    EXPECT_EQ(VCardContentLine(item.Extras.Properties[0]), org);
  }
}

// An extension after a telephone number stays out of the book's telephone, which keeps digits
// only: joined to the number it would make another one. A vCard and a CSV row alike.
TEST_F(VCardReadTest, ATelephonesExtensionDoesNotJoinItsNumber) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"+380501234567 ext 5", "+380501234567"},
      {"555-0100 x23", "555-0100"},
      {"(044) 123-45-67 доб. 12", "(044) 123-45-67"},
      {"+44-20-7946-0958;ext=12", "+44-20-7946-0958"},
      {"Tel. 555-0100", "Tel. 555-0100"},  // words before the number are the field's to drop
  };
  for (const auto& [text, number] : cases) {
    SCOPED_TRACE(text);
    const std::filesystem::path vcf = folder / "ext.vcf";
    std::ofstream(vcf, std::ios::binary)
        << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nTEL;TYPE=WORK:" << text << "\r\nEND:VCARD\r\n";
    const std::filesystem::path csv = folder / "ext.csv";
    std::ofstream(csv, std::ios::binary) << "Name,Work Phone\r\nAnn,\"" << text << "\"\r\n";
    for (const std::filesystem::path& path : {vcf, csv}) {
      const std::unique_ptr<TContactSource> source = OpenContactFile(path.string());
      TImportItem item;
      ASSERT_TRUE(source->Next(item));
      EXPECT_EQ(item.Contact.Work, number) << path;
      EXPECT_TRUE(item.Extras.Properties.empty()) << path << ": the telephone is no extra";
    }
  }
}

// The forms other programs give a birthday without a year, and dates that look like one but are
// not.
TEST_F(VCardReadTest, BirthdaysWithoutAYearInEveryFormTheyArrive) {
  struct TCase {
    std::string File;
    std::string Content;
    std::string Birth;
  };
  const auto card = [](const std::string& bday) {
    return "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\n" + bday + "\r\nEND:VCARD\r\n";
  };
  const std::string mailClient = "First Name,Birth Year,Birth Month,Birth Day\r\nA,";
  const std::vector<TCase> cases = {
      {"a.vcf", card("BDAY:--0415"), "15.04.----"},
      {"a.vcf", card("BDAY:--04-15"), "15.04.----"},
      {"a.vcf", card("BDAY;VALUE=date:--0229"), "29.02.----"},
      {"a.vcf", card("BDAY;X-APPLE-OMIT-YEAR=1604:1604-04-15"), "15.04.----"},
      {"a.vcf", card("BDAY;X-APPLE-OMIT-YEAR=1604:1990-04-15"), "15.04.1990"},
      {"a.vcf", card("BDAY:--0230"), ""},
      {"a.vcf", card("BDAY:--1304"), ""},
      {"a.vcf", card("BDAY:---15"), ""},
      {"a.csv", "Name,Birthday\r\nA,--04-15\r\n", "15.04.----"},
      {"a.csv", mailClient + ",4,15\r\n", "15.04.----"},
      {"a.csv", mailClient + "1990,4,15\r\n", "15.04.1990"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Content);
    book->Table().EmptyFile();
    std::ofstream(folder / c.File, std::ios::binary) << c.Content;
    EXPECT_EQ(Import((folder / c.File).string()).Added, 1);
    EXPECT_EQ(Contacts(), std::vector<std::string>{"A||||" + c.Birth + "|"});
  }
}

TEST_F(VCardReadTest, AFileOfAnotherKindIsRefusedWholeInTheCurrentLanguage) {
  book->InsertContact({"Kept", "", "", "", "", ""});
  SelectLanguage(1);
  try {
    Import(kFixtures + "foreign/bank-statement.csv");
    ADD_FAILURE() << "imported";
  } catch (const ENotContactsFile& refused) {
    EXPECT_EQ(std::string(refused.what()),
              "Файл не є ні файлом vCard, ні таблицею абонентів у відомому форматі CSV. Нічого не "
              "імпортовано.");
  }
  SelectLanguage(2);
  EXPECT_EQ(Contacts(), std::vector<std::string>{"Kept|||||"});
}

TEST_F(VCardReadTest, AFileThatIsNoTextIsRefusedWhole) {
  using namespace std::string_literals;
  book->InsertContact({"Kept", "", "", "", "", ""});
  const std::vector<std::pair<const char*, std::string>> files = {
      {"a program",
       "\x7F"
       "ELF\x02\x01\x01\0\0\0\nName;1\r\n"s},
      {"a spreadsheet's own file", "PK\x03\x04\x14\0\x06\0;;\r\nx;2\r\n"s},
      {"UTF-16", "\xFF\xFEN\0a\0m\0e\0;\0\x31\0\r\0\n\0"s},
      {"a blank line first", "\r\n\0\0\0\x01;\r\nx;3\r\n"s},
  };
  for (const auto& [kind, bytes] : files) {
    SCOPED_TRACE(kind);
    std::ofstream(folder / "file.csv", std::ios::binary) << bytes;
    EXPECT_THROW(Import((folder / "file.csv").string()), ENotContactsFile);
  }
  EXPECT_THROW(Import("/dev/zero"), ENotContactsFile);  // without end, and all NUL
  EXPECT_EQ(Contacts(), std::vector<std::string>{"Kept|||||"});
}

// A phone writes an emptied entry as a card with nothing in it: no blank contact comes of it,
// while a card with only an e-mail address is still a contact.
TEST_F(VCardReadTest, ACardWithNothingInItAddsNoContact) {
  const std::filesystem::path path = folder / "emptied.vcf";
  std::ofstream(path, std::ios::binary)
      << "BEGIN:VCARD\r\nVERSION:2.1\r\nN:;;;;\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:3.0\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:x@example.org\r\nEND:VCARD\r\n";
  const TCsvImportCounts counts = Import(path.string());
  EXPECT_EQ(counts.Added, 2);
  EXPECT_EQ(counts.Missed, 0);
  EXPECT_EQ(Contacts(), (std::vector<std::string>{"|||||", "Ann|||||"}));
}

TEST_F(VCardReadTest, ACardTheFileEndsInsideIsRefusedAndTheRestKept) {
  const std::filesystem::path path = folder / "two.vcf";
  std::ofstream(path, std::ios::binary) << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Whole\r\nEND:VCARD\r\n"
                                        << std::ifstream(kFixtures + "vcard/cut-short.vcf").rdbuf();
  std::vector<std::string> refused;
  const TCsvImportCounts counts = Import(path.string(), &refused);
  EXPECT_EQ(counts.Added, 1);
  EXPECT_EQ(counts.Missed, 1);
  EXPECT_EQ(refused, std::vector<std::string>{"Cut Short"});
  EXPECT_EQ(Contacts(), std::vector<std::string>{"Whole|||||"});
}

TEST_F(VCardReadTest, AQuoteNeverClosedIsRefusedWithoutTakingTheRestOfTheFile) {
  const std::filesystem::path path = folder / "open-quote.csv";
  {
    std::ofstream file(path, std::ios::binary);
    file << "Name,Notes\r\nBefore,x\r\nOpen,\"never closed\r\n";
    for (int i = 0; i < 40000; ++i) file << std::string(40, 'y') << "\r\n";
  }
  std::vector<std::string> refused;
  const TCsvImportCounts counts = Import(path.string(), &refused);
  ASSERT_FALSE(refused.empty());
  EXPECT_TRUE(refused[0].starts_with("Open,\"never closed\n")) << refused[0].substr(0, 40);
  EXPECT_LE(refused[0].size(), 300u);
  EXPECT_EQ(Contacts().front(), "Before|||||x");
  EXPECT_EQ(counts.Added + counts.Missed, static_cast<int>(Contacts().size() + refused.size()));
}

TEST_F(VCardReadTest, TheFilesKindIsToldByItsContent) {
  const std::filesystem::path vcard = folder / "cards.csv";  // a vCard whatever its name
  std::ofstream(vcard, std::ios::binary)
      << "\xEF\xBB\xBF\r\n  begin:vcard\r\nFN:Named\r\nEND:VCARD\r\n";
  const std::filesystem::path csv = folder / "list.vcf";
  std::ofstream(csv, std::ios::binary)
      << "Name;Domestic;Working;Mobile;Birthday;Note\r\nListed;;;;;\r\n";
  Import(vcard.string());
  Import(csv.string());
  EXPECT_EQ(Contacts(), (std::vector<std::string>{"Listed|||||", "Named|||||"}));
}

TEST_F(VCardReadTest, BookToVCardToBookKeepsEveryFieldInBothVersions) {
  const std::vector<TContactTexts> contacts = {
      {"Коваль Олена Петрівна", "044 123-45-67", "2-22-22", "+38 067 123-45-67", "29.02.2000",
       "a; b, c \\ d\r\nsecond line\r\n" + std::string(200, 'x')},
      {"Zoë 王", "", "", "5-55", "", ""},
      {"Cher", "", "", "", "01.01.1900", ""},
      {"No Year", "", "", "", "29.02.----", ""},
  };
  for (const TContactTexts& contact : contacts) book->InsertContact(contact);
  const std::vector<std::string> before = Contacts();
  for (const TVCardVersion version : {TVCardVersion::V4, TVCardVersion::V3}) {
    const std::string path = (folder / "round.vcf").string();
    WriteVCardFile(*book, path, version);
    book->Table().EmptyFile();
    EXPECT_EQ(Import(path).Added, 4);
    EXPECT_EQ(Contacts(), before);
  }
}

}  // namespace
