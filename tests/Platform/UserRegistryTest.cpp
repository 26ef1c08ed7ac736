// The per-user store of registry keys: what is written reads back through a new access object,
// texts keep every character through the store's quoting, and a damaged store gives what it
// still holds without taking the rest down.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/UserRegistry.h"
#include "tests/UserSession.h"

namespace fs = std::filesystem;

namespace {

const std::string kKey = "Software\\Kalmiq\\Uninstall";

class UserRegistryTest : public ::testing::Test {
protected:
  std::string Store() const {
    std::ifstream in(TUserRegistry::StorePath(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void WriteStore(const std::string& text) const {
    fs::create_directories(fs::path(TUserRegistry::StorePath()).parent_path());
    std::ofstream(TUserRegistry::StorePath(), std::ios::binary) << text;
  }

  TUserSession session;
};

}  // namespace

TEST_F(UserRegistryTest, WrittenValuesReadBackInAnyLetterCase) {
  {
    TUserRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kKey, true));
    ASSERT_TRUE(registry.WriteString("DisplayName", "Kalmiq"));
    ASSERT_TRUE(registry.WriteInteger("EstimatedSize", -12));
    ASSERT_TRUE(registry.WriteString("DisplayName", "Kalmiq 1.2"));  // replaces, in its place
    ASSERT_TRUE(registry.OpenKey("Software\\Other", true));
    ASSERT_TRUE(registry.WriteInteger("NoModify", 1));
  }
  EXPECT_EQ(Store(), "[" + kKey + "]\n\"DisplayName\"=\"Kalmiq 1.2\"\n\"EstimatedSize\"=dword:FFFFFFF4\n\n"
                     "[Software\\Other]\n\"NoModify\"=dword:00000001\n\n");

  TUserRegistry registry;
  EXPECT_TRUE(registry.KeyExists("software\\kalmiq\\UNINSTALL"));
  ASSERT_TRUE(registry.OpenKey("SOFTWARE\\kalmiq\\uninstall", false));
  EXPECT_EQ(registry.ReadString("displayname"), "Kalmiq 1.2");
  EXPECT_EQ(registry.ReadInteger("ESTIMATEDSIZE"), -12);
  // A value reads only as what it was written as.
  EXPECT_EQ(registry.ReadInteger("DisplayName"), std::nullopt);
  EXPECT_EQ(registry.ReadString("EstimatedSize"), std::nullopt);
  EXPECT_FALSE(registry.ValueExists("NoModify"));  // a value of the other key
  EXPECT_FALSE(registry.OpenKey("Software\\Missing", false));
}

TEST_F(UserRegistryTest, TextsKeepEveryCharacterThroughTheQuoting) {
  const struct {
    const char* name;
    std::string text;
    std::string stored;
  } cases[] = {
      {"quotes", "say \"hi\"", R"("say \"hi\"")"},
      {"backslashes", "C:\\Kalmiq\\", R"("C:\\Kalmiq\\")"},
      {"line breaks", "one\r\ntwo\nthree", R"("one\r\ntwo\nthree")"},
      {"brackets and equals", "[x]=\"y\"", R"("[x]=\"y\"")"},
      {"empty", "", R"("")"},
      {"Cyrillic", "Контакти", "\"Контакти\""},
  };
  TUserRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kKey, true));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(registry.WriteString("Value", c.text));
    EXPECT_EQ(Store(), "[" + kKey + "]\n\"Value\"=" + c.stored + "\n\n");
    TUserRegistry reader;
    ASSERT_TRUE(reader.OpenKey(kKey, false));
    EXPECT_EQ(reader.ReadString("Value"), c.text);
  }
  ASSERT_TRUE(registry.WriteInteger("Line\"Name\n", 7));  // names are quoted the same way
  EXPECT_EQ(registry.ReadInteger("Line\"Name\n"), 7);
}

TEST_F(UserRegistryTest, ADamagedStoreGivesWhatItStillHolds) {
  WriteStore("\"Orphan\"=\"before any key\"\n"
             "[" + kKey + "]\r\n"
             "\"Good\"=\"kept\"\r\n"
             "\"Cut\"=\"no closing quote\n"
             "\"NoEquals\" \"x\"\n"
             "\"BadNumber\"=dword:12345G78\n"
             "\"ShortNumber\"=dword:123\n"
             "\"Trailing\"=\"text\" and more\n"
             "just some words\n"
             "\"Number\"=dword:0000000C\n");
  TUserRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kKey, false));
  EXPECT_EQ(registry.ReadString("Good"), "kept");
  EXPECT_EQ(registry.ReadInteger("Number"), 12);
  for (const char* damaged : {"Cut", "BadNumber", "ShortNumber", "Trailing"}) {
    EXPECT_EQ(registry.ReadString(damaged), std::nullopt) << damaged;
    EXPECT_EQ(registry.ReadInteger(damaged), std::nullopt) << damaged;
  }
  EXPECT_FALSE(registry.ValueExists("NoEquals"));
  EXPECT_FALSE(registry.ValueExists("Orphan"));

  // A change rewrites the store in its clean form and keeps what could be read.
  ASSERT_TRUE(registry.WriteString("New", "value"));
  TUserRegistry again;
  ASSERT_TRUE(again.OpenKey(kKey, false));
  EXPECT_EQ(again.ReadString("Good"), "kept");
  EXPECT_EQ(again.ReadInteger("Number"), 12);
  EXPECT_EQ(again.ReadString("New"), "value");
}

TEST_F(UserRegistryTest, DeletingTheLastKeyRemovesTheStore) {
  TUserRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kKey, true));
  ASSERT_TRUE(registry.WriteString("DisplayName", "Kalmiq"));
  ASSERT_TRUE(fs::exists(TUserRegistry::StorePath()));
  EXPECT_TRUE(registry.DeleteKey(kKey));
  EXPECT_FALSE(registry.ValueExists("DisplayName"));  // the open key went with it
  EXPECT_FALSE(registry.WriteString("DisplayName", "again"));
  EXPECT_FALSE(fs::exists(TUserRegistry::StorePath()));
  EXPECT_TRUE(registry.DeleteKey(kKey));  // gone already
  EXPECT_EQ(fs::directory_iterator(fs::path(TUserRegistry::StorePath()).parent_path()),
            fs::directory_iterator());  // and no temporary file is left
}

TEST_F(UserRegistryTest, AStoreThatCannotBeReadIsNeitherReadNorOverwritten) {
  fs::create_directories(TUserRegistry::StorePath());  // a folder where the file should be
  TUserRegistry registry;
  EXPECT_FALSE(registry.OpenKey(kKey, true));
  EXPECT_FALSE(registry.KeyExists(kKey));
  EXPECT_FALSE(registry.WriteString("DisplayName", "Kalmiq"));
  EXPECT_TRUE(fs::is_directory(TUserRegistry::StorePath()));
}
