/*
 * Converts number settings between 32-bit values and 8-digit hexadecimal text, and gives each
 * parameter kind a reader that moves its cached value to and from the TIniContents copy. Value
 * calls Load, which reads the copy only while the cached value is empty. SetValue stores the value
 * first and then Save writes the whole file through the owner.
 */
#include "Tools/CfgFile/CfgParams.h"

#include <cstdio>

#include "LocalDb/UErrors.h"

namespace {

const char* const kUnit = "Tools/CfgFile/CfgParams";

// -1 marks any character that is not a hexadecimal digit, so a sign, blank or "0x" prefix makes
// ParseCardinalText throw.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::uint32_t ParseCardinalText(const std::string& text) {
  if (text.empty()) throw EGeneral("'" + text + "' is not a valid integer value");
  std::uint64_t value = 0;
  for (const char c : text) {
    const int digit = HexDigit(c);
    // A digit that would push a set bit out of the 64 bits is an overflow.
    if (digit < 0 || (value >> 60) != 0) {
      throw EGeneral("'" + text + "' is not a valid integer value");
    }
    value = value << 4 | static_cast<std::uint64_t>(digit);
  }
  // Only the low 32 bits are kept: "1FFFFFFFF" gives 0xFFFFFFFF. Leading zeros never overflow, but
  // a 17th significant digit does: "10000000000000000" throws once value reaches
  // 0x1000000000000000.
  return static_cast<std::uint32_t>(value);
}

std::string FormatCardinalText(std::uint32_t value) {
  char text[9];
  // Nine bytes hold the most digits a 32-bit value needs (FFFFFFFF) plus the terminating zero, so
  // the text is never cut.
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

// ---- readers ----

ICfgCardinalReader::ICfgCardinalReader(TCardinalParam* parent) : parent_(parent) {
  Assert(parent_ != nullptr, "Not Assigned parent param", kUnit);
}

void ICfgCardinalReader::Read(const TIniContents& ini) {
  // A missing key reads as "0", which parses to 0. A malformed text throws here, and TParam::Load
  // catches that and clears the value to 0.
  parent_->value_ =
      ParseCardinalText(ini.ReadString(parent_->ScName(), parent_->PrName(), "0"));
}

void ICfgCardinalReader::Write(TIniContents& ini) {
  ini.WriteString(parent_->ScName(), parent_->PrName(), FormatCardinalText(parent_->value_));
}

ICfgStringReader::ICfgStringReader(TStringParam* parent) : parent_(parent) {
  Assert(parent_ != nullptr, "Not Assigned parent param", kUnit);
}

void ICfgStringReader::Read(const TIniContents& ini) {
  parent_->value_ = ini.ReadString(parent_->ScName(), parent_->PrName(), "");
}

void ICfgStringReader::Write(TIniContents& ini) {
  ini.WriteString(parent_->ScName(), parent_->PrName(), parent_->value_);
}

// ---- parameters ----

TCardinalParam::TCardinalParam(TCfgOptions* owner, std::string prName, std::string scName)
    : TParam(owner, std::move(prName), std::move(scName)) {
  SetReader(std::make_unique<ICfgCardinalReader>(this));
}

std::uint32_t TCardinalParam::Value() {
  Load();
  return value_;
}

void TCardinalParam::SetValue(std::uint32_t value) {
  value_ = value;
  Save();
}

TStringParam::TStringParam(TCfgOptions* owner, std::string prName, std::string scName)
    : TParam(owner, std::move(prName), std::move(scName)) {
  SetReader(std::make_unique<ICfgStringReader>(this));
}

std::string TStringParam::Value() {
  Load();
  return value_;
}

void TStringParam::SetValue(const std::string& value) {
  value_ = value;
  Save();
}
