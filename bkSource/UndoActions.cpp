#include "bkSource/UndoActions.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "Shared/IndexedFormat.h"
#include "bkSource/JobProgress.h"
#include "bkSource/MenuCommand.h"
#include "bkSource/UndoTexts.h"

namespace {

QAction* NewAction(QWidget& window, const char* name, const QList<QKeySequence>& keys) {
  auto* action = new QAction(&window);
  action->setObjectName(QLatin1String(name));
  action->setProperty("Category", QLatin1String("Operation"));
  action->setShortcuts(keys);
  action->setShortcutContext(Qt::WindowShortcut);
  window.addAction(action);
  return action;
}

}  // namespace

TUndoActions::TUndoActions(QWidget& window, TBook& book, std::function<void()> afterReplay)
    : history_(book), afterReplay_(std::move(afterReplay)) {
  ActUndo = NewAction(window, "ActUndo", {QKeySequence(Qt::CTRL | Qt::Key_Z)});
  ActRedo = NewAction(
      window, "ActRedo",
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  QObject::connect(ActUndo, &QAction::triggered, &window, [this] { Replay(true); });
  QObject::connect(ActRedo, &QAction::triggered, &window, [this] { Replay(false); });
  Update(true);
}

void TUndoActions::RunAsOneStep(TUndoKind kind, const std::function<void()>& command) {
  // The captions follow once the step is closed, also after a failure of the command.
  struct TAfter {
    TUndoActions& Actions;
    ~TAfter() { Actions.Update(Actions.browsing_); }
  } after{*this};
  const TUndoStepScope step(history_, kind);
  command();
}

void TUndoActions::AddTo(QMenu& menu, QAction* before) {
  menu.insertActions(before, {ActUndo, ActRedo});
}

void TUndoActions::Update(bool browsing) {
  browsing_ = browsing;
  const TUndoTexts& texts = CurrentOf(UndoTexts);
  const auto kindName = [&](TUndoKind kind) {
    return " " + texts.KindNames[static_cast<std::size_t>(kind)];
  };
  SetCommandTexts(*ActUndo,
                  texts.UndoCaption + (history_.CanUndo() ? kindName(history_.UndoKind()) : ""),
                  texts.UndoHint);
  SetCommandTexts(*ActRedo,
                  texts.RedoCaption + (history_.CanRedo() ? kindName(history_.RedoKind()) : ""),
                  texts.RedoHint);
  ActUndo->setEnabled(browsing && history_.CanUndo());
  ActRedo->setEnabled(browsing && history_.CanRedo());
}

void TUndoActions::Replay(bool undo) {
  // The window catches up with the book and the captions with the history, also when the disk
  // refused the replay half way (the failure then goes on to the event loop).
  struct TAfter {
    TUndoActions& Actions;
    ~TAfter() {
      Actions.afterReplay_();
      Actions.Update(Actions.browsing_);
    }
  } after{*this};
  if (!(undo ? history_.CanUndo() : history_.CanRedo())) return;
  // Each change is one durable write: a step of a whole import takes long enough for the
  // window's progress dialog, whose Stop leaves the rest of the step for the next undo or redo.
  const int total = undo ? history_.UndoSize() : history_.RedoSize();
  TJobProgress progress((undo ? ActUndo : ActRedo)->text().toStdString(), [total] { return total; },
                        [](int done, std::optional<int> all) {
                          return FormatIndexed(CurrentOf(UndoTexts).ContactsOfTotal,
                                               {static_cast<long long>(done),
                                                static_cast<long long>(all.value_or(done))});
                        });
  const auto step = [&progress](int done) { return progress.Step(done); };
  if (undo) {
    history_.Undo(step);
  } else {
    history_.Redo(step);
  }
}
