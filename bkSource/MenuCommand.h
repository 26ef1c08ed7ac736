#pragma once
// The window's actions that its menus offer beside the grid's own: made and captioned the one
// way, so that every command is found by its object name, shows its hint in the status bar and
// as a tool tip, and follows a language switch alike.

#include <functional>
#include <string>

class QAction;
class QMenu;
class QWidget;

// An action of the window, named objectName, in the Database menu's category, at the end of
// menu, running run when triggered.
QAction* AddMenuCommand(QWidget& window, QMenu& menu, const char* objectName,
                        std::function<void()> run);
// The action's caption, and its hint as status tip and tool tip.
void SetCommandTexts(QAction& action, const std::string& caption, const std::string& hint);
