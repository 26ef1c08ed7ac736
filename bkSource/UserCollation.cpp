/*
 * Orders and keys texts with one ICU collator, opened on first use for the user's locale. Each
 * entry point first copies the stored bytes into a UTF-16 buffer on the stack: code page 1251
 * through a 256-entry table, UTF-8 through ICU's converter. The units then go either to
 * ucol_strcoll for a three-way answer or to ucol_getSortKey, whose key is appended to the caller's
 * string. Texts longer than the field limit are cut first, so only their leading units take part.
 */
#include "bkSource/UserCollation.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

#include "LocalDb/UCodePage1251.h"
#include "LocalDb/UErrors.h"

namespace {

constexpr std::size_t kLongestText = 256;  // the longest string field holds 252 characters
// UTF-16 units of the longest text in UTF-8: two a character outside the basic plane.
constexpr std::size_t kLongestUtf16 = 2 * kLongestText;

// The UTF-16 code unit of every code page 1251 byte, looked up on every comparison.
const std::array<UChar, 256>& Cp1251Units() {
  // Filled once on first use from Cp1251CodePoint, so each byte later costs a single lookup.
  static const std::array<UChar, 256> units = [] {
    std::array<UChar, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
      table[static_cast<std::size_t>(byte)] = Cp1251CodePoint(static_cast<unsigned char>(byte));
    }
    return table;
  }();
  return units;
}

struct TCollatorCloser {
  void operator()(UCollator* collator) const { ucol_close(collator); }
};

UCollator* UserCollator() {
  // Built once and closed at exit by the deleter. A locale ICU fails to open falls back to the
  // root collation, named by the empty string; only a failure of root as well stops the program
  // through Assert.
  static const std::unique_ptr<UCollator, TCollatorCloser> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* opened = ucol_open(UserCollationLocale().c_str(), &status);
    if (U_FAILURE(status)) {
      status = U_ZERO_ERROR;
      opened = ucol_open("", &status);
    }
    Assert(U_SUCCESS(status), "ICU root collation must open", "bkSource/UserCollation");
    ucol_setStrength(opened, UCOL_SECONDARY);
    return std::unique_ptr<UCollator, TCollatorCloser>(opened);
  }();
  return collator.get();
}

std::size_t ToUtf16(const std::uint8_t* text, std::size_t length, UChar* out) {
  const auto& units = Cp1251Units();
  // Code page 1251 gives one unit per byte, so cutting at kLongestText bytes keeps the copy inside
  // a buffer of that many units.
  const std::size_t count = length < kLongestText ? length : kLongestText;
  for (std::size_t i = 0; i < count; ++i) out[i] = units[text[i]];
  return count;
}

// UTF-16 units of UTF-8 text, at most kLongestUtf16; a malformed byte becomes U+FFFD.
std::size_t Utf8ToUtf16(const std::uint8_t* text, std::size_t length, UChar* out) {
  int32_t count = 0;
  UErrorCode status = U_ZERO_ERROR;
  // A text longer than the buffer reports U_BUFFER_OVERFLOW_ERROR and sets count to its full
  // length; that is treated as a cut text, and count is clipped to the units actually written.
  u_strFromUTF8WithSub(out, static_cast<int32_t>(kLongestUtf16), &count,
                       reinterpret_cast<const char*>(text), static_cast<int32_t>(length), 0xFFFD,
                       nullptr, &status);
  // Any other conversion error yields an empty text.
  if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR) return 0;
  return std::min(static_cast<std::size_t>(count), kLongestUtf16);
}

void AppendSortKey(const UChar* units, int32_t count, std::string& key) {
  // This buffer has room for the key of most texts; when ICU reports a larger size, the key is
  // built again in a string of exactly that size.
  std::uint8_t buffer[4 * kLongestUtf16 + 16];
  int32_t size = ucol_getSortKey(UserCollator(), units, count, buffer, sizeof(buffer));
  if (size > static_cast<int32_t>(sizeof(buffer))) {
    std::string larger(static_cast<std::size_t>(size), '\0');
    ucol_getSortKey(UserCollator(), units, count, reinterpret_cast<std::uint8_t*>(larger.data()),
                    size);
    key += larger;
  } else {
    key.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
  }
}

int CompareUnits(const UChar* a, std::size_t countA, const UChar* b, std::size_t countB) {
  switch (ucol_strcoll(UserCollator(), a, static_cast<int32_t>(countA), b,
                       static_cast<int32_t>(countB))) {
    case UCOL_LESS:
      return -1;
    case UCOL_GREATER:
      return 1;
    default:
      return 0;
  }
}

// Stored texts of one form, turned into UTF-16 on the stack for the collator.
template <std::size_t Capacity, std::size_t (*ToUnits)(const std::uint8_t*, std::size_t, UChar*)>
struct TStoredText {
  // Capacity must hold everything ToUnits writes: kLongestText units for code page 1251,
  // kLongestUtf16 for UTF-8.
  static void AppendKey(const std::uint8_t* text, std::size_t length, std::string& key) {
    UChar units[Capacity];
    AppendSortKey(units, static_cast<int32_t>(ToUnits(text, length, units)), key);
  }
  static int Compare(const std::uint8_t* a, std::size_t lengthA, const std::uint8_t* b,
                     std::size_t lengthB) {
    UChar unitsA[Capacity];
    UChar unitsB[Capacity];
    return CompareUnits(unitsA, ToUnits(a, lengthA, unitsA), unitsB, ToUnits(b, lengthB, unitsB));
  }
};

using TCp1251Text = TStoredText<kLongestText, ToUtf16>;
using TUtf8Text = TStoredText<kLongestUtf16, Utf8ToUtf16>;

}  // namespace

std::string UserCollationLocale() {
  // The first variable set to a non-empty value decides; an empty one is skipped rather than read
  // as the C locale.
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    std::string name = value;
    name = name.substr(0, name.find_first_of(".@"));  // uk_UA.UTF-8@euro → uk_UA
    // C and POSIX name no language, so they give the empty name and with it the root collation.
    return name == "C" || name == "POSIX" ? std::string() : name;
  }
  return std::string();
}

void AppendUserSortKey(const std::uint8_t* text, std::size_t length, std::string& key) {
  TCp1251Text::AppendKey(text, length, key);
}

int CompareUserCollation(const std::uint8_t* a, std::size_t lengthA, const std::uint8_t* b,
                         std::size_t lengthB) {
  return TCp1251Text::Compare(a, lengthA, b, lengthB);
}

void AppendUserSortKeyUtf8(const std::uint8_t* text, std::size_t length, std::string& key) {
  TUtf8Text::AppendKey(text, length, key);
}

int CompareUserCollationUtf8(const std::uint8_t* a, std::size_t lengthA, const std::uint8_t* b,
                             std::size_t lengthB) {
  return TUtf8Text::Compare(a, lengthA, b, lengthB);
}
