#pragma once
// The texts of the birthday reminders shown as desktop notifications.

#include "bkSource/LanguageTexts.h"

struct TReminderTexts {
  // The body under the name: %0:s the day in the long date form, %1:s "today", "tomorrow", ...,
  // %2:d the age reached that day.
  const char* NotificationBody;
  // The same for a birthday without a year, which has no age.
  const char* DayOnlyBody;
  // The button that opens the contact list on the contact.
  const char* OpenAction;
};

extern const TLanguageTexts<TReminderTexts> ReminderTexts;
