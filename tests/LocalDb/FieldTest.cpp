/*
 * Checks the field layer of the local database: the registry that maps class names and type ids to
 * factories, a field's name and primary-key counter, the byte offsets a TFields set assigns, and
 * each scalar field's conversions between text, variants and its fixed-size data image. Refusals
 * are compared by their message through FailureOf, and several checks confirm that a refused value
 * leaves the earlier one in place. A field accepts SetAsString only after EnableEdit, while
 * SetFromString writes into a caller's buffer and leaves the field's own data alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "LocalDb/UCoding.h"
#include "LocalDb/UErrors.h"
#include "tests/LocalDb/EngineFixture.h"

namespace {

// A string field subclass that claims the string type id, as a later class might.
class TShadowStringField : public TStringField {
public:
  // Built once on first call with type id 2, the id TStringField has, and TStringField as parent,
  // so registering it must clash on the id and not on the name.
  static const TFieldClass& StaticClass() {
    static const TFieldClass fieldClass{"TShadowStringField", 2, &TStringField::StaticClass(),
                                        [](int size) {
                                          return std::unique_ptr<TField>(new TShadowStringField(size));
                                        }};
    return fieldClass;
  }
  explicit TShadowStringField(int size) : TStringField(StaticClass(), size) {}
};

// A field class that derives from no registered class.
class TStrayField : public TIntegerField {
public:
  static const TFieldClass& StaticClass() {
    // Its parent is the base field class and it has no factory, so constructing one is expected to
    // be refused as unregistered.
    static const TFieldClass fieldClass{"TStrayField", 9, &FieldBaseClass(), nullptr};
    return fieldClass;
  }
  TStrayField() : TIntegerField(StaticClass()) {}
};


}  // namespace

TEST(FieldRegistry, RefusesTwinsAndUnregisteredClasses) {
  EXPECT_EQ(FailureOf([] { RegisterFieldClass(TStringField::StaticClass()); }),
            "Класс поля уже зарегистрирован: TStringField");
  // The name is new but id 2 is taken, so the refusal names both classes that share the id.
  EXPECT_EQ(FailureOf([] { RegisterFieldClass(TShadowStringField::StaticClass()); }),
            "Тип поля с таким идентификатором уже зарегистрирован: TShadowStringField = [2] = "
            "TStringField");
  EXPECT_EQ(FailureOf([] { TStrayField stray; }), "Класс поля не зарегистрирован: TStrayField");
  // No class is registered for type 5, and the refusal names TField, not a derived class.
  EXPECT_EQ(FailureOf([] { CreateByType(5, 4); }), "Класс поля не зарегистрирован: TField");

  // Unlike TStrayField, whose parent is the base field class, this construction is not refused.
  TShadowStringField shadow(10);  // constructed through its registered ancestor
  // Type 2 still yields a plain TStringField, since the shadow class never joined the registry,
  // and the requested size becomes the data size.
  const auto created = CreateByType(2, 36);
  EXPECT_EQ(&created->Class(), &TStringField::StaticClass());
  EXPECT_EQ(created->DataSize(), 36);
  EXPECT_EQ(CreateByType(6, 99)->DataSize(), 16);  // the phone field ignores the size
}

TEST(FieldModel, NamesKeysAndEditing) {
  TIntegerField field;
  // Names are cut to 20 characters, so the 25 letters keep A through T.
  field.SetName("ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_EQ(field.Name(), "ABCDEFGHIJKLMNOPQRST");
  // Before SetKey, IncNextKey leaves the counter at 0 and SetNextKey is refused.
  field.IncNextKey();
  EXPECT_EQ(field.NextKey(), 0);
  EXPECT_EQ(FailureOf([&] { field.SetNextKey(7); }), "Поле не является первичным ключем");
  // Marking the field a key starts the counter at 1.
  field.SetKey(true);
  EXPECT_EQ(field.NextKey(), 1);
  field.IncNextKey();
  EXPECT_EQ(field.NextKey(), 2);

  // EnableEdit was never called, so the edit is refused and the value stays 0.
  EXPECT_EQ(FailureOf([&] { field.SetAsString("5"); }), "Поле нельзя редактировать");
  EXPECT_EQ(field.GetAsString(), "0");
}

TEST(FieldSet, OffsetsAndClearedValues) {
  TIntegerField number;
  TStringField text(36);
  TDateTimeField date;
  TFields fields{&number, &text, &date};
  // Offsets run integer 4 bytes, string 36, date 8: 0, 4, 40, so the record is 48 bytes.
  EXPECT_EQ(fields.Offsets(1), 4);
  EXPECT_EQ(fields.Offsets(2), 40);
  EXPECT_EQ(fields.RecordSize(), 48);

  fields.EnableEdit();
  number.SetAsString("12");
  text.SetAsString("Olga");
  date.SetAsString("05.03.1985");
  // ClearValues resets each image: the integer to 0, the string to empty text, the date to the
  // zero value that shows as empty.
  fields.ClearValues();
  EXPECT_EQ(number.GetAsString(), "0");
  EXPECT_EQ(text.GetAsString(), "");
  EXPECT_EQ(date.GetAsString(), "");

  TFields empty;
  empty.Add(&text);
  EXPECT_EQ(empty.Offsets(0), 0);
  EXPECT_EQ(empty.RecordSize(), 36);
  // Items checks its index, so asking past the only member throws out_of_range.
  EXPECT_THROW(empty.Items(1), std::out_of_range);
}

TEST(ScalarFields, StringImagesAndByteOrder) {
  TStringField field(36);
  field.EnableEdit();
  // The 40 characters are cut to the 36-byte capacity, and a full image keeps no terminating zero.
  field.SetAsString(std::string(40, 'x'));
  EXPECT_EQ(field.GetAsString(), std::string(36, 'x'));
  EXPECT_EQ(std::memchr(field.GetData(), 0, 36), nullptr);  // full: no terminator

  field.SetAsString("Київ");  // four code page 1251 bytes
  EXPECT_EQ(std::memcmp(field.GetData(), "\xCA\xE8\xBF\xE2\0", 5), 0);

  std::uint8_t a[36], b[36];
  // Both keys go into local buffers, so CompareData compares them without touching the field's own
  // data.
  const auto compare = [&](const char* x, const char* y) {
    field.SetFromString(x, a);
    field.SetFromString(y, b);
    return field.CompareData(a, b);
  };
  // Olga is a prefix of Olgina and sorts first; lowercase olga sorts after Olga, so the comparison
  // does not fold letter case.
  EXPECT_EQ(compare("Olga", "Olgina"), -1);
  EXPECT_EQ(compare("olga", "Olga"), 1);
  EXPECT_EQ(compare("Olga", "Olga"), 0);
  EXPECT_EQ(field.DataToString(a), "Olga");
}

TEST(ScalarFields, NoStringFieldEverReplacesALetter) {
  // A code page 1251 field refuses what it cannot hold and keeps its value; a search key only
  // compares, so it takes "?" there.
  TStringField narrow(8);
  narrow.EnableEdit();
  narrow.SetAsString("Київ");
  EXPECT_EQ(FailureOf([&] { narrow.SetAsString("Zoë"); }),
            "Текст не помещается в кодовую страницу 1251: Zoë");
  EXPECT_EQ(narrow.GetAsString(), "Київ");
  EXPECT_FALSE(narrow.CanStore("王"));
  EXPECT_TRUE(narrow.CanStore("Київ"));
  std::uint8_t key[8];
  // A search key only compares, so SetFromString puts a question mark where the code page has no
  // character, instead of refusing.
  narrow.SetFromString("王", key);
  EXPECT_EQ(narrow.DataToString(key), "?");

  // A wide field keeps any text, cut to its characters, never inside one.
  TWideStringField wide(4 * 3);
  wide.EnableEdit();
  // Twelve bytes hold three characters at four bytes each, the most one UTF-8 character takes.
  EXPECT_EQ(wide.MaxLength(), 3);
  EXPECT_EQ(wide.TypeId(), 7);
  // The cut falls after whole code points: the fourth Han character and the fourth emoji are
  // dropped, and e with a combining accent counts as two, so of four code points the final accent
  // goes.
  const std::vector<std::pair<std::string, std::string>> cases = {{"Zoë", "Zoë"},
                                                                  {"王小明王", "王小明"},
                                                                  {"😀😀😀😀", "😀😀😀"},
                                                                  {"e\u0301e\u0301", "e\u0301e"},
                                                                  {"", ""}};
  for (const auto& [text, kept] : cases) {
    wide.SetAsString(text);
    EXPECT_EQ(wide.GetAsString(), kept) << text;
    EXPECT_EQ(wide.DataToString(wide.GetData()), kept) << text;
  }
  // An invalid UTF-8 byte is refused with EGeneral, and CanStore gives the same answer.
  EXPECT_THROW(wide.SetAsString("a\xFF"), EGeneral);
  EXPECT_FALSE(wide.CanStore("a\xFF"));
  // The whole image: "😀😀😀" fills all twelve bytes, with no terminator.
  wide.SetAsString("😀😀😀");
  EXPECT_EQ(std::memcmp(wide.GetData(), "😀😀😀", 12), 0);
}

TEST(ScalarFields, TextConversionsAndTheirFailures) {
  TIntegerField number;
  TBooleanField flag;
  TDateTimeField date;
  number.EnableEdit();
  flag.EnableEdit();
  date.EnableEdit();

  // Empty text stores 0 in the integer field.
  number.SetAsString("");
  EXPECT_EQ(number.GetAsString(), "0");
  number.SetAsString("-42");
  EXPECT_EQ(number.GetAsString(), "-42");
  EXPECT_EQ(FailureOf([&] { number.SetAsString("4x"); }), "Неверно задано целое число: 4x");
  EXPECT_EQ(number.GetAsString(), "-42");

  struct BoolCase { const char* text; bool value; };
  // Only true in any letter case reads as True; 1, yes and empty all give False.
  for (const BoolCase c : {BoolCase{"true", true}, {"True", true}, {"TRUE", true}, {"1", false},
                           {"yes", false}, {"", false}}) {
    flag.SetAsString(c.text);
    EXPECT_EQ(flag.GetAsString(), c.value ? "True" : "False") << c.text;
  }
  std::uint8_t one[4], minusOne[4];
  WriteInt32(1, one);
  WriteInt32(-1, minusOne);
  // The images 1 and -1 compare equal, so the flag compares by truth rather than by integer value.
  EXPECT_EQ(flag.CompareData(one, minusOne), 0);

  // Empty text stores the date 0.0, which shows again as empty text.
  date.SetAsString("");
  EXPECT_EQ(date.AsDateTime(), 0.0);
  EXPECT_EQ(date.GetAsString(), "");
  date.SetAsString("05.03.1985");
  EXPECT_EQ(date.GetAsString(), "05.03.1985");  // midnight: the date alone
  // Given a time, the shown form adds seconds.
  date.SetAsString("05.03.1985 14:30");
  EXPECT_EQ(date.GetAsString(), "05.03.1985 14:30:00");
  std::uint8_t image[8];
  // SetFromString refuses empty text, though SetAsString accepted it above.
  EXPECT_EQ(FailureOf([&] { date.SetFromString("", image); }), "Неверно задана дата(время): ");
  EXPECT_EQ(FailureOf([&] { date.SetAsString("soon"); }), "Неверно задана дата(время): soon");
}

TEST(ScalarFields, VariantsOfTheWrongKindAreRefused) {
  TIntegerField number;
  TStringField text(8);
  TBooleanField flag;
  TDateTimeField date;
  std::uint8_t image[8] = {};
  // Each field takes only its own variant kind; the date field wants TVariantDate, not an integer.
  EXPECT_EQ(FailureOf([&] { date.SetFromVariant(TVariant(std::int32_t{5}), image); }),
            "Тип варианта не является TDateTime");
  EXPECT_EQ(FailureOf([&] { number.SetFromVariant(TVariant(std::string("5")), image); }),
            "Тип варианта не является Integer");
  EXPECT_EQ(FailureOf([&] { text.SetFromVariant(TVariant(true), image); }),
            "Тип варианта не является String");
  EXPECT_EQ(FailureOf([&] { flag.SetFromVariant(TVariant(std::int32_t{1}), image); }),
            "Тип варианта не является Boolean");
  // True is stored as the 32-bit integer 1.
  flag.SetFromVariant(TVariant(true), image);
  EXPECT_EQ(ReadInt32(image), 1);
  date.SetFromVariant(TVariant(TVariantDate{EncodeDate(2000, 1, 1)}), image);
  EXPECT_EQ(date.DataToString(image), "01.01.2000");
}

TEST(PhoneField, ExtractsTheStoredForm) {
  const std::pair<const char*, std::string> cases[] = {
      {"+38 (044) 123-45-67", "+380441234567"},
      {"8-044-123 45 67", "80441234567"},
      {"12+34", "1234"},
      {"11111111111111111111", std::string(16, '1')},
      {"+99999999999999999999", "+" + std::string(15, '9')},
  };
  // Digits and only a leading plus are kept, so 12+34 loses its inner plus, and the result is
  // capped at 16 characters counting the plus: 20 ones keep 16, a plus and 20 nines keep the plus
  // and 15.
  for (const auto& [text, stored] : cases) EXPECT_EQ(TPhoneField::ExtractPhone(text), stored) << text;
}

TEST(PhoneField, FormatsGroupsFromTheRight) {
  // Digits are grouped from the right in twos, twos, then threes, with dashes between the last
  // three groups and spaces before them; leading spaces are dropped, and with a plus and 16 digits
  // the plus is not shown.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"+", "+"},
      {"1", "1"},
      {"12", "12"},
      {"123", "1-23"},
      {"12345", "1-23-45"},
      {"1234567", "123-45-67"},
      {"0441234567", "044 123-45-67"},
      {"380441234567", "38 044 123-45-67"},
      {"+380441234567", "+38 044 123-45-67"},
      {"  +380441234567", "+38 044 123-45-67"},
      {"123456789012345", "12 345 678 901-23-45"},
      {"+123456789012345", "+12 345 678 901-23-45"},
      {"1234567890123456", "123 456 789 012-34-56"},
      {"+1234567890123456", "123 456 789 012-34-56"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(TPhoneField::FormatPhone(text), shown) << text;
}

TEST(PhoneField, StoresDigitsAndShowsTheMask) {
  TPhoneField phone;
  phone.EnableEdit();
  phone.SetAsString("+38 (044) 123-45-67");
  // The image holds the extracted form padded with zeros to 16 bytes, and GetAsString lays the
  // mask over it.
  EXPECT_EQ(phone.GetRawString(), "+380441234567");
  EXPECT_EQ(phone.GetAsString(), "+38 044 123-45-67");
  EXPECT_EQ(std::memcmp(phone.GetData(), "+380441234567\0\0\0", 16), 0);
  EXPECT_EQ(phone.DataToString(phone.GetData()), "+38 044 123-45-67");

  std::uint8_t plus[16], zero[16], three[16];
  phone.SetFromString("+380441234567", plus);  // search keys are stored as given
  phone.SetFromString("0441234567", zero);
  phone.SetFromString("380441234567", three);
  // Comparison follows the stored characters: a leading plus sorts before a digit, and 0 before 3.
  EXPECT_LT(phone.CompareData(plus, zero), 0);
  EXPECT_LT(phone.CompareData(zero, three), 0);
}
