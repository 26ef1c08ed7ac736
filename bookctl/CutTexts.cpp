/*
 * Warnings bookctl gives when a name or note given to add or edit is longer than its field.
 */
#include "bookctl/CutTexts.h"

// One entry for each language in the order the language numbers use. Each text keeps the %0:d slot
// that FormatIndexed fills with the field's length.
const TLanguageTexts<TCutTexts> CutTexts = {{
    {
        .NameCut = "Имя абонента длиннее %0:d символов, которые хранит книга, и обрезано до них",
        .NoteCut = "Примечание длиннее %0:d символов, которые хранит книга, и обрезано до них",
    },
    {
        .NameCut = "Ім'я абонента довше за %0:d символів, які зберігає книга, і обрізане до них",
        .NoteCut = "Примітка довша за %0:d символів, які зберігає книга, і обрізана до них",
    },
    {
        .NameCut = "The name is longer than the %0:d characters the book holds and was cut to them",
        .NoteCut = "The note is longer than the %0:d characters the book holds and was cut to them",
    },
}};
