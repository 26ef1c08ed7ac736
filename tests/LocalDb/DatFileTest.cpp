/*
 * Checks the contact data file byte by byte: the header and field descriptors a new file gets, how
 * appends, deletes, rewrites and emptying land on disk, and which damaged, foreign or oversized
 * files an open refuses without touching them. Most tests create a real file in a temporary folder
 * through ContactTable. They then read or patch its bytes with ReadBytes, PutInt32 and WriteBytes
 * and open it again. The offsets rely on a 32-byte header (header size at 8, field count at 12,
 * record size at 16, record count at 20, deleted count at 24), then one 36-byte descriptor per
 * field, then 356-byte records whose first int32 is the deletion mark and whose fields start at
 * byte 8.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "LocalDb/UErrors.h"
#include "tests/LocalDb/EngineFixture.h"

namespace {

// Opens without creating and expects the table to stay closed after the refusal; returns the
// refusal text, or "(no failure)" when the file opened.
std::string OpenFailure(const std::string& path) {
  ContactTable contacts(path);
  const std::string failure = FailureOf([&] { contacts.Open(false); });
  EXPECT_FALSE(contacts.table.IsOpen());
  return failure;
}

class DatFileTest : public ::testing::Test {
protected:
  TTempFolder folder;
  std::string path = folder.File("book.dat");

  // A contact file with three records, the second deleted; returns its bytes.
  std::vector<std::uint8_t> ThreeRecordsSecondDeleted() {
    ContactTable contacts(path);
    contacts.Open();
    // With the index off, GoTo(1) follows insertion order and deletes Boris; keys 1 to 3 go to
    // Anna, Boris and Oksana.
    contacts.table.SetIndex(nullptr);
    contacts.Add("Anna");
    contacts.Add("Boris");
    contacts.Add("Oksana");
    contacts.table.GoTo(1);
    contacts.table.Delete();
    // Closing releases the exclusive handle before the bytes are read back and before a test
    // reopens the file.
    contacts.table.CloseTable();
    return ReadBytes(path);
  }
};

}  // namespace

TEST_F(DatFileTest, NewContactFileLayout) {
  ContactTable contacts(path);
  contacts.Open(true);
  // In memory an element is 352 bytes against 356 on disk. 6100805 × 352 = 2,147,483,360 does not
  // exceed INT32_MAX, while one element more would.
  EXPECT_EQ(contacts.table.ElemSize(), 352);
  EXPECT_EQ(contacts.table.MaxCount(), 6100805);
  EXPECT_EQ(contacts.table.RecordCount(), 0);
  contacts.table.CloseTable();

  const auto bytes = ReadBytes(path);
  // A file with no records is only its header: 32 bytes plus seven 36-byte descriptors, 284 in
  // all.
  ASSERT_EQ(bytes.size(), 284u);
  const std::vector<std::uint8_t> header(bytes.begin(), bytes.begin() + 32);
  const std::vector<std::uint8_t> expectedHeader = {
      0x57, 0x72, 0x44, 0x74, 0, 0, 0, 0, 0x1C, 0x01, 0, 0, 7, 0, 0, 0,
      0x64, 0x01, 0, 0,       0, 0, 0, 0, 0,    0,    0, 0, 0, 0, 0, 0};
  EXPECT_EQ(header, expectedHeader);
  // A descriptor holds the type, the size, a length byte and the name padded to 32 bytes, then the
  // next key, which starts at 1 for ID.
  std::vector<std::uint8_t> firstDescriptor = {1, 0, 0, 0, 4, 0, 0, 0, 2, 'I', 'D'};
  firstDescriptor.resize(32, 0);
  firstDescriptor.insert(firstDescriptor.end(), {1, 0, 0, 0});
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 32, bytes.begin() + 68), firstDescriptor);

  struct Descriptor { std::int32_t type, size; std::string name; };
  const Descriptor descriptors[] = {{1, 4, "ID"},    {2, 36, "Name"}, {6, 16, "House"}, {6, 16, "Work"},
                                    {6, 16, "Mobile"}, {4, 8, "Birth"}, {2, 252, "Note"}};
  // Type 2 is the string class and type 6 the phone class, as the test of a file without a field
  // set confirms. Only ID, the first descriptor, has a nonzero next key.
  for (std::size_t i = 0; i < 7; ++i) {
    const std::size_t at = 32 + 36 * i;
    EXPECT_EQ(Int32At(bytes, at), descriptors[i].type) << i;
    EXPECT_EQ(Int32At(bytes, at + 4), descriptors[i].size) << i;
    // The name's length is the byte at descriptor offset 8, and the name follows it.
    EXPECT_EQ(std::string(bytes.begin() + at + 9, bytes.begin() + at + 9 + bytes[at + 8]), descriptors[i].name);
    EXPECT_EQ(Int32At(bytes, at + 32), i == 0 ? 1 : 0) << i;
  }
}

TEST_F(DatFileTest, AppendsDeletesAndRewritesReachTheBytesOnDisk) {
  ContactTable contacts(path);
  contacts.Open();
  contacts.Add("Anna", "+380441234567");
  contacts.Add("Boris");
  contacts.Add("Clara");

  auto bytes = ReadBytes(path);
  // Each append adds one 356-byte record at the end of the file.
  ASSERT_EQ(bytes.size(), 284u + 3 * 356);
  EXPECT_EQ(Int32At(bytes, 20), 3);               // RecordCount
  EXPECT_EQ(Int32At(bytes, 32 + 32), 4);          // ID's NextKey
  // Keys sit at byte 8 of each record and were handed out as 1, 2, 3 in the order of adding.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Int32At(bytes, 284 + 356 * k + 8), k + 1);
  // Name follows the 4-byte key at record byte 12; House starts 36 bytes later, at 48.
  EXPECT_EQ(std::string(bytes.begin() + 284 + 12, bytes.begin() + 284 + 16), "Anna");
  EXPECT_EQ(std::string(bytes.begin() + 284 + 48, bytes.begin() + 284 + 61), "+380441234567");

  contacts.table.GoTo(1);  // Boris, in name order
  contacts.table.Delete();
  bytes = ReadBytes(path);
  EXPECT_EQ(bytes.size(), 284u + 3 * 356);
  // A delete marks the record in place: the file keeps its size and the record's first int32
  // becomes -1.
  EXPECT_EQ(Int32At(bytes, 284 + 356), -1);
  EXPECT_EQ(Int32At(bytes, 24), 1);               // DeletedCount

  contacts.table.GoTo(0);  // Anna → Zoe, rewritten in place
  contacts.table.Edit();
  contacts.schema.name.SetAsString("Zoe");
  contacts.table.Post();
  bytes = ReadBytes(path);
  // The whole field is written over the old bytes, so Zoe ends with a zero where Anna's fourth
  // letter was.
  EXPECT_EQ(std::string(bytes.begin() + 284 + 12, bytes.begin() + 284 + 16), std::string("Zoe\0", 4));
  // The stored record count still includes the deleted slot; only the deleted count tells the two
  // apart.
  EXPECT_EQ(Int32At(bytes, 20), 3);

  // Emptying truncates the file to the header, zeroes both counts and starts keys again at 1.
  contacts.table.EmptyFile();
  bytes = ReadBytes(path);
  EXPECT_EQ(bytes.size(), 284u);
  EXPECT_EQ(Int32At(bytes, 20), 0);
  EXPECT_EQ(Int32At(bytes, 24), 0);
  EXPECT_EQ(Int32At(bytes, 32 + 32), 1);
}

TEST_F(DatFileTest, LoadSkipsDeletedRecordsAndKeepsFileOffsets) {
  ThreeRecordsSecondDeleted();
  ContactTable contacts(path);
  contacts.Open(false);
  contacts.table.SetIndex(nullptr);
  // Three stored records minus the one marked deleted.
  ASSERT_EQ(contacts.table.RecordCount(), 2);
  contacts.table.GoTo(1);
  // The second live record is Oksana in the third slot, so its offset keeps the gap the deleted
  // Boris left: 284 + 2 × 356 = 996.
  EXPECT_EQ(contacts.table.CurrentFilePos(), 284 + 2 * 356);
  EXPECT_EQ(contacts.schema.name.GetAsString(), "Oksana");
  EXPECT_EQ(contacts.schema.id.NextKey(), 4);
}

TEST_F(DatFileTest, HeaderValidation) {
  const auto valid = ThreeRecordsSecondDeleted();
  struct TCase {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> patch;
    const char* message;
  };
  // In the count-of-one case the two records beyond the count carry keys 2 and 3, below the stored
  // next key of 4, so they cannot pass as an unfinished append. The moved field sizes, 40 and 248,
  // keep the total of 348 that matches the record size, so only the per-field check can catch
  // them. The signature check is case-sensitive.
  const TCase cases[] = {
      {"shorter than the header", [](auto& b) { b.resize(31); }, "Неверный размер заголовка файла"},
      {"a bare header of another signature", [](auto& b) { b.resize(32); b[0] = 'X'; }, "Неверный тип файла"},
      {"the signature in another letter case", [](auto& b) { b[0] = 'w'; }, "Неверный тип файла"},
      {"a header size one short", [](auto& b) { PutInt32(b, 8, 283); }, "Неверный размер заголовка файла"},
      {"one field more than the header holds", [](auto& b) { PutInt32(b, 12, 8); }, "Неверный размер заголовка файла"},
      {"cut inside the field descriptors", [](auto& b) { b.resize(200); }, "Неверный размер заголовка файла"},
      {"a record size one too large", [](auto& b) { PutInt32(b, 16, 357); }, "Неверный размер записи"},
      {"the last record a byte short", [](auto& b) { b.pop_back(); }, "Неверное количество записей"},
      {"a count beyond the records", [](auto& b) { PutInt32(b, 20, 4); }, "Неверное количество записей"},
      {"a count of one over three records", [](auto& b) { PutInt32(b, 20, 1); PutInt32(b, 24, 0); }, "Неверное количество записей"},
      {"bytes that are no record after the count", [](auto& b) { b.resize(b.size() + 356, 0x5A); }, "Неверное количество записей"},
      {"more deleted records than records", [](auto& b) { PutInt32(b, 24, 4); PutInt32(b, 20, 3); }, "Неверное количество записей"},
      {"the name field of another type", [](auto& b) { PutInt32(b, 32 + 36, 4); }, "Неверный тип поля"},
      {"field sizes moved within the record size", [](auto& b) { PutInt32(b, 32 + 36 + 4, 40); PutInt32(b, 32 + 36 * 6 + 4, 248); }, "Неверный размер поля"},
      {"a next key of zero", [](auto& b) { PutInt32(b, 32 + 32, 0); }, "Неверное очередное значение ключевого поля"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy each time, so one case's patch never reaches the next.
    auto bytes = valid;
    c.patch(bytes);
    WriteBytes(path, bytes);
    EXPECT_EQ(OpenFailure(path), c.message);
    // Every refusal has to come before the open writes anything.
    EXPECT_EQ(ReadBytes(path), bytes) << "a refused file stays as it was";
  }
}

TEST_F(DatFileTest, AFileOfAnotherShapeIsRefused) {
  TIntegerField number;
  // With two fields instead of seven, the field count and header size differ while the record size
  // matches.
  TStringField text(348 - 4);  // the same record size as a contact, in two fields
  number.SetKey(true);
  TFields twoFields{&number, &text};
  TTable table;
  table.SetFileName(path);
  table.SetFields(&twoFields);
  table.CreateFile(false);
  table.Close();
  EXPECT_EQ(OpenFailure(path), "Поврежден заголовок файла");
}

TEST_F(DatFileTest, FieldNamesAreNotCompared) {
  ThreeRecordsSecondDeleted();
  ContactTable contacts(path);
  // Only the name differs from the stored descriptor; type and size still match, so the open
  // accepts the file.
  contacts.schema.name.SetName("FullName");
  contacts.Open(false);
  EXPECT_EQ(contacts.table.RecordCount(), 2);
}

TEST_F(DatFileTest, AFileWithoutFieldSetBuildsItsOwn) {
  ThreeRecordsSecondDeleted();
  TTable table;
  table.SetFileName(path);
  // Without SetFields, the open builds a field set from the descriptors: the class from the type,
  // the size, the name, the key flag and ID's stored next key.
  table.OpenTable(false);
  ASSERT_EQ(table.Fields()->Count(), 7);
  EXPECT_EQ(table.Fields()->Items(6)->Name(), "Note");
  EXPECT_EQ(&table.Fields()->Items(1)->Class(), &TStringField::StaticClass());
  EXPECT_EQ(&table.Fields()->Items(4)->Class(), &TPhoneField::StaticClass());
  EXPECT_TRUE(table.Fields()->Items(0)->IsKey());
  EXPECT_EQ(table.Fields()->Items(0)->NextKey(), 4);
  EXPECT_EQ(table.GetCellText(1, 1), "Oksana");
  table.CloseTable();
  // The built set lasts only while the table is open: closing leaves Fields() null.
  EXPECT_EQ(table.Fields(), nullptr);
}

TEST_F(DatFileTest, OpenAndCreateRules) {
  ContactTable contacts(path);
  // An open that does not create refuses a missing file.
  EXPECT_EQ(OpenFailure(path), "Файл не найден");
  contacts.Open(true);
  // The file name cannot change while the table is open.
  EXPECT_THROW(contacts.table.SetFileName(folder.File("other.dat")), EGeneral);

  ContactTable second(path);  // the same process, a second handle
  // The first handle holds the file exclusively, even against another table in the same process.
  EXPECT_EQ(FailureOf([&] { second.Open(false); }), "Ошибка открытия файла");
  contacts.table.CloseTable();

  TTable table;
  table.SetFileName(path);
  table.SetFields(&contacts.schema.fields);
  // CreateFile(false) refuses a file that already exists.
  EXPECT_EQ(FailureOf([&] { table.CreateFile(false); }), "Файл существует");
  EXPECT_EQ(FailureOf([&] { table.SetFileName(""); }), "Пустое имя файла");
}

TEST_F(DatFileTest, PositionsAreWholeRecordsUpToTheEnd) {
  ContactTable contacts(path);
  contacts.Open();
  contacts.Add("Anna");
  contacts.Add("Boris");
  // The end of the last record, 284 + 2 × 356 = 996, is a valid position.
  const std::int64_t end = 284 + 2 * 356;
  contacts.table.SetPosition(end);
  contacts.table.SetPosition(284);
  // One past the end, 10 bytes into the first record, and one byte inside the header are all
  // refused. Positions must be 284 + k × 356, with k from 0 to the record count.
  for (const std::int64_t bad : {end + 1, std::int64_t{284 + 10}, std::int64_t{283}}) {
    EXPECT_EQ(FailureOf([&] { contacts.table.SetPosition(bad); }), "Неверное смещение записи в файле") << bad;
  }
}

// What an append leaves when it dies before its header write: its record, whole or cut, beyond
// the count. The open leaves it on the disk; the next append writes over it.
TEST_F(DatFileTest, AnUncountedAppendIsSetAsideAndWrittenOver) {
  // Three records on disk with Anna and Oksana live; every operation that made these bytes
  // returned.
  const auto acknowledged = ThreeRecordsSecondDeleted();
  {
    ContactTable contacts(path);
    contacts.Open(false);
    // Writes a fourth record, key 4, so its bytes can be copied past the end of the three-record
    // file.
    contacts.Add("Cut");
  }
  const auto appended = ReadBytes(path);
  // Once with the whole record, once with only its first 100 bytes.
  for (const std::size_t kept : {std::size_t{356}, std::size_t{100}}) {
    SCOPED_TRACE(kept);
    auto crashed = acknowledged;
    crashed.insert(crashed.end(), appended.begin() + 284 + 3 * 356, appended.begin() + static_cast<std::ptrdiff_t>(284 + 3 * 356 + kept));
    WriteBytes(path, crashed);
    {
      ContactTable contacts(path);
      contacts.Open(false);
      EXPECT_EQ(contacts.Names(), (std::vector<std::string>{"Anna", "Oksana"}));
      contacts.table.CloseTable();
      // Neither opening nor closing trimmed the uncounted bytes.
      EXPECT_EQ(ReadBytes(path), crashed);
      contacts.Open(false);
      contacts.Add("Dora");
      // Dora gets key 4 again, because the uncounted record's key was never acknowledged.
      EXPECT_EQ(contacts.schema.id.GetAsString(), "4");
    }
    const auto after = ReadBytes(path);
    // Exactly four records: Dora's record replaced the leftover bytes, whole or cut, instead of
    // following them.
    EXPECT_EQ(after.size(), 284u + 4 * 356);
    EXPECT_EQ(Int32At(after, 20), 4);
    EXPECT_EQ(Int32At(after, 32 + 32), 5);
  }
}

// Record offsets are signed 32-bit: 6,032,257 contact records reach to the last offset that can
// be addressed. The files are sparse, so nothing of their 2 GiB is written.
TEST_F(DatFileTest, RecordsNoOffsetCanAddressAreRefused) {
  // 284 + 356 × 6032256 = 2,147,483,420 fits within INT32_MAX; one more record would start at
  // 2,147,483,776, past it.
  constexpr std::int32_t kAddressable = 6032257;
  ASSERT_LE(284 + std::int64_t{356} * (kAddressable - 1), INT32_MAX);
  ASSERT_GT(284 + std::int64_t{356} * kAddressable, INT32_MAX);
  const auto withCount = [&](std::int32_t count) {
    ContactSchema schema;
    TDatFile file;
    file.SetFileName(path);
    file.SetFields(&schema.fields);
    // CreateFile(false) refuses an existing file, so the previous round's file is removed first.
    std::filesystem::remove(path);
    file.CreateFile(false);
    file.Close();
    auto bytes = ReadBytes(path);
    PutInt32(bytes, 20, count);
    WriteBytes(path, bytes);
    // Extends the file to exactly count records without writing them, so the size check passes and
    // only the count limit is tested.
    std::filesystem::resize_file(path, 284 + std::uint64_t{356} * static_cast<std::uint64_t>(count));
  };
  withCount(kAddressable + 1);
  EXPECT_EQ(OpenFailure(path), "Неверное количество записей");

  withCount(kAddressable);
  const auto size = std::filesystem::file_size(path);
  ContactSchema schema;
  TDatFile file;
  file.SetFileName(path);
  file.SetFields(&schema.fields);
  ASSERT_NO_THROW(file.Open(false));
  file.SetPosition(284 + std::int64_t{356} * (kAddressable - 1));
  EXPECT_EQ(FailureOf([&] { file.AppendRecord(); }), "Неверное смещение записи в файле");
  // The refused append leaves the count in memory unchanged.
  EXPECT_EQ(file.GetHeader().RecordCount, kAddressable);
  file.Close();
  EXPECT_EQ(std::filesystem::file_size(path), size);
  // Reading only the 32 header bytes avoids reading the 2 GiB file, and shows the stored count is
  // unchanged too.
  EXPECT_EQ(Int32At(ReadBytes(path, 32), 20), kAddressable);
}

// An empty file is a creation that never finished: missing to an open that would not create,
// made a new file by one that would; a file without a field set cannot be made and is refused.
TEST_F(DatFileTest, AnEmptyFileCountsAsMissing) {
  {
    ContactTable contacts(folder.File("new.dat"));
    contacts.Open(true);
  }
  // A file made by a creating open, kept for comparison.
  const auto fresh = ReadBytes(folder.File("new.dat"));
  WriteBytes(path, {});
  // A zero-length file is reported as missing and is left at zero length.
  EXPECT_EQ(OpenFailure(path), "Файл не найден");
  EXPECT_EQ(ReadBytes(path).size(), 0u);

  TTable built;
  built.SetFileName(path);
  // A table without a field set has nothing to create the file from, so it reads the empty file as
  // a header of the wrong size.
  EXPECT_EQ(FailureOf([&] { built.OpenTable(false); }), "Неверный размер заголовка файла");

  ContactTable contacts(path);
  // A creating open turns the empty file into a new one.
  contacts.Open(true);
  EXPECT_EQ(contacts.table.RecordCount(), 0);
  contacts.Add("Anna");
  contacts.table.CloseTable();
  const auto bytes = ReadBytes(path);
  // Past the header and the ID descriptor, which hold the counts and the next key that the append
  // changed, the bytes equal those of a newly created file.
  EXPECT_TRUE(std::equal(fresh.begin() + 32 + 36, fresh.end(), bytes.begin() + 32 + 36));
  EXPECT_EQ(bytes.size(), 284u + 356);
}

TEST_F(DatFileTest, NextKeyNeverRepeatsAKeyFoundInTheFile) {
  auto bytes = ThreeRecordsSecondDeleted();
  PutInt32(bytes, 32 + 32, 2);  // a descriptor write lost after the header's
  WriteBytes(path, bytes);

  ContactTable contacts(path);
  contacts.Open(false);
  EXPECT_EQ(contacts.schema.id.NextKey(), 4);  // 3 is taken, by a live record
  contacts.Add("Dora");
  // The append takes key 4, not the stale 2.
  EXPECT_EQ(contacts.schema.id.GetAsString(), "4");
}

TEST_F(DatFileTest, LiveRecordsDifferingFromTheCountsAreRecounted) {
  auto bytes = ThreeRecordsSecondDeleted();
  PutInt32(bytes, 284 + 356, 0);  // the deletion mark never reached the disk
  WriteBytes(path, bytes);
  {
    ContactTable contacts(path);
    contacts.Open(false);
    // The header still counts one deleted record, but the open counts live records by their marks
    // and finds three.
    EXPECT_EQ(contacts.table.RecordCount(), 3);
    // Deletes all three from the front. On top of the stale count of 1 they would make 4 deletions
    // over 3 records, a state that HeaderValidation shows an open refuses.
    contacts.table.GoTo(0);
    contacts.table.Delete();
    contacts.table.GoTo(0);
    contacts.table.Delete();
    contacts.table.GoTo(0);
    contacts.table.Delete();
  }
  bytes = ReadBytes(path);
  EXPECT_EQ(Int32At(bytes, 24), 3);  // each delete counted once: the file still opens
  ContactTable contacts(path);
  contacts.Open(false);
  EXPECT_EQ(contacts.table.RecordCount(), 0);
}
