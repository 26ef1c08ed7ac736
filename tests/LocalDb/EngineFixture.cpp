/*
 * Implements the shared test helpers: a global environment that registers the engine's field
 * classes around the whole run, the ContactTable wrapper, and byte-level file access. ContactTable
 * binds its table to the file and schema when it is built, attaches its two indexes on each Open,
 * and closes the table on destruction if a test left it open. The byte helpers read and write
 * whole files and use the engine's own int32 coding, so offsets in tests match what the engine
 * writes.
 */
#include "tests/LocalDb/EngineFixture.h"

#include <gtest/gtest.h>

#include <fstream>

#include "LocalDb/UCoding.h"
#include "LocalDb/UErrors.h"

namespace {

// Every engine test runs with the engine's field classes registered, as the program does.
class RegisteredFieldClasses : public ::testing::Environment {
public:
  void SetUp() override { RegisterEngineFieldClasses(); }
  void TearDown() override { ClearFieldClassRegistry(); }
};

// gtest takes ownership of the environment; the pointer is kept only so that registration runs
// during static initialization, before any test.
[[maybe_unused]] const auto* const registeredFieldClasses =
    ::testing::AddGlobalTestEnvironment(new RegisteredFieldClasses);

}  // namespace

ContactTable::ContactTable(const std::string& path, TFileSystem& fileSystem) : table(fileSystem) {
  table.SetFileName(path);
  // This runs in the constructor body, after schema is built, even though table is declared first.
  table.SetFields(&schema.fields);
}

ContactTable::~ContactTable() {
  // Closes only an open table, so tests may end with it open or closed.
  if (table.State() != TTableState::Closed) table.CloseTable();
}

void ContactTable::Open(bool createIfMissing) {
  table.OpenTable(createIfMissing);
  // Indexes are attached after every open, so name order is active again after a reopen.
  table.AddIndex(&byId);
  table.AddIndex(&byName);
  table.SetIndex(&byName);
}

void ContactTable::Add(const std::string& name, const std::string& phone) {
  table.Insert();
  schema.name.SetAsString(name);
  // The phone goes into the House field.
  schema.house.SetAsString(phone);
  table.Post();
}

std::vector<std::string> ContactTable::Names() {
  std::vector<std::string> names;
  for (int i = 0; i < table.RecordCount(); ++i) names.push_back(table.GetCellText(i, 1));
  return names;
}

std::string FailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EGeneral& error) {
    // Only EGeneral is caught; any other exception still fails the test.
    return error.what();
  }
  return "(no failure)";
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as empty.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> ReadBytes(const std::string& path, std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(count);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  // gcount trims the buffer when the file is shorter than count.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::int32_t Int32At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  // Uses the engine's byte order; offset + 4 must not pass the end of the vector.
  return ReadInt32(bytes.data() + offset);
}

void PutInt32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
  WriteInt32(value, bytes.data() + offset);
}
