/*
 * Builds the text of an uncaught failure's report and shows it in the message box, under the
 * product name, with the close-error hint.
 */
#include "bkSource/Exceptions.h"

#include "Tools/Service/FailureApplication.h"
#include "bkSource/MessageBoxForm.h"
#include "bkSource/TextIntface.h"

std::string FailureReport(const std::exception* failure, const void* receiver) {
  // A thrown value that is no std::exception gets only the line break, with no type name or
  // address.
  if (failure == nullptr) return "\r\n";
  return std::string(failure->what()) + "\r\n" + FailureTypeName(*failure) + " :" +
         AddressDigits(receiver);
}

void ShowFailureReport(const std::exception* failure, const void* receiver) {
  ShowMessageBox(FailureReport(failure, receiver), CurrentTexts().AppTitle, 16, "OK",
                 CurrentTexts().CloseErrorHint, "Cancel", "");
}
