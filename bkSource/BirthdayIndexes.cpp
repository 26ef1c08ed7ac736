/*
 * Gives a date field three birthday orders: comparisons and sort keys. The month and day orders
 * decode the stored date into a tuple of two date parts and a year, then compare or serialise that
 * tuple. The birth-year order puts birthdays that IsYearlessBirthday reports ahead of all others
 * and otherwise keeps the field's own comparison. CompareKey compares the index's key buffer with
 * a record, CompareRecords compares two records, and SortKey appends bytes whose order matches
 * both.
 */
#include "bkSource/BirthdayIndexes.h"

#include <tuple>

#include "LocalDb/UBaseFld.h"
#include "bkSource/YearlessBirthday.h"

namespace {

struct TCalendarDate {
  int Year = 0;
  int Month = 0;
  int Day = 0;
};

TCalendarDate CalendarDate(const std::uint8_t* image) {
  TCalendarDate date;
  const TDateTime value = TDateTimeField::ReadImage(image);
  // A stored 0 is not decoded, so an empty birthday reads as 0, 0, 0.
  if (value != 0) DecodeDate(value, date.Year, date.Month, date.Day);
  return date;
}

enum class TOrder { MonthFirst, DayFirst };

// The date's parts in the order's sequence.
std::tuple<int, int, int> OrderedParts(const std::uint8_t* image, TOrder order) {
  const TCalendarDate d = CalendarDate(image);
  return order == TOrder::MonthFirst ? std::tuple(d.Month, d.Day, d.Year)
                                     : std::tuple(d.Day, d.Month, d.Year);
}

int CompareCalendar(const std::uint8_t* a, const std::uint8_t* b, TOrder order) {
  const auto x = OrderedParts(a, order);
  const auto y = OrderedParts(b, order);
  // Tuples compare part by part, and the difference of the two tests gives -1, 0 or 1.
  return (x > y) - (x < y);
}

// Month and day in one byte each, the year in two: byte-wise order is the order's.
void AppendCalendarKey(const std::uint8_t* image, TOrder order, std::string& key) {
  const auto [first, second, year] = OrderedParts(image, order);
  key += static_cast<char>(first);
  key += static_cast<char>(second);
  // The high byte goes first, so byte order follows the year: 1985 gives 0x07, then 0xC1.
  key += static_cast<char>(year >> 8);
  key += static_cast<char>(year & 0xFF);
}

bool HoldsYearless(const std::uint8_t* image) {
  return IsYearlessBirthday(TDateTimeField::ReadImage(image));
}

}  // namespace

int TMonthDateIndex::CompareKey(const std::uint8_t* record) const {
  return CompareCalendar(KeyBuffer(), record + Offset(), TOrder::MonthFirst);
}

int TMonthDateIndex::CompareRecords(const std::uint8_t* a, const std::uint8_t* b) const {
  return CompareCalendar(a + Offset(), b + Offset(), TOrder::MonthFirst);
}

int TDayDateIndex::CompareKey(const std::uint8_t* record) const {
  return CompareCalendar(KeyBuffer(), record + Offset(), TOrder::DayFirst);
}

int TDayDateIndex::CompareRecords(const std::uint8_t* a, const std::uint8_t* b) const {
  return CompareCalendar(a + Offset(), b + Offset(), TOrder::DayFirst);
}

bool TMonthDateIndex::SortKey(const std::uint8_t* record, std::string& key) const {
  AppendCalendarKey(record + Offset(), TOrder::MonthFirst, key);
  return true;
}

bool TDayDateIndex::SortKey(const std::uint8_t* record, std::string& key) const {
  AppendCalendarKey(record + Offset(), TOrder::DayFirst, key);
  return true;
}

int TBirthYearIndex::CompareInYearOrder(const std::uint8_t* a, const std::uint8_t* b) const {
  const bool yearlessA = HoldsYearless(a);
  const bool yearlessB = HoldsYearless(b);
  // A birthday without a year comes before all others, matching the 0 and 1 marker bytes that
  // SortKey puts in front.
  if (yearlessA != yearlessB) return yearlessA ? -1 : 1;
  return Field()->CompareData(a, b);
}

int TBirthYearIndex::CompareKey(const std::uint8_t* record) const {
  return CompareInYearOrder(KeyBuffer(), record + Offset());
}

int TBirthYearIndex::CompareRecords(const std::uint8_t* a, const std::uint8_t* b) const {
  return CompareInYearOrder(a + Offset(), b + Offset());
}

bool TBirthYearIndex::SortKey(const std::uint8_t* record, std::string& key) const {
  key += HoldsYearless(record + Offset()) ? '\0' : '\1';
  // The marker comes before the base key, so the field's own order applies only within each group.
  return TIndex::SortKey(record, key);
}
