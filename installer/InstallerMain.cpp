/*
 * Sets up the application, the single-copy lock and both gradients, and runs the wizard until it
 * closes. It then releases the lock before it starts the installed program.
 */
#include "installer/InstallerMain.h"

#include "Platform/UserObjects.h"
#include "Tools/Service/FailureApplication.h"
#include "desktop/AppIcon.h"
#include "installer/Confirm.h"
#include "installer/Exceptions.h"
#include "installer/Exec.h"
#include "installer/MainForm.h"

namespace Setup {

int InstallerMain(int argc, char** argv) {
  TFailureApplication application(argc, argv);
  SetApplicationIcon();
  std::unique_ptr<TNamedLock> lock = TNamedLock::TryAcquire(InstallerLockName);
  if (lock == nullptr) return 0;
  CreateSetupGradient();
  CreateConfirmGradient();
  {
    TMainFormSetup wizard;
    TConfirmForm confirm(&wizard);
    TExceptHandler handler(application, wizard.LbComplete);
    wizard.show();
    application.exec();
  }
  // The wizard and dialog are destroyed by now, so Installed and LaunchPath hold what closeEvent
  // left.
  lock.reset();
  if (Installed && !LaunchPath.empty()) ExecProgram(LaunchPath, "", false);
  FreeConfirmGradient();
  FreeSetupGradient();
  return 0;
}

}  // namespace Setup
