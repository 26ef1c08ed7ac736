/*
 * A modal dialog in which the user picks an existing folder in a tree of directories and edits the
 * full path of a new folder under it. SelectDirWithName checks the default name, builds the dialog
 * and applies the optional caption and button texts. It then calls Select, which opens the tree on
 * the nearest existing folder of the proposed path, and runs the dialog. SelectionChanged keeps
 * the path edit and the OK button in step with the tree's current item: a directory fills the edit
 * with that folder joined to the default name and enables OK, anything else clears the edit and
 * disables OK.
 */
#include "Tools/Service/NamSelDir.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "LocalDb/UErrors.h"
#include "Tools/CfgFile/BaseOptions.h"

namespace {

class TNamedDirDialog : public QDialog {
public:
  // The layout stacks title, tree, edit and buttons; the tree's stretch factor of 1 gives it all
  // spare height.
  TNamedDirDialog(const QString& defaultName, QWidget* owner) : QDialog(owner), name_(defaultName) {
    setObjectName("NamedDirDialog");
    resize(420, 460);
    auto* layout = new QVBoxLayout(this);
    Title = new QLabel(this);
    Title->setObjectName("Title");
    Title->setWordWrap(true);
    Model = new QFileSystemModel(this);
    // Only directories are listed, without "." and "..", so every tree item is a folder.
    Model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    Model->setRootPath(QStringLiteral("/"));
    Tree = new QTreeView(this);
    Tree->setObjectName("Tree");
    Tree->setModel(Model);
    // Column 0 holds the name; the model's other columns are hidden.
    for (int column = 1; column < Model->columnCount(); ++column) Tree->hideColumn(column);
    Tree->setHeaderHidden(true);
    Edit = new QLineEdit(this);
    Edit->setObjectName("EditName");
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(Title);
    layout->addWidget(Tree, 1);
    layout->addWidget(Edit);
    layout->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The dialog follows the current item, not the selection, so moves by keyboard and by mouse
    // both update the edit.
    connect(Tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { SelectionChanged(current); });
    Ok()->setEnabled(false);
  }

  QPushButton* Ok() const { return Buttons->button(QDialogButtonBox::Ok); }
  QPushButton* Cancel() const { return Buttons->button(QDialogButtonBox::Cancel); }

  // Example: for "/home/u/new/sub" where only "/home/u" exists, the loop steps "/home/u/new" then
  // "/home/u" and stops there. The break ends the loop when a path has no shorter parent.
  void Select(const QString& path) {
    QString folder = path;
    // The proposed folder usually does not exist yet: open on its nearest existing parent.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
      const QString parent = QFileInfo(QDir::cleanPath(folder)).path();
      if (parent == folder) break;
      folder = parent;
    }
    // If no ancestor exists, or the path is empty, the tree opens on the home folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    const QModelIndex index = Model->index(QDir::cleanPath(folder));
    Tree->setCurrentIndex(index);
    Tree->scrollTo(index);
    // Called directly as well, so the edit and OK are set even when setCurrentIndex emits no
    // change because the index is the same or invalid.
    SelectionChanged(index);
  }

  // Empty when the tree has no current item.
  QString SelectedFolder() const { return Model->filePath(Tree->currentIndex()); }

  QLabel* Title;
  QFileSystemModel* Model;
  QTreeView* Tree;
  QLineEdit* Edit;
  QDialogButtonBox* Buttons;

private:
  void SelectionChanged(const QModelIndex& current) {
    const QString folder = current.isValid() ? Model->filePath(current) : QString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
      // Example: folder "/home/u" and name "Book" give "/home/u/Book".
      Edit->setText(QDir(folder).filePath(name_));
      Ok()->setEnabled(true);
    } else {
      Edit->clear();
      Ok()->setEnabled(false);
    }
  }

  QString name_;
};

}  // namespace

// Returns false on Cancel or close, leaving path unchanged. Empty caption, OK or Cancel texts keep
// Qt's defaults, but the title is always set.
bool SelectDirWithName(const std::string& defaultName, std::string& path,
                       const std::string& caption, const std::string& title,
                       const std::string& okText, const std::string& cancelText,
                       QWidget* owner) {
  const std::string unit = "Tools/Service/NamSelDir";
  // The default name must be trimmed and non-empty because it is appended to each chosen folder.
  Assert(defaultName == TrimBlanks(defaultName), "Not Trimmed Default Direcdtory Name", unit);
  Assert(!defaultName.empty(), "Default Direcdtory Name Is Empty", unit);

  TNamedDirDialog dialog(QString::fromStdString(defaultName), owner);
  if (!caption.empty()) dialog.setWindowTitle(QString::fromStdString(caption));
  dialog.Title->setText(QString::fromStdString(title));
  if (!okText.empty()) dialog.Ok()->setText(QString::fromStdString(okText));
  if (!cancelText.empty()) dialog.Cancel()->setText(QString::fromStdString(cancelText));
  dialog.Select(QString::fromStdString(path));
  if (dialog.exec() != QDialog::Accepted) return false;
  // If the user blanks the edit, the selected folder itself becomes the result.
  const QString edited = dialog.Edit->text().trimmed();
  path = (edited.isEmpty() ? dialog.SelectedFolder() : edited).toStdString();
  return true;
}
