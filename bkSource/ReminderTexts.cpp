/*
 * Gives the reminder notification texts in three languages; in each, both bodies use the same
 * placeholders %0:s and %1:s, and only NotificationBody adds the age as %2:d.
 */
#include "bkSource/ReminderTexts.h"

const TLanguageTexts<TReminderTexts> ReminderTexts = {{
    {
        .NotificationBody = "%0:s (%1:s)\nИсполняется: %2:d",
        .DayOnlyBody = "%0:s (%1:s)",
        .OpenAction = "Открыть в списке контактов",
    },
    {
        .NotificationBody = "%0:s (%1:s)\nВиповнюється: %2:d",
        .DayOnlyBody = "%0:s (%1:s)",
        .OpenAction = "Відкрити у списку контактів",
    },
    {
        .NotificationBody = "%0:s (%1:s)\nTurns %2:d",
        .DayOnlyBody = "%0:s (%1:s)",
        .OpenAction = "Open in the contact list",
    },
}};
