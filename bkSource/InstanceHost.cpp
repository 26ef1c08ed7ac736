/*
 * Carries out what a later copy of the program asks of this one. QtInstanceRequests hands back a
 * restore and a quit handler; each only queues a lambda on qApp, so the work runs on the
 * user-interface thread whichever thread calls it. Restore raises the window ActiveAppWindow picks
 * and answers with its native handle. Quit sets the flag QuitRequested reports, then ends the
 * event loop.
 */
#include "bkSource/InstanceHost.h"

#include <atomic>
#include <memory>

#include <QApplication>
#include <QWidget>

#include "bkSource/MessageBoxForm.h"

namespace {

std::atomic<bool> QuitFlag{false};
std::function<void()>& WindowlessRestore() {
  static std::function<void()> open;
  return open;
}

// When no window is shown, the windowless hook may open one, but this call still sends nothing:
// window was read before the hook ran.
void RestoreAndAnswer(TActivationAnswer& answer) {
  QWidget* window = ActiveAppWindow();
  if (window == nullptr && WindowlessRestore()) WindowlessRestore()();
  if (window == nullptr) return;  // the dropped answer tells the asking copy "no window"
  if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->raise();
  window->activateWindow();
  answer.Send(static_cast<std::uint32_t>(window->winId()));
}

}  // namespace

QWidget* ActiveAppWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* main = MainWindow(); main != nullptr && main->isVisible()) return main;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) return window;
  return nullptr;
}

bool QuitRequested() { return QuitFlag; }

void SetWindowlessRestore(std::function<void()> open) { WindowlessRestore() = std::move(open); }

TInstanceRequests QtInstanceRequests() {
  TInstanceRequests requests;
  requests.Restore = [](TActivationAnswer answer) {
    // The answer moves into shared ownership so the queued lambda can carry it to the
    // user-interface thread.
    auto pending = std::make_shared<TActivationAnswer>(std::move(answer));
    QMetaObject::invokeMethod(qApp, [pending] { RestoreAndAnswer(*pending); },
                              Qt::QueuedConnection);
  };
  requests.Quit = [] {
    QMetaObject::invokeMethod(
        qApp,
        [] {
          QuitFlag = true;
          QCoreApplication::exit(0);  // unlike quit(), closes no window
        },
        Qt::QueuedConnection);
  };
  return requests;
}
