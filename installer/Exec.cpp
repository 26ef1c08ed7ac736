/*
 * Wraps QProcess so that it either detaches a program or blocks the caller until the program
 * exits.
 */
#include "installer/Exec.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace Setup {

void ExecProgram(const std::string& path, const std::string& params, bool wait) {
  const QString program = QString::fromStdString(path);
  const QStringList arguments = QProcess::splitCommand(QString::fromStdString(params));
  if (!wait) {
    QProcess::startDetached(program, arguments);
    return;
  }
  QProcess process;
  process.start(program, arguments);
  // Neither wait has a timeout; if the program never starts, the finish wait is skipped and the
  // call returns at once.
  if (process.waitForStarted(-1)) process.waitForFinished(-1);
}

}  // namespace Setup
