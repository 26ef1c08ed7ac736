/*
 * Makes fonts of a given pixel size in Tahoma when the system has that family or the font file
 * registers, and otherwise in the system's general font.
 */
#include "Tools/Service/DesignFont.h"

#include <QFontDatabase>

namespace {
constexpr const char* kTahomaFile = "/usr/share/wine/fonts/tahoma.ttf";

bool TahomaAvailable() {
  // The static is set on the first call only, so a failed registration is never retried within a
  // run.
  static const bool available = QFontDatabase::hasFamily(QStringLiteral("Tahoma")) ||
                                QFontDatabase::addApplicationFont(kTahomaFile) >= 0;
  return available;
}
}  // namespace

QFont DesignFont(int pixelSize) {
  QFont font = TahomaAvailable() ? QFont(QStringLiteral("Tahoma"))
                                 : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(pixelSize);
  return font;
}
