/*
 * Holds the sync's user texts in three languages: Russian, Ukrainian and English, in that order,
 * each a TSyncTexts. FormatIndexed fills the "%N:s" and "%N:d" marks by argument index. Every
 * translation gives an index the same argument (in Summary, %0:d is always added in the book), so
 * callers pass their arguments in one order whatever the language, while a translation may place
 * them anywhere in its sentence.
 */
#include "Sync/SyncTexts.h"

// Designated initializers must name the fields in TSyncTexts' declaration order, so a new field
// goes into each of the three entries at the same place. Each Summary is two adjacent literals
// that the compiler joins into one string.
const TLanguageTexts<TSyncTexts> SyncTexts = {{
    {
        .Unreachable = "Сервер %0:s недоступен: %1:s",
        .TimedOut = "Сервер %0:s не ответил за %1:d с",
        .PasswordRefused = "Сервер %0:s не принял имя пользователя или пароль",
        .Refused = "Сервер %0:s отклонил запрос (HTTP %1:d)",
        .Nonsense = "Сервер %0:s дал ответ, которого сервер контактов не даёт: %1:s",
        .TooLarge = "Ответ сервера %0:s длиннее %1:d КиБ",
        .NoAddressBook = "По адресу %0:s нет адресной книги",
        .Cancelled = "Синхронизация прервана",
        .ConflictCopy = "%0:s (копия при конфликте)",
        .Summary = "В книге: добавлено %0:d, изменено %1:d, удалено %2:d; на сервере: добавлено "
                   "%3:d, изменено %4:d, удалено %5:d; конфликтов: %6:d",
    },
    {
        .Unreachable = "Сервер %0:s недоступний: %1:s",
        .TimedOut = "Сервер %0:s не відповів за %1:d с",
        .PasswordRefused = "Сервер %0:s не прийняв ім'я користувача або пароль",
        .Refused = "Сервер %0:s відхилив запит (HTTP %1:d)",
        .Nonsense = "Сервер %0:s дав відповідь, якої сервер контактів не дає: %1:s",
        .TooLarge = "Відповідь сервера %0:s довша за %1:d КіБ",
        .NoAddressBook = "За адресою %0:s немає адресної книги",
        .Cancelled = "Синхронізацію перервано",
        .ConflictCopy = "%0:s (копія під час конфлікту)",
        .Summary = "У книзі: додано %0:d, змінено %1:d, видалено %2:d; на сервері: додано %3:d, "
                   "змінено %4:d, видалено %5:d; конфліктів: %6:d",
    },
    {
        .Unreachable = "The server %0:s cannot be reached: %1:s",
        .TimedOut = "The server %0:s did not answer within %1:d s",
        .PasswordRefused = "The server %0:s refused the user name or password",
        .Refused = "The server %0:s refused the request (HTTP %1:d)",
        .Nonsense = "The server %0:s gave an answer no contacts server gives: %1:s",
        .TooLarge = "The answer of the server %0:s is longer than %1:d KiB",
        .NoAddressBook = "There is no address book at %0:s",
        .Cancelled = "The sync was cancelled",
        .ConflictCopy = "%0:s (conflict copy)",
        .Summary = "Book: %0:d added, %1:d changed, %2:d deleted; server: %3:d added, %4:d "
                   "changed, %5:d deleted; conflicts: %6:d",
    },
}};
