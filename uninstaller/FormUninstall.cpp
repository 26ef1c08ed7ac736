/*
 * The uninstaller's window and its run. The constructor picks the language from the registry's
 * uninstall entry; without that entry it uses the program's config file and offers only Exit.
 * BtnDeleteClick runs the steps in a fixed order, showing each step's text before it works. Every
 * failure is appended to errorText_ instead of stopping the run. With no errors the registry entry
 * and autostart go, DeleteOnExit is set and the window closes; otherwise the error list takes the
 * controls' place.
 */
#include "uninstaller/FormUninstall.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Platform/AutoStart.h"
#include "Platform/ProgramPaths.h"
#include "Platform/UserFolders.h"
#include "Platform/UserRegistry.h"
#include "Shared/AppSelector.h"
#include "Shared/DeskLink.h"
#include "Shared/Names.h"
#include "Shared/UninstallEntry.h"
#include "Tools/CfgFile/CfgParams.h"
#include "Tools/Service/DesignFont.h"
#include "desktop/AppIcon.h"
#include "Tools/Service/GlassGradient.h"
#include "Tools/Service/GlassStrip.h"
#include "Tools/Service/PlaceWidget.h"
#include "Tools/Service/StringUtils.h"
#include "uninstaller/DeleteExe.h"
#include "uninstaller/Recycle.h"

namespace Uninst {

namespace fs = std::filesystem;

namespace {

// Built on first use by Gradient() or by CreateUninstGradient, and held until FreeUninstGradient.
std::unique_ptr<TGlassGradienter> TheGradient;

TGlassGradienter& Gradient() {
  if (TheGradient == nullptr) CreateUninstGradient();
  return *TheGradient;
}

// Decodes UTF-8 with the view's own length, so the view need not end in a null character.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Blocks the thread. The window repaints only through the processEvents calls made before each
// pause.
void Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The error_code overload makes an unreachable path count as absent instead of throwing.
bool Exists(const std::string& path) {
  std::error_code error;
  return fs::exists(path, error);
}


}  // namespace

void CreateUninstGradient() { TheGradient = std::make_unique<TGlassGradienter>(); }
void FreeUninstGradient() { TheGradient.reset(); }

TMainUninstForm::TMainUninstForm(const std::string& uninstDir)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  // Every file name is appended straight to uninstDir_, so it is made absolute and ends in "/".
  // For example, "/h/K" becomes "/h/K/", and "book" then gives "/h/K/book".
  uninstDir_ = fs::absolute(uninstDir).lexically_normal().string();
  if (uninstDir_.back() != '/') uninstDir_ += '/';
  CreateControls();
  LbProgress->hide();
  LbFolder->setText(EllipsisPath(Q(uninstDir_), LbFolder->fontMetrics(), LbFolder->width()));

  TUserRegistry registry;
  if (registry.OpenKey(UninstallKey, false)) {
    // A value outside the three languages gives English, also for the launchers' names.
    const int language = registry.ReadInteger("InstallLang").value_or(LangEnglish);
    // Any value outside 0 to LanguageCount - 1, such as 7, falls back to LangEnglish.
    uninstLang_ = language >= 0 && language < LanguageCount ? language : LangEnglish;
    ApplyUninstLanguage(uninstLang_);
    return;
  }
  // Nothing to uninstall: say so in the language the program last spoke here.
  BtnDelete->hide();
  CbDeleteData->hide();
  uninstLang_ = LanguageFromConfig();
  ApplyUninstLanguage(uninstLang_);
  LbDescription->setText(Q(texts_->CantUninstall));
  LbProgress->setText(Q(texts_->NoEntry));
  LbProgress->show();
  BtnCancel->setText(Q(texts_->Exit));
}

TMainUninstForm::~TMainUninstForm() = default;

void TMainUninstForm::CreateControls() {
  setObjectName("MainUninstForm");
  setFont(DesignFont());
  setFixedSize(298, 154);
  // Called after setFixedSize, so the centring uses the window's final size.
  CentreOnScreen(*this);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  Bevel = PlaceWidget<QFrame>(this, "Bevel", 0, 112, 298, 2);
  Bevel->setFrameShape(QFrame::HLine);
  Bevel->setFrameShadow(QFrame::Sunken);
  Image = PlaceWidget<QLabel>(this, "Image", 0, 114, 298, 40);
  LbDescription = PlaceWidget<QLabel>(this, "LbDescription", 8, 8, 282, 14);
  LbDescription->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  LbDescription->setWordWrap(true);
  LbFolder = PlaceWidget<QLabel>(this, "LbFolder", 8, 23, 279, 14);
  LbFolder->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  CbDeleteData = PlaceWidget<QCheckBox>(this, "CbDeleteData", 64, 53, 201, 17);
  LbProgress = PlaceWidget<QLabel>(this, "LbProgress", 8, 80, 279, 14);
  LbProgress->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  MemoErrors = PlaceWidget<QPlainTextEdit>(this, "MemoErrors", 8, 41, 282, 66);
  MemoErrors->setReadOnly(true);
  MemoErrors->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoErrors->hide();
  BtnDelete = PlaceWidget<QPushButton>(this, "BtnDelete", 134, 121, 75, 25);
  BtnCancel = PlaceWidget<QPushButton>(this, "BtnCancel", 215, 121, 75, 25);
  // As the default button, Remove is pressed by Return.
  BtnDelete->setDefault(true);
  BtnDelete->setFocus();
  connect(BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
}

// Only the Russian and Ukrainian tags are recognised. Any other tag, a missing file or a parse
// failure gives English.
int TMainUninstForm::LanguageFromConfig() const {
  const std::string path = uninstDir_ + "book.cfg";
  if (!Exists(path)) return LangEnglish;
  try {
    TCfgOptions options(path, TOpenRetries{1, {}});
    TStringParam language(&options, "ProgLang", "Language");
    const std::string tag = TrimBlanks(language.Value());
    for (int index : {LangRussian, LangUkrainian})
      if (tag == LanguageTags[index]) return index;
  } catch (const std::exception&) {
  }
  return LangEnglish;
}

void TMainUninstForm::ApplyUninstLanguage(int language) {
  // Every step reads its messages through texts_, so this must run before any step.
  texts_ = &NativeTextOf(language);
  setWindowTitle(Q(texts_->Caption));
  LbDescription->setText(Q(texts_->Question));
  CbDeleteData->setText(Q(texts_->DeleteData));
  BtnDelete->setText(Q(texts_->Remove));
  BtnCancel->setText(Q(texts_->Cancel));
  QCoreApplication::setApplicationName(Q(texts_->AppTitle));
}

// ---- the run ----

void TMainUninstForm::BtnDeleteClick() {
  LbProgress->clear();
  LbProgress->show();
  const bool withData = CbDeleteData->isChecked();
  const TNativeText& t = *texts_;
  // The program is closed first, so its files are not in use when they are removed. The two data
  // steps run only when the user ticked the checkbox.
  RunUninstallStep(t.ClosingProgram, true, &TMainUninstForm::StepCloseProgram);
  RunUninstallStep(t.RemovingDesktop, true, &TMainUninstForm::StepDesktopLink);
  RunUninstallStep(t.RemovingQuick, true, &TMainUninstForm::StepQuickLaunchLink);
  RunUninstallStep(t.RemovingGroup, true, &TMainUninstForm::StepMenuGroup);
  RunUninstallStep(t.RemovingData, withData, &TMainUninstForm::StepContactsData);
  RunUninstallStep(t.RemovingExchange, withData, &TMainUninstForm::StepExchangeFolders);
  RunUninstallStep(t.RemovingFiles, true, &TMainUninstForm::StepProgramFiles);
  // Once anything failed the program stays registered, so that it can be uninstalled again.
  RunUninstallStep(t.RemovingEntry, errorText_.empty(), &TMainUninstForm::StepUninstallEntry);
  // The condition is checked again here. If removing the entry failed, autostart is left in place
  // too.
  RunUninstallStep(t.RemovingEntry, errorText_.empty(), &TMainUninstForm::StepAutoStart);
  if (!errorText_.empty()) {
    ShowErrors();
    return;
  }
  // Read at the program's end, where the uninstaller then deletes its own file.
  DeleteOnExit = true;
  close();
}

void TMainUninstForm::RunUninstallStep(std::string_view text, bool enabled,
                                       void (TMainUninstForm::*step)()) {
  if (!enabled) return;
  LbProgress->setText(Q(text));
  // Lets the new step text paint before the step blocks the thread. The 100 ms pause keeps it on
  // screen long enough to be seen.
  QCoreApplication::processEvents();
  Pause(100);
  (this->*step)();
}

void TMainUninstForm::ShowErrors() {
  BtnDelete->hide();
  CbDeleteData->hide();
  LbProgress->hide();
  BtnCancel->setText(Q(texts_->Exit));
  LbFolder->setText(Q(texts_->NotComplete));
  MemoErrors->setPlainText(QString::fromStdString(errorText_));
  MemoErrors->show();
}

// Replaces rather than appends, so only the failure is listed.
void TMainUninstForm::ShowFailureText(const std::string& text) {
  errorText_ = text;
  ShowErrors();
}

// Each failure adds two lines: the message, then the path indented by two spaces.
void TMainUninstForm::Note(std::string_view what, const std::string& path) {
  errorText_ += std::string(what) + "\n  " + path + "\n";
}

void TMainUninstForm::DeleteFileNoted(const std::string& path) {
  std::error_code error;
  // A file that is already gone is not an error. A failed removal is noted instead of thrown.
  if (Exists(path) && !fs::remove(path, error)) Note(texts_->CantRemoveFile, path);
}

void TMainUninstForm::RecycleFileNoted(const std::string& path) {
  if (Exists(path) && !RecycleFile(path)) Note(texts_->CantRemoveFile, path);
}

void TMainUninstForm::RecycleDirNoted(const std::string& path) {
  if (Exists(path) && !RecycleDir(path)) Note(texts_->CantRemoveFolder, path);
}

void TMainUninstForm::StepCloseProgram() {
  const std::string program = ResolvedProgramPath(uninstDir_ + "book");
  AskCopyToQuit(ProductIdentifier, program);
  QCoreApplication::processEvents();
  Pause(50);
  // After the request to quit, the step polls up to 40 times at 100 ms intervals. A copy still
  // running after that adds one line without a path.
  for (int attempt = 0; attempt < 40 && IsCopyRunning(ProductIdentifier, program); ++attempt) {
    QCoreApplication::processEvents();
    Pause(100);
  }
  if (IsCopyRunning(ProductIdentifier, program)) errorText_ += std::string(texts_->CantClose) + "\n";
}

void TMainUninstForm::StepDesktopLink() {
  DeleteFileNoted(GetDesktopFolder(false) + LinkFileName(std::string(ShortcutNames[uninstLang_])));
}

void TMainUninstForm::StepQuickLaunchLink() {
  DeleteFileNoted(GetQuickLaunchFolder(false) +
                  LinkFileName(std::string(ShortcutNames[uninstLang_])));
}

void TMainUninstForm::StepMenuGroup() {
  const std::string programs = GetProgramsFolder(false);
  // With no menu folder, there is no group to clean.
  if (programs.empty()) return;
  const std::string group = programs + ProductIdentifier + "/";
  DeleteFileNoted(group + LinkFileName(std::string(ShortcutNames[uninstLang_])));
  DeleteFileNoted(group + LinkFileName(std::string(UninstallShortcutNames[uninstLang_])));
  std::error_code error;
  // The group goes only when the two launchers were its last files; a file of the user's makes
  // remove fail, and the failure is noted.
  if (Exists(group) && !fs::remove(group, error)) Note(texts_->CantRemoveFolder, group);
}

void TMainUninstForm::StepContactsData() {
  // Data goes to the trash rather than being deleted, so the user can restore it.
  RecycleFileNoted(uninstDir_ + "book.dat");
  RecycleFileNoted(uninstDir_ + "book.extras");  // what imported contacts had beyond their fields
  RecycleDirNoted(uninstDir_ + "Hist");
}

void TMainUninstForm::StepExchangeFolders() {
  RecycleDirNoted(uninstDir_ + "Export");
  RecycleDirNoted(uninstDir_ + "Import");
}

void TMainUninstForm::StepProgramFiles() {
  DeleteFileNoted(uninstDir_ + "book");
  DeleteFileNoted(uninstDir_ + "book.cfg");
  const std::string icons = UserDataFolder() + "icons";
  // This is skipped when there is no user data folder. A failure is noted against the whole icons
  // folder.
  if (!UserDataFolder().empty() && !RemoveApplicationIcons(QString::fromStdString(icons)))
    Note(texts_->CantRemoveFile, icons);
}

void TMainUninstForm::StepUninstallEntry() {
  TUserRegistry registry;
  if (!registry.DeleteKey(UninstallKey)) Note(texts_->CantRemoveKey, UninstallKey);
}

void TMainUninstForm::StepAutoStart() {
  const std::string entry = AutoStartFolder() + ProductIdentifier + ".desktop";
  // This is noted only when the entry file exists and could not be removed.
  if (Exists(entry) && !DeleteAutoStartValue(ProductIdentifier))
    Note(texts_->CantRemoveValue, entry);
}

void TMainUninstForm::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (Image != nullptr) GlassStripPaint(Gradient(), *Image, *this);
}

void TMainUninstForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Change events can arrive while CreateControls is still building the window.
  if (Image == nullptr || BtnCancel == nullptr) return;  // still being built
  GlassStripChanged(Gradient(), *Image, *this, *event, {BtnDelete, BtnCancel, CbDeleteData});
}

}  // namespace Uninst
