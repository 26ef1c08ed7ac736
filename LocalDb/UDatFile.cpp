#include "LocalDb/UDatFile.h"

#include <algorithm>
#include <cstring>

#include "LocalDb/UCodePage1251.h"
#include "LocalDb/UCoding.h"
#include "LocalDb/UErrors.h"

using namespace DatFormat;

namespace {

TFieldRec MakeDescriptor(const TField& field) {
  TFieldRec rec{};
  WriteInt32(field.TypeId(), rec.data() + TypeIdOffset);
  WriteInt32(field.DataSize(), rec.data() + SizeOffset);
  const std::string name = Utf8ToCp1251(field.Name()).substr(0, MaxNameLength);
  rec[NameOffset] = static_cast<std::uint8_t>(name.size());
  std::memcpy(rec.data() + NameOffset + 1, name.data(), name.size());
  WriteInt32(field.IsKey() ? field.NextKey() : 0, rec.data() + NextKeyOffset);
  return rec;
}

std::string DescriptorName(const TFieldRec& rec) {
  const std::size_t length = std::min<std::size_t>(rec[NameOffset], MaxNameLength);
  return Cp1251ToUtf8(std::string(reinterpret_cast<const char*>(rec.data() + NameOffset + 1), length));
}

}  // namespace

std::array<std::uint8_t, HeaderBytes> TDatHeader::Encode() const {
  std::array<std::uint8_t, HeaderBytes> bytes{};
  std::memcpy(bytes.data() + MagicOffset, Magic, sizeof(Magic));
  WriteInt32(HeaderSize, bytes.data() + HeaderSizeOffset);
  WriteInt32(FieldCount, bytes.data() + FieldCountOffset);
  WriteInt32(RecordSize, bytes.data() + RecordSizeOffset);
  WriteInt32(RecordCount, bytes.data() + RecordCountOffset);
  WriteInt32(DeletedCount, bytes.data() + DeletedCountOffset);
  return bytes;
}

TDatFile::~TDatFile() { FreeOwnedFields(); }

void TDatFile::FreeOwnedFields() {
  if (ownedFieldSet_) {
    fields_ = nullptr;
    ownedFieldSet_.reset();
    ownedFields_.clear();
  }
}

void TDatFile::SetFields(TFields* fields) {
  CheckClosed();
  if (fields == nullptr) throw EGeneral("Не определен объект полей");
  fields_ = fields;
}

std::int64_t TDatFile::Position() const {
  CheckOpen();
  return position_;
}

std::int64_t TDatFile::RecordAreaEnd() const {
  return header_.HeaderSize + static_cast<std::int64_t>(header_.RecordSize) * header_.RecordCount;
}

void TDatFile::SetPosition(std::int64_t offset) {
  CheckOpen();
  if (offset < header_.HeaderSize || offset > RecordAreaEnd() || offset > MaxRecordOffset ||
      header_.RecordSize <= 0 ||
      (offset - header_.HeaderSize) % header_.RecordSize != 0) {
    throw EGeneral("Неверное смещение записи в файле");
  }
  position_ = offset;
}

std::vector<std::uint8_t> TDatFile::StartNewFile() {
  header_ = TDatHeader{};
  header_.FieldCount = fields_->Count();
  header_.HeaderSize = static_cast<std::int32_t>(HeaderSizeFor(header_.FieldCount));
  header_.RecordSize = fields_->RecordSize() + RecordPrefixBytes;
  fieldRecs_.clear();
  for (int i = 0; i < fields_->Count(); ++i) fieldRecs_.push_back(MakeDescriptor(*fields_->Items(i)));
  return HeaderAndDescriptors(fieldRecs_.size());
}

std::vector<std::uint8_t> TDatFile::HeaderAndDescriptors(std::size_t descriptors) const {
  std::vector<std::uint8_t> bytes(HeaderBytes + DescriptorBytes * descriptors);
  const auto headerBytes = header_.Encode();
  std::copy(headerBytes.begin(), headerBytes.end(), bytes.begin());
  for (std::size_t i = 0; i < descriptors; ++i) {
    std::copy(fieldRecs_[i].begin(), fieldRecs_[i].end(), bytes.begin() + static_cast<std::ptrdiff_t>(HeaderBytes + DescriptorBytes * i));
  }
  return bytes;
}

void TDatFile::CreateFile(bool overwrite) {
  if (fields_ == nullptr) throw EGeneral("Не определен объект полей");
  // The file layer puts the new file under its name only once header and descriptors are on
  // the disk, so no process ever finds a book that is empty or half made.
  TFile::CreateWithContent(overwrite, StartNewFile());
  try {
    SetPosition(header_.HeaderSize);
  } catch (...) {
    Close();
    throw;
  }
}

void TDatFile::Open(bool createIfMissing) {
  TFile::Open(createIfMissing);
  try {
    std::int64_t fileSize = Seek(0, 2);
    if (fileSize == 0 && fields_ != nullptr) fileSize = CompleteEmptyFile(createIfMissing);
    ReadHeader(fileSize);
    if (fields_ != nullptr) {
      CheckFields();
    } else {
      BuildFields();
    }
    CheckUncountedTail(fileSize);
    SetPosition(header_.HeaderSize);
  } catch (...) {
    Close();
    throw;
  }
}

std::int64_t TDatFile::CompleteEmptyFile(bool createIfMissing) {
  // An empty file is a creation that never finished: made by an older version, or by a crash
  // before its first flush. It counts as missing, and is made now when a missing one would be.
  // We hold the lock, so nobody else is writing it; header and descriptors go out in one write
  // (284 bytes for the contact file, inside one sector), so a crash leaves it empty or whole.
  if (!createIfMissing) throw EGeneral("Файл не найден");
  const std::vector<std::uint8_t> bytes = StartNewFile();
  Seek(0, 0);
  Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  Flush();
  return static_cast<std::int64_t>(bytes.size());
}

void TDatFile::ReadHeader(std::int64_t fileSize) {
  if (fileSize < HeaderBytes) throw EGeneral("Неверный размер заголовка файла");
  std::array<std::uint8_t, HeaderBytes> bytes{};
  Seek(0, 0);
  Read(bytes.data(), HeaderBytes);
  if (std::memcmp(bytes.data() + MagicOffset, Magic, sizeof(Magic)) != 0) {
    throw EGeneral("Неверный тип файла");
  }
  TDatHeader header;
  header.HeaderSize = ReadInt32(bytes.data() + HeaderSizeOffset);
  header.FieldCount = ReadInt32(bytes.data() + FieldCountOffset);
  header.RecordSize = ReadInt32(bytes.data() + RecordSizeOffset);
  header.RecordCount = ReadInt32(bytes.data() + RecordCountOffset);
  header.DeletedCount = ReadInt32(bytes.data() + DeletedCountOffset);
  // 64-bit arithmetic: the stored numbers are untrusted and must not overflow.
  if (header.FieldCount < 0 || HeaderSizeFor(header.FieldCount) != header.HeaderSize ||
      fileSize < header.HeaderSize) {
    throw EGeneral("Неверный размер заголовка файла");
  }
  TFieldRecs recs(static_cast<std::size_t>(header.FieldCount));
  std::int64_t sizeSum = RecordPrefixBytes;
  for (TFieldRec& rec : recs) {
    Read(rec.data(), DescriptorBytes);
    sizeSum += ReadInt32(rec.data() + SizeOffset);
  }
  if (sizeSum != header.RecordSize) throw EGeneral("Неверный размер записи");
  const std::int64_t expectedSize =
      header.HeaderSize + static_cast<std::int64_t>(header.RecordSize) * header.RecordCount;
  // A file longer than its header says may hold a change that never completed; what lies
  // beyond is examined once the rest of the header has passed. A shorter one has lost records.
  if (header.RecordCount < 0 || header.RecordSize <= 0 || fileSize < expectedSize) {
    throw EGeneral("Неверное количество записей");
  }
  if (header.RecordCount < header.DeletedCount || header.DeletedCount < 0) {
    throw EGeneral("Неверное количество записей");
  }
  // A count whose last record no offset can address: no append of ours writes one.
  if (header.RecordCount > 0 && expectedSize - header.RecordSize > MaxRecordOffset) {
    throw EGeneral("Неверное количество записей");
  }
  header_ = header;
  fieldRecs_ = std::move(recs);
}

void TDatFile::CheckFields() {
  if (fields_->Count() != header_.FieldCount ||
      HeaderSizeFor(fields_->Count()) != header_.HeaderSize) {
    throw EGeneral("Поврежден заголовок файла");
  }
  if (fields_->RecordSize() + RecordPrefixBytes != header_.RecordSize) {
    throw EGeneral("Неверный размер записи");
  }
  for (int i = 0; i < fields_->Count(); ++i) {
    TField& field = *fields_->Items(i);
    const TFieldRec& rec = fieldRecs_[static_cast<std::size_t>(i)];
    if (field.TypeId() != ReadInt32(rec.data() + TypeIdOffset)) throw EGeneral("Неверный тип поля");
    if (field.DataSize() != ReadInt32(rec.data() + SizeOffset)) throw EGeneral("Неверный размер поля");
    if (field.IsKey()) {
      const std::int32_t nextKey = ReadInt32(rec.data() + NextKeyOffset);
      if (nextKey <= 0) throw EGeneral("Неверное очередное значение ключевого поля");
      field.SetNextKey(nextKey);
    }
  }
}

void TDatFile::BuildFields() {
  auto fieldSet = std::make_unique<TFields>();
  std::vector<std::unique_ptr<TField>> fields;
  for (const TFieldRec& rec : fieldRecs_) {
    const std::int32_t size = ReadInt32(rec.data() + SizeOffset);
    // A damaged descriptor must not make us allocate gigabytes for one field.
    if (size < 0 || size > MaxFieldSize) throw EGeneral("Неверный размер поля");
    auto field = CreateByType(ReadInt32(rec.data() + TypeIdOffset), size);
    // A string class builds the size it is given; a fixed-size class ignores it and must agree.
    if (field->DataSize() != size) throw EGeneral("Неверный размер поля");
    field->SetName(DescriptorName(rec));
    const std::int32_t nextKey = ReadInt32(rec.data() + NextKeyOffset);
    field->SetKey(nextKey > 0);
    if (nextKey > 0) field->SetNextKey(nextKey);
    fieldSet->Add(field.get());
    fields.push_back(std::move(field));
  }
  ownedFields_ = std::move(fields);
  ownedFieldSet_ = std::move(fieldSet);
  fields_ = ownedFieldSet_.get();
}

std::vector<int> TDatFile::IntegerKeyFields() const {
  std::vector<int> keyFields;
  for (int f = 0; f < fields_->Count(); ++f) {
    if (fields_->Items(f)->IsKey() && fields_->Items(f)->TakesNextKey()) keyFields.push_back(f);
  }
  return keyFields;
}

// Beyond the counted records only what a change cut short can leave may lie: the records of an
// append, or of a run of appends, whose header never reached the disk (the last one perhaps cut
// short), or the records an emptying had not cut off yet. Each of them got its key at or after
// the NextKey still stored, or was emptied away when NextKey went back to 1, while every record
// ever acknowledged has a key below it. A power loss may also have kept only some sectors of an
// append's write, in any order, so the file can have grown past sectors that read as zeros: a key
// of 0, which no record is ever given, is such a sector. Such a tail stays on the disk as it is,
// unread; the next append writes over it. Anything else beyond the count (a key below NextKey,
// bytes that are no record, a record no offset can address) means the header has lost records it
// counted, and the file is refused as it is.
void TDatFile::CheckUncountedTail(std::int64_t fileSize) {
  const std::vector<int> keyFields = IntegerKeyFields();
  if (fileSize <= RecordAreaEnd()) return;
  const std::int64_t lastRecord =
      RecordAreaEnd() + (fileSize - 1 - RecordAreaEnd()) / header_.RecordSize * header_.RecordSize;
  if (lastRecord > MaxRecordOffset) throw EGeneral("Неверное количество записей");
  // Read in blocks of whole records: a batch cut short can leave tens of megabytes.
  const std::int64_t blockRecords = std::max<std::int64_t>(1, (1 << 16) / header_.RecordSize);
  std::vector<std::uint8_t> block(static_cast<std::size_t>(blockRecords * header_.RecordSize));
  Seek(RecordAreaEnd(), 0);
  for (std::int64_t offset = RecordAreaEnd(); offset < fileSize;) {
    const std::int64_t blockBytes = std::min<std::int64_t>(static_cast<std::int64_t>(block.size()), fileSize - offset);
    Read(block.data(), blockBytes);
    for (std::int64_t at = 0; at < blockBytes; at += header_.RecordSize) {
      const std::int64_t present = std::min<std::int64_t>(header_.RecordSize, blockBytes - at);
      if (!IsUncountedRecord(block.data() + at, present, keyFields)) throw EGeneral("Неверное количество записей");
    }
    offset += blockBytes;
  }
}

bool TDatFile::IsUncountedRecord(const std::uint8_t* record, std::int64_t present,
                                 const std::vector<int>& keyFields) const {
  // The prefix an append writes, or the one a delete left before an emptying.
  std::uint8_t live[RecordPrefixBytes] = {};
  std::uint8_t deleted[RecordPrefixBytes] = {};
  WriteInt32(DeletedMark, deleted + DeletionMarkOffset);
  const auto prefix = static_cast<std::size_t>(std::min<std::int64_t>(present, RecordPrefixBytes));
  if (std::memcmp(record, live, prefix) != 0 && std::memcmp(record, deleted, prefix) != 0) return false;
  for (const int f : keyFields) {
    const std::int64_t at = RecordPrefixBytes + fields_->Offsets(f);
    if (at + 4 > present) continue;
    const std::int32_t key = ReadInt32(record + at);
    if (key != NeverWrittenKey && key < fields_->Items(f)->NextKey()) return false;
  }
  return true;
}

void TDatFile::Close() {
  FreeOwnedFields();
  header_ = TDatHeader{};
  fieldRecs_.clear();
  if (fields_ != nullptr) {
    for (int i = 0; i < fields_->Count(); ++i) {
      if (fields_->Items(i)->IsKey()) fields_->Items(i)->SetNextKey(1);
    }
  }
  position_ = 0;
  TFile::Close();
}

void TDatFile::WriteHeader() {
  const auto bytes = header_.Encode();
  Seek(0, 0);
  Write(bytes.data(), HeaderBytes);
}

void TDatFile::WriteHeaderAndKeys() {
  // Header and key descriptors go out in one write from offset 0: the count of records and the
  // NextKey that lies beyond their keys must never reach the disk apart, or a crash could leave
  // a counted record whose key is handed out again, or an uncounted one whose key lies below
  // NextKey. A disk writes one sector whole or not at all, and the write lies within the first
  // 512-byte sector as long as the key fields are among the first 13 (32 + 36 × 13 = 500); the
  // key of our tables is their first field, and for the contact file the write is 68 bytes.
  std::size_t descriptors = 0;
  for (int i = 0; i < fields_->Count(); ++i) {
    const TField& field = *fields_->Items(i);
    if (!field.IsKey()) continue;
    WriteInt32(field.NextKey(), fieldRecs_[static_cast<std::size_t>(i)].data() + NextKeyOffset);
    descriptors = static_cast<std::size_t>(i + 1);
  }
  const std::vector<std::uint8_t> bytes = HeaderAndDescriptors(descriptors);
  Seek(0, 0);
  Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TDatFile::StoreLiveRecord(const std::uint8_t* image, std::size_t imageSize,
                               std::uint8_t* record) {
  // The prefix of a live record is all zero: the live mark, then the zero word.
  std::memset(record, 0, RecordPrefixBytes);
  std::memcpy(record + RecordPrefixBytes, image, imageSize);
}

std::vector<std::uint8_t> TDatFile::LiveRecord(const std::uint8_t* image) const {
  std::vector<std::uint8_t> record(static_cast<std::size_t>(header_.RecordSize));
  StoreLiveRecord(image, record.size() - RecordPrefixBytes, record.data());
  return record;
}

void TDatFile::WriteRecordAt(std::int64_t offset, const std::uint8_t* image) {
  const std::vector<std::uint8_t> record = LiveRecord(image);
  Seek(offset, 0);
  Write(record.data(), static_cast<std::int64_t>(record.size()));
}

std::vector<std::int32_t> TDatFile::KeyFieldNextKeys() const {
  std::vector<std::int32_t> nextKeys;
  for (int i = 0; i < fields_->Count(); ++i) nextKeys.push_back(fields_->Items(i)->NextKey());
  return nextKeys;
}

void TDatFile::SetKeyFieldNextKeys(const std::vector<std::int32_t>& nextKeys) {
  for (int i = 0; i < fields_->Count(); ++i) {
    TField& field = *fields_->Items(i);
    if (field.IsKey()) field.SetNextKey(nextKeys[static_cast<std::size_t>(i)]);
  }
}

void TDatFile::RestoreAfterFailure(const TDatHeader& header,
                                   const std::vector<std::int32_t>& nextKeys) {
  header_ = header;
  SetKeyFieldNextKeys(nextKeys);
  try {
    WriteHeaderAndKeys();
    Seek(RecordAreaEnd(), 0);
    Truncate();
    Flush();
  } catch (const EGeneral&) {
    // The disk refuses even the repair; the next open sets aside what the header does not count.
  }
}

void TDatFile::CheckKeysLeft(std::int64_t count) const {
  // No key follows the largest one: counting on would wrap to a negative NextKey, which the
  // next open refuses, locking the user out of the file.
  for (int i = 0; i < fields_->Count(); ++i) {
    if (fields_->Items(i)->IsKey() && fields_->Items(i)->NextKey() > INT32_MAX - count) {
      throw EGeneral("Неверное очередное значение ключевого поля");
    }
  }
}

void TDatFile::CheckRecordAddressable(std::int64_t uncounted) const {
  if (RecordAreaEnd() + uncounted * header_.RecordSize > MaxRecordOffset) {
    throw EGeneral("Неверное смещение записи в файле");
  }
}

void TDatFile::AppendRecord() {
  CheckOpen();
  AppendRecords(LiveRecord(fields_->GetRecord()).data(), 1);
}

void TDatFile::AppendRecords(const std::uint8_t* records, int count) {
  CheckOpen();
  if (count <= 0) return;
  CheckKeysLeft(count);
  CheckRecordAddressable(count - 1);
  const TDatHeader before = header_;
  const auto nextKeysBefore = KeyFieldNextKeys();
  const std::int64_t offset = RecordAreaEnd();
  SetPosition(offset);
  const std::int64_t recordsEnd = offset + static_cast<std::int64_t>(header_.RecordSize) * count;
  const bool tailBeyond = Seek(0, 2) > recordsEnd;
  try {
    Seek(offset, 0);
    Write(records, recordsEnd - offset);
    // What remains of an uncounted tail goes with the same flush: left behind the new records,
    // it could hold keys below the NextKey this append stores, and the next open would refuse it.
    if (tailBeyond) {
      Seek(recordsEnd, 0);
      Truncate();
    }
    // The records must be on the disk before a header that counts them. Until the header is
    // written they are an uncounted tail, which the next open sets aside: all of them, or none.
    Flush();
    header_.RecordCount += count;
    for (int i = 0; i < fields_->Count(); ++i) {
      TField& field = *fields_->Items(i);
      if (field.IsKey()) field.SetNextKey(field.NextKey() + count);
    }
    WriteHeaderAndKeys();
    Flush();
  } catch (const EGeneral&) {
    RestoreAfterFailure(before, nextKeysBefore);
    throw;
  }
}

void TDatFile::WriteRecord() {
  CheckOpen();
  SetPosition(position_);
  WriteRecordAt(position_, fields_->GetRecord());
  Flush();
}

void TDatFile::DeleteRecord() {
  CheckOpen();
  SetPosition(position_);
  if (position_ == RecordAreaEnd()) throw EGeneral("Неверное смещение записи в файле");
  const TDatHeader before = header_;
  const auto nextKeys = KeyFieldNextKeys();
  std::uint8_t mark[4];
  try {
    WriteInt32(DeletedMark, mark);
    Seek(position_ + DeletionMarkOffset, 0);
    Write(mark, sizeof(mark));
    ++header_.DeletedCount;
    WriteHeader();
    Flush();
  } catch (const EGeneral&) {
    try {
      WriteInt32(LiveMark, mark);
      Seek(position_ + DeletionMarkOffset, 0);
      Write(mark, sizeof(mark));
    } catch (const EGeneral&) {
      // Left deleted on disk; the next open recounts and the record is simply gone.
    }
    RestoreAfterFailure(before, nextKeys);
    throw;
  }
}

void TDatFile::EmptyFile() {
  CheckOpen();
  const TDatHeader before = header_;
  const auto nextKeysBefore = KeyFieldNextKeys();
  try {
    header_.RecordCount = 0;
    header_.DeletedCount = 0;
    SetKeyFieldNextKeys(std::vector<std::int32_t>(static_cast<std::size_t>(fields_->Count()), 1));
    WriteHeaderAndKeys();
    // The header must say "no records" on the disk before the records go, or a power loss could
    // leave a header that counts records that are no longer there.
    Flush();
  } catch (const EGeneral&) {
    RestoreAfterFailure(before, nextKeysBefore);
    throw;
  }
  // The header that counts no records is on the disk: the file is empty. Cutting the records off
  // only tidies (open sets an uncounted tail aside as well), so its failure must not put back a
  // header that counts records which may be gone already.
  try {
    Seek(header_.HeaderSize, 0);
    Truncate();
    Flush();
  } catch (const EGeneral&) {
  }
  fields_->ClearValues();
  SetPosition(header_.HeaderSize);
}

void TDatFile::RecountDeleted(std::int32_t liveRecords) {
  header_.DeletedCount = header_.RecordCount - liveRecords;
}

void TDatFile::RestoreRecord(std::int64_t offset, const std::uint8_t* image) noexcept {
  try {
    WriteRecordAt(offset, image);
    Flush();
  } catch (const EGeneral&) {
    // The disk refuses the repair too; nothing more can be done here.
  }
}
