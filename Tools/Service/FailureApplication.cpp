/*
 * Catches exceptions thrown while an event is delivered and passes them to the installed handler,
 * so the program goes on. It also formats a failure's type name and an address for reports.
 */
#include "Tools/Service/FailureApplication.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <cxxabi.h>

bool TFailureApplication::notify(QObject* receiver, QEvent* event) {
  // Without a handler nothing is caught, so a failure unwinds as usual.
  if (!handler_) return QApplication::notify(receiver, event);
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& failure) {
    handler_(&failure, receiver);
  } catch (...) {
    handler_(nullptr, receiver);
  }
  // Any caught failure reports the event as not handled.
  return false;
}

std::string FailureTypeName(const std::exception& failure) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> plain(
      abi::__cxa_demangle(typeid(failure).name(), nullptr, nullptr, &status), &std::free);
  // Falls back to the raw typeid name when demangling fails.
  return status == 0 && plain ? plain.get() : typeid(failure).name();
}

std::string AddressDigits(const void* address) {
  char digits[16];
  // Only the low 32 bits are kept, so the text is at most eight digits and fits the buffer.
  std::snprintf(digits, sizeof digits, "%08X",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(address) & 0xFFFFFFFFu));
  return digits;
}
