/*
 * Keeps the autostart entry set to the quoted executable path plus the reminder argument, writing
 * it only when the stored command differs.
 */
#include "bkSource/AutoRun.h"

#include "Platform/AutoStart.h"

std::string AutoRunCommand(const std::string& executablePath) {
  return QuoteExecArgument(executablePath) + " " + ReminderArgument;
}

void RegisterAutoStart(const std::string& executablePath) {
  const std::string wanted = AutoRunCommand(executablePath);
  if (ReadAutoStartValue(AutoRunValueName) != wanted)
    WriteAutoStartValue(AutoRunValueName, wanted);
}
