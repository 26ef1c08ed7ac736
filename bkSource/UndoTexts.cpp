#include "bkSource/UndoTexts.h"

const TLanguageTexts<TUndoTexts> UndoTexts = {{
    {
        .UndoCaption = "Отменить",
        .UndoHint = "Отменить последнее изменение списка контактов",
        .RedoCaption = "Повторить",
        .RedoHint = "Повторить отменённое изменение",
        .KindNames = {"добавление", "изменение", "удаление", "импорт", "синхронизацию"},
        .ContactDeleted = "Контакт удалён — Ctrl+Z для отмены",
    },
    {
        .UndoCaption = "Скасувати",
        .UndoHint = "Скасувати останню зміну списку контактів",
        .RedoCaption = "Повторити",
        .RedoHint = "Повторити скасовану зміну",
        .KindNames = {"додавання", "зміну", "видалення", "імпорт", "синхронізацію"},
        .ContactDeleted = "Контакт видалено — Ctrl+Z, щоб скасувати",
    },
    {
        .UndoCaption = "Undo",
        .UndoHint = "Undo the last change of the contact list",
        .RedoCaption = "Redo",
        .RedoHint = "Redo the change undone last",
        .KindNames = {"add", "edit", "delete", "import", "sync"},
        .ContactDeleted = "Contact deleted — Ctrl+Z to undo",
    },
}};
