#pragma once
// The one application object the network tests need, created on first use and kept for the rest
// of the test program.

#include <QCoreApplication>

inline QCoreApplication& TestCoreApplication() {
  static int argc = 1;
  static char name[] = "tests";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
  return *QCoreApplication::instance();
}
