/*
 * Holds the undo and redo texts of the main window in three languages, one entry each. Each entry
 * gives the captions and hints of the two commands and a name for each step kind, listed by
 * position in TUndoKind's order. It also gives the status-bar offer after a delete and the
 * progress line, whose %0:d and %1:d take the contacts done and the step's total.
 */
#include "bkSource/UndoTexts.h"

const TLanguageTexts<TUndoTexts> UndoTexts = {{
    {
        .UndoCaption = "Отменить",
        .UndoHint = "Отменить последнее изменение списка контактов",
        .RedoCaption = "Повторить",
        .RedoHint = "Повторить отменённое изменение",
        .KindNames = {"добавление", "изменение", "удаление", "импорт", "синхронизацию"},
        .ContactDeleted = "Контакт удалён — Ctrl+Z для отмены",
        .ContactsOfTotal = "Обработано контактов: %0:d из %1:d",
    },
    {
        .UndoCaption = "Скасувати",
        .UndoHint = "Скасувати останню зміну списку контактів",
        .RedoCaption = "Повторити",
        .RedoHint = "Повторити скасовану зміну",
        .KindNames = {"додавання", "зміну", "видалення", "імпорт", "синхронізацію"},
        .ContactDeleted = "Контакт видалено — Ctrl+Z, щоб скасувати",
        .ContactsOfTotal = "Оброблено контактів: %0:d з %1:d",
    },
    {
        .UndoCaption = "Undo",
        .UndoHint = "Undo the last change of the contact list",
        .RedoCaption = "Redo",
        .RedoHint = "Redo the change undone last",
        .KindNames = {"add", "edit", "delete", "import", "sync"},
        .ContactDeleted = "Contact deleted — Ctrl+Z to undo",
        .ContactsOfTotal = "Contacts done: %0:d of %1:d",
    },
}};
