#pragma once
// A data file: a self-describing header that lists the fields, then fixed-size records in the
// order they were appended (layout in UDatFileFormat.h). The file checks its header against a
// field set, or builds a field set from it, and appends, rewrites and marks deleted one record at
// a time at a validated Position (the record array above it loads the records).
//
// Durability: every record operation has reached the disk when it returns. The writes of one
// operation are ordered with flushes so that a crash or power loss at any point leaves a file
// that opens and holds every record whose operation had returned:
//   append   record bytes, flush, header and key descriptor (one write), flush; a batch of
//            records appends them all the same way, in one write and two flushes
//   rewrite  record bytes, flush
//   delete   deletion mark and header, flush (a lost mark or count is recounted on open)
//   empty    header and key descriptor (one write), flush, truncate, flush
// A failing operation puts the in-memory header back and undoes what it wrote, as far as the
// disk lets it, so memory and file keep agreeing.
//
// Open never writes to a file it finds whole, and never shortens one. Records beyond those the
// header counts are what an append cut short leaves: they are set aside (the next append writes
// over them) when they can be nothing else, and otherwise the file is refused unchanged (see
// CheckUncountedTail). A new file appears under its name only complete; an empty file, which is
// what a creation cut short by older versions leaves, counts as missing.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "LocalDb/UDatFileFormat.h"
#include "LocalDb/UFields.h"
#include "LocalDb/UFile.h"

struct TDatHeader {
  std::int32_t HeaderSize = 0;
  std::int32_t FieldCount = 0;
  std::int32_t RecordSize = 0;
  std::int32_t RecordCount = 0;
  std::int32_t DeletedCount = 0;

  std::array<std::uint8_t, DatFormat::HeaderBytes> Encode() const;
};

using TFieldRec = std::array<std::uint8_t, DatFormat::DescriptorBytes>;
using TFieldRecs = std::vector<TFieldRec>;

class TDatFile : public TFile {
public:
  using TFile::TFile;
  ~TDatFile() override;

  // The field set the records carry; not owned.
  void SetFields(TFields* fields);
  TFields* Fields() const { return fields_; }
  const TDatHeader& GetHeader() const { return header_; }

  std::int64_t Position() const;
  // Offset of a record start, or the end of the last record (where the next one is appended).
  void SetPosition(std::int64_t offset);

  void CreateFile(bool overwrite) override;
  void Open(bool createIfMissing) override;
  void Close() override;

  // Appends the field objects' values as a new live record; Position becomes its offset.
  virtual void AppendRecord();
  // Appends `count` live records in one durable step; `records` holds them back to back as the
  // file stores them (StoreLiveRecord). Each key field's NextKey advances by count: the records
  // carry the keys handed out in turn. A crash leaves the file without any of them or with all of
  // them. Position becomes the first one's offset. On failure nothing is counted and the header
  // and NextKeys are as before.
  void AppendRecords(const std::uint8_t* records, int count);
  // Writes a live record with the image (the field set's RecordSize bytes) as the file stores
  // it, at record: a prefix of zeros (the live mark, then the zero word), then the image.
  static void StoreLiveRecord(const std::uint8_t* image, std::size_t imageSize,
                              std::uint8_t* record);
  // Rewrites the record at Position with the field objects' values, as live.
  virtual void WriteRecord();
  // Marks the record at Position deleted.
  virtual void DeleteRecord();
  // Removes all records and restarts key numbering.
  virtual void EmptyFile();

protected:
  // The key fields whose values the file hands out, as field numbers.
  std::vector<int> IntegerKeyFields() const;
  // Refuse, before anything is written, what an append could not store: a key counter that
  // would run past its end within `count` more keys, or a record after `uncounted` records
  // beyond the counted ones that no offset could address.
  void CheckKeysLeft(std::int64_t count) const;
  void CheckRecordAddressable(std::int64_t uncounted) const;
  std::vector<std::int32_t> KeyFieldNextKeys() const;
  void SetKeyFieldNextKeys(const std::vector<std::int32_t>& nextKeys);
  // Best effort after a failed rewrite: the record at offset gets the image it had. Never throws.
  void RestoreRecord(std::int64_t offset, const std::uint8_t* image) noexcept;
  // After loading: the header's deleted count becomes what the records say (a delete cut short
  // by a power loss may have left the two apart), so the next header write is right again.
  void RecountDeleted(std::int32_t liveRecords);

private:
  // Header and descriptors of a new file from the field set, in memory; returns their bytes.
  std::vector<std::uint8_t> StartNewFile();
  // The header followed by the first `descriptors` descriptors, as they lie at offset 0.
  std::vector<std::uint8_t> HeaderAndDescriptors(std::size_t descriptors) const;
  // Makes an empty file a new one; returns its size.
  std::int64_t CompleteEmptyFile(bool createIfMissing);
  void ReadHeader(std::int64_t fileSize);
  void CheckFields();
  void BuildFields();
  void CheckUncountedTail(std::int64_t fileSize);
  // Whether the `present` bytes of a record beyond the count can be what a cut change left.
  bool IsUncountedRecord(const std::uint8_t* record, std::int64_t present, const std::vector<int>& keyFields) const;
  std::int64_t RecordAreaEnd() const;
  void WriteHeader();
  // Copies each key field's NextKey into its descriptor and writes the header and the
  // descriptors up to the last key field's, in one write.
  void WriteHeaderAndKeys();
  // The stored form of a live record with the image.
  std::vector<std::uint8_t> LiveRecord(const std::uint8_t* image) const;
  // A live record with the image, stored at offset, in one write.
  void WriteRecordAt(std::int64_t offset, const std::uint8_t* image);
  // Puts header and key descriptors back after a failed change, in memory and, as far as the
  // disk allows, on disk. Never throws: the caller rethrows the original failure.
  void RestoreAfterFailure(const TDatHeader& header, const std::vector<std::int32_t>& nextKeys);
  void FreeOwnedFields();

  TDatHeader header_;
  TFieldRecs fieldRecs_;
  TFields* fields_ = nullptr;
  std::unique_ptr<TFields> ownedFieldSet_;
  std::vector<std::unique_ptr<TField>> ownedFields_;
  std::int64_t position_ = 0;
};
