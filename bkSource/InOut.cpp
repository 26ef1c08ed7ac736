#include "bkSource/InOut.h"

#include <filesystem>
#include <memory>

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "Platform/DataFolders.h"
#include "bkSource/MessageBoxForm.h"
#include "bkSource/NormalCursor.h"
#include "bkSource/TextIntface.h"

namespace {

TJobDialogs& Dialogs() {
  static TJobDialogs dialogs;
  return dialogs;
}

TJobDialogs ProgramDialogs() { return {RunFileDialog, ShowMessageBox}; }

// "Table file (*.csv)|*.csv" becomes "Table file (*.csv)": Qt reads the patterns from the
// description.
QStringList NameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    const QString pattern = i + 1 < parts.size() ? parts[i + 1] : QString();
    filters << (parts[i].contains(QLatin1Char('(')) ? parts[i] : parts[i] + " (" + pattern + ")");
  }
  return filters;
}

// The save dialog settles the final name before it asks whether to replace an existing file, so
// that the question is about the file that will be written; it asks in Qt's own words, which
// follow the program's language.
class TJobFileDialog : public QFileDialog {
public:
  using QFileDialog::QFileDialog;
  std::string DefaultExt;
  QString Chosen;

  void accept() override {
    // A name typed without an extension gets the chosen format's.
    if (acceptMode() == AcceptSave) setDefaultSuffix(QString::fromStdString(ChosenExtension()));
    const QStringList selected = selectedFiles();
    if (acceptMode() != AcceptSave || selected.isEmpty() || QFileInfo(selected.first()).isDir()) {
      QFileDialog::accept();  // opening, or a folder typed to go into
      return;
    }
    const QString saved =
        QString::fromStdString(SavedFileName(selected.first().toStdString(), ChosenExtension()));
    if (QFileInfo::exists(saved) && !ReplaceConfirmed(saved)) return;
    Chosen = saved;
    QDialog::accept();
  }

private:
  // The extension of the chosen filter's pattern, "vcf" of "vCard 4.0 (*.vcf)"; the request's
  // default where the filter names none.
  std::string ChosenExtension() const {
    const QString filter = selectedNameFilter();
    const qsizetype dot = filter.lastIndexOf(QStringLiteral("*."));
    if (dot < 0) return DefaultExt;
    const QString extension = filter.mid(dot + 2).section(QLatin1Char(')'), 0, 0).trimmed();
    return extension.isEmpty() ? DefaultExt : extension.toStdString();
  }

  bool ReplaceConfirmed(const QString& path) {
    const QString question =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
            .arg(QFileInfo(path).fileName());
    return QMessageBox::warning(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
  }
};

}  // namespace

const TJobDialogs& JobDialogs() {
  TJobDialogs& dialogs = Dialogs();
  const TJobDialogs program = ProgramDialogs();
  if (!dialogs.ChooseFile) dialogs.ChooseFile = program.ChooseFile;
  if (!dialogs.ShowMessage) dialogs.ShowMessage = program.ShowMessage;
  return dialogs;
}

void SetJobDialogs(TJobDialogs dialogs) { Dialogs() = std::move(dialogs); }

std::string SavedFileName(const std::string& chosen, const std::string& defaultExt) {
  const std::string extension = std::filesystem::path(chosen).extension().string();
  const QString wanted = QStringLiteral(".") + QString::fromStdString(defaultExt);
  if (QString::fromStdString(extension).compare(wanted, Qt::CaseInsensitive) == 0) return chosen;
  return chosen + wanted.toStdString();
}

std::string JobFolder(const std::string& name) {
  const std::string folder = ProgramDataFolders().Data + name;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

std::optional<std::string> RunFileDialog(const TFileRequest& request) {
  TJobFileDialog dialog(MainWindow(), QString::fromStdString(request.Title),
                        QString::fromStdString(request.Folder));
  dialog.setObjectName(request.Save ? "SaveDialog" : "OpenDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);  // asked about the final name instead
  dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(NameFilters(request.Filter));
  dialog.setDefaultSuffix(QString::fromStdString(request.DefaultExt));
  dialog.DefaultExt = request.DefaultExt;
  if (!request.FileName.empty()) dialog.selectFile(QString::fromStdString(request.FileName));
  const TNormalCursor waitingForUser;
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  if (request.ChosenFilter != nullptr) {
    *request.ChosenFilter =
        static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
  }
  if (request.Save) return dialog.Chosen.toStdString();
  const QStringList selected = dialog.selectedFiles();
  if (selected.isEmpty()) return std::nullopt;
  return selected.first().toStdString();
}

// ---- the job base ----

TInOut::TInOut(TBook& book) : book_(book), savedRecNo_(book_.Table().RecNo()) {}

TInOut::~TInOut() {
  try {
    book_.Table().GoTo(savedRecNo_);
  } catch (const std::exception&) {
    // The table was closed or left editing by a failure the job has reported already; the
    // position is then not worth a second report.
  }
}

int TInOut::ContactCount() const { return book_.Table().RecordCount(); }

void TExport::ForEachContact() {
  TTable& table = book_.Table();
  for (table.First(); !table.Eof(); table.Next()) WriteContact(book_.CurrentContact());
}
