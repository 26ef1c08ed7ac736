#pragma once
// The scalar field classes: integer, string, Boolean and date-time, and the wide string.
//
// Texts are UTF-8 at the interface. A string field keeps code page 1251 bytes, one a character,
// so its size counts characters; a wide string field keeps UTF-8 in four bytes a character, so
// that any text of as many characters fits, and its size is four times its characters. Setting a
// text cuts it to the field's characters and refuses a character the field cannot store, so no
// letter is ever replaced; a search key (SetFromString, SetFromVariant) is only compared, never
// stored, and takes "?" for such a character. Integer and date-time texts use the engine's
// default format settings; the contact birthday field brings the language's own.

#include <cstdint>
#include <string>
#include <vector>

#include "LocalDb/UField.h"

class TIntegerField : public TField {
public:
  static const TFieldClass& StaticClass();
  TIntegerField() : TIntegerField(StaticClass()) {}

  int DataSize() const override { return 4; }
  const std::uint8_t* GetData() override;
  void SetData(const std::uint8_t* source) override;
  std::string GetAsString() const override;
  void SetAsString(const std::string& text) override;
  void AssignNextKey() override { value_ = NextKey(); }
  bool TakesNextKey() const override { return true; }
  int CompareData(const std::uint8_t* a, const std::uint8_t* b) const override;
  void SetFromVariant(const TVariant& value, std::uint8_t* destination) const override;
  void SetFromString(const std::string& text, std::uint8_t* destination) const override;
  std::string DataToString(const std::uint8_t* source) const override;
  bool SortKey(const std::uint8_t* image, std::string& key) const override;

  std::int32_t Value() const { return value_; }

protected:
  explicit TIntegerField(const TFieldClass& fieldClass) : TField(fieldClass) {}

private:
  std::int32_t value_ = 0;
  std::uint8_t image_[4] = {};
};

// How a string field stores its text.
enum class TTextEncoding { Cp1251, Utf8 };

class TStringField : public TField {
public:
  static const TFieldClass& StaticClass();
  explicit TStringField(int size) : TStringField(StaticClass(), size) {}

  // Bytes of the image.
  int Size() const { return size_; }
  // Characters the field holds.
  int MaxLength() const;
  TTextEncoding Encoding() const { return encoding_; }
  // Whether SetAsString keeps every character of the text.
  bool CanStore(const std::string& text) const;
  int DataSize() const override { return size_; }
  const std::uint8_t* GetData() override;
  void SetData(const std::uint8_t* source) override;
  std::string GetAsString() const override;
  void SetAsString(const std::string& text) override;
  int CompareData(const std::uint8_t* a, const std::uint8_t* b) const override;
  void SetFromVariant(const TVariant& value, std::uint8_t* destination) const override;
  void SetFromString(const std::string& text, std::uint8_t* destination) const override;
  std::string DataToString(const std::uint8_t* source) const override;
  bool SortKey(const std::uint8_t* image, std::string& key) const override;

protected:
  TStringField(const TFieldClass& fieldClass, int size,
               TTextEncoding encoding = TTextEncoding::Cp1251);
  // While no table has the field open: the field becomes one of fieldClass, holding `size`
  // bytes in the encoding; its value is emptied.
  void SetStorage(const TFieldClass& fieldClass, int size, TTextEncoding encoding);
  // The stored bytes of the image at source, up to the first zero byte.
  std::string ImageBytes(const std::uint8_t* source) const;

private:
  // The stored form of a search key: characters the encoding lacks become "?".
  std::string KeyBytes(const std::string& text) const;
  std::string StoredToUtf8(const std::string& stored) const;

  int size_;
  TTextEncoding encoding_;
  std::string text_;  // the stored bytes, at most size_

  std::vector<std::uint8_t> image_;
};

// Any Unicode text in UTF-8, four bytes a character: `size` is the image's bytes, so a field of
// n characters is made with 4 × n.
class TWideStringField : public TStringField {
public:
  static const TFieldClass& StaticClass();
  static constexpr int BytesPerCharacter = 4;
  explicit TWideStringField(int size) : TStringField(StaticClass(), size, TTextEncoding::Utf8) {}
};

class TBooleanField : public TField {
public:
  static const TFieldClass& StaticClass();
  TBooleanField() : TField(StaticClass()) {}

  int DataSize() const override { return 4; }
  const std::uint8_t* GetData() override;
  void SetData(const std::uint8_t* source) override;
  std::string GetAsString() const override;
  void SetAsString(const std::string& text) override;
  int CompareData(const std::uint8_t* a, const std::uint8_t* b) const override;
  void SetFromVariant(const TVariant& value, std::uint8_t* destination) const override;
  void SetFromString(const std::string& text, std::uint8_t* destination) const override;
  std::string DataToString(const std::uint8_t* source) const override;
  bool SortKey(const std::uint8_t* image, std::string& key) const override;

  bool Value() const { return value_ != 0; }

private:
  std::int32_t value_ = 0;
  std::uint8_t image_[4] = {};
};

class TDateTimeField : public TField {
public:
  static const TFieldClass& StaticClass();
  TDateTimeField() : TDateTimeField(StaticClass()) {}

  int DataSize() const override { return 8; }
  const std::uint8_t* GetData() override;
  void SetData(const std::uint8_t* source) override;
  std::string GetAsString() const override;
  void SetAsString(const std::string& text) override;
  int CompareData(const std::uint8_t* a, const std::uint8_t* b) const override;
  void SetFromVariant(const TVariant& value, std::uint8_t* destination) const override;
  void SetFromString(const std::string& text, std::uint8_t* destination) const override;
  std::string DataToString(const std::uint8_t* source) const override;
  bool SortKey(const std::uint8_t* image, std::string& key) const override;

  TDateTime AsDateTime() const { return value_; }
  // Fails when editing is off.
  void SetAsDateTime(TDateTime value);

  static TDateTime ReadImage(const std::uint8_t* source);
  static void WriteImage(TDateTime value, std::uint8_t* destination);

protected:
  explicit TDateTimeField(const TFieldClass& fieldClass) : TField(fieldClass) {}

private:
  static std::string ValueText(TDateTime value);

  TDateTime value_ = 0;
  std::uint8_t image_[8] = {};
};
