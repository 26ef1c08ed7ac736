#pragma once
// A fresh temporary folder per test, with the few file helpers the settings tests need.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/TempFolder.h"

class CfgTestFolder : public ::testing::Test {
protected:
  void SetUp() override {
    temp_.emplace("cfgtest");
    folder = temp_->Path();
    path = temp_->File("book.cfg");
  }
  void TearDown() override {
    // A test may have taken the rights to the store, which may be a folder.
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    temp_.reset();
  }

  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::size_t FileCount() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
  }

  std::filesystem::path folder;
  std::string path;

private:
  std::optional<TTempFolder> temp_;
};
