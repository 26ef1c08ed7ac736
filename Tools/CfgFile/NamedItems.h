#pragma once
// Items kept in the order they were first added and found by name without regard to letter case,
// as the settings file's sections and keys are. Names are code page 1251 bytes, compared by the
// letters of that code page (Latin, Russian and Ukrainian), as another program writing the file
// would compare them. Finding and adding take constant time, so a file of many thousand keys is
// read and rewritten in time proportional to its size.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// True when the two names differ at most in letter case.
bool SameName(std::string_view a, std::string_view b);
// A hash of the name that ignores letter case: names that are the same have the same hash.
std::uint64_t NameHash(std::string_view name);

// TItem is a struct with a std::string member Name.
template <typename TItem>
class TNamedItems {
public:
  TItem* Find(std::string_view name) {
    if (slots_.empty()) return nullptr;
    const std::size_t held = slots_[SlotOf(name, NameHash(name))];
    return held == 0 ? nullptr : &items_[held - 1];
  }
  const TItem* Find(std::string_view name) const {
    return const_cast<TNamedItems*>(this)->Find(name);
  }

  // The item of that name, appended with this spelling when there is none yet; the flag says
  // whether it was appended. An existing item keeps the spelling it was first added with.
  std::pair<TItem*, bool> FindOrAdd(std::string_view name) {
    if (2 * (items_.size() + 1) > slots_.size()) Grow();
    const std::uint64_t hash = NameHash(name);
    std::size_t& slot = slots_[SlotOf(name, hash)];
    if (slot != 0) return {&items_[slot - 1], false};
    items_.emplace_back().Name = name;
    hashes_.push_back(hash);
    slot = items_.size();
    return {&items_.back(), true};
  }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

private:
  // The slot that holds the item of that name, or the empty slot where it belongs. The table is
  // at most half full, so the search ends after a slot or two.
  std::size_t SlotOf(std::string_view name, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      const std::size_t held = slots_[slot];
      if (held == 0 || (hashes_[held - 1] == hash && SameName(items_[held - 1].Name, name))) {
        return slot;
      }
    }
  }

  // Doubles the table and places every item again.
  void Grow() {
    slots_.assign(std::max<std::size_t>(16, 2 * slots_.size()), 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t item = 0; item < items_.size(); ++item) {
      std::size_t slot = hashes_[item] & mask;
      while (slots_[slot] != 0) slot = (slot + 1) & mask;
      slots_[slot] = item + 1;
    }
  }

  std::vector<TItem> items_;
  std::vector<std::uint64_t> hashes_;  // NameHash of each item's name
  // Open addressing with linear probing: position + 1 of an item in items_, 0 for an empty slot.
  // One flat array rather than a node per name keeps a file of many keys within a few cache
  // misses a key.
  std::vector<std::size_t> slots_;
};
