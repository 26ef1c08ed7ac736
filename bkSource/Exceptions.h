#pragma once
// Failures that nothing caught before they reached the event loop.
//
// The program's application object is the one the installer and the uninstaller use
// (Tools/Service/FailureApplication.h): every event it delivers runs inside a handler, and
// start-up hands it ShowFailureReport, which reports a failure escaping from an event in the
// message box (error icon, the product name as caption) and lets the event loop go on.
//
// The report is the failure's message, a line break, and, for a failure object, its type name,
// " :" and eight hexadecimal digits. Where a native program would name the code address of the
// failing instruction, which has no counterpart here, the digits are the address of the object
// whose event raised the failure: what a developer needs to find the window or control involved.

#include <exception>
#include <string>

// The report text; failure may be null for a thrown value that is no std::exception.
std::string FailureReport(const std::exception* failure, const void* receiver);

// Shows the report in the message box and returns when the user has closed it.
void ShowFailureReport(const std::exception* failure, const void* receiver);
