/*
 * Checks the line-level CSV format for contacts by calling its free functions directly with
 * literal inputs, so no file or shared state is involved. CsvJoinLine and CsvSplitLine turn six
 * contact fields into one semicolon-separated line and back. CsvEncodeValue quotes values and
 * folds a note's line breaks into " ~ ". CsvNextToken and CsvEndsInsideQuotes scan tokens and
 * quotes that stay open across lines. IsCsvHeader recognises header rows, and CsvFileLine gives
 * the bytes a written line takes.
 */
#include <gtest/gtest.h>

#include "LocalDb/UCodePage1251.h"
#include "bkSource/CsvFormat.h"

TEST(CsvFormat, ValuesRoundTripThroughALine) {
  const TContactTexts contacts[] = {
      {"Anna", "044 123-45-67", "", "+38 050 111-22-33", "05.03.1980", "two\r\nlines"},
      {"Smith; John", "", "", "", "", "says \"hi\""},
      {"O\"Brien", "", "", "", "", "a ~ b"},
      {" padded ", "", "", "", "", ""},
      {"Анна Ґонта", "", "", "", "", "нотатка"},
  };
  // Each contact is joined and split again, but only Name, Mobile, Birth and Note are compared.
  for (const TContactTexts& contact : contacts) {
    const std::string line = CsvJoinLine(contact);
    const TContactTexts back = CsvSplitLine(line);
    EXPECT_EQ(back.Name, contact.Name) << line;
    EXPECT_EQ(back.Mobile, contact.Mobile) << line;
    EXPECT_EQ(back.Birth, contact.Birth) << line;
    // " ~ " is the note's line break, so a note that held one comes back with a line break.
    std::string note = contact.Note;
    // Only the first " ~ " is replaced, which is enough because no note here holds more than one.
    if (const auto at = note.find(" ~ "); at != std::string::npos) note.replace(at, 3, "\r\n");
    EXPECT_EQ(back.Note, note) << line;
  }
  // Bare values are written unquoted and the note's CR LF becomes " ~ ". The empty Working field
  // still keeps its separator, so ";;" sits between the two phones.
  EXPECT_EQ(CsvJoinLine(contacts[0]), "Anna;044 123-45-67;;+38 050 111-22-33;05.03.1980;two ~ lines");
  // A value holding ";" or a quote is wrapped in quotes, and each inner quote is doubled, so says
  // "hi" is written as "says ""hi""".
  EXPECT_EQ(CsvJoinLine(contacts[1]), "\"Smith; John\";;;;;\"says \"\"hi\"\"\"");
}

TEST(CsvFormat, EveryLineBreakFormOfANoteStaysOnTheLine) {
  // "\n\r" counts as two breaks, giving two " ~ " with nothing between them. In "a;\nb" the
  // semicolon still forces quotes after the break is folded.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a\r\nb", "a ~ b"},       {"a\nb", "a ~ b"},        {"a\rb", "a ~ b"},
      {"a\n\rb", "a ~  ~ b"},    {"\r\n\r\n", " ~  ~ "}, {"a;\nb", "\"a; ~ b\""},
  };
  for (const auto& [note, encoded] : cases) {
    SCOPED_TRACE(note);
    EXPECT_EQ(CsvEncodeValue(note, true), encoded);
    const std::string line = CsvJoinLine({"Anna", "", "", "", "", note});
    // The joined line must hold no CR or LF, so a note can never split one contact over two file
    // lines.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(CsvSplitLine(line).Name, "Anna");
  }
  EXPECT_EQ(CsvSplitLine("Anna;;;;;a ~ b").Note, "a\r\nb");
  // With false the value is not a note, so its line break is left as it is.
  EXPECT_EQ(CsvEncodeValue("a\nb", false), "a\nb");  // only the note is changed
}

// Missing trailing fields come back empty, and fields past the sixth are dropped.
TEST(CsvFormat, SplittingShortLongAndOddLines) {
  TContactTexts three = CsvSplitLine("Anna;111;222");
  EXPECT_EQ(three.Work, "222");
  EXPECT_EQ(three.Mobile, "");
  EXPECT_EQ(three.Note, "");
  EXPECT_EQ(CsvSplitLine("a;b;c;d;e;f;seventh").Note, "f");
  // A quote opens a quoted value only at the start of a token. Text after a closing quote is
  // dropped up to the next separator, and a lone quote gives an empty value.
  EXPECT_EQ(CsvSplitLine("ab\"c;x").Name, "ab\"c");            // a quote inside a bare token
  EXPECT_EQ(CsvSplitLine("\"quoted\"tail;x").Name, "\"quoted\"tail");  // not closed by a quote
  EXPECT_EQ(CsvSplitLine("\"ab\"c\"").Name, "ab");  // after the closing quote: dropped
  EXPECT_EQ(CsvSplitLine("\"").Name, "");
  std::size_t position = 0;
  // The token is returned raw, quotes included. Position moves past its separator: the 5
  // characters of "a;b" in quotes plus the ";" at index 5 leave it at 6.
  EXPECT_EQ(CsvNextToken("\"a;b\";c", position), "\"a;b\"");
  EXPECT_EQ(position, 6u);
}

TEST(CsvFormat, AQuotedValueOpenAtTheLineEndGoesOnInTheNextLine) {
  // Each case is the text, whether a quoted value was open before it, and whether one is open
  // after it. In "second ""line""" the doubled quotes are escapes, so the value stays open; empty
  // text keeps the state it was given.
  const std::vector<std::tuple<std::string, bool, bool>> cases = {
      {"Ann;1;;;;note", false, false},
      {"Ann;1;;;;\"first line", false, true},
      {"Ann;\"a;b\";;;;\"x \"\"quoted\"\" y", false, true},
      {"Ann;\"a;b\";;;;\"closed\"", false, false},
      {"O\"Brien;1;;;;", false, false},  // a quote inside a bare value opens nothing
      {"\"\"", false, false},
      {"\"", false, true},
      {"second line\"", true, false},
      {"second \"\"line\"\"", true, true},
      {"end\";\"next open", true, true},
      {"", true, true},
  };
  for (const auto& [text, openBefore, openAfter] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(CsvEndsInsideQuotes(text, openBefore), openAfter);
  }
}

TEST(CsvFormat, HeadersOfEveryLanguage) {
  EXPECT_TRUE(IsCsvHeader("Name;Domestic;Working;Mobile;Birthday;Note"));
  // Case, leading spaces and trailing spaces or tabs are ignored; Ukrainian and Russian names are
  // accepted as well. A row with only five columns is not a header.
  EXPECT_TRUE(IsCsvHeader("  name;DOMESTIC;working;mobile;birthday;note \t"));
  EXPECT_TRUE(IsCsvHeader("абонент;домашній;робочий;мобільний;дата;примітка"));
  EXPECT_TRUE(IsCsvHeader("АБОНЕНТ;ДОМАШНИЙ;РАБОЧИЙ;МОБИЛЬНЫЙ;ДАТА;ПРИМЕЧАНИЕ"));
  EXPECT_FALSE(IsCsvHeader("Name;Domestic;Working;Mobile;Birthday"));
}

TEST(CsvFormat, AFileLineIsCodePage1251WithCrLf) {
  // The UTF-8 text is written in code page 1251 with one byte per Cyrillic letter, followed by CR
  // LF.
  EXPECT_EQ(CsvFileLine("Анна;1"), "\xC0\xED\xED\xE0;1\r\n");
}
