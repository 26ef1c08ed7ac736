/*
 * Keeps at most one of Qt's own translators installed, the one matching the chosen program
 * language, so that Qt's built-in texts follow it.
 */
#include "bkSource/QtLanguage.h"

#include <memory>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "Shared/Names.h"

namespace {

// A function-local static, so the installed translator stays the same object between calls and
// lives until the program exits.
std::unique_ptr<QTranslator>& Installed() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

}  // namespace

bool SelectQtLanguage(int language) {
  std::unique_ptr<QTranslator>& installed = Installed();
  if (installed) {
    QCoreApplication::removeTranslator(installed.get());
    installed.reset();
  }
  // English and any other index need no translator. The old one is already removed, so the result
  // is true.
  if (language != LangRussian && language != LangUkrainian) return true;
  auto translator = std::make_unique<QTranslator>();
  const QString name = language == LangRussian ? QStringLiteral("qtbase_ru") : QStringLiteral("qtbase_uk");
  // When the load fails the previous translator is already gone, so Qt shows its untranslated
  // texts and false is returned.
  if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
  QCoreApplication::installTranslator(translator.get());
  installed = std::move(translator);
  return true;
}
