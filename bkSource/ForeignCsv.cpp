#include "bkSource/ForeignCsv.h"

#include <cctype>
#include <map>

#include "LocalDb/UDateTime.h"
#include "bkSource/BookFields.h"
#include "bkSource/ImportedPhones.h"
#include "bkSource/VCardFormat.h"
#include "bkSource/YearlessBirthday.h"

namespace {

enum class TRole {
  FullName,
  Given,
  Middle,
  Family,
  Home,
  Work,
  Mobile,
  Birthday,
  BirthYear,
  BirthMonth,
  BirthDay,
  Notes
};

const std::map<std::string, TRole>& RolesOfHeaders() {
  static const std::map<std::string, TRole> roles = {
      {"name", TRole::FullName},          {"display name", TRole::FullName},
      {"given name", TRole::Given},       {"first name", TRole::Given},
      {"additional name", TRole::Middle}, {"middle name", TRole::Middle},
      {"family name", TRole::Family},     {"last name", TRole::Family},
      {"home phone", TRole::Home},        {"business phone", TRole::Work},
      {"work phone", TRole::Work},        {"mobile phone", TRole::Mobile},
      {"mobile number", TRole::Mobile},   {"birthday", TRole::Birthday},
      {"birth year", TRole::BirthYear},   {"birth month", TRole::BirthMonth},
      {"birth day", TRole::BirthDay},     {"notes", TRole::Notes},
  };
  return roles;
}

// The first of the values a cell holds as "a ::: b".
std::string FirstValue(const std::string& cell) {
  return TrimmedBlanks(cell.substr(0, cell.find(":::")));
}

// "Phone 3 - Value" gives 3 and "value"; nothing for other names.
bool ParsePhoneColumn(const std::string& name, int& number, std::string& part) {
  if (!name.starts_with("phone ")) return false;
  const std::size_t dash = name.find(" - ");
  if (dash == std::string::npos || dash <= 6) return false;
  const std::string digits = name.substr(6, dash - 6);
  for (const char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  number = std::stoi(digits);
  part = name.substr(dash + 3);
  return part == "value" || part == "type" || part == "label";
}

std::optional<int> Number(const std::string& text) {
  const std::string trimmed = TrimmedBlanks(text);
  if (trimmed.empty() || trimmed.size() > 4) return std::nullopt;
  for (const char c : trimmed) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return std::stoi(trimmed);
}

std::string DateText(int year, int month, int day) {
  TDateTime date = 0;
  if (!TryEncodeDate(year, month, day, date)) return {};
  return BirthdayText(date);
}

std::string YearlessDateText(int month, int day) {
  TDateTime date = 0;
  return TryEncodeYearlessBirthday(month, day, date) ? BirthdayText(date) : std::string();
}

// "yyyy-mm-dd", "m/d/yyyy", or "--mm-dd" for a birthday without a year; empty for anything else.
std::string CellBirthdayText(const std::string& cell) {
  const std::string text = FirstValue(cell);
  TDateTime yearless = 0;
  if (VCardReadYearlessBirthday(text, yearless)) return BirthdayText(yearless);
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    const auto year = Number(text.substr(0, 4));
    const auto month = Number(text.substr(5, 2));
    const auto day = Number(text.substr(8, 2));
    return year && month && day ? DateText(*year, *month, *day) : std::string();
  }
  const std::size_t first = text.find('/');
  const std::size_t second = first == std::string::npos ? first : text.find('/', first + 1);
  if (second == std::string::npos) return {};
  const auto month = Number(text.substr(0, first));
  const auto day = Number(text.substr(first + 1, second - first - 1));
  const auto year = Number(text.substr(second + 1));
  if (!month || !day || !year || text.size() - second - 1 != 4) return {};
  return DateText(*year, *month, *day);
}

// The book keeps line breaks as CR LF; a quoted value holds them as LF.
std::string WithCrLf(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result += '\r';
    result += text[i];
  }
  return result;
}

}  // namespace

struct TForeignColumns {
  std::map<TRole, std::size_t> Roles;  // the first column of each role
  struct TPhone {
    std::optional<std::size_t> Label;
    std::optional<std::size_t> Value;
  };
  std::map<int, TPhone> Phones;  // by the number in "Phone N - ..."
};

std::vector<std::string> SplitCommaRecord(const std::string& record) {
  std::vector<std::string> values(1);
  bool quoted = false;
  for (std::size_t i = 0; i < record.size(); ++i) {
    const char c = record[i];
    if (quoted && c == '"' && i + 1 < record.size() && record[i + 1] == '"') {
      values.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      values.emplace_back();
    } else {
      values.back() += c;
    }
  }
  return values;
}

std::shared_ptr<const TForeignColumns> ForeignCsvColumns(const std::string& header) {
  auto columns = std::make_shared<TForeignColumns>();
  const std::vector<std::string> names = SplitCommaRecord(header);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string name = AsciiLower(TrimmedBlanks(names[i]));
    const auto role = RolesOfHeaders().find(name);
    if (role != RolesOfHeaders().end()) columns->Roles.emplace(role->second, i);
    int number = 0;
    std::string part;
    if (ParsePhoneColumn(name, number, part)) {
      (part == "value" ? columns->Phones[number].Value : columns->Phones[number].Label) = i;
    }
  }
  const auto has = [&](TRole role) { return columns->Roles.contains(role); };
  const bool named = has(TRole::FullName) || has(TRole::Given) || has(TRole::Family);
  const bool more = has(TRole::Home) || has(TRole::Work) || has(TRole::Mobile) ||
                    has(TRole::Birthday) || has(TRole::BirthYear) || has(TRole::Notes) ||
                    !columns->Phones.empty();
  return named && more ? columns : nullptr;
}

TContactTexts ForeignCsvContact(const TForeignColumns& columns,
                                const std::vector<std::string>& values) {
  const auto cell = [&](std::optional<std::size_t> column) {
    return column && *column < values.size() ? values[*column] : std::string();
  };
  const auto of = [&](TRole role) {
    const auto found = columns.Roles.find(role);
    return found == columns.Roles.end() ? std::string() : cell(found->second);
  };
  TContactTexts contact;
  contact.Name = TrimmedBlanks(of(TRole::FullName));
  if (contact.Name.empty())
    contact.Name = VCardJoinName({of(TRole::Family), of(TRole::Given), of(TRole::Middle)});
  contact.House = FirstValue(of(TRole::Home));
  contact.Work = FirstValue(of(TRole::Work));
  contact.Mobile = FirstValue(of(TRole::Mobile));
  TImportedPhones phones(contact);
  for (const auto& [number, phone] : columns.Phones)
    phones.Add(cell(phone.Label), FirstValue(cell(phone.Value)));
  phones.Finish();
  contact.Birth = CellBirthdayText(of(TRole::Birthday));
  const auto year = Number(of(TRole::BirthYear));
  const auto month = Number(of(TRole::BirthMonth));
  const auto day = Number(of(TRole::BirthDay));
  if (contact.Birth.empty() && month && day) {
    // A mail client leaves the year's column empty for a birthday without a year.
    contact.Birth = year ? DateText(*year, *month, *day) : YearlessDateText(*month, *day);
  }
  contact.Note = WithCrLf(of(TRole::Notes));
  return contact;
}

namespace {

class TForeignCsvSource : public TContactSource {
public:
  TForeignCsvSource(std::unique_ptr<TCsvReader> reader,
                    std::shared_ptr<const TForeignColumns> columns)
      : reader_(std::move(reader)), columns_(std::move(columns)) {}

  bool Next(TImportItem& item) override {
    TCsvLine line;
    while (reader_->Next(line)) {
      if (TrimmedBlanks(line.Text).empty()) continue;
      item.Line = line;
      // A quoted value may hold line breaks: the record goes on while a quote is open.
      // A quote never closed would take the rest of the file: past the longest line a reader
      // takes, the record is refused.
      bool open = OddQuotes(line.Text);
      while (open && item.Line.Text.size() <= TCsvReader::MaxLineBytes && reader_->Next(line)) {
        item.Line.Text += "\n" + line.Text;
        item.Line.Readable = item.Line.Readable && line.Readable;
        open = open != OddQuotes(line.Text);
      }
      if (item.Line.Text.size() > TCsvReader::MaxLineBytes) {
        item.Line.Readable = false;
        std::size_t shown = 256;  // cut between two characters
        while (shown > 0 && (static_cast<unsigned char>(item.Line.Text[shown]) & 0xC0) == 0x80)
          --shown;
        item.Line.Text.resize(shown);
        item.Line.Text += "...";
      }
      if (item.Line.Readable)
        item.Contact = ForeignCsvContact(*columns_, SplitCommaRecord(item.Line.Text));
      return true;
    }
    return false;
  }

private:
  static bool OddQuotes(const std::string& text) {
    std::size_t quotes = 0;
    for (const char c : text) quotes += c == '"' ? 1 : 0;
    return quotes % 2 == 1;
  }

  std::unique_ptr<TCsvReader> reader_;
  std::shared_ptr<const TForeignColumns> columns_;
};

}  // namespace

std::unique_ptr<TContactSource> ForeignCsvSource(std::unique_ptr<TCsvReader> reader,
                                                 std::shared_ptr<const TForeignColumns> columns) {
  return std::make_unique<TForeignCsvSource>(std::move(reader), std::move(columns));
}
