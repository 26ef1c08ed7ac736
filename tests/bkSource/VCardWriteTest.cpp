// Writing vCard files: the bytes of folding and line ends, the parts of a name, the UIDs, and
// files of both versions read back by an independent parser (python3-vobject).

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "bkSource/ContactFile.h"
#include "bkSource/CsvImport.h"
#include "bkSource/VCardFormat.h"
#include "bkSource/VCardWriter.h"
#include "tests/bkSource/BookFixture.h"
#include "tests/bkSource/VCardParser.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Looks only at the lead byte's length class and at each continuation byte being 10xxxxxx. For
// example, Ж's lead byte falls in 0xC0..0xDF, so it needs exactly one byte in 0x80..0xBF after it.
// A physical line that begins with a continuation byte gets length 0 and fails.
bool IsValidUtf8Line(const std::string& line) {
  for (std::size_t i = 0; i < line.size();) {
    const auto lead = static_cast<unsigned char>(line[i]);
    const std::size_t length = lead < 0x80    ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 0;
    // A sequence cut short at the end of the line also fails here, which is how a fold placed
    // inside a character shows up on the line before the fold.
    if (length == 0 || i + length > line.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(line[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// Each case is chosen around the 75-octet limit. "NOTE:" plus 69 x's fills 74 octets, so the first
// Ж takes octets 75 and 76, and a fold counted in bytes alone would cut it in half. In the emoji
// case, 5 + 240 octets of 4-octet characters never line up with a 75-octet boundary, so every fold
// has to step back to a character start.
TEST(VCardFormatTest, FoldsAt75OctetsWithoutSplittingCharacters) {
  const std::string cyrillic = "Ж";              // two octets
  const std::string emoji = "\xF0\x9F\x98\x80";  // four octets
  const std::vector<std::string> lines = {
      std::string(75, 'a'),                                  // exactly fits: no fold
      std::string(76, 'a'),                                  // one octet over
      "NOTE:" + std::string(69, 'x') + cyrillic + cyrillic,  // a letter across the 75th octet
      "NOTE:" +
          [&] {
            std::string s;
            for (int i = 0; i < 60; ++i) s += emoji;
            return s;
          }(),
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const std::string folded = VCardFoldLine(line);
    ASSERT_TRUE(folded.ends_with("\r\n"));
    std::string unfolded;
    std::size_t start = 0;
    // Walks the CR LF-terminated physical lines. Start reaches folded.size() only if the text ends
    // in CR LF with nothing after it, which is what the check after the loop depends on.
    for (std::size_t end; (end = folded.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
      const std::string physical = folded.substr(start, end - start);
      EXPECT_LE(physical.size(), 75u);
      EXPECT_EQ(physical.find_first_of("\r\n"), std::string::npos);
      // A continuation line starts with one space, which unfolding drops; the first line is taken
      // whole.
      if (start > 0) {
        ASSERT_EQ(physical.front(), ' ');
        EXPECT_TRUE(IsValidUtf8Line(physical.substr(1)));
        unfolded += physical.substr(1);
      } else {
        EXPECT_TRUE(IsValidUtf8Line(physical));
        unfolded += physical;
      }
    }
    EXPECT_EQ(start, folded.size());
    EXPECT_EQ(unfolded, line);
  }
  // The exact bytes: 75 octets fit with no fold, and 76 give a 75-octet line followed by a
  // space-led line holding the last 'a', each ending CR LF.
  EXPECT_EQ(VCardFoldLine(std::string(75, 'a')), std::string(75, 'a') + "\r\n");
  EXPECT_EQ(VCardFoldLine(std::string(76, 'a')), std::string(75, 'a') + "\r\n a\r\n");
}

TEST(VCardFormatTest, EscapesTextAndDerivesTheNameParts) {
  // ';', ',' and '\' each get a backslash, and CR LF, a lone LF and a lone CR each become a single
  // "\n", so CR LF counts as one break, not two.
  EXPECT_EQ(VCardEscape("a;b,c\\d\r\ne\nf\rg"), "a\\;b\\,c\\\\d\\ne\\nf\\ng");
  struct TCase {
    std::string Name;
    std::string Family, Given, Additional;
  };
  // The expected split differs by name. In the Latin names the last word is the family name and
  // the middle words are the additional names; in the three-word Cyrillic names the first word is
  // the family name. A single word, with its spaces trimmed, is the given name, and an empty name
  // gives three empty parts.
  const std::vector<TCase> cases = {
      {"John Smith", "Smith", "John", ""},
      {"John Ronald Reuel Tolkien", "Tolkien", "John", "Ronald Reuel"},
      {"Коваль Олена Петрівна", "Коваль", "Олена", "Петрівна"},
      {"Иванов Пётр Сергеевич", "Иванов", "Пётр", "Сергеевич"},
      {"  Cher  ", "", "Cher", ""},
      {"", "", "", ""},
  };
  for (const TCase& c : cases) {
    const TVCardName name = VCardSplitName(c.Name);
    EXPECT_EQ(name.Family, c.Family) << c.Name;
    EXPECT_EQ(name.Given, c.Given) << c.Name;
    EXPECT_EQ(name.Additional, c.Additional) << c.Name;
  }
  // Version 4.0 expects the basic form with no separators, and 3.0 expects dashes between year,
  // month and day.
  EXPECT_EQ(VCardBirthday(1953, 4, 5, TVCardVersion::V4), "19530405");
  EXPECT_EQ(VCardBirthday(1953, 4, 5, TVCardVersion::V3), "1953-04-05");
}

class VCardWriteTest : public BookTest {
protected:
  // Writes the whole book into a file of the fixture's temporary folder and returns its path, so
  // that a test can both parse the file and read its raw bytes.
  std::string Export(TVCardVersion version, const std::string& name = "out.vcf") {
    const std::string path = tempFolder.File(name);
    WriteVCardFile(*book, path, version);
    return path;
  }

  // FindName makes the named contact current, so that ID.Value() reads that contact's record. The
  // UID is then derived the same way the writer derives it, from the book's identity and the
  // record ID, never from the name.
  std::string UidOf(const std::string& name) {
    book->FindName(name);
    return VCardUid(VCardBookIdentity(*book), book->Table().ID.Value());
  }
};

TEST_F(VCardWriteTest, AnIndependentParserReadsBothVersionsAsWritten) {
  book->InsertContact(
      {"Коваль Олена Петрівна", "123-45-67", "2-22-22", "+380671234567", "05.04.1980",
       "First line\r\nsecond; with, commas \\ and a long tail to be folded over the "
       "edge ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ"});
  book->InsertContact({"Cher", "", "", "", "", ""});
  for (const TVCardVersion version : {TVCardVersion::V4, TVCardVersion::V3}) {
    const bool four = version == TVCardVersion::V4;
    const std::string path = Export(version);
    const std::string bytes = ReadFile(path);
    // Every line ends CR LF; no bare LF or CR anywhere.
    for (std::size_t at = bytes.find('\n'); at != std::string::npos;
         at = bytes.find('\n', at + 1)) {
      ASSERT_TRUE(at > 0 && bytes[at - 1] == '\r');
    }
    // The expected strings follow the text ParsedByVobject returns: one line per property as name,
    // ";" and parameters, "=" and value; the N parts joined by "|"; and "--" after each card.
    const std::string versionLine = std::string("VERSION=") + (four ? "4.0" : "3.0") + "\n";
    // This contact has no phones, birthday or note, so only FN, N and UID appear, and by the split
    // rule its single word is the given name.
    const std::string cher = versionLine +
                             "FN;=Cher\n"
                             "N;=|Cher|\n"
                             "UID;=" +
                             UidOf("Cher") + "\n--\n";
    const std::string kovalUid = UidOf("Коваль Олена Петрівна");
    // The mobile number is read back from the field because the book may reformat what was typed.
    const std::string kovalMobile = book->Table().Mobile.GetAsString();  // as the field shows it
    const std::string koval =
        versionLine +
        "FN;=Коваль Олена Петрівна\n"
        "N;=Коваль|Олена|Петрівна\n"
        "TEL;home=123-45-67\n"
        "TEL;work=2-22-22\n"
        "TEL;cell=" +
        kovalMobile + "\n" + "BDAY;=" + (four ? "19800405" : "1980-04-05") + "\n" +
        "NOTE;=First line\\nsecond; with, commas \\ and a long tail to be folded over the edge "
        "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ\n"
        "UID;=" +
        kovalUid + "\n--\n";
    // The cards follow the table's current order, so the test asks which contact comes first
    // instead of assuming a collation.
    book->Table().First();
    const std::string expected =
        book->CurrentContact().Name == "Cher" ? cher + koval : koval + cher;
    const std::string parsed = ParsedByVobject(path);
    EXPECT_EQ(parsed, expected);
  }
}

// Cards of both versions whose birthdays have no year come into the book and go out again, read
// back by the independent parser: "--MMDD" in 4.0, the year 1604 named as omitted in 3.0.
TEST_F(VCardWriteTest, YearlessBirthdaysGoFromCardsThroughTheBookToCardsOfBothVersions) {
  for (const char* file : {"vcard/webmail-4.0.vcf", "vcard/phone-3.0.vcf"}) {
    // Both fixture card files are imported with default options, bringing in yearless birthdays
    // written in both card versions.
    ImportContacts(*OpenContactFile(std::string(CONTACT_FIXTURES) + file), *book, {});
  }
  book->InsertContact({"Leap", "", "", "", "29.02.----", ""});
  // Keeps only the BDAY lines of the parsed output, so the other properties of the imported cards
  // do not affect the comparison.
  const auto birthdays = [](const std::string& parsed) {
    std::vector<std::string> lines;
    std::istringstream text(parsed);
    for (std::string line; std::getline(text, line);) {
      if (line.starts_with("BDAY")) lines.push_back(line);
    }
    return lines;
  };
  // In the name order: Ada, Jane, John (14.07), Leap, No Year (15.04).
  EXPECT_EQ(birthdays(ParsedByVobject(Export(TVCardVersion::V4))),
            (std::vector<std::string>{"BDAY;=18151210", "BDAY;=19901231", "BDAY;=--0714",
                                      "BDAY;=--0229", "BDAY;=--0415"}));
  // Version 3.0 has no yearless date, so these birthdays are written in the year 1604 with an
  // X-APPLE-OMIT-YEAR parameter. The parsed text lists that parameter after a ';', which gives the
  // doubled ";;".
  const std::string v3 = Export(TVCardVersion::V3);
  EXPECT_EQ(
      birthdays(ParsedByVobject(v3)),
      (std::vector<std::string>{
          "BDAY;=1815-12-10", "BDAY;=1990-12-31", "BDAY;;X-APPLE-OMIT-YEAR=1604=1604-07-14",
          "BDAY;;X-APPLE-OMIT-YEAR=1604=1604-02-29", "BDAY;;X-APPLE-OMIT-YEAR=1604=1604-04-15"}));
  // Checks the raw file as well: the parameter as written, a colon before the value, and the whole
  // line bounded by CR LF.
  EXPECT_NE(ReadFile(v3).find("\r\nBDAY;X-APPLE-OMIT-YEAR=1604:1604-02-29\r\n"), std::string::npos);
}

TEST_F(VCardWriteTest, UidsStayWithTheContactAndDifferAcrossContactsAndBooks) {
  book->InsertContact({"Anna", "", "", "", "", ""});
  book->InsertContact({"Boris", "", "", "", "", ""});
  const auto uids = [&](const std::string& path) {
    std::vector<std::string> found;
    const std::string bytes = ReadFile(path);
    // Takes the text between "UID:" and the next CR LF. A UID line is "UID:" plus 45 characters,
    // 49 octets in all, which is under 75, so it is never folded and this plain search finds it
    // whole.
    for (std::size_t at = bytes.find("UID:"); at != std::string::npos;
         at = bytes.find("UID:", at + 1)) {
      found.push_back(bytes.substr(at + 4, bytes.find("\r\n", at) - at - 4));
    }
    return found;
  };
  const std::vector<std::string> before = uids(Export(TVCardVersion::V4, "a.vcf"));
  ASSERT_EQ(before.size(), 2u);
  EXPECT_NE(before[0], before[1]);
  // 9 characters of prefix plus the 36-character text form of a UUID make 45.
  EXPECT_EQ(before[0].size(), std::string("urn:uuid:").size() + 36);

  // Renamed (so that it moves in the name order) and exported in the other version.
  book->FindName("Anna");
  book->EditContact({"Zoe", "", "", "", "", ""});
  const std::vector<std::string> after = uids(Export(TVCardVersion::V3, "b.vcf"));
  // After the rename, Zoe sorts after Boris, so the cards swap places. The UIDs go with the
  // contacts and do not change when the other version is written.
  EXPECT_EQ(after, (std::vector<std::string>{before[1], before[0]}));

  // The same record ID in books at two paths gives two UIDs, because the book's path is part of
  // what the UID is made from.
  EXPECT_NE(VCardUid("/home/a/book.dat", 1), VCardUid("/home/b/book.dat", 1));
}

}  // namespace
