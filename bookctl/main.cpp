/*
 * Starts bookctl: registers the engine's field classes, runs the command line, then clears the
 * registry before returning the status.
 */
#include <unistd.h>

#include <iostream>

#include "LocalDb/UField.h"
#include "bookctl/BookCtl.h"

int main(int argc, char* argv[]) {
  RegisterEngineFieldClasses();
  const int status = RunBookCtl(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                std::cerr, isatty(STDERR_FILENO) != 0);
  ClearFieldClassRegistry();
  return status;
}
