#pragma once
// The application's reverse-DNS ID. One ID names the desktop entry, the icons in the hicolor
// theme, the AppStream metadata and the running program's desktop file name, so that menus,
// docks, notifications and software centres see one application. It comes from the top-level
// CMakeLists, which names the files in desktop/ by it.

const char* ApplicationId();
