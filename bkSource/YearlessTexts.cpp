/*
 * The no-year check box's caption and hint for each language, in the order Russian, Ukrainian,
 * English that the language numbers follow.
 */
#include "bkSource/YearlessTexts.h"

const TLanguageTexts<TYearlessTexts> YearlessTexts = {{
    {
        .NoYearCaption = "Год неизвестен",
        .NoYearHint = "День рождения без года: только день и месяц",
    },
    {
        .NoYearCaption = "Рік невідомий",
        .NoYearHint = "День народження без року: лише день і місяць",
    },
    {
        .NoYearCaption = "Year unknown",
        .NoYearHint = "A birthday without a year: day and month only",
    },
}};
