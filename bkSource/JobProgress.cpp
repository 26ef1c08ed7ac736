#include "bkSource/JobProgress.h"

#include <QApplication>
#include <QProgressDialog>

#include "bkSource/MessageBoxForm.h"
#include "bkSource/TextIntface.h"

namespace {

double& ShowAfterSeconds() {
  static double seconds = 0.5;
  return seconds;
}

// Often enough that a repaint or the clock's tick never waits noticeably.
constexpr double kEventsInterval = 0.04;
constexpr double kDialogInterval = 0.1;

}  // namespace

void TJobProgress::SetShowAfter(double seconds) { ShowAfterSeconds() = seconds; }

TJobProgress::TJobProgress(std::string caption, std::function<std::optional<int>()> countTotal,
                           TDescribe describe)
    : caption_(std::move(caption)),
      countTotal_(std::move(countTotal)),
      describe_(std::move(describe)),
      dialogPace_(ShowAfterSeconds(), kDialogInterval),
      eventsPace_(kEventsInterval, kEventsInterval) {}

TJobProgress::~TJobProgress() {
  if (dialog_ != nullptr) QApplication::restoreOverrideCursor();
}

bool TJobProgress::Step(int done) {
  if (dialogPace_.Due()) {
    if (dialog_ == nullptr) ShowDialog();
    Update(done);
  }
  if (eventsPace_.Due()) {
    // Before the dialog shows, a click or a key would reach the main window in the middle of
    // the job; the modal dialog keeps them from it afterwards.
    QCoreApplication::processEvents(dialog_ != nullptr ? QEventLoop::AllEvents
                                                       : QEventLoop::ExcludeUserInputEvents);
  }
  return dialog_ == nullptr || !dialog_->wasCanceled();
}

void TJobProgress::ShowDialog() {
  if (!total_) total_ = countTotal_();
  dialog_ = std::make_unique<QProgressDialog>(MainWindow());
  dialog_->setObjectName("JobProgress");
  dialog_->setWindowTitle(QString::fromStdString(caption_));
  dialog_->setCancelButtonText(QString::fromStdString(CurrentTexts().ImportStopCaption));
  dialog_->setWindowModality(Qt::ApplicationModal);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setMinimumDuration(0);
  // Without a total the bar only shows that the job goes on.
  dialog_->setRange(0, total_.value_or(0));
  dialog_->show();
  QApplication::setOverrideCursor(Qt::BusyCursor);
}

void TJobProgress::SetTotal(int total) {
  total_ = total;
  if (dialog_ != nullptr) dialog_->setRange(0, total);
}

void TJobProgress::Update(int done) {
  if (total_) dialog_->setValue(std::min(done, *total_));
  dialog_->setLabelText(QString::fromStdString(describe_(done, total_)));
}
