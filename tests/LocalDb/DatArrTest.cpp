/*
 * Exercises the in-memory element array of a contact table: how its capacity follows the element
 * count, that elements survive reallocation, and how out-of-range current, cell and file-position
 * requests are refused. Each fixture test opens a fresh contact file in a temporary folder, so the
 * array starts empty with the ID and Name indexes attached and name order active. The index tests
 * at the end build TIndex objects directly over a ContactSchema.
 */
#include <gtest/gtest.h>

#include <functional>

#include "LocalDb/UErrors.h"
#include "tests/LocalDb/EngineFixture.h"

namespace {

class DatArrTest : public ::testing::Test {
protected:
  // Declared before contacts, so the folder exists when the file path is taken and outlives the
  // table that closes the file.
  TTempFolder folder;
  ContactTable contacts{folder.File("book.dat")};
  // A reference into contacts, so it must stay declared after it.
  TTable& array = contacts.table;

  void SetUp() override { contacts.Open(); }
};

}  // namespace

TEST_F(DatArrTest, GrowthRule) {
  // Applied in order, each step starting from the block the previous one left. Every expected
  // capacity is a multiple of 16 not below the count. Yet 130 gives 160 rather than 144, so growth
  // is not plain rounding up to 16, and 5 after 130 shows that a smaller count shrinks the block.
  const std::pair<int, int> steps[] = {{1, 16},   {17, 32},  {63, 64},   {64, 64}, {65, 80},
                                       {100, 112}, {130, 160}, {5, 16},  {0, 0}};
  for (const auto& [count, capacity] : steps) {
    array.SetElemCount(count);
    EXPECT_EQ(array.Capacity(), capacity) << count;
    EXPECT_EQ(array.ElemCount(), count);
  }
  array.SetElemCount(100);
  array.SetElemCount(90);  // fewer elements: the block shrinks to fit
  EXPECT_EQ(array.Capacity(), 96);
  array.SetElemCount(95);  // more, within the capacity: the block stays
  EXPECT_EQ(array.Capacity(), 96);
  EXPECT_EQ(FailureOf([&] { array.SetElemCount(-1); }),
            "Задано отрицательное количество элементов массива");
  // 6100806 is one past the contact table's MaxCount of 6100805.
  EXPECT_EQ(FailureOf([&] { array.SetElemCount(6100806); }),
            "Задано слишком большое количество элементов массива данных");
  array.SetElemCount(0);
}

TEST_F(DatArrTest, ElementsKeptThroughGrowth) {
  // Seventy names that sort in the order they are added, so the name index puts N100 first and
  // N169 last; column 1 is Name.
  for (int i = 0; i < 70; ++i) contacts.Add("N" + std::to_string(100 + i));
  // Growing one at a time past 64 lands at 80, as a count of 65 did in the growth rule, and 70
  // still fits.
  EXPECT_EQ(array.Capacity(), 80);
  EXPECT_EQ(array.GetCellText(0, 1), "N100");
  EXPECT_EQ(array.GetCellText(69, 1), "N169");
}

TEST_F(DatArrTest, CurrentAndCellBounds) {
  array.SetCurrent(0);  // nothing to make current: nothing happens
  contacts.Add("Anna");
  contacts.Add("Boris");
  EXPECT_EQ(FailureOf([&] { array.SetCurrent(2); }), "Неверный номер текущего элемента массива");
  // The message lists the refused row, the element count 2 and the seven fields of the contact
  // schema, separated by CRLF.
  EXPECT_EQ(FailureOf([&] { array.GetCellText(5, 1); }),
            "Неверный индекс для получения строки данных\r\nElem = 5\r\nFElemCount = 2\r\n"
            "Field = 1\r\nFields.Count = 7");
  // Field indexes run 0 to 6 over the seven contact fields, so 7 is the first one out of range.
  EXPECT_EQ(FailureOf([&] { array.GetCellData(0, 7); }),
            "Неверный индекс для получения значения элемента массива");
  // The first record starts right after the 284-byte header; 285 is not the start of any record.
  EXPECT_EQ(FailureOf([&] { array.LocateFilePos(285); }), "Неверный физический номер записи");
  array.LocateFilePos(284);
  EXPECT_EQ(contacts.schema.name.GetAsString(), "Anna");
  // GetCellData returns the raw name bytes of row 1, read here as a zero-terminated string; in
  // name order Boris is second.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(array.GetCellData(1, 1))), "Boris");
}

TEST_F(DatArrTest, AppendWithoutIndexGoesLast) {
  // With no index the array keeps insertion order, so Zoe stays ahead of Anna.
  array.SetIndex(nullptr);
  contacts.Add("Zoe");
  contacts.Add("Anna");
  EXPECT_EQ(array.RecNo(), 1);
  // The new element is current: row 1, and on disk the second record slot, 284 + 356 = 640.
  EXPECT_EQ(array.CurrentFilePos(), 284 + 356);
  EXPECT_EQ(contacts.Names(), (std::vector<std::string>{"Zoe", "Anna"}));
}

TEST(IndexConstruction, TheFieldMustBeInTheSet) {
  ContactSchema schema;
  TStringField lookalike(36);
  lookalike.SetName("Name");
  // The field is matched by identity: a field with the right name that is not one of the set's
  // objects is refused.
  EXPECT_EQ(FailureOf([&] { TIndex index(&schema.fields, "IndName", &lookalike); }),
            "В наборе полей не найдено индексное поле: Name");
  EXPECT_EQ(FailureOf([&] { TIndex index(nullptr, "IndName", &schema.name); }),
            "Не определен объект полей");
  EXPECT_EQ(FailureOf([&] { TIndex index(&schema.fields, "IndName", nullptr); }),
            "Не определено индексное поле");
  TIndex index(&schema.fields, "IndBirth", &schema.birth);
  // Birth follows ID (4 bytes), Name (36) and three 16-byte phone fields, so its offset is 88.
  EXPECT_EQ(index.Offset(), 4 + 36 + 16 * 3);
  EXPECT_FALSE(index.IsPrimary());
}
