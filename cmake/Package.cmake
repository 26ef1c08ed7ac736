# The Debian package, made by CPack from the install rules (scripts/package runs it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellumark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vellumark developers")
set(CPACK_PACKAGE_CONTACT "The Vellumark developers <developers@vellumark.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "contact list with birthday reminders")
# The summary above is the synopsis line; this is the extended description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vellumark keeps names, home, work and mobile phones, birthdays and a note\n"
    "for each contact, finds them as a name, a phone number or part of a\n"
    "birthday is typed, reminds of birthdays at logon, exchanges CSV files,\n"
    "prints the list and speaks English, Ukrainian and Russian.\n"
    "\n"
    "The package also holds bookctl, a command-line tool over the same\n"
    "contact book.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.vellumark.example/langs/eng/book.html")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the executables link decide the dependencies (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A Wayland session runs the program natively with the Wayland platform; the Ukrainian and
# Russian texts of Qt's own dialogs come with the translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# install(TARGETS) strips on request; desktop/CMakeLists strips vellumark itself then.
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/desktop/copyright)
# Folders such as /usr/share belong to the system; the package lists only its own files.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
