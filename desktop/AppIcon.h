#pragma once
// The application icon, built into each program: every window of the contact list, the wizard
// and the uninstaller shows it, and the wizard installs its files into the user's icon theme so
// that the launchers' Icon= key finds it by the application ID.

#include <QByteArray>
#include <QIcon>
#include <QString>
#include <vector>

// The icon in every size the build drew (16 to 256 px) and the SVG it was drawn from.
QIcon ApplicationIcon();

// Makes the icon the default of every window of the running application.
void SetApplicationIcon();

struct TIconFile {
  QString ThemePath;  // inside an icons folder: "hicolor/48x48/apps/<ID>.png"
  QByteArray Bytes;
};
std::vector<TIconFile> ApplicationIconFiles();

// Writes every icon file under iconsFolder ($XDG_DATA_HOME/icons/), each written whole and
// renamed into place; false when one could not be written.
bool InstallApplicationIcons(const QString& iconsFolder);
// Removes those files where they exist (the theme's folders stay); false when one that exists
// could not be removed.
bool RemoveApplicationIcons(const QString& iconsFolder);
