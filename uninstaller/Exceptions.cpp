/*
 * Routes failures that reach the event loop into the uninstaller window's error list. While a
 * TExceptHandler lives it is the application's failure callback, and each failure is formatted by
 * UninstFailureReport and handed to the form.
 */
#include "uninstaller/Exceptions.h"

#include "Tools/Service/FailureApplication.h"
#include "uninstaller/FormUninstall.h"

namespace Uninst {

std::string UninstFailureReport(const std::exception* failure, const void* receiver) {
  if (failure == nullptr) return "\n";
  return std::string(failure->what()) + "\n" + FailureTypeName(*failure) + " :" +
         AddressDigits(receiver);
}

TExceptHandler::TExceptHandler(TFailureApplication& application, TMainUninstForm& form)
    : application_(application), form_(form) {
  application_.SetFailureHandler([this](const std::exception* failure, const void* receiver) {
    ApplicationException(failure, receiver);
  });
}

// Clearing the callback keeps the application from calling a handler that no longer exists.
TExceptHandler::~TExceptHandler() { application_.SetFailureHandler({}); }

void TExceptHandler::ApplicationException(const std::exception* failure, const void* receiver) {
  form_.ShowFailureText(UninstFailureReport(failure, receiver));
}

}  // namespace Uninst
