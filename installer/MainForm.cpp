/*
 * Builds the wizard window and drives it by page_. The constructor places every widget, applies
 * English and shows the language page, and BtnNextClick and BtnBackClick step through pages 1 to 4
 * by that number. Each page is shown through ShowOnly, so no widget of another page stays visible.
 * The summary and the run share lines_: FillSummary restarts it and the run extends it through the
 * TInstallMemo overrides. ShowSuccess or ShowFailure then sets the end state that closeEvent turns
 * into Installed and LaunchPath.
 */
#include "installer/MainForm.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "LocalDb/UErrors.h"
#include "Platform/ProgramPaths.h"
#include "Platform/UserFolders.h"
#include "Shared/RegionInfo.h"
#include "Shared/UninstallEntry.h"
#include "Shared/Version.h"
#include "Tools/CfgFile/BaseOptions.h"
#include "Tools/LocalDbCtrls/TranspCheckBox.h"
#include "Tools/Service/DesignFont.h"
#include "Tools/Service/GlassGradient.h"
#include "Tools/Service/GlassStrip.h"
#include "Tools/Service/NamSelDir.h"
#include "Tools/Service/PlaceWidget.h"
#include "installer/Confirm.h"
#include "installer/InstallRun.h"
#include "installer/InstallSystem.h"
#include "installer/SetupPicture.h"
#include "installer/SpacedLabel.h"

namespace Setup {

// Installed becomes true in ShowSuccess and is narrowed by closeEvent, which alone sets
// LaunchPath; InstallerMain reads both after the window is gone.
bool Installed = false;
std::string LaunchPath;

namespace fs = std::filesystem;

namespace {

const std::string kUnit = "installer/MainForm";
constexpr int kColumn = 260;
constexpr int kColumnWidth = 321;

std::unique_ptr<TGlassGradienter> TheGradient;

// Created on demand, so a paint before CreateSetupGradient still finds a gradient.
TGlassGradienter& Gradient() {
  if (TheGradient == nullptr) CreateSetupGradient();
  return *TheGradient;
}

// Texts carry Windows line breaks; the widgets want plain ones.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString Q(const std::string& text) { return Q(std::string_view(text)); }

void MoveTo(QWidget* widget, int y) { widget->move(widget->x(), y); }

}  // namespace

std::string DefaultInstallDir() {
  const std::string home = UserHomeFolder();
  // An empty home folder is replaced by "/" before ProductIdentifier is appended.
  return (home.empty() ? std::string("/") : home) + ProductIdentifier;
}

void CreateSetupGradient() { TheGradient = std::make_unique<TGlassGradienter>(); }
void FreeSetupGradient() { TheGradient.reset(); }

// ---- window ----

TMainFormSetup::TMainFormSetup() : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("MainFormSetup");
  setFont(DesignFont());
  setFixedSize(600, 392);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  CentreOnScreen(*this);
  CreateControls();
  installedKB_ = 0;
  page_ = 0;
  // The check boxes are swapped for TTranspCheckBox before ApplyLanguage, so the texts are set on
  // the boxes that stay.
  ReplaceCheckBoxes();
  ComboBoxLang->addItems({QStringLiteral("English"), QStringLiteral("Русский"),
                          QStringLiteral("Українська")});
  ComboBoxLang->setCurrentIndex(0);
  ApplyLanguage(0);
  // Item 2 goes before item 1 so the first removal does not shift the second's index; only English
  // stays, at position 0.
  if (!LocaleShowsCyrillic()) {
    ComboBoxLang->removeItem(2);
    ComboBoxLang->removeItem(1);
  }
  EditPath->setText(Q(DefaultInstallDir()));
  ShowLanguagePage();
}

TMainFormSetup::~TMainFormSetup() = default;

void TMainFormSetup::CreateControls() {
  Bevel = PlaceWidget<QFrame>(this, "Bevel", 0, 342, 600, 2);
  Bevel->setFrameShape(QFrame::HLine);
  Bevel->setFrameShadow(QFrame::Sunken);
  Image = PlaceWidget<QLabel>(this, "Image", 0, 0, 600, 350);
  Image->setPixmap(SetupPicture());
  LbDescript = PlaceWidget<TSpacedLabel>(this, "LbDescript", kColumn, 38, kColumnWidth, 28);
  LbDescript->setWordWrap(true);
  LbLang = PlaceWidget<QLabel>(this, "LbLang", kColumn, 120, kColumnWidth, 14);
  ComboBoxLang = PlaceWidget<QComboBox>(this, "ComboBoxLang", kColumn, 135, 145, 21);
  LbLicense = PlaceWidget<QLabel>(this, "LbLicense", kColumn, 90, kColumnWidth, 14);
  MemoLicense = PlaceWidget<QPlainTextEdit>(this, "MemoLicense", kColumn, 105, kColumnWidth, 190);
  MemoLicense->setReadOnly(true);
  MemoLicense->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  LbPath = PlaceWidget<QLabel>(this, "LbPath", kColumn, 100, kColumnWidth, 14);
  EditPath = PlaceWidget<QLineEdit>(this, "EditPath", kColumn, 115, 240, 21);
  BtnBrowse = PlaceWidget<QPushButton>(this, "BtnBrowse", 506, 113, 75, 25);
  CbMenu = PlaceWidget<QCheckBox>(this, "CbMenu", kColumn, 180, kColumnWidth, 17);
  CbDesktop = PlaceWidget<QCheckBox>(this, "CbDesktop", kColumn, 205, kColumnWidth, 17);
  LbProgress = PlaceWidget<QLabel>(this, "LbProgress", kColumn, 90, kColumnWidth, 14);
  MemoProgress = PlaceWidget<QPlainTextEdit>(this, "MemoProgress", kColumn, 105, kColumnWidth, 170);
  MemoProgress->setReadOnly(true);
  MemoProgress->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoProgress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  LbComplete = PlaceWidget<TSpacedLabel>(this, "LbComplete", kColumn, 305, kColumnWidth, 26);
  ImageBott = PlaceWidget<QLabel>(this, "ImageBott", 0, 344, 600, 48);
  LbVersion = PlaceWidget<QLabel>(this, "LbVersion", kColumn, 25, kColumnWidth, 14);
  CbExec = PlaceWidget<QCheckBox>(this, "CbExec", kColumn, 280, kColumnWidth, 17);
  CbQuick = PlaceWidget<QCheckBox>(this, "CbQuick", kColumn, 230, kColumnWidth, 17);
  // The buttons stand on the bottom strip, so they come after it.
  BtnBack = PlaceWidget<QPushButton>(this, "BtnBack", 344, 356, 75, 25);
  BtnNext = PlaceWidget<QPushButton>(this, "BtnNext", 425, 356, 75, 25);
  BtnCancel = PlaceWidget<QPushButton>(this, "BtnCancel", 506, 356, 75, 25);
  for (QCheckBox* box : {CbMenu, CbDesktop, CbExec, CbQuick}) box->setChecked(true);

  connect(BtnNext, &QPushButton::clicked, this, [this] { BtnNextClick(); });
  connect(BtnBack, &QPushButton::clicked, this, [this] { BtnBackClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
  connect(BtnBrowse, &QPushButton::clicked, this, [this] { BtnBrowseClick(); });
  // activated fires only on a user's choice, not on setCurrentIndex or removeItem, so the
  // constructor's own changes do not reapply a language.
  connect(ComboBoxLang, &QComboBox::activated, this, [this](int position) { ApplyLanguage(position); });
}

void TMainFormSetup::ReplaceCheckBoxes() {
  CbMenu = new TTranspCheckBox(this, CbMenu);
  CbDesktop = new TTranspCheckBox(this, CbDesktop);
  CbQuick = new TTranspCheckBox(this, CbQuick);
  CbExec = new TTranspCheckBox(this, CbExec);
}

void TMainFormSetup::ApplyLanguage(int position) {
  // A list position outside 0 to 2 counts as 0 and then maps through SetupLangMap, e.g. position 1
  // gives language index 0 and position 0 gives 2.
  setupLang_ = SetupLangMap[position >= 0 && position < 3 ? position : 0];
  setupTexts_ = &SetupTextOf(setupLang_);
  const TSetupText& t = *setupTexts_;
  setWindowTitle(Q(t.Caption));
  // The version shown is read from the running executable itself.
  LbVersion->setText(Q(t.Version) + " " + Q(GetProductVersion(ExecutablePath())));
  LbDescript->setText(Q(t.Description));
  LbLang->setText(Q(t.ChooseLanguage));
  LbLicense->setText(Q(t.ReadAgreement));
  MemoLicense->setPlainText(Q(t.Agreement));
  LbPath->setText(Q(t.ChooseFolder));
  CbDesktop->setText(Q(t.CreateDesktopLink));
  CbQuick->setText(Q(t.CreateQuickLaunch));
  CbMenu->setText(Q(t.CreateMenuGroup));
  CbExec->setText(Q(t.LaunchAfterInstall));
  BtnNext->setText(Q(t.Next));
  BtnBack->setText(Q(t.Back));
  BtnCancel->setText(Q(t.Cancel));
  BtnBrowse->setText(Q(t.Browse));
  LbComplete->setText(Q(t.NextHint));

  // The replacement question's texts are globals set here, so TConfirmForm asks in the language
  // chosen last.
  stConfirmFormCaption = t.ConfirmCaption;
  stFileExists = t.FileExists;
  stReplaceQuestion = t.ReplaceQuestion;
  stBtnYes = t.BtnYes;
  stBtnYesToAll = t.BtnYesToAll;
  stBtnNo = t.BtnNo;
  stBtnNoToAll = t.BtnNoToAll;

  QCoreApplication::setApplicationName(Q(t.AppTitle));
}

// ---- pages ----

void TMainFormSetup::ShowOnly(const std::vector<QWidget*>& shown) {
  // Every page widget is hidden first, then only the requested ones are shown; the version and
  // description labels appear on every page at fixed heights.
  for (QWidget* page : std::initializer_list<QWidget*>{
           LbLang, ComboBoxLang, LbLicense, MemoLicense, LbPath, EditPath, BtnBrowse, CbMenu,
           CbDesktop, CbQuick, LbProgress, MemoProgress, CbExec})
    page->hide();
  for (QWidget* widget : shown) widget->show();
  LbVersion->show();
  LbDescript->show();
  MoveTo(LbVersion, 25);
  MoveTo(LbDescript, 38);
}

void TMainFormSetup::ShowLanguagePage() {
  ShowOnly({LbLang, ComboBoxLang});
  MoveTo(LbLang, 120);
  MoveTo(ComboBoxLang, 135);
  LbComplete->setText(Q(setupTexts_->NextHint));
  BtnNext->setText(Q(setupTexts_->Next));
  BtnNext->show();
  BtnCancel->setText(Q(setupTexts_->Cancel));
  BtnBack->hide();
  ComboBoxLang->setEnabled(true);
  // page_ tells BtnNextClick and BtnBackClick which page is on screen: 1 language, 2 agreement, 3
  // folder, 4 summary.
  page_ = 1;
}

void TMainFormSetup::ShowAgreementPage() {
  ShowOnly({LbLicense, MemoLicense});
  MoveTo(LbLicense, 90);
  MemoLicense->setGeometry(kColumn, 105, kColumnWidth, 190);
  LbComplete->setText(Q(setupTexts_->AgreeHint));
  BtnNext->setText(Q(setupTexts_->Agree));
  BtnBack->show();
  page_ = 2;
}

void TMainFormSetup::ShowFolderPage() {
  ShowOnly({LbPath, EditPath, BtnBrowse, CbMenu, CbDesktop, CbQuick});
  MoveTo(LbPath, 100);
  MoveTo(EditPath, 115);
  MoveTo(BtnBrowse, 113);
  MoveTo(CbMenu, 180);
  MoveTo(CbDesktop, 205);
  CbQuick->setGeometry(CbDesktop->x(), 230, kColumnWidth, CbQuick->height());
  LbComplete->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  LbComplete->setText(Q(setupTexts_->NextHint));
  BtnNext->setText(Q(setupTexts_->Next));
  BtnCancel->setText(Q(setupTexts_->Cancel));
  page_ = 3;
}

void TMainFormSetup::ShowSummaryPage() {
  ShowOnly({LbProgress, MemoProgress, CbExec});
  LbProgress->setText(Q(setupTexts_->Preferences));
  MoveTo(LbProgress, 90);
  MemoProgress->setGeometry(kColumn, 105, kColumnWidth, 170);
  LbComplete->setText(Q(setupTexts_->InstallHint));
  MoveTo(CbExec, 280);
  BtnNext->setText(Q(setupTexts_->Install));
  page_ = 4;
  FillSummary();
}

void TMainFormSetup::ResolveInstallDir() {
  const std::string typed = TrimBlanks(EditPath->text().toStdString());
  if (typed.empty()) {
    // Blank input falls back to the executable's own folder.
    installDir_ = ExecutableFolder();
    return;
  }
  std::error_code error;
  // A relative entry is resolved against the current folder and normalised, e.g. "/opt/a/../b"
  // becomes "/opt/b"; if that fails the typed text is used as it is.
  std::string absolute = fs::absolute(typed, error).lexically_normal().string();
  if (error) absolute = typed;
  // A typed folder always ends in '/', e.g. "/opt/b" becomes "/opt/b/", so file names can be
  // appended directly.
  if (absolute.back() != '/') absolute += '/';
  installDir_ = absolute;
}

void TMainFormSetup::FillSummary() {
  // Clearing lines_ makes each summary, and the run that follows it, start with an empty memo.
  lines_.clear();
  const TSetupText& t = *setupTexts_;
  AppendLine(Q(t.InstallLanguage));
  AppendLine("    " + ComboBoxLang->currentText());
  ResolveInstallDir();
  AppendLine(Q(t.InstallFolder));
  AppendLine("    \"" + Q(installDir_) + "\"");
  // One label line and one Yes/No line per shortcut box, in menu, desktop, quick-launch order.
  for (QCheckBox* box : {CbMenu, CbDesktop, CbQuick}) {
    AppendLine(box->text());
    AppendLine("    " + Q(box->isChecked() ? t.Yes : t.No));
  }
  AppendLine(QString());
}

void TMainFormSetup::BtnNextClick() {
  switch (page_) {
    case 1: ShowAgreementPage(); break;
    case 2: ShowFolderPage(); break;
    case 3: ShowSummaryPage(); break;
    // Next on page 4 starts the run and page_ stays 4, so after a failure Next runs it again.
    case 4: RunInstallation(); break;
    default: break;
  }
}

void TMainFormSetup::BtnBackClick() {
  switch (page_) {
    case 2: ShowLanguagePage(); break;
    case 3: ShowAgreementPage(); break;
    case 4: ShowFolderPage(); break;
    default: break;
  }
}

// Closing goes through closeEvent, which decides whether the program is launched.
void TMainFormSetup::BtnCancelClick() { close(); }

void TMainFormSetup::BtnBrowseClick() {
  std::string start = EditPath->text().toStdString();
  // The trailing '/' lets the suffix test below see a whole last component.
  if (start.empty() || start.back() != '/') start += '/';
  // With ProductIdentifier P, tail is "P/"; "/home/u/P/" ends in "/P/" (compared without case), so
  // it is cut back to "/home/u/".
  const std::string tail = std::string(ProductIdentifier) + "/";
  // The proposed folder usually does not exist yet: open the chooser on its parent.
  if (start.size() > tail.size() &&
      QString::fromStdString(start.substr(start.size() - tail.size() - 1))
              .compare(QString::fromStdString("/" + tail), Qt::CaseInsensitive) == 0)
    start.erase(start.size() - tail.size());
  // start goes in as the chooser's first folder and comes back as the chosen one; the edit changes
  // only when the chooser returns true.
  if (SelectDirWithName(ProductIdentifier, start, std::string(setupTexts_->BrowseFolders),
                        LbPath->text().toStdString(), "OK", std::string(setupTexts_->Cancel),
                        this))
    EditPath->setText(Q(start));
}

void TMainFormSetup::ShowSuccess() {
  LbComplete->setText(Q(setupTexts_->Success));
  BtnCancel->setText(Q(setupTexts_->Exit));
  BtnNext->hide();
  BtnBack->hide();
  // Installed is set only here; closeEvent still requires the launch box.
  Installed = true;
}

void TMainFormSetup::ShowFailure() {
  LbComplete->setText(Q(setupTexts_->Failure));
  BtnCancel->setText(Q(setupTexts_->Exit));
  // Next and Back stay available with page_ still 4, so the user can retry or return to the folder
  // page.
  BtnNext->show();
  BtnBack->show();
}

void TMainFormSetup::closeEvent(QCloseEvent* event) {
  // A failed or never-run installation leaves Installed false whatever the box says.
  Installed = Installed && CbExec->isChecked();
  // installDir_ is the folder as ResolveInstallDir last left it, so a typed "/opt/b" gives
  // "/opt/b/book".
  if (Installed) LaunchPath = installDir_ + "book";
  QWidget::closeEvent(event);
}

void TMainFormSetup::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  GlassStripPaint(Gradient(), *ImageBott, *this);
}

void TMainFormSetup::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (ImageBott == nullptr) return;  // still being built
  GlassStripChanged(Gradient(), *ImageBott, *this, *event,
                    {BtnBack, BtnNext, BtnCancel, BtnBrowse, CbMenu, CbDesktop, CbQuick, CbExec});
}

// ---- the installation run ----

QStringList TMainFormSetup::ProgressLines() const { return lines_; }

void TMainFormSetup::AppendLine(const QString& line) {
  lines_.append(line);
  ShowLinesFrom(lines_.size() - 1);
}

void TMainFormSetup::ShowLinesFrom(qsizetype line) {
  // The whole text is reset on each call, which is why the scroll position is set again after it.
  MemoProgress->setPlainText(lines_.join('\n'));
  // Without wrapping the memo scrolls by whole lines: a value is the first line in view.
  QScrollBar& scroll = *MemoProgress->verticalScrollBar();
  scroll.setValue(static_cast<int>(std::min<qsizetype>(scroll.maximum(), line)));
}

void TMainFormSetup::AddLine(const std::string& line) { AppendLine(Q(line)); }

void TMainFormSetup::ReplaceLine(std::size_t line, const std::string& text) {
  // line must be an index already added, below LineCount.
  const auto index = static_cast<qsizetype>(line);
  lines_[index] = Q(text);
  ShowLinesFrom(index);
}

std::size_t TMainFormSetup::LineCount() const { return static_cast<std::size_t>(lines_.size()); }

// Handling pending events lets the window repaint and react while the run works on this thread.
void TMainFormSetup::KeepResponsive() { QCoreApplication::processEvents(); }

TConfirmForm& TMainFormSetup::Confirm() {
  Assert(ConfirmForm() != nullptr, "The replacement dialog must be created", kUnit);
  return *ConfirmForm();
}

void TMainFormSetup::RunInstallation() {
  const TSetupText& t = *setupTexts_;
  LbProgress->setText(Q(t.InstallStatus));
  LbComplete->setText(Q(t.Installing));
  LbComplete->setAlignment(Qt::AlignCenter);
  BtnBack->hide();
  BtnNext->hide();
  BtnCancel->setText(Q(t.Exit));
  // The summary is rebuilt first, so the run's lines follow it and a retry starts from a fresh
  // memo.
  FillSummary();
  TConfirmForm& confirm = Confirm();
  // Group mode is reset before every run, a retry after a failure included.
  confirm.ResetGroupMode();
  const TInstallChoices choices{installDir_,
                                setupLang_,
                                SetupLangMap[std::max(0, ComboBoxLang->currentIndex())],
                                CbMenu->isChecked(),
                                CbDesktop->isChecked(),
                                CbQuick->isChecked()};
  TDesktopInstallSystem system;
  TInstallRun run(choices, *this, system,
                  [&confirm](const std::string& path) { return confirm.MayWrite(path); });
  installedKB_ = 0;
  const bool succeeded = run.RunInstallation();
  installedKB_ = run.InstalledKB();
  if (succeeded) ShowSuccess();
  else ShowFailure();
}

}  // namespace Setup
