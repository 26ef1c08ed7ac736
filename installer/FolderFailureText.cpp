/*
 * Builds the installer's message for a failed folder creation from three per-language tables, with
 * translated reasons for permission and read-only errors.
 */
#include "installer/FolderFailureText.h"

#include <cerrno>

namespace Setup {

namespace {

const TFolderFailureText EngFolderFailureText = {
    "Couldn't create the directory",
    "access denied",
    "the file system is read-only",
};

const TFolderFailureText UkrFolderFailureText = {
    "Не вдалося створити папку",
    "доступ заборонено",
    "файлова система лише для читання",
};

const TFolderFailureText RusFolderFailureText = {
    "Не удалось создать папку",
    "доступ запрещён",
    "файловая система только для чтения",
};

// Comparing with std::errc matches by portable condition, so both EACCES and EPERM map to the
// access text; any other code uses error_code::message, in the system's words.
std::string Reason(const TFolderFailureText& texts, std::error_code error) {
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
    return std::string(texts.AccessDenied);
  if (error == std::errc::read_only_file_system) return std::string(texts.ReadOnly);
  return error.message();
}

}  // namespace

const TFolderFailureText& FolderFailureTextOf(int language) {
  if (language == 0) return RusFolderFailureText;
  if (language == 1) return UkrFolderFailureText;
  return EngFolderFailureText;
}

std::string FolderFailureDetail(int language, const std::string& folder, std::error_code error) {
  const TFolderFailureText& texts = FolderFailureTextOf(language);
  // For example, English with folder "/opt/app/" and permission denied gives: Couldn't create the
  // directory  "/opt/app/": access denied.
  return std::string(texts.CantCreate) + "  \"" + folder + "\": " + Reason(texts, error);
}

}  // namespace Setup
