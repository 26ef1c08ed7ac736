// The three languages' text records, the language switch and the user-facing date formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "LocalDb/UErrors.h"
#include "Shared/Names.h"
#include "bkSource/BulkTexts.h"
#include "bkSource/TextIntface.h"

namespace {

// Counts the members of an aggregate: the largest number of initializers it accepts.
struct TAnyValue {
  // Converting to any type lets TAnyValue{} initialize a member of whatever type, arrays included.
  template <class T>
  operator T() const;  // never defined: used in unevaluated contexts only
};
// Expands the pack into one TAnyValue{} per index, the void cast dropping the index itself, and
// reports whether T accepts that many initializers.
template <class T, std::size_t... I>
constexpr bool AcceptsInitializers(std::index_sequence<I...>) {
  return requires { T{(void(I), TAnyValue{})...}; };
}
// Tries N + 1 initializers and recurses while they are accepted, returning the last count that
// worked: for a struct of two members, 1 and 2 succeed and 3 fails, so the result is 2.
template <class T, std::size_t N = 0>
constexpr std::size_t MemberCount() {
  if constexpr (AcceptsInitializers<T>(std::make_index_sequence<N + 1>{}))
    return MemberCount<T, N + 1>();
  else
    return N;
}
// Adding or removing a record member breaks the build here, so TextEntries and the checks below
// have to change with it.
static_assert(MemberCount<TTextRecord>() == 117);

// Every plain text entry; with the two arrays and the separator they make all 117.
#define E(name) &TTextRecord::name
// Member pointers let the tests read the same entry from any language's record as texts.*entry.
constexpr std::array<std::string TTextRecord::*, 114> TextEntries = {
    E(LangCode), E(AppTitle), E(CloseErrorHint), E(OpenDataError), E(BackupError),
    E(BirthdayReminder), E(YesCaption), E(NoCaption), E(SendingMessage), E(SendMailError),
    E(DeleteCaption), E(DeleteQuestion), E(DeleteYesHint), E(DeleteNoHint), E(ColName),
    E(ColHouse), E(ColWork), E(ColBirth), E(BirthYearSuffix), E(BirthMonthSuffix),
    E(BirthDaySuffix), E(VersionPrefix), E(HelpAddress), E(NewVersionMark), E(SupportSubject),
    E(SupportBody), E(EditInsertCaption), E(EditViewCaption), E(ImproperDate),
    E(ActExitCaption), E(ActExitHint), E(ActUpperNameCaption), E(ActUpperNameHint),
    E(ActAboutCaption), E(ActAboutHint), E(ActHelpCaption), E(ActHelpHint),
    E(ActRusLangCaption), E(ActRusLangHint), E(ActUkrLangCaption), E(ActUkrLangHint),
    E(ActEngLangCaption), E(ActEngLangHint), E(ActInsertCaption), E(ActInsertHint),
    E(ActEditCaption), E(ActEditHint), E(ActDeleteCaption), E(ActDeleteHint),
    E(ActSearchStartCaption), E(ActSearchStartHint), E(ActSearchStopCaption),
    E(ActSearchStopHint), E(ActSortCaption), E(ActSortHint), E(ActExportCaption),
    E(ActExportHint), E(ActImportCaption), E(ActImportHint), E(ActPrintCaption),
    E(ActPrintHint), E(MenuFileCaption), E(MenuFileHint), E(MenuLangCaption), E(MenuLangHint),
    E(MenuHelpCaption), E(MenuHelpHint), E(AboutCaption), E(AboutOKHint), E(AboutAddrHint),
    E(AboutMailHint), E(AboutIconDesignHint), E(BtnSaveCaption), E(BtnSaveHint),
    E(BtnCancelCaption), E(BtnCancelHint), E(LbNameCaption), E(LbHouseCaption),
    E(LbWorkCaption), E(LbBirthCaption), E(LbMobileCaption), E(LbNoteCaption),
    E(ActEditCutCaption), E(ActEditCutHint), E(ActEditCopyCaption), E(ActEditCopyHint),
    E(ActEditPasteCaption), E(ActEditPasteHint), E(ActEditSelectAllCaption),
    E(ActEditSelectAllHint), E(ActEditUndoCaption), E(ActEditUndoHint),
    E(ActEditDeleteCaption), E(ActEditDeleteHint), E(PageNoFormat), E(PrinterError),
    E(ExportTitle), E(ExportFilter), E(CsvHeader), E(ExportError), E(ExportErrorHint),
    E(TotalFormat), E(PrintError), E(ImportCaption), E(ImportLineError),
    E(ImportContinueCaption), E(ImportContinueHint), E(ImportStopCaption), E(ImportStopHint),
    E(ImportInterrupted), E(ImportAdded), E(ImportMissed), E(ImportResultHint), E(ImportError),
};
#undef E

// Index is what SelectLanguage takes; Texts returns that language's record directly, without
// selecting it.
struct TLanguage {
  int Index;
  const TTextRecord& (*Texts)();
};
// The switch test uses Index to pick from arrays ordered Russian, Ukrainian, English, so these
// indexes are taken to be 0, 1 and 2.
const std::array<TLanguage, 3> Languages = {
    {{LangRussian, TextRus}, {LangUkrainian, TextUkr}, {LangEnglish, TextEng}}};

class TextTest : public ::testing::Test {
protected:
  // Clears the clock after every test, so the fixed time one test sets does not carry into the
  // next.
  void TearDown() override { SetClock({}); }
};

}  // namespace

// With all 114 entries distinct and the static_assert fixing the member count, these loops reach
// every string in each record.
TEST_F(TextTest, EveryRecordIsCompleteAndShapedAlike) {
  // Each entry listed once, so the list covers the whole record.
  for (std::size_t i = 0; i < TextEntries.size(); ++i)
    for (std::size_t j = i + 1; j < TextEntries.size(); ++j)
      ASSERT_NE(TextEntries[i], TextEntries[j]) << "entries " << i << " and " << j;
  for (const TLanguage& language : Languages) {
    const TTextRecord& texts = language.Texts();
    SCOPED_TRACE(texts.LangCode);
    for (std::size_t i = 0; i < TextEntries.size(); ++i)
      EXPECT_FALSE((texts.*TextEntries[i]).empty()) << "text entry " << i;
    for (const std::string& word : texts.DayWords) EXPECT_FALSE(word.empty());
    // Modes 0 to 4 need a name; index 5 is checked separately below.
    for (int mode = 0; mode < 5; ++mode) EXPECT_FALSE(texts.StateNames[mode].empty());
    EXPECT_EQ(texts.StateNames[5], "");  // the busy mode has no name
    // All three languages separate CSV fields with a semicolon, matching their CsvHeader texts.
    EXPECT_EQ(texts.CsvSeparator, ';');
  }
}

TEST_F(TextTest, QuotedEntriesReadAsGiven) {
  // Entry is only a label for the trace; Member picks the text to compare in each record.
  struct TCase {
    const char* Entry;
    std::string TTextRecord::*Member;
    const char* Russian;
    const char* Ukrainian;
    const char* English;
  };
  const TCase cases[] = {
      {"1", &TTextRecord::LangCode, "ru", "uk", "en"},
      {"2", &TTextRecord::AppTitle, "Vellumark", "Vellumark", "Vellumark"},
      {"6", &TTextRecord::BirthdayReminder,
       "Не забудьте поздравить с днём рождения!\r\n%0:s  (%1:s)\r\n\r\n%2:s\r\n%3:d",
       "Не забудьте привітати з днем народження!\r\n%0:s  (%1:s)\r\n\r\n%2:s\r\n%3:d",
       "Do not forget to felicitate births on a day!\r\n%0:s  (%1:s)\r\n\r\n%2:s\r\n%3:d"},
      {"8", &TTextRecord::YesCaption, "Да", "Так", "Yes"},
      {"9", &TTextRecord::NoCaption, "Нет", "Ні", "No"},
      {"12", &TTextRecord::DeleteCaption, "Удаление абонента", "Видалення абонента",
       "Remove contact"},
      {"13", &TTextRecord::DeleteQuestion, "Удалить абонента", "Видалити абонента",
       "Remove contact"},
      {"14", &TTextRecord::DeleteYesHint, "Удалить абонента", "Видалити абонента",
       "Remove contact"},
      {"15", &TTextRecord::DeleteNoHint, "Не удалять абонента", "Не видаляти абонента",
       "Do not remove contact"},
      {"16", &TTextRecord::ColName, "Абонент", "Абонент", "Name"},
      {"17", &TTextRecord::ColHouse, "Домашний", "Домашній", "Domestic"},
      {"18", &TTextRecord::ColWork, "Рабочий", "Робочий", "Working"},
      {"19", &TTextRecord::ColBirth, "Дата", "Дата", "Birthday"},
      {"20", &TTextRecord::BirthYearSuffix, " (г)", " (р)", " (y)"},
      {"21", &TTextRecord::BirthMonthSuffix, " (м)", " (м)", " (m)"},
      {"22", &TTextRecord::BirthDaySuffix, " (д)", " (д)", " (d)"},
      {"39", &TTextRecord::ActRusLangCaption, "Русский", "Русский", "Russian"},
      {"40", &TTextRecord::ActRusLangHint, "Переключиться на русский язык",
       "Переключиться на русский язык", "Switch to Russian language"},
      {"41", &TTextRecord::ActUkrLangCaption, "Українська", "Українська", "Ukrainian"},
      {"42", &TTextRecord::ActUkrLangHint, "Переключитись на українську мову",
       "Переключитись на українську мову", "Switch to Ukrainian language"},
      {"43", &TTextRecord::ActEngLangCaption, "English", "English", "English"},
      {"44", &TTextRecord::ActEngLangHint, "Switch to English language",
       "Switch to English language", "Switch to English language"},
      {"63", &TTextRecord::MenuFileCaption, "Данные", "База даних", "Database"},
      {"65", &TTextRecord::MenuLangCaption, "Язык (Language)", "Мова (Language)", "Language"},
      {"66", &TTextRecord::MenuLangHint, "Выбор языка (Language select)",
       "Вибір мови (Language select)", "Language select"},
      {"96", &TTextRecord::PageNoFormat, "(страница %0:d из %1:d)", "(сторінка %0:d з %1:d)",
       "(page %0:d of %1:d)"},
      {"101", &TTextRecord::CsvHeader, "Абонент;Домашний;Рабочий;Мобильный;Дата;Примечание",
       "Абонент;Домашній;Робочий;Мобільний;Дата;Примітка",
       "Name;Domestic;Working;Mobile;Birthday;Note"},
      {"104", &TTextRecord::TotalFormat, "Всего: %0:d", "Всього: %0:d", "Total: %0:d"},
  };
  // Each case reads its entry from all three records at once, with no language selected, so these
  // checks do not depend on SelectLanguage.
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("entry ") + c.Entry);
    EXPECT_EQ(TextRus().*c.Member, c.Russian);
    EXPECT_EQ(TextUkr().*c.Member, c.Ukrainian);
    EXPECT_EQ(TextEng().*c.Member, c.English);
  }
  // English texts that other programs and scripts read as they stand.
  EXPECT_EQ(TextEng().OpenDataError,
            "Database file opening error!\r\nFile is damaged or blocked by another software");
  EXPECT_EQ(TextEng().ImportAdded, "New contacts are added: ");
  EXPECT_EQ(TextEng().ImportMissed, "Data strings missed in import file: ");
  EXPECT_EQ(TextEng().ExportFilter, "Table file (*.csv)|*.csv");

  using TWords = std::array<std::string, 4>;
  // Day words in order: today, tomorrow, the day after, and a weekday name; the reminder test uses
  // index 1.
  EXPECT_EQ(TextRus().DayWords, (TWords{"сегодня", "завтра", "послезавтра", "понедельник"}));
  EXPECT_EQ(TextUkr().DayWords, (TWords{"сьогодні", "завтра", "післязавтра", "понеділок"}));
  EXPECT_EQ(TextEng().DayWords,
            (TWords{"today", "tomorrow", "the day after tomorrow", "Monday"}));
  // StateNames[3] is the search mode's name.
  EXPECT_EQ(TextRus().StateNames[3], "Поиск абонента");
  EXPECT_EQ(TextUkr().StateNames[3], "Пошук абонента");
  EXPECT_EQ(TextEng().StateNames[3], "Search contact");

  // Each help address is one shared prefix plus a per-language path; the Russian page sits at the
  // root, the others under /langs/.
  const std::pair<const TTextRecord&, const char*> helpPaths[] = {
      {TextRus(), "/bookhelp.html"},
      {TextUkr(), "/langs/ukr/bookhelp.html"},
      {TextEng(), "/langs/eng/bookhelp.html"}};
  for (const auto& [texts, path] : helpPaths)
    EXPECT_EQ(texts.HelpAddress, "https://www.vellumark.example" + std::string(path));
}

TEST_F(TextTest, SelectLanguageSwitchesTextsFormatAndAddresses) {
  // Genitive December in Russian and Ukrainian, indexed by language.Index like the product pages.
  const char* decembers[] = {"декабря", "грудня", "December"};
  const char* productPages[] = {"https://www.vellumark.example/rus",
                                "https://www.vellumark.example/langs/ukr",
                                "https://www.vellumark.example/langs/eng"};
  for (const TLanguage& language : Languages) {
    // Switching must move texts, date format and addresses together, so each is read through the
    // Current accessors right after the call.
    SelectLanguage(language.Index);
    EXPECT_EQ(CurrentTexts().LangCode, language.Texts().LangCode);
    EXPECT_EQ(CurrentTexts().CsvHeader, language.Texts().CsvHeader);
    EXPECT_EQ(CurrentTexts().StateNames, language.Texts().StateNames);
    // LongMonthNames is zero-based, so index 11 is December.
    EXPECT_EQ(CurrentFormat().LongMonthNames[11], decembers[language.Index]);
    EXPECT_EQ(CurrentFormat().DateSeparator, '.');
    // The short date pattern and the '.' separator are the same in all three languages.
    EXPECT_EQ(CurrentFormat().ShortDateFormat, "dd/mm/yyyy");
    // The address accessors return scrambled text; they are compared with readable addresses only
    // after UnscrambleAddress, and the designer page is shared by all languages.
    EXPECT_EQ(UnscrambleAddress(CurrentProductPageAddress()), productPages[language.Index]);
    EXPECT_EQ(UnscrambleAddress(CurrentDesignerPageAddress()), "https://icons.example/");
  }
  // Indexes outside 0 to 2 throw EGeneral; since the loop ended with English, that is the language
  // still expected afterwards.
  EXPECT_THROW(SelectLanguage(3), EGeneral);
  EXPECT_THROW(SelectLanguage(-1), EGeneral);
  EXPECT_EQ(CurrentTexts().LangCode, "en");  // a refused index changes nothing
}

TEST_F(TextTest, LongDatesUseTheLanguagesGenitiveMonthNames) {
  // Fixes the clock at 5 December 2024, 09:07:03, which both Now and Today then read, so the
  // expected strings can be exact.
  SetClock([] { return EncodeDate(2024, 12, 5) + EncodeTime(9, 7, 3); });
  struct TCase {
    int Language;
    const char* DateTime;
    const char* Date;
  };
  // The long date-time form keeps a leading and a trailing space and a comma before the time; the
  // plain long date has neither.
  const TCase cases[] = {
      {LangRussian, " 05 декабря 2024, 09:07:03 ", "05 декабря 2024"},
      {LangUkrainian, " 05 грудня 2024, 09:07:03 ", "05 грудня 2024"},
      {LangEnglish, " 05 December 2024, 09:07:03 ", "05 December 2024"},
  };
  for (const TCase& c : cases) {
    SelectLanguage(c.Language);
    EXPECT_EQ(FormatDateTimeLong(Now()), c.DateTime);
    EXPECT_EQ(FormatDateLong(Today()), c.Date);
  }
  // Other months check that the genitive form holds beyond December: березня for March and мая for
  // May.
  SelectLanguage(LangUkrainian);
  EXPECT_EQ(FormatDateLong(EncodeDate(2023, 3, 1)), "01 березня 2023");
  SelectLanguage(LangRussian);
  EXPECT_EQ(FormatDateLong(EncodeDate(2023, 5, 9)), "09 мая 2023");
}

TEST_F(TextTest, ReminderEndsWithTheBareAgeInEveryLanguage) {
  for (const TLanguage& language : Languages) {
    SelectLanguage(language.Index);
    const TTextRecord& texts = CurrentTexts();
    const std::string reminder =
        FormatIndexed(texts.BirthdayReminder, {FormatDateLong(EncodeDate(2024, 12, 6)),
                                               texts.DayWords[1], "Anna Petrenko", 41});
    SCOPED_TRACE(reminder);
    EXPECT_TRUE(reminder.ends_with("\r\nAnna Petrenko\r\n41"));
    // Two spaces and the bracketed day word follow the date, then a line break.
    EXPECT_NE(reminder.find("  (" + texts.DayWords[1] + ")\r\n"), std::string::npos);
    // No % left means every placeholder in the template was filled.
    EXPECT_EQ(reminder.find('%'), std::string::npos);
  }
}

// The bulk jobs' table: every entry present in every language, and the progress texts take the
// numbers their placeholders promise.
TEST_F(TextTest, BulkTextsAreCompleteAndShowTheirNumbers) {
  for (const TLanguage& language : Languages) {
    SelectLanguage(language.Index);
    // CurrentOf picks the entry of BulkTexts for the language just selected.
    const TBulkTexts& texts = CurrentOf(BulkTexts);
    SCOPED_TRACE(language.Texts().LangCode);
    for (const std::string* entry : {&texts.LinesOfTotal, &texts.LinesSoFar, &texts.WriteError, &texts.NotWritten})
      EXPECT_FALSE(entry->empty());
    // With a total, both numbers must appear in the progress text; with no total, only the count
    // has to.
    const std::string ofTotal = LinesReadText(1234, 5678);
    EXPECT_NE(ofTotal.find("1234"), std::string::npos) << ofTotal;
    EXPECT_NE(ofTotal.find("5678"), std::string::npos) << ofTotal;
    EXPECT_NE(LinesReadText(1234, std::nullopt).find("1234"), std::string::npos);
  }
}
