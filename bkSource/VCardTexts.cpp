/*
 * Holds the texts of the vCard exchange in three languages, one entry each: Russian, Ukrainian and
 * English, in that order. The filters are "description|pattern" pairs for the file dialogs; only
 * the all-supported filter differs between the languages. The two messages refuse an import of a
 * file that is neither a vCard nor a known contact CSV, and an export onto the book's own file.
 */
#include "bkSource/VCardTexts.h"

// Each entry sets all seven fields by designated initializers. These must follow the struct's
// declaration order, so a field out of place would not compile.
const TLanguageTexts<TVCardTexts> VCardTexts = {{
    {
        .VCard4Filter = "vCard 4.0 (*.vcf)|*.vcf",
        .VCard3Filter = "vCard 3.0 (*.vcf)|*.vcf",
        .AllSupportedFilter = "Все поддерживаемые (*.csv *.vcf)|*.csv *.vcf",
        .CsvFilter = "CSV (*.csv)|*.csv",
        .VCardFilter = "vCard (*.vcf)|*.vcf",
        .NotContactsFile =
            "Файл не является ни файлом vCard, ни таблицей абонентов в известном формате CSV. "
            "Ничего не импортировано.",
        .ExportOntoBook = "Это файл самой книги абонентов, и экспорт заменил бы его. Ничего не "
                          "записано; укажите другое имя файла.",
    },
    {
        .VCard4Filter = "vCard 4.0 (*.vcf)|*.vcf",
        .VCard3Filter = "vCard 3.0 (*.vcf)|*.vcf",
        .AllSupportedFilter = "Усі підтримувані (*.csv *.vcf)|*.csv *.vcf",
        .CsvFilter = "CSV (*.csv)|*.csv",
        .VCardFilter = "vCard (*.vcf)|*.vcf",
        .NotContactsFile =
            "Файл не є ні файлом vCard, ні таблицею абонентів у відомому форматі CSV. Нічого не "
            "імпортовано.",
        .ExportOntoBook = "Це файл самої книги абонентів, і експорт замінив би його. Нічого не "
                          "записано; вкажіть інше ім'я файлу.",
    },
    {
        .VCard4Filter = "vCard 4.0 (*.vcf)|*.vcf",
        .VCard3Filter = "vCard 3.0 (*.vcf)|*.vcf",
        .AllSupportedFilter = "All supported (*.csv *.vcf)|*.csv *.vcf",
        .CsvFilter = "CSV (*.csv)|*.csv",
        .VCardFilter = "vCard (*.vcf)|*.vcf",
        .NotContactsFile =
            "The file is neither a vCard file nor a table of contacts in a known CSV format. "
            "Nothing was imported.",
        .ExportOntoBook = "This is a file of the contact book itself, and an export would replace "
                          "it. Nothing was written; choose another file name.",
    },
}};
