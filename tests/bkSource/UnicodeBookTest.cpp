// A book becomes a Unicode book the first time a text needs it, keeps every letter from then on,
// and is never found half converted.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "LocalDb/UDatFile.h"
#include "LocalDb/UErrors.h"
#include "LocalDb/UPhonFld.h"
#include "bkSource/TextIntface.h"
#include "bkSource/UnicodeConversion.h"
#include "tests/LocalDb/FaultyFileSystem.h"
#include "tests/bkSource/BookFixture.h"

namespace {

using Names = std::vector<std::string>;

// Every contact of the open book in the order of their keys.
std::vector<std::string> ContactLines(TBook& book) {
  std::vector<std::string> lines;
  TTableBook& table = book.Table();
  table.SetIndex(&table.IndID);
  for (table.First(); !table.Eof(); table.Next()) {
    const TContactTexts c = book.CurrentContact();
    lines.push_back(c.Name + "|" + c.House + "|" + c.Mobile + "|" + c.Birth + "|" + c.Note);
  }
  return lines;
}

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EGeneral& error) {
    return error.what();
  }
  return "no error";
}

}  // namespace

TEST_F(BookTest, TheFirstTextThatNeedsMoreTurnsTheBookIntoAUnicodeBookOnce) {
  book->InsertContact({"Анна", "0441234567", "", "", "05.03.1980", "нотатка"});
  book->InsertContact({"Bob", "", "", "", "", ""});
  book->DeleteContact();
  book->InsertContact({"Борис", "", "", "0671112233", "", "ґ є ї"});
  const std::vector<std::string> before = ContactLines(*book);
  book->Table().SetIndex(&book->Table().IndName);
  book->FindName("Анна");
  const auto bytesBefore = [&] {
    std::ifstream in(folder / "book.dat", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  EXPECT_FALSE(book->IsUnicode());

  // Editing the current contact with a name code page 1251 lacks: the same contact changes.
  book->EditContact({"Ånna Łukasz 王", "0441234567", "", "", "05.03.1980", "Müller straße 😀"});
  EXPECT_TRUE(book->IsUnicode());
  EXPECT_TRUE(book->TakeUnicodeNotice());
  EXPECT_FALSE(book->TakeUnicodeNotice());
  EXPECT_EQ(book->Table().IndexName(), "IndName");
  book->InsertContact({"Zoë", "", "", "", "", ""});
  EXPECT_FALSE(book->TakeUnicodeNotice());

  // The old file lies in Hist byte for byte; the new one keeps keys and the next key.
  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "Hist"))
    copies.push_back(entry.path());
  ASSERT_EQ(copies.size(), 1u);
  std::ifstream copy(copies[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), bytesBefore);
  EXPECT_FALSE(std::filesystem::exists(UnicodeConversionPath((folder / "book.dat").string())));

  book = std::make_unique<TBook>(folder.string());
  book->Open(false);
  EXPECT_TRUE(book->IsUnicode());
  EXPECT_EQ(ContactLines(*book),
            (std::vector<std::string>{"Ånna Łukasz 王|044 123-45-67||05.03.1980|Müller straße 😀",
                                      before[1], "Zoë||||"}));
  EXPECT_EQ(book->Table().ID.Value(), 4) << "keys go on after the deleted one's";
}

TEST_F(BookTest, AUnicodeBookIsRefusedByTheFieldClassesOfEarlierVersions) {
  book->InsertContact({"王", "", "", "", "", ""});
  book.reset();
  const std::string path = (folder / "book.dat").string();

  // The contact table as an earlier version declares it.
  TTableBook earlier;
  earlier.SetFileName(path);
  EXPECT_EQ(ErrorOf([&] { earlier.OpenTable(false); }), "Неверный размер записи");

  // A reader of any data file that knows only the earlier classes.
  ClearFieldClassRegistry();
  for (const TFieldClass* fieldClass :
       {&TIntegerField::StaticClass(), &TStringField::StaticClass(), &TBooleanField::StaticClass(),
        &TDateTimeField::StaticClass(), &TPhoneField::StaticClass()}) {
    RegisterFieldClass(*fieldClass);
  }
  TDatFile anyFile;
  anyFile.SetFileName(path);
  EXPECT_EQ(ErrorOf([&] { anyFile.Open(false); }), "Класс поля не зарегистрирован: TField");
}

TEST_F(BookTest, MixedScriptsSortAndFindByPrefixUnderTheUserCollation) {
  AddBirthdays({{"Zoë", ""},
                {"Łukasz", ""},
                {"Борис", ""},
                {"王", ""},
                {"Ärzte", ""},
                {"anna", ""},
                {"Lukas", ""},
                {"мар'яна", ""},
                {"Zoe", ""}});
  ASSERT_TRUE(book->IsUnicode());
  // Ukrainian order: Cyrillic, then Latin with accents after their plain letters, then others.
  // A search lands on the first name at or after the typed text in that order, so "łu" finds
  // Lukas, which an accent only parts from Łukasz.
  EXPECT_EQ(TableNames(),
            (Names{"Борис", "мар'яна", "anna", "Ärzte", "Lukas", "Łukasz", "Zoe", "Zoë", "王"}));
  for (const auto& [typed, found] :
       std::vector<std::pair<std::string, std::string>>{{"łu", "Lukas"},
                                                        {"łukasz", "Łukasz"},
                                                        {"ZOË", "Zoë"},
                                                        {"zo", "Zoe"},
                                                        {"МАР", "мар'яна"},
                                                        {"är", "Ärzte"},
                                                        {"王", "王"},
                                                        {"я", "anna"}}) {
    book->FindName(typed);
    EXPECT_EQ(book->CurrentContact().Name, found) << typed;
  }
}

// Every write and flush of a conversion is failed, or cut with the process dying, or followed
// by a power loss; the data file is then the old book byte for byte or the whole new one, and
// the new one never exists without the old one's copy in Hist.
TEST(UnicodeConversionTest, AnInterruptedConversionLeavesTheOldBookOrTheNewOne) {
  using TFault = TFaultyFileSystem::TFault;
  RegisterEngineFieldClasses();
  SelectLanguage(2);
  const std::string path = "/book/book.dat";
  const std::string copy = "/book/Hist/2024-03-05.dat";
  TFaultyFileSystem fileSystem;
  std::vector<std::string> before;
  {
    TBook made("/book/", "book.dat", fileSystem);
    made.Open(true);
    for (const char* name : {"Анна", "Bob", "Борис"})
      made.InsertContact({name, "044", "", "", "", "нотатка"});
    made.FindName("Bob");
    made.DeleteContact();
    before = ContactLines(made);
  }
  const std::vector<std::uint8_t> oldBytes = fileSystem.File(path);
  std::mt19937 random(20261213);

  for (const TFault fault : {TFault::Fail, TFault::FailSync, TFault::Cut, TFault::Crash}) {
    for (const bool powerLoss : {false, true}) {
      int n = 1;
      for (bool fired = true; fired; ++n) {
        SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)) + " at " +
                     std::to_string(n) + (powerLoss ? " with power loss" : ""));
        fileSystem.Restart();
        fileSystem.SetFile(path, oldBytes);
        fileSystem.SetLastChange(path, 1709640000);  // 2024-03-05 12:00 UTC
        fileSystem.Remove(copy);
        bool returned = false;
        {
          TBook book("/book/", "book.dat", fileSystem);
          book.Open(false);
          fileSystem.Arm(fault, n);
          try {
            book.InsertContact({"王", "", "", "", "", ""});
            returned = true;
          } catch (const EGeneral&) {
            // A process that lives on keeps showing its book in the order it had.
            if (!fileSystem.Dead()) {
              EXPECT_EQ(book.Table().IndexName(), "IndName");
            }
          }
          fired = fileSystem.Fired();
          if (powerLoss) fileSystem.PowerLoss(random);
        }
        fileSystem.Restart();
        TBook reopened("/book/", "book.dat", fileSystem);
        reopened.Open(false);
        const std::vector<std::string> lines = ContactLines(reopened);
        if (!reopened.IsUnicode()) {
          EXPECT_FALSE(returned);
          EXPECT_EQ(fileSystem.File(path), oldBytes);
          continue;
        }
        ASSERT_TRUE(fileSystem.FileExists(copy));
        EXPECT_EQ(fileSystem.File(copy), oldBytes);
        std::vector<std::string> withNew = before;
        withNew.push_back("王||||");
        if (returned) {
          EXPECT_EQ(lines, withNew);
        } else {
          EXPECT_TRUE(lines == before || lines == withNew);
        }
      }
      EXPECT_GT(n, 5) << "the loop must have met every step of the conversion";
    }
  }
  ClearFieldClassRegistry();
}
