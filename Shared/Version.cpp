/*
 * Reads key=value texts from a version note stored in a named section of an ELF file.
 * ReadVersionDescriptor checks the magic, the byte order and the class, and reads the section
 * headers through ReadSections. It then finds the section by name in the section-name table and
 * walks the notes in it until one has the expected owner and type. GetVersionValue splits that
 * note's descriptor into NUL-terminated pairs and matches the key without regard to letter case.
 * Any failure along the way gives an empty string.
 */
#include "Shared/Version.h"

#include <elf.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

namespace {

constexpr const char* kSectionName = ".note.vellumark.version";
constexpr const char* kNoteOwner = "VersionInfo";
constexpr std::uint32_t kNoteType = 1;
// An executable's section headers and names lie in a few kilobytes; a note is tiny. Anything
// larger is not what we look for and is not read into memory.
constexpr std::uint64_t kMaxChunk = 1 << 20;

struct TSection {
  std::uint64_t Offset = 0;
  std::uint64_t Size = 0;
  std::uint32_t NameOffset = 0;
};

// clear() resets eof or fail left by an earlier short read, without which seekg and read would do
// nothing. It is true only when every requested byte arrived.
bool ReadAt(std::ifstream& file, std::uint64_t offset, void* into, std::uint64_t size) {
  if (size > kMaxChunk) return false;
  file.clear();
  file.seekg(static_cast<std::streamoff>(offset));
  file.read(static_cast<char*>(into), static_cast<std::streamsize>(size));
  return file.gcount() == static_cast<std::streamsize>(size);
}

// The size is checked before the vector is allocated, so a damaged sh_size cannot make it allocate
// a huge buffer.
std::optional<std::vector<char>> ReadChunk(std::ifstream& file, std::uint64_t offset,
                                           std::uint64_t size) {
  if (size > kMaxChunk) return std::nullopt;
  std::vector<char> bytes(size);
  if (!ReadAt(file, offset, bytes.data(), size)) return std::nullopt;
  return bytes;
}

// The section headers of a 32- or 64-bit ELF file of this machine's byte order, and the index
// of the section that names them.
template <typename THeader, typename TSectionHeader>
bool ReadSections(std::ifstream& file, std::vector<TSection>& sections, std::size_t& namesIndex) {
  THeader header{};
  if (!ReadAt(file, 0, &header, sizeof header)) return false;
  // A matching entry size makes reading sizeof(TSectionHeader) per step follow the file's layout.
  // e_shstrndx below e_shnum keeps sections[namesIndex] in range later.
  if (header.e_shentsize != sizeof(TSectionHeader) || header.e_shnum == 0 ||
      header.e_shstrndx >= header.e_shnum)
    return false;
  for (std::uint16_t i = 0; i < header.e_shnum; ++i) {
    TSectionHeader section{};
    // The offset is computed in 64 bits. For example, e_shoff 0x1000 with 64-byte entries puts
    // section 3 at 0x1000 + 192.
    if (!ReadAt(file, header.e_shoff + std::uint64_t{i} * sizeof section, &section, sizeof section))
      return false;
    sections.push_back({section.sh_offset, section.sh_size, section.sh_name});
  }
  namesIndex = header.e_shstrndx;
  return true;
}

// The descriptor of the version note, or nothing.
std::optional<std::vector<char>> ReadVersionDescriptor(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  unsigned char ident[EI_NIDENT] = {};
  if (!file || !ReadAt(file, 0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
    return std::nullopt;
  // The fields are copied straight into native structs without swapping, so only files in this
  // machine's byte order can be read.
  const bool littleEndian = std::endian::native == std::endian::little;
  if (ident[EI_DATA] != (littleEndian ? ELFDATA2LSB : ELFDATA2MSB)) return std::nullopt;
  std::vector<TSection> sections;
  std::size_t namesIndex = 0;
  // A class that is neither 64- nor 32-bit leaves read false.
  const bool read = ident[EI_CLASS] == ELFCLASS64
                        ? ReadSections<Elf64_Ehdr, Elf64_Shdr>(file, sections, namesIndex)
                        : ident[EI_CLASS] == ELFCLASS32 &&
                              ReadSections<Elf32_Ehdr, Elf32_Shdr>(file, sections, namesIndex);
  if (!read) return std::nullopt;
  const auto names = ReadChunk(file, sections[namesIndex].Offset, sections[namesIndex].Size);
  if (!names) return std::nullopt;

  const std::size_t wantedLength = std::strlen(kSectionName);
  for (const TSection& section : sections) {
    // NameOffset + length < size keeps every byte strcmp can reach in range, because the
    // comparison stops by the terminator of kSectionName at the latest.
    if (section.NameOffset + wantedLength >= names->size() ||
        std::strcmp(names->data() + section.NameOffset, kSectionName) != 0)
      continue;
    const auto notes = ReadChunk(file, section.Offset, section.Size);
    // An unreadable matching section ends the search instead of trying another section of that
    // name.
    if (!notes) return std::nullopt;
    // Notes follow one another, each name and descriptor padded to four bytes.
    std::size_t at = 0;
    // Rounds up to a multiple of four, so 12 stays 12 and 13 becomes 16.
    const auto padded = [](std::size_t n) { return (n + 3) / 4 * 4; };
    // Each note starts with three native 4-byte words: the name size, the descriptor size and the
    // type.
    while (at + 12 <= notes->size()) {
      std::uint32_t nameSize = 0, descSize = 0, type = 0;
      std::memcpy(&nameSize, notes->data() + at, 4);
      std::memcpy(&descSize, notes->data() + at + 4, 4);
      std::memcpy(&type, notes->data() + at + 8, 4);
      const std::size_t name = at + 12;
      const std::size_t desc = name + padded(nameSize);
      // Bounding both sizes by the buffer first keeps padded(nameSize) and desc + descSize from
      // overflowing before the final bounds test.
      if (nameSize > notes->size() || descSize > notes->size() ||
          desc + descSize > notes->size())
        return std::nullopt;
      // The owner is compared together with its NUL, so nameSize must be strlen("VersionInfo") +
      // 1, which is 12.
      if (type == kNoteType && nameSize == std::strlen(kNoteOwner) + 1 &&
          std::memcmp(notes->data() + name, kNoteOwner, nameSize) == 0)
        return std::vector<char>(notes->begin() + static_cast<std::ptrdiff_t>(desc),
                                 notes->begin() + static_cast<std::ptrdiff_t>(desc + descSize));
      // Skips the padded descriptor to reach the next note's header.
      at = desc + padded(descSize);
    }
  }
  return std::nullopt;
}

// Compares byte by byte through tolower, so "productversion" matches "ProductVersion".
bool SameKey(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

}  // namespace

// strnlen is bounded by the bytes left, so a final pair without a terminator is read up to the
// end. The split is at the first '=', so with "A=1\0B=x=y\0" and key "b" the result is "x=y". The
// first match wins.
std::string GetVersionValue(const std::string& fileName, const std::string& key) {
  const auto descriptor = ReadVersionDescriptor(fileName);
  if (!descriptor) return {};
  std::size_t at = 0;
  while (at < descriptor->size()) {
    const char* pair = descriptor->data() + at;
    const std::size_t length = strnlen(pair, descriptor->size() - at);
    const std::string text(pair, length);
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos && SameKey(text.substr(0, equals), key))
      return text.substr(equals + 1);
    at += length + 1;
  }
  return {};
}

std::string GetProductVersion(const std::string& fileName) {
  return GetVersionValue(fileName, "ProductVersion");
}

std::string GetLegalNotice(const std::string& fileName) {
  return GetVersionValue(fileName, "LegalCopyright");
}
