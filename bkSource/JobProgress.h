#pragma once
// The progress of a long job of the main window, such as the CSV import.
//
// The job calls Step between its pieces of work. Every few hundredths of a second Step lets the
// waiting events through, so the windows repaint and the main window's clock goes on while the
// job works on the UI thread; the engine and the table are not made for other threads, and the
// grid paints from the table, so the work stays here and only pauses between contacts. Once the
// job has run for half a second a modal progress dialog ("JobProgress") shows the lines done of
// the file's lines in the current language; its button, the job's Stop, asks the job to stop.
// Until the dialog shows, the user's input is held back (it reaches the windows after the job);
// afterwards the modal dialog is the only window that takes it. While the dialog is up the
// pointer is the busy one (an arrow with an hourglass), since the user may press Stop.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bkSource/BulkTexts.h"
#include "bkSource/ProgressPace.h"

class QProgressDialog;

class TJobProgress {
public:
  // What the dialog says of the work done of the total (nothing when that is unknown).
  using TDescribe = std::function<std::string(int done, std::optional<int> total)>;

  // caption: the dialog's title and the job's name; countTotal: how many lines the job has to
  // do, asked once when the dialog first shows (nothing when that is unknown); describe: the
  // dialog's text, the lines read of a file unless given.
  TJobProgress(std::string caption, std::function<std::optional<int>()> countTotal,
               TDescribe describe = LinesReadText);
  ~TJobProgress();
  TJobProgress(const TJobProgress&) = delete;
  TJobProgress& operator=(const TJobProgress&) = delete;

  // done lines so far; false once the user asked to stop.
  bool Step(int done);
  // The total of a job that learns it as it goes (the sync, once it has compared the book with
  // the server); the bar counts from then on.
  void SetTotal(int total);

  // How long a job runs before its dialog shows; tests shorten it. Half a second by default.
  static void SetShowAfter(double seconds);

private:
  void ShowDialog();
  void Update(int done);

  std::string caption_;
  std::function<std::optional<int>()> countTotal_;
  TDescribe describe_;
  std::optional<int> total_;
  TProgressPace dialogPace_;
  TProgressPace eventsPace_;
  std::unique_ptr<QProgressDialog> dialog_;
};
