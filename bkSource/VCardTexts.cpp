#include "bkSource/VCardTexts.h"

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
    },
}};
