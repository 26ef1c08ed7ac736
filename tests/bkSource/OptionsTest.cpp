/*
 * Tests TProgOptions over a settings file in the temporary folder given by CfgTestFolder, which
 * provides path, folder, WriteBytes and ReadBytes. A table links each key to its section, a reader
 * that turns the value into text, and its default. The table lets one loop check every default and
 * one helper write a single section and key line for any case. The tests cover a missing file,
 * parsing stored forms with bounds, writing only when the stored form changes, and creating and
 * freeing the process-wide object.
 */
#include <functional>
#include <string>

#include "LocalDb/UErrors.h"
#include "bkSource/Options.h"
#include "tests/Tools/CfgFile/CfgTestFolder.h"

namespace {

using ProgramOptions = CfgTestFolder;

// Formats to the minute, so the zero date shows as "1899-12-30 00:00".
std::string Date(TDateTime value) { return FormatDateTime("yyyy-mm-dd hh:nn", value, {}); }

// Read reduces any setting to text; bool readers go through std::to_string, so true reads as "1".
struct TSetting {
  const char* Section;
  const char* Key;
  std::function<std::string(TProgOptions&)> Read;
  const char* ByDefault;
};

const TSetting kSettings[] = {
    {"Updates", "TestDate", [](TProgOptions& o) { return Date(o.TestDate()); },
     "1899-12-30 00:00"},
    {"Updates", "LastVersion", [](TProgOptions& o) { return o.LastVersion(); }, ""},
    {"MainForm", "Left", [](TProgOptions& o) { return std::to_string(o.Left()); }, "0"},
    {"MainForm", "Top", [](TProgOptions& o) { return std::to_string(o.Top()); }, "0"},
    {"MainForm", "Width", [](TProgOptions& o) { return std::to_string(o.Width()); }, "0"},
    {"MainForm", "Height", [](TProgOptions& o) { return std::to_string(o.Height()); }, "0"},
    {"Grid", "NameWidth", [](TProgOptions& o) { return std::to_string(o.NameWidth()); }, "130"},
    {"Grid", "HouseWidth", [](TProgOptions& o) { return std::to_string(o.HouseWidth()); }, "66"},
    {"Grid", "WorkWidth", [](TProgOptions& o) { return std::to_string(o.WorkWidth()); }, "66"},
    {"Grid", "BirthWidth", [](TProgOptions& o) { return std::to_string(o.BirthWidth()); }, "66"},
    {"Options", "UpperName", [](TProgOptions& o) { return std::to_string(o.UpperName()); }, "0"},
    {"Language", "ProgLang", [](TProgOptions& o) { return std::to_string(o.ProgLang()); }, "2"},
    {"Reminders", "Notifications",
     [](TProgOptions& o) { return std::to_string(o.NotifyReminders()); }, "1"},
};

// Matches the key only, not the section; the keys in kSettings are all different. An unknown key
// throws EGeneral and fails the test.
const TSetting& Setting(const std::string& key) {
  for (const TSetting& setting : kSettings) {
    if (key == setting.Key) return setting;
  }
  throw EGeneral("no setting " + key);
}

}  // namespace

TEST_F(ProgramOptions, MissingFileGivesEveryDefault) {
  // The file at path does not exist yet, so every reader must give its default.
  TProgOptions options(path);
  for (const TSetting& setting : kSettings) {
    EXPECT_EQ(setting.Read(options), setting.ByDefault) << setting.Key;
  }
  EXPECT_FALSE(std::filesystem::exists(path));  // reading writes nothing
}

TEST_F(ProgramOptions, StoredValuesWithBoundsAndInvalidForms) {
  // Integers are stored as eight hex digits of a 32-bit value, so FFFFFFF6 reads as -10. A width
  // of 10 (0000000A), zero or a negative width reads as the default, while 11 is kept. UpperName
  // reads any nonzero value as 1. Notifications turns off only for "0" after trimming. ProgLang
  // maps the exact upper-case tags RUS to 0 and UKR to 1 after trimming, and anything else to 2.
  // Unparsable text gives the default.
  const struct {
    const char* key;
    const char* stored;
    const char* expected;
  } cases[] = {
      {"TestDate", "40E5F910", "2023-03-15 12:00"},
      {"TestDate", "7FF80000", "1899-12-30 00:00"},  // not a number
      {"TestDate", "FFF00000", "1899-12-30 00:00"},  // minus infinity
      {"TestDate", "7FE00000", "1899-12-30 00:00"},  // far beyond year 9999
      {"TestDate", "garbage", "1899-12-30 00:00"},
      {"LastVersion", "  1.2.3  ", "1.2.3"},
      {"Left", "FFFFFFF6", "-10"},
      {"Top", "00000040", "64"},
      {"Width", "00000320", "800"},
      {"Height", "zz", "0"},
      {"NameWidth", "0000000A", "130"},
      {"NameWidth", "0000000B", "11"},
      {"NameWidth", "FFFFFFFF", "130"},  // negative widths are below the bound too
      {"HouseWidth", "0000000A", "66"},
      {"HouseWidth", "0000000B", "11"},
      {"WorkWidth", "00000000", "66"},
      {"WorkWidth", "000000C8", "200"},
      {"BirthWidth", "00000005", "66"},
      {"BirthWidth", "00000050", "80"},
      {"UpperName", "00000002", "1"},
      {"UpperName", "00000000", "0"},
      {"Notifications", "0", "0"},
      {"Notifications", " 0 ", "0"},
      {"Notifications", "1", "1"},
      {"Notifications", "no", "1"},  // only 0 turns them off
      {"ProgLang", "RUS", "0"},
      {"ProgLang", "  UKR  ", "1"},
      {"ProgLang", "rus", "2"},  // letter case counts
      {"ProgLang", "ENG", "2"},
      {"ProgLang", "", "2"},
      {"ProgLang", "DEU", "2"},
  };
  for (const auto& c : cases) {
    const TSetting& setting = Setting(c.key);
    // Each case overwrites the whole file with one section and key, using LF line ends, and reads
    // it with a new object, so the cases do not affect each other.
    WriteBytes(path, std::string("[") + setting.Section + "]\n" + c.key + "=" + c.stored + "\n");
    TProgOptions options(path);
    EXPECT_EQ(setting.Read(options), c.expected) << c.key << "=" << c.stored;
  }
}

TEST_F(ProgramOptions, WritesOnlyWhenTheStoredFormChanges) {
  WriteBytes(path, "[Options]\nUpperName=00000002\n[Language]\nProgLang=ukr\n");
  TProgOptions options(path);
  // 10:00 on 1 May 2024; the later steps add 0.01 and 1 day to it.
  const TDateTime checked = EncodeDate(2024, 5, 1) + EncodeTime(10, 0, 0);
  // Writes compare stored forms, not read values. Setting 130 with nothing stored writes even
  // though 130 is the default. A hand-typed 2 reads as true, yet SetUpperName(true) rewrites it as
  // 00000001. Lower-case "ukr" is replaced by UKR. Versions are trimmed before they are compared.
  // Adding 0.01 day to the date keeps the same stored form, so nothing is written.
  const struct {
    const char* what;
    std::function<void()> write;
    bool rewrites;
    const char* storedLine;
  } steps[] = {
      {"default width written", [&] { options.SetNameWidth(130); }, true, "NameWidth=00000082"},
      {"same width", [&] { options.SetNameWidth(130); }, false, "NameWidth=00000082"},
      {"narrow width stored raw", [&] { options.SetHouseWidth(5); }, true, "HouseWidth=00000005"},
      {"negative left", [&] { options.SetLeft(-10); }, true, "Left=FFFFFFF6"},
      {"same left", [&] { options.SetLeft(-10); }, false, "Left=FFFFFFF6"},
      {"true over a hand-typed 2", [&] { options.SetUpperName(true); }, true, "UpperName=00000001"},
      {"true again", [&] { options.SetUpperName(true); }, false, "UpperName=00000001"},
      {"toggled off", [&] { options.SetUpperName(false); }, true, "UpperName=00000000"},
      {"off again", [&] { options.SetUpperName(false); }, false, "UpperName=00000000"},
      {"tag in other case replaced", [&] { options.SetProgLang(1); }, true, "ProgLang=UKR"},
      {"same tag", [&] { options.SetProgLang(1); }, false, "ProgLang=UKR"},
      {"version trimmed", [&] { options.SetLastVersion(" 2.0 "); }, true, "LastVersion=2.0"},
      {"same version, other blanks", [&] { options.SetLastVersion("2.0\t"); }, false,
       "LastVersion=2.0"},
      {"check date", [&] { options.SetTestDate(checked); }, true, "TestDate=40E62CAD"},
      {"same stored step", [&] { options.SetTestDate(checked + 0.01); }, false,
       "TestDate=40E62CAD"},
      {"next day", [&] { options.SetTestDate(checked + 1); }, true, "TestDate=40E62CCD"},
  };
  for (const auto& step : steps) {
    // The store never reads the file again, so a mark added by hand survives unless the step
    // rewrites the file.
    WriteBytes(path, ReadBytes(path) + "; mark\r\n");
    step.write();
    const std::string text = ReadBytes(path);
    // The mark is gone exactly when the step rewrote the file.
    EXPECT_EQ(text.find("; mark") == std::string::npos, step.rewrites) << step.what;
    // Written lines end in CRLF, even though the file was first read with LF.
    EXPECT_NE(text.find(std::string(step.storedLine) + "\r\n"), std::string::npos) << step.what;
  }
}

TEST_F(ProgramOptions, ClosingWithAnUnchangedLayoutLeavesTheFileAlone) {
  // The eight layout values a window close would save.
  auto close = [](TProgOptions& options) {
    options.SetLeft(10);
    options.SetTop(20);
    options.SetWidth(800);
    options.SetHeight(600);
    options.SetNameWidth(130);
    options.SetHouseWidth(66);
    options.SetWorkWidth(66);
    options.SetBirthWidth(66);
  };
  {
    TProgOptions options(path);
    close(options);  // the first close after installation writes all eight
  }
  // Sections and keys appear in the order they were set, with upper-case hex (10 is 0000000A, 800
  // is 00000320), CRLF line ends and a blank line after each section.
  EXPECT_EQ(ReadBytes(path),
            "[MainForm]\r\nLeft=0000000A\r\nTop=00000014\r\nWidth=00000320\r\nHeight=00000258\r\n"
            "\r\n[Grid]\r\nNameWidth=00000082\r\nHouseWidth=00000042\r\nWorkWidth=00000042\r\n"
            "BirthWidth=00000042\r\n\r\n");
  const std::string marked = ReadBytes(path) + "; mark\r\n";
  WriteBytes(path, marked);
  TProgOptions options(path);
  close(options);
  // The same eight values match the stored forms, so the file, mark included, is left byte for
  // byte as it was.
  EXPECT_EQ(ReadBytes(path), marked);
}

TEST_F(ProgramOptions, ProcessWideObjectLivesBetweenCreateAndFree) {
  WriteBytes(path, "[Language]\nProgLang=RUS\n");
  // Builds the global ProgOptions from the folder that holds the settings file; RUS in it reads as
  // 0.
  CreateProgOptions(folder.string());
  ASSERT_NE(ProgOptions, nullptr);
  EXPECT_EQ(ProgOptions->ProgLang(), 0);
  // A language number of 3 is rejected with EGeneral.
  EXPECT_THROW(ProgOptions->SetProgLang(3), EGeneral);
  FreeProgOptions();
  // Freeing also resets the global pointer to null.
  EXPECT_EQ(ProgOptions, nullptr);
}
