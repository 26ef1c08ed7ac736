/*
 * Gathers the application's icon files from a resource folder laid out like an icon theme, then
 * uses them three ways: its PNG files build the window icon, and all of them are copied into an
 * icons folder or removed from one. Each file keeps its path relative to the theme root, so the
 * same relative path names it in the resources and under the installed folder.
 */
#include "desktop/AppIcon.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>

namespace {

// The resource folder that mirrors an icon theme's layout (desktop/CMakeLists.txt).
const QString kThemeRoot = QStringLiteral(":/icons/");

}  // namespace

std::vector<TIconFile> ApplicationIconFiles() {
  std::vector<TIconFile> files;
  QDirIterator entries(kThemeRoot, QDir::Files, QDirIterator::Subdirectories);
  while (entries.hasNext()) {
    const QString path = entries.next();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) files.push_back({path.mid(kThemeRoot.size()), file.readAll()});
  }
  return files;
}

QIcon ApplicationIcon() {
  QIcon icon;
  for (const TIconFile& file : ApplicationIconFiles())
    if (file.ThemePath.endsWith(QLatin1String(".png"))) icon.addFile(kThemeRoot + file.ThemePath);
  return icon;
}

void SetApplicationIcon() { QGuiApplication::setWindowIcon(ApplicationIcon()); }

bool InstallApplicationIcons(const QString& iconsFolder) {
  bool written = true;
  for (const TIconFile& icon : ApplicationIconFiles()) {
    const QString path = QDir(iconsFolder).filePath(icon.ThemePath);
    QSaveFile file(path);
    // One failed file makes the result false, but the remaining files are still tried. QSaveFile
    // keeps the old file until commit succeeds.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly) ||
        file.write(icon.Bytes) != icon.Bytes.size() || !file.commit())
      written = false;
  }
  return written;
}

bool RemoveApplicationIcons(const QString& iconsFolder) {
  bool removed = true;
  for (const TIconFile& icon : ApplicationIconFiles()) {
    const QString path = QDir(iconsFolder).filePath(icon.ThemePath);
    if (QFile::exists(path) && !QFile::remove(path)) removed = false;
  }
  return removed;
}
