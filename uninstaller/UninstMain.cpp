/*
 * Runs the uninstaller. It takes the single-copy lock, shows the window until the event loop ends,
 * tears down in order, and deletes its own executable when the run set DeleteOnExit.
 */
#include "uninstaller/UninstMain.h"

#include "Platform/ProgramPaths.h"
#include "Platform/UserObjects.h"
#include "Tools/Service/FailureApplication.h"
#include "desktop/AppIcon.h"
#include "uninstaller/DeleteExe.h"
#include "uninstaller/Exceptions.h"
#include "uninstaller/FormUninstall.h"

namespace Uninst {

int UninstMain(int argc, char** argv) {
  TFailureApplication application(argc, argv);
  SetApplicationIcon();
  std::unique_ptr<TNamedLock> lock = TNamedLock::TryAcquire(UninstallerLockName);
  if (lock == nullptr) return 0;
  CreateUninstGradient();
  {
    TMainUninstForm form(ExecutableFolder());
    TExceptHandler handler(application, form);
    form.show();
    application.exec();
  }
  // The inner block has already destroyed the form and handler, and the lock goes before the
  // executable deletes itself.
  lock.reset();
  FreeUninstGradient();
  if (DeleteOnExit) DeleteSelf(ExecutablePath());
  return 0;
}

}  // namespace Uninst
