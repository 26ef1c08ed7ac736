/*
 * Formats an uncaught failure into one line and, for as long as a TExceptHandler lives, routes the
 * application's failure callback into a label.
 */
#include "installer/Exceptions.h"

#include <QLabel>

#include "Tools/Service/FailureApplication.h"

namespace Setup {

// A null failure gives an empty message and the type "unknown", so the report starts with "
// (unknown :" and ends with the address digits and ")".
std::string SetupFailureReport(const std::exception* failure, const void* receiver) {
  const std::string message = failure != nullptr ? failure->what() : "";
  const std::string type = failure != nullptr ? FailureTypeName(*failure) : "unknown";
  return message + " (" + type + " :" + AddressDigits(receiver) + ")";
}

TExceptHandler::TExceptHandler(TFailureApplication& application, QLabel* target)
    : application_(application), target_(target) {
  // The callback captures this, which is why copying is deleted and the destructor installs an
  // empty handler.
  application_.SetFailureHandler([this](const std::exception* failure, const void* receiver) {
    ApplicationException(failure, receiver);
  });
}

TExceptHandler::~TExceptHandler() { application_.SetFailureHandler({}); }

void TExceptHandler::ApplicationException(const std::exception* failure, const void* receiver) {
  // With a null target the failure is dropped without any output.
  if (target_ != nullptr)
    target_->setText(QString::fromStdString(SetupFailureReport(failure, receiver)));
}

}  // namespace Setup
