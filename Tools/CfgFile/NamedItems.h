#pragma once
// Items kept in the order they were first added and found by name without regard to letter case,
// as the settings file's sections and keys are. Names are code page 1251 bytes, compared by the
// letters of that code page (Latin, Russian and Ukrainian), as another program writing the file
// would compare them. Finding and adding take constant time, so a file of many thousand keys is
// read and rewritten in time proportional to its size.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The name in the form two names share exactly when they differ only in letter case.
std::string FoldedName(std::string_view cp1251Name);

// TItem is a struct with a std::string member Name.
template <typename TItem>
class TNamedItems {
public:
  TItem* Find(std::string_view name) {
    const auto found = FIndex.find(FoldedName(name));
    return found == FIndex.end() ? nullptr : &FItems[found->second];
  }
  const TItem* Find(std::string_view name) const {
    return const_cast<TNamedItems*>(this)->Find(name);
  }

  // The item of that name, appended with this spelling when there is none yet; the flag says
  // whether it was appended. An existing item keeps the spelling it was first added with.
  std::pair<TItem*, bool> FindOrAdd(std::string_view name) {
    const auto [found, added] = FIndex.try_emplace(FoldedName(name), FItems.size());
    if (added) FItems.emplace_back().Name = name;
    return {&FItems[found->second], added};
  }

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  std::vector<TItem> FItems;
  std::unordered_map<std::string, std::size_t> FIndex;  // folded name -> position in FItems
};
