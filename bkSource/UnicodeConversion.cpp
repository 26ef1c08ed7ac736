#include "bkSource/UnicodeConversion.h"

#include <cstdint>
#include <vector>

#include "LocalDb/UDatFile.h"
#include "LocalDb/UErrors.h"

namespace {

// Records go out in pieces of about this size, so that a large book never lies in memory twice.
constexpr std::size_t kWriteBlockBytes = 1 << 20;

// The target field takes the source field's value: the image itself where both store it alike,
// else through its text (the text fields, from code page 1251 to UTF-8).
void CopyValue(TField& source, TField& target) {
  if (source.TypeId() == target.TypeId() && source.DataSize() == target.DataSize()) {
    target.SetData(source.GetData());
  } else {
    target.SetAsString(source.GetAsString());
  }
}

// Appends every live record of `from`, in the order of its file, converted to the fields of
// `to`; returns how many.
std::int32_t WriteRecords(TTableBook& from, TTableBook& to, TDatFile& file) {
  TFields& source = *from.Fields();
  TFields& target = *to.Fields();
  target.EnableEdit();
  std::vector<std::uint8_t> block;
  std::int32_t count = 0;
  from.SetIndex(&from.IndID);
  for (from.First(); !from.Eof(); from.Next()) {
    for (int i = 0; i < source.Count(); ++i) CopyValue(*source.Items(i), *target.Items(i));
    block.resize(block.size() + DatFormat::RecordPrefixBytes, 0);  // live mark, zero word
    const std::uint8_t* image = target.GetRecord();
    block.insert(block.end(), image, image + target.RecordSize());
    ++count;
    if (block.size() >= kWriteBlockBytes) {
      file.Write(block.data(), static_cast<std::int64_t>(block.size()));
      block.clear();
    }
  }
  if (!block.empty()) file.Write(block.data(), static_cast<std::int64_t>(block.size()));
  target.DisableEdit();
  return count;
}

}  // namespace

std::string UnicodeConversionPath(const std::string& dataFilePath) {
  return dataFilePath + ".unicode.new";
}

void ReplaceWithUnicodeBook(TTableBook& from, TFileSystem& fileSystem) {
  Assert(from.TextEncoding() == TTextEncoding::Cp1251 && from.State() == TTableState::Browse,
         "Only an open code page 1251 book is converted", "bkSource/UnicodeConversion");
  const std::string path = UnicodeConversionPath(from.FileName());
  TTableBook to(fileSystem);
  to.SetTextEncoding(TTextEncoding::Utf8);
  to.ID.SetNextKey(from.ID.NextKey());

  TDatFile file(fileSystem);
  file.SetFields(to.Fields());
  file.SetFileName(path);
  file.CreateFile(true);  // header and descriptors, counting no record yet
  try {
    TDatHeader header = file.GetHeader();
    file.Seek(header.HeaderSize, 0);
    header.RecordCount = WriteRecords(from, to, file);
    const auto headerBytes = header.Encode();
    file.Seek(0, 0);
    file.Write(headerBytes.data(), DatFormat::HeaderBytes);
    file.Flush();
  } catch (...) {
    file.Close();
    throw;
  }
  file.Close();
  if (!fileSystem.Replace(path, from.FileName())) throw EGeneral("Ошибка записи в файл");
}
