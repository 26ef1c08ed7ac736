#pragma once
// Why the installation folder could not be created, said in the wizard's language.
//
// The wizard's own table has no words for this, so these texts form a small table of their own
// beside it, one record per language under the same index (0 Russian, 1 Ukrainian, 2 English).
// The reasons a person can act on (no right to write in the parent folder, a read-only file
// system) have texts here; any other reason is given in the system's own words.

#include <string>
#include <string_view>
#include <system_error>

namespace Setup {

struct TFolderFailureText {
  std::string_view CantCreate;    // before the folder's name
  std::string_view AccessDenied;  // the parent folder does not let the user write in it
  std::string_view ReadOnly;      // the file system is mounted read-only
};

// The record of a language index; English for any index but 0 and 1.
const TFolderFailureText& FolderFailureTextOf(int language);

// The detail line (without its indentation) for folder, whose creation failed with error:
// the text, two blanks, the folder in double quotes, a colon and the reason.
std::string FolderFailureDetail(int language, const std::string& folder, std::error_code error);

}  // namespace Setup
