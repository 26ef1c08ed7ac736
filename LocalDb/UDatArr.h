#pragma once
// The record array: every live record of a data file in memory, in one contiguous block of
// fixed-size elements. An element is the 4-byte file offset of its record followed by the record
// image, so a change to an element is written back to exactly that record. The file is read once,
// at open; afterwards all reading goes to the array and the file is only written.
//
// The elements stay where they were stored; the array's order is a separate list of 4-byte slot
// numbers (element n lies in slot slots_[n]). Sorting, inserting at a place and deleting move
// slot numbers, not records of hundreds or thousands of bytes. The slots in use are always
// 0 .. count - 1: dropping elements moves the last stored ones into the slots that came free.
//
// With an active index the elements are kept in that index's order: activation sorts, and every
// append and rewrite puts its element at the right place with one move of slot numbers.
//
// A batch appends many records as one durable step. Between BeginBatch and EndBatch an append
// only keeps its record in memory, with the keys handed out in turn; CommitBatch writes the kept
// records to the file in one step (TDatFile::AppendRecords) and puts them into the array in one
// pass: it sorts them by the active index and merges their slot numbers in, each old one moving
// once, so the array ends in the order that appending them one by one would have given it.
// Rewrites, deletes and emptying are refused while records are kept; the array and the file never
// hold them before their commit.

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "LocalDb/UDatFile.h"
#include "LocalDb/UIndex.h"

// Allocates without zeroing: every element is written before it is read, and zeroing a block of
// hundreds of megabytes at open would cost a whole extra pass over it.
template <typename T>
struct TUninitAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = TUninitAllocator<U>;
  };
  template <typename U>
  void construct(U* place) noexcept {
    ::new (static_cast<void*>(place)) U;
  }
};

class TDatArr : public TDatFile {
public:
  static constexpr int ElemHeaderBytes = 4;

  using TDatFile::TDatFile;

  int ElemSize() const { return elemSize_; }
  int Capacity() const { return capacity_; }
  int MaxCount() const { return maxCount_; }
  int ElemCount() const;
  // Changes the number of elements; kept elements keep their content.
  void SetElemCount(int count);
  int Current() const;
  // Makes element n current: Position moves to its record and the fields take its values.
  void SetCurrent(int n);

  TIndex* GetIndex() const;
  // Activates the index (sorting the array) or, with null, keeps the present order unsorted.
  virtual void SetIndex(TIndex* index);
  virtual std::string GetCellText(int elem, int field) const;
  const std::uint8_t* GetCellData(int elem, int field) const;
  // The current element's file offset, or 0 without elements.
  std::int32_t CurrentFilePos() const;
  // Makes current the element whose record lies at that offset.
  void LocateFilePos(std::int32_t offset);

  // Positions on the key buffer's value of the active index.
  void Find();
  // Where a record whose field equals the key buffer goes: after every equal one.
  int InsertPosition() const;

  void CreateFile(bool overwrite) override;
  void Open(bool createIfMissing) override;
  void Close() override;
  void AppendRecord() override;
  void WriteRecord() override;
  void DeleteRecord() override;
  void EmptyFile() override;

  // Starts a batch: appends are kept in memory until CommitBatch.
  void BeginBatch();
  // Makes room for that many kept records at once, so that keeping them never copies the ones
  // kept before (the room is only reserved: memory the system has not handed out yet). Where the
  // system refuses the room, the kept records grow theirs as they come.
  void ReserveBatch(int records);
  // Records kept since the last commit.
  int BatchCount() const { return batchCount_; }
  // Writes the kept records as one durable step and puts them into the array; the last of them
  // becomes current. On failure they are dropped, their keys are handed out again, and the
  // failure goes on; the batch stays open.
  void CommitBatch();
  // Ends the batch; records kept and not committed are dropped and their keys handed out again.
  void EndBatch();

private:
  std::uint8_t* Slot(std::uint32_t s) {
    return data_.data() + static_cast<std::size_t>(s) * elemSize_;
  }
  const std::uint8_t* Slot(std::uint32_t s) const {
    return data_.data() + static_cast<std::size_t>(s) * elemSize_;
  }
  std::uint8_t* Elem(int i) { return Slot(slots_[static_cast<std::size_t>(i)]); }
  const std::uint8_t* Elem(int i) const { return Slot(slots_[static_cast<std::size_t>(i)]); }
  std::uint8_t* Image(int i) { return Elem(i) + ElemHeaderBytes; }
  const std::uint8_t* Image(int i) const { return Elem(i) + ElemHeaderBytes; }
  std::int32_t ElemOffset(int i) const;
  void SetElemOffset(int i, std::int64_t offset);
  void CheckCell(int elem, int field, const std::string& message) const;
  // Takes element `from` out and puts it at `to`, shifting the elements between by one place.
  void MoveElementTo(int from, int to);
  // Before the elements from `count` on are dropped: the kept ones that lie in slots from `count`
  // on move into the slots the dropped ones free, so the slots in use stay 0 .. count - 1.
  void CompactSlots(int count);
  void LoadRecords();
  void RaiseNextKeys(const std::vector<std::int32_t>& largestKeys);
  // Keeps the fields' record for CommitBatch.
  void KeepBatchRecord();
  void DropBatchRecords();
  void CheckNoBatchRecords() const;
  // The image of kept record r.
  const std::uint8_t* KeptImage(int r) const;
  // The kept records' element numbers in the order of the active index.
  std::vector<std::uint32_t> BatchOrder() const;
  // The stored elements in `sorted` (slot numbers, in the active index's order) go into the
  // array, whose first `oldCount` elements are in that order and which has room for them. Each
  // old element's slot number moves once. Returns where the element at `tracked` of `sorted`
  // ends up.
  int MergeSortedElements(const std::vector<std::uint32_t>& sorted, int oldCount, int tracked);
  // With the active index: the first of the elements [0, end) that orders after the image,
  // searched from the end.
  int PlaceBefore(const std::uint8_t* image, int end) const;
  void FindUnique();
  void FindFirst();
  void SortByKey();
  void SortByIndex();
  // The numbers 0 .. count - 1 ordered by the active index, equal ones in their given order.
  std::vector<std::uint32_t> IndexOrder(int count,
                                        const std::function<const std::uint8_t*(int)>& image) const;
  // The array becomes its elements in the given order.
  void ApplyOrder(const std::vector<std::uint32_t>& order);

  std::vector<std::uint8_t, TUninitAllocator<std::uint8_t>> data_;
  std::vector<std::uint32_t> slots_;  // the slot of each element, in the array's order
  int elemSize_ = 0;
  int elemCount_ = 0;
  int current_ = 0;
  int capacity_ = 0;
  int maxCount_ = 0;
  TIndex* index_ = nullptr;
  bool inBatch_ = false;
  int batchCount_ = 0;
  std::vector<std::uint8_t> batchRecords_;   // the kept records as the file stores them
  std::vector<std::int32_t> batchNextKeys_;  // the NextKeys before the kept records took theirs
};
