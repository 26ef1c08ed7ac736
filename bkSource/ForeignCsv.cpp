/*
 * Reads contact CSV files written by other programs. The header line decides which column feeds
 * which field, and each record becomes a contact plus extras that hold what no field takes.
 * ForeignCsvColumns maps the header's names to roles and to numbered phone columns. It returns
 * nothing when there is no name column, or no telephone, birthday or note column.
 * TForeignCsvSource then reads one record after another: it joins the lines of a quoted value,
 * splits the record at the header's separator, and passes the same column map to ForeignCsvContact
 * and then ForeignCsvExtras. ForeignCsvExtras needs the contact that ForeignCsvContact built,
 * because it skips each number that already went into a field.
 */
#include "bkSource/ForeignCsv.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "LocalDb/UDateTime.h"
#include "bkSource/BookFields.h"
#include "bkSource/CsvFormat.h"
#include "bkSource/ImportedPhones.h"
#include "bkSource/TextConst.h"
#include "bkSource/VCardFormat.h"
#include "bkSource/YearlessBirthday.h"

namespace {

// The field a known column feeds. BirthYear, BirthMonth and BirthDay are separate columns, and
// they are used only when no whole birthday column gives a date.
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

// Column names as other programs write them, and as people title a table of their own; and the
// six columns of this program's own file in its three languages, for a file a spreadsheet saved
// again with commas.
const std::map<std::string, TRole>& RolesOfHeaders() {
  // Built once, on first use. The keys are lower case, to match the lowered and trimmed names that
  // ForeignCsvColumns looks up.
  static const std::map<std::string, TRole> roles = [] {
    std::map<std::string, TRole> known = {
        {"name", TRole::FullName},          {"display name", TRole::FullName},
        {"given name", TRole::Given},       {"first name", TRole::Given},
        {"additional name", TRole::Middle}, {"middle name", TRole::Middle},
        {"family name", TRole::Family},     {"last name", TRole::Family},
        {"home phone", TRole::Home},        {"home", TRole::Home},
        {"business phone", TRole::Work},    {"work phone", TRole::Work},
        {"work", TRole::Work},              {"mobile phone", TRole::Mobile},
        {"mobile number", TRole::Mobile},   {"mobile", TRole::Mobile},
        {"birthday", TRole::Birthday},      {"birth year", TRole::BirthYear},
        {"birth month", TRole::BirthMonth}, {"birth day", TRole::BirthDay},
        {"notes", TRole::Notes},            {"note", TRole::Notes},
    };
    // emplace keeps a name that is already in the table, so where this program's own header
    // repeats a name listed above, the role listed above stays.
    for (const TTextRecord* texts : {&TextRus(), &TextUkr(), &TextEng()}) {
      const TContactTexts own = CsvSplitLine(texts->CsvHeader);
      for (const auto& [name, role] : {std::pair{own.Name, TRole::FullName},
                                       {own.House, TRole::Home},
                                       {own.Work, TRole::Work},
                                       {own.Mobile, TRole::Mobile},
                                       {own.Birth, TRole::Birthday},
                                       {own.Note, TRole::Notes}})
        known.emplace(AsciiLower(name), role);
    }
    return known;
  }();
  return roles;
}

// The first of the values a cell holds as "a ::: b".
std::string FirstValue(const std::string& cell) {
  // find gives npos when the cell has no ":::", and substr then takes the whole cell; "555 1 :::
  // 555 2" gives "555 1".
  return TrimmedBlanks(cell.substr(0, cell.find(":::")));
}

// "Phone 3 - Value" gives 3 and "value"; nothing for other names.
bool ParsePhoneColumn(const std::string& name, int& number, std::string& part) {
  // Expects a lowered name. The digits sit between the six characters of "phone " and " - ", so
  // "phone 3 - value" has its dash at 7 and the digits "3". A dash at 6 or before leaves no
  // digits.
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

// Accepts at most four digits, so stoi cannot overflow and a year fits. A sign, an inner blank or
// any other character gives nothing; "0042" gives 42.
std::optional<int> Number(const std::string& text) {
  const std::string trimmed = TrimmedBlanks(text);
  if (trimmed.empty() || trimmed.size() > 4) return std::nullopt;
  for (const char c : trimmed) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return std::stoi(trimmed);
}

// Empty for a date that does not exist, such as 2023-02-30. The birthday then stays unset, and
// ForeignCsvExtras keeps the cell as written.
std::string DateText(int year, int month, int day) {
  TDateTime date = 0;
  if (!TryEncodeDate(year, month, day, date)) return {};
  return BirthdayText(date);
}

std::string YearlessDateText(int month, int day) {
  TDateTime date = 0;
  return TryEncodeYearlessBirthday(month, day, date) ? BirthdayText(date) : std::string();
}

// "yyyy-mm-dd", "m/d/yyyy", "--mm-dd" for a birthday without a year, or this program's own
// "dd.mm.yyyy" and "dd.mm.----"; empty for anything else.
std::string CellBirthdayText(const std::string& cell) {
  // The yearless vCard form is tried first. Any text with a dot goes to this program's own reader
  // and no further, so it is never read in another form.
  const std::string text = FirstValue(cell);
  TDateTime date = 0;
  if (VCardReadYearlessBirthday(text, date)) return BirthdayText(date);
  if (text.find('.') != std::string::npos) return TryReadBirthday(text, date) ? BirthdayText(date) : std::string();
  // For "1990-03-07" this gives year 1990, month 3 and day 7.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    const auto year = Number(text.substr(0, 4));
    const auto month = Number(text.substr(5, 2));
    const auto day = Number(text.substr(8, 2));
    return year && month && day ? DateText(*year, *month, *day) : std::string();
  }
  const std::size_t first = text.find('/');
  // With no first slash, second stays npos and the text is refused on the next line.
  const std::size_t second = first == std::string::npos ? first : text.find('/', first + 1);
  if (second == std::string::npos) return {};
  const auto month = Number(text.substr(0, first));
  const auto day = Number(text.substr(first + 1, second - first - 1));
  const auto year = Number(text.substr(second + 1));
  // For "3/7/1990" the slashes are at 1 and 3, giving month 3, day 7 and a four-character year.
  // "0/0/00" and "3/7/90" fail the four-character check and give empty.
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

// Built once per file by ForeignCsvColumns and shared, read-only, by the calls for every record.
struct TForeignColumns {
  std::map<TRole, std::size_t> Roles;  // the first column of each role
  struct TPhone {
    std::optional<std::size_t> Label;
    std::optional<std::size_t> Value;
  };
  std::map<int, TPhone> Phones;  // by the number in "Phone N - ..."
  std::vector<std::string> Names;  // the header's column names, as written
  char Separator = ',';
};

// Starts with one empty value, so an empty record gives one empty value and "a," gives "a" and an
// empty second value. A quote anywhere toggles quoting, not only at the start of a value. A line
// break inside quotes stays in the value. `a,"b,""c"""` gives a and b,"c".
std::vector<std::string> SplitCsvRecord(const std::string& record, char separator) {
  std::vector<std::string> values(1);
  bool quoted = false;
  for (std::size_t i = 0; i < record.size(); ++i) {
    const char c = record[i];
    if (quoted && c == '"' && i + 1 < record.size() && record[i + 1] == '"') {
      values.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == separator && !quoted) {
      values.emplace_back();
    } else {
      values.back() += c;
    }
  }
  return values;
}

std::shared_ptr<const TForeignColumns> ForeignCsvColumns(const std::string& header) {
  auto columns = std::make_shared<TForeignColumns>();
  // A spreadsheet saves with semicolons where the comma is the decimal sign.
  const auto count = [&](char c) { return std::count(header.begin(), header.end(), c); };
  // On a tie, as in a header with neither character, the comma is taken.
  columns->Separator = count(';') > count(',') ? ';' : ',';
  const std::vector<std::string> names = SplitCsvRecord(header, columns->Separator);
  columns->Names = names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string name = AsciiLower(TrimmedBlanks(names[i]));
    const auto role = RolesOfHeaders().find(name);
    // emplace keeps the first column of each role, so a second "Notes" column does not reach the
    // contact; ForeignCsvExtras keeps it as X-CSV-COLUMN.
    if (role != RolesOfHeaders().end()) columns->Roles.emplace(role->second, i);
    int number = 0;
    std::string part;
    // Type and Label columns both become the label of their number. For a repeated column the
    // later one wins, because the assignment overwrites.
    if (ParsePhoneColumn(name, number, part)) {
      (part == "value" ? columns->Phones[number].Value : columns->Phones[number].Label) = i;
    }
  }
  const auto has = [&](TRole role) { return columns->Roles.contains(role); };
  // A middle name alone is not a name, and birth month and day columns alone are not content. A
  // Phone N column of any part counts, because it creates an entry in Phones.
  const bool named = has(TRole::FullName) || has(TRole::Given) || has(TRole::Family);
  const bool more = has(TRole::Home) || has(TRole::Work) || has(TRole::Mobile) ||
                    has(TRole::Birthday) || has(TRole::BirthYear) || has(TRole::Notes) ||
                    !columns->Phones.empty();
  return named && more ? columns : nullptr;
}

TContactTexts ForeignCsvContact(const TForeignColumns& columns,
                                const std::vector<std::string>& values) {
  // A row shorter than the header gives empty cells for the missing columns.
  const auto cell = [&](std::optional<std::size_t> column) {
    return column && *column < values.size() ? values[*column] : std::string();
  };
  const auto of = [&](TRole role) {
    const auto found = columns.Roles.find(role);
    return found == columns.Roles.end() ? std::string() : cell(found->second);
  };
  TContactTexts contact;
  // The full name wins; the name parts are joined only when it is empty or blank.
  contact.Name = TrimmedBlanks(of(TRole::FullName));
  if (contact.Name.empty())
    contact.Name = VCardJoinName({of(TRole::Family), of(TRole::Given), of(TRole::Middle)});
  // The fixed columns are read before the numbered Phone columns. Add sets a typed field only
  // while it is empty, and Finish puts untyped numbers into the first empty of mobile, home and
  // work, so Phone N columns only fill fields left empty.
  contact.House = PhoneWithoutExtension(FirstValue(of(TRole::Home)));
  contact.Work = PhoneWithoutExtension(FirstValue(of(TRole::Work)));
  contact.Mobile = PhoneWithoutExtension(FirstValue(of(TRole::Mobile)));
  TImportedPhones phones(contact);
  // Phones is a map, so numbers go in by their N, Phone 1 before Phone 2, whatever the column
  // order.
  for (const auto& [number, phone] : columns.Phones)
    phones.Add(cell(phone.Label), FirstValue(cell(phone.Value)));
  phones.Finish();
  contact.Birth = CellBirthdayText(of(TRole::Birthday));
  const auto year = Number(of(TRole::BirthYear));
  const auto month = Number(of(TRole::BirthMonth));
  const auto day = Number(of(TRole::BirthDay));
  // The separate columns count only when the birthday column gave nothing and the month and day
  // are numbers. Birth Year "", Month "4" and Day "9" give the yearless 9 April, and a year that
  // is not a number is treated as no year.
  if (contact.Birth.empty() && month && day) {
    // A mail client leaves the year's column empty for a birthday without a year.
    contact.Birth = year ? DateText(*year, *month, *day) : YearlessDateText(*month, *day);
  }
  // The note is not trimmed, so its leading and trailing blanks stay.
  contact.Note = WithCrLf(of(TRole::Notes));
  return contact;
}

namespace {

// Yields one item per non-blank record after the header, whether the record is readable or not.
class TForeignCsvSource : public TContactSource {
public:
  TForeignCsvSource(std::unique_ptr<TCsvReader> reader,
                    std::shared_ptr<const TForeignColumns> columns)
      : reader_(std::move(reader)), columns_(std::move(columns)) {}

  bool Next(TImportItem& item) override {
    TCsvLine line;
    while (reader_->Next(line)) {
      // A line of only spaces and tabs yields no item and is not reported.
      if (TrimmedBlanks(line.Text).empty()) continue;
      item.Line = line;
      // A quoted value may run over several lines. The callback returns the open state flipped for
      // each piece with an odd number of quotes, so the record stays open until its quotes pair
      // up. The pieces are joined with LF, which WithCrLf turns into CR LF for the note.
      JoinQuotedLines(*reader_, item.Line, "\n",
                      [](std::string_view text, bool open) { return open != OddQuotes(text); });
      // An unreadable record still returns true with its text so that the import can show it; no
      // contact is parsed from it.
      if (item.Line.Readable) {
        const std::vector<std::string> values = SplitCsvRecord(item.Line.Text, columns_->Separator);
        item.Contact = ForeignCsvContact(*columns_, values);
        item.Extras = ForeignCsvExtras(*columns_, values, item.Contact);
      }
      return true;
    }
    return false;
  }

private:
  // A doubled quote inside a value counts two, so it leaves the parity unchanged.
  static bool OddQuotes(std::string_view text) {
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

namespace {

// A column no field takes, as the vCard property it means.
struct TColumnMeaning {
  std::string Property;  // EMAIL, ORG, TITLE, URL, NICKNAME, ADR, TEL; "label": the type of
                         // its group's values; empty: no property known
  std::string Type;      // home or work, as the header says
  int Part = -1;         // the part of a structured value (ADR, ORG)
  std::string Group;     // the columns of one address or organization share it
};

// The parts of ADR: post office box, extended address, street, locality, region, postal code,
// country.
const std::map<std::string, int>& AddressParts() {
  // Several street and address columns share part 2, and TRowExtras joins their cells with line
  // breaks inside that one part.
  static const std::map<std::string, int> parts = {
      {"po box", 0},         {"extended address", 1}, {"street", 2},      {"street 2", 2},
      {"street 3", 2},       {"address", 2},          {"address 2", 2},   {"city", 3},
      {"state", 4},          {"region", 4},           {"postal code", 5}, {"zipcode", 5},
      {"country/region", 6}, {"country", 6}};
  return parts;
}

// Expects lower case. Mobile words are tested first, so "personal mobile" gives cell and "home
// phone" gives home. No matching word gives empty, which leaves the TEL or ADR untyped.
std::string TypeOfWords(const std::string& header) {
  if (header.find("mobile") != std::string::npos || header.find("cell") != std::string::npos)
    return "cell";
  if (header.find("home") != std::string::npos || header.find("personal") != std::string::npos)
    return "home";
  if (header.find("work") != std::string::npos || header.find("business") != std::string::npos)
    return "work";
  return {};
}

// "address 1 - city" and the like: the numbered columns of the newer and older webmail exports.
std::optional<TColumnMeaning> NumberedMeaning(const std::string& header) {
  // A header without " - " is left to the word tests in MeaningOf.
  const std::size_t dash = header.find(" - ");
  if (dash == std::string::npos) return std::nullopt;
  const std::string group = header.substr(0, dash);
  // Trailing digits and blanks are dropped: "e-mail 2" gives the kind "e-mail", and a group of
  // only digits gives an empty kind.
  const std::string kind = TrimmedBlanks(group.substr(0, group.find_last_not_of("0123456789") + 1));
  const std::string part = header.substr(dash + 3);
  // Any numbered type or label column marks its group's type, whatever the kind; ForeignCsvExtras
  // reads its cell into groupTypes.
  if (part == "type" || part == "label") return TColumnMeaning{"label", "", -1, group};
  if (kind == "e-mail" && part == "value") return TColumnMeaning{"EMAIL", "", -1, group};
  if (kind == "website" && part == "value") return TColumnMeaning{"URL", "", -1, group};
  if (kind == "organization" && part == "name") return TColumnMeaning{"ORG", "", 0, group};
  if (kind == "organization" && part == "department") return TColumnMeaning{"ORG", "", 1, group};
  if (kind == "organization" && part == "title") return TColumnMeaning{"TITLE", "", -1, group};
  const auto address = AddressParts().find(part);
  if (kind == "address" && address != AddressParts().end())
    return TColumnMeaning{"ADR", "", address->second, group};
  // A numbered header of another kind, such as "relation 1 - value", gets the empty meaning rather
  // than nullopt. MeaningOf stops there, and the column is kept as X-CSV-COLUMN unless a phone or
  // role column claims it first.
  return TColumnMeaning{};
}

// A property of one value, typed as given.
TColumnMeaning Plain(const std::string& property, const std::string& type = "") {
  return {property, type, -1, ""};
}

// Expects a lowered, trimmed header. The order matters: e-mail is tested before phone, and fax or
// pager before phone, so "business fax" becomes TEL typed "work,fax".
TColumnMeaning MeaningOf(const std::string& header) {
  if (std::optional<TColumnMeaning> numbered = NumberedMeaning(header)) return *numbered;
  const auto has = [&](const char* word) { return header.find(word) != std::string::npos; };
  const std::string type = TypeOfWords(header);
  if (has("e-mail") || has("email")) return Plain("EMAIL", type);
  if (has("web page") || has("website")) return Plain("URL", type);
  if (has("fax") || has("pager"))
    return Plain("TEL", (type.empty() ? "" : type + ",") + (has("fax") ? "fax" : "pager"));
  if (has("phone") || has("mobile")) return Plain("TEL", type);
  if (header == "nickname") return Plain("NICKNAME");
  if (header == "job title" || header == "organization title") return Plain("TITLE");
  // Company and department share the group "org", so they fill parts 0 and 1 of one ORG: "Acme"
  // and "Sales" give "Acme;Sales".
  if (header == "company" || header == "organization" || header == "organization name")
    return {"ORG", "", 0, "org"};
  if (header == "department" || header == "organization department") return {"ORG", "", 1, "org"};
  // "home street", "business postal code", "work zipcode", "other city" ...
  const std::size_t blank = header.find(' ');
  const std::string place = header.substr(0, blank);
  const auto address = blank == std::string::npos ? AddressParts().end()
                                                  : AddressParts().find(header.substr(blank + 1));
  if ((place == "home" || place == "business" || place == "work" || place == "other") &&
      address != AddressParts().end())
    return {"ADR", type, address->second, place};
  return {};
}

// The TYPE a label cell means: "* Home" is home, "Mobile" cell; others lower case as written.
std::string TypeOfLabel(const std::string& label) {
  std::string type = AsciiLower(TrimmedBlanks(label));
  if (type.starts_with("* ")) type = type.substr(2);
  return type == "mobile" ? "cell" : type;
}

// The values a cell holds as "a ::: b".
std::vector<std::string> CellValues(const std::string& cell) {
  std::vector<std::string> values;
  for (std::size_t at = 0; at <= cell.size();) {
    const std::size_t end = std::min(cell.find(":::", at), cell.size());
    const std::string value = TrimmedBlanks(cell.substr(at, end - at));
    if (!value.empty()) values.push_back(value);
    at = end + 3;
  }
  return values;
}

TVCardProperty PropertyOf(const std::string& name, const std::string& type,
                          const std::string& value) {
  TVCardProperty property{"", name, {}, value};
  if (!type.empty()) property.Parameters.emplace("TYPE", type);
  return property;
}

// Builds the row's extras in the order of its columns; the parts of one address or
// organization gather in the property of their first column.
class TRowExtras {
public:
  // A value of one part becomes one property for each value in the cell.
  void Add(const TColumnMeaning& meaning, const std::string& type, const std::string& cell) {
    if (meaning.Part < 0) {
      for (const std::string& value : CellValues(cell))
        extras_.Properties.push_back(PropertyOf(meaning.Property, type, VCardEscape(value)));
      return;
    }
    const std::string key = meaning.Property + "|" + meaning.Group;
    // The first column of a property and group reserves the property's place in the list, with its
    // own type. Later columns of that group only add parts, and Take fills in the value.
    if (structured_.emplace(key, extras_.Properties.size()).second) {
      extras_.Properties.push_back(PropertyOf(meaning.Property, type, ""));
      // ADR always has seven parts so that its value keeps all its separators; ORG grows only to
      // the highest part seen.
      if (meaning.Property == "ADR") parts_[key].resize(7);
    }
    std::vector<std::string>& parts = parts_[key];
    if (parts.size() <= static_cast<std::size_t>(meaning.Part))
      parts.resize(static_cast<std::size_t>(meaning.Part) + 1);
    std::string& part = parts[static_cast<std::size_t>(meaning.Part)];
    // Two cells for one part, such as street and street 2, are joined with a line break. This cell
    // is not split at ":::".
    part += (part.empty() ? "" : "\n") + TrimmedBlanks(cell);
  }

  void AddUnknown(const std::string& header, const std::string& cell) {
    TVCardProperty property{"", "X-CSV-COLUMN", {{"X-HEADER", header}}, VCardEscape(cell)};
    extras_.Properties.push_back(std::move(property));
  }

  // Call it once, because it moves the extras out. Each part is escaped on its own before the
  // parts are joined with ";", so an ADR with only the city "Lviv" becomes ";;;Lviv;;;".
  TContactExtras Take() {
    for (const auto& [key, index] : structured_) {
      const std::vector<std::string>& parts = parts_[key];
      std::string value = VCardEscape(parts[0]);
      for (std::size_t i = 1; i < parts.size(); ++i) value += ";" + VCardEscape(parts[i]);
      extras_.Properties[index].Value = value;
    }
    return std::move(extras_);
  }

private:
  TContactExtras extras_;
  // Maps each key "property|group" to the index of its reserved property.
  std::map<std::string, std::size_t> structured_;
  std::map<std::string, std::vector<std::string>> parts_;
};

}  // namespace

TContactExtras ForeignCsvExtras(const TForeignColumns& columns,
                                const std::vector<std::string>& values,
                                const TContactTexts& contact) {
  // Cells are trimmed here, unlike in ForeignCsvContact.
  const auto cell = [&](std::size_t column) {
    return column < values.size() ? TrimmedBlanks(values[column]) : std::string();
  };
  // Maps a column to its role, for the first column of each role only.
  std::map<std::size_t, TRole> roles;
  for (const auto& [role, column] : columns.Roles) roles.emplace(column, role);
  std::map<std::size_t, std::string> phoneTypes;  // a "Phone N - Value" column -> its type
  std::set<std::size_t> phoneLabels;
  for (const auto& [number, phone] : columns.Phones) {
    // A Phone N value column is typed by its label cell in this row, so "* Mobile" gives cell.
    if (phone.Value) phoneTypes[*phone.Value] = phone.Label ? TypeOfLabel(cell(*phone.Label)) : "";
    if (phone.Label) phoneLabels.insert(*phone.Label);
  }
  for (const auto& [column, role] : roles) {
    // The fixed home, work and mobile columns are typed by their header words instead: "mobile
    // number" gives cell.
    if (role == TRole::Home || role == TRole::Work || role == TRole::Mobile)
      phoneTypes[column] = TypeOfWords(AsciiLower(columns.Names[column]));
  }
  std::vector<TColumnMeaning> meanings;
  std::map<std::string, std::string> groupTypes;  // of the numbered groups: "e-mail 1" -> "home"
  // Every column gets a meaning, role columns too, though roles are checked first below. A group's
  // type comes from this row's label cell: "e-mail 1 - type" holding "* Work" types the group
  // "e-mail 1" as work.
  for (const std::string& name : columns.Names) {
    meanings.push_back(MeaningOf(AsciiLower(TrimmedBlanks(name))));
    if (meanings.back().Property == "label")
      groupTypes[meanings.back().Group] = TypeOfLabel(cell(meanings.size() - 1));
  }

  // Each number that went into a field is claimed once and skipped, so the cell "555 1 ::: 555 2"
  // keeps only 555 2 as a TEL.
  TPlacedPhones placed(contact);
  TRowExtras extras;
  // Only columns the header names are read; cells beyond them are dropped.
  for (std::size_t i = 0; i < columns.Names.size(); ++i) {
    const std::string value = cell(i);
    const TColumnMeaning& meaning = meanings[i];
    const auto role = roles.find(i);
    const auto phoneType = phoneTypes.find(i);
    // "0/0/00" is the suite's empty date.
    if (value.empty() || value == "0/0/00" || phoneLabels.contains(i) ||
        meaning.Property == "label")
      continue;
    // Telephone columns are tested before roles, because the fixed phone columns are roles as
    // well.
    if (phoneType != phoneTypes.end()) {
      for (const std::string& number : CellValues(value)) {
        if (!placed.Claims(number)) extras.Add(Plain("TEL"), phoneType->second, number);
      }
    } else if (role != roles.end()) {
      // A birthday that went into no field (one without a year) is kept as written.
      const bool birthday = role->second == TRole::Birthday || role->second == TRole::BirthYear ||
                            role->second == TRole::BirthMonth || role->second == TRole::BirthDay;
      // Name and note columns end here with nothing added, because the contact holds them.
      if (birthday && contact.Birth.empty())
        extras.AddUnknown(TrimmedBlanks(columns.Names[i]), value);
    } else if (!meaning.Property.empty()) {
      const auto groupType = groupTypes.find(meaning.Group);
      // A group's label type overrides the type read from the header.
      extras.Add(meaning, groupType != groupTypes.end() ? groupType->second : meaning.Type, value);
    } else {
      // Any other non-empty column is kept with its header as written, trimmed.
      extras.AddUnknown(TrimmedBlanks(columns.Names[i]), value);
    }
  }
  return extras.Take();
}
