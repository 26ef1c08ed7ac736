#pragma once
// The contact CSV files other programs write, for the import: comma-separated (or separated by
// semicolons, as spreadsheets save where the comma is the decimal sign: the one of the two the
// header holds more of), values quoted as RFC 4180 has it (a quoted value may span lines), and a
// header line whose column names tell what each column holds. Known are the English headers of
// - the contacts export of a webmail service, older ("Name, Given Name, Additional Name, Family
//   Name, ..., Phone 1 - Type, Phone 1 - Value") and newer ("First Name, Middle Name, Last Name,
//   ..., Phone 1 - Label, Phone 1 - Value"), cells holding several values as "a ::: b";
// - a desktop mail and calendar suite ("First Name, Middle Name, Last Name, Business Phone, Home
//   Phone, Mobile Phone, Birthday, Notes");
// - a desktop mail client's address book ("Display Name, ..., Work Phone, Home Phone, Mobile
//   Number, Birth Year, Birth Month, Birth Day, Notes");
// - a table people title themselves ("Name, Home, Work, Mobile, Birthday, Note"), and this
//   program's own file in any of its three languages saved again by a spreadsheet.
// A header is taken as a contact file's when it names a name column and at least one telephone,
// birthday or note column; any other comma-separated file is refused whole.
//
// The name is the full-name column, else the name parts joined (VCardJoinName). A telephone goes
// to home, work or mobile by its column or its "Phone N - Type/Label"; of several values in one
// cell the first is taken. The birthday is read as "yyyy-mm-dd", as "m/d/yyyy" (the suite's
// English form; "0/0/00" is none), as this program writes it ("dd.mm.yyyy", "dd.mm.----"), as
// "--mm-dd" without a year, or from year, month and day columns (the year's empty: no year).

#include <memory>
#include <string>
#include <vector>

#include "bkSource/ContactExtras.h"
#include "bkSource/CsvImport.h"
#include "bkSource/CsvReader.h"

// The values of one record, split at separator; quoted values lose their quotes, "" inside them
// becomes ".
std::vector<std::string> SplitCsvRecord(const std::string& record, char separator);

// What each column of a known header holds; nothing for a header of another kind.
struct TForeignColumns;
std::shared_ptr<const TForeignColumns> ForeignCsvColumns(const std::string& header);

// The contact of one record under the header's columns.
TContactTexts ForeignCsvContact(const TForeignColumns& columns,
                                const std::vector<std::string>& values);

// What of the record the contact it gave (ForeignCsvContact) has no field for (ContactExtras.h),
// in the order of the columns: e-mail, organization and department, job title, web page,
// nickname and the address parts as the vCard properties they mean (EMAIL, ORG, TITLE, URL,
// NICKNAME, ADR with its parts in place, typed home or work after their column), telephones
// that went into no field (a second one of a kind, fax, pager, a cell's further values) as TEL,
// and any other column that is not empty as X-CSV-COLUMN with the header in its X-HEADER
// parameter, so that nothing of the row is lost.
TContactExtras ForeignCsvExtras(const TForeignColumns& columns,
                                const std::vector<std::string>& values,
                                const TContactTexts& contact);

// The records after the header line, which the reader has given already.
std::unique_ptr<TContactSource> ForeignCsvSource(std::unique_ptr<TCsvReader> reader,
                                                 std::shared_ptr<const TForeignColumns> columns);
