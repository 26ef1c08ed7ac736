#pragma once
// The main window's Undo and Redo commands over the run's undo history: Ctrl+Z undoes the last
// step, Ctrl+Shift+Z and Ctrl+Y redo it, and their captions say what a step did ("Undo delete"),
// in the current language. They are on only while the window browses and there is a step.

#include <functional>

#include "bkSource/UndoHistory.h"

class QAction;
class QMenu;
class QWidget;

class TUndoActions {
public:
  // Adds both actions to window; afterReplay runs after every undo and redo, also a failed one
  // (the window refreshes its grid). The book must outlive this.
  TUndoActions(QWidget& window, TBook& book, std::function<void()> afterReplay);

  TUndoHistory& History() { return history_; }
  // Runs command with every change it makes as one step of that kind.
  void RunAsOneStep(TUndoKind kind, const std::function<void()>& command);
  // Puts both actions into the menu before `before` (at the end when null).
  void AddTo(QMenu& menu, QAction* before);
  // Captions, hints and whether each is on, for the window's mode.
  void Update(bool browsing);

  QAction* ActUndo = nullptr;
  QAction* ActRedo = nullptr;

private:
  void Replay(bool undo);

  TUndoHistory history_;
  std::function<void()> afterReplay_;
  bool browsing_ = true;
};
