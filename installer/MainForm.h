#pragma once
// The installer's wizard window and its installation run.
//
// TMainFormSetup opens in the middle of the screen and leads through four pages: the language,
// the agreement, the folder with the three shortcut options, and the summary; "Install" on the
// summary starts the installation run (InstallRun.h) over the desktop, which shows its lines
// in the summary's memo after the summary itself. When a step fails the wizard offers Install
// again and Back; a successful run leaves only Exit. The wizard starts in English; Ukrainian and
// Russian are offered where the locale can show Cyrillic.
//
// Program-wide: Installed (a successful run happened and the launch box was checked when the
// window closed) and LaunchPath (the installed program to start then).

#include <cstdint>
#include <string>
#include <vector>

#include <QStringList>
#include <QWidget>

#include "installer/InstallRun.h"
#include "installer/SetupText.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TGlassGradienter;

namespace Setup {

class TConfirmForm;

extern bool Installed;
extern std::string LaunchPath;

// List position of the language box -> language index.
inline constexpr int SetupLangMap[3] = {2, 0, 1};

// The folder proposed at start: $HOME/Kalmiq ("/Kalmiq" without a usable HOME).
std::string DefaultInstallDir();

// The painter of the wizard's strip, created when the installer starts and freed at its end.
void CreateSetupGradient();
void FreeSetupGradient();

class TMainFormSetup : public QWidget, private TInstallMemo {
public:
  TMainFormSetup();
  ~TMainFormSetup() override;

  void ApplyLanguage(int position);
  void ShowLanguagePage();
  void ShowAgreementPage();
  void ShowFolderPage();
  void ShowSummaryPage();
  void FillSummary();
  void ResolveInstallDir();
  void RunInstallation();
  void ShowSuccess();
  void ShowFailure();

  void BtnNextClick();
  void BtnBackClick();
  void BtnCancelClick();
  void BtnBrowseClick();

  int Page() const { return page_; }
  int SetupLang() const { return setupLang_; }
  const TSetupText& SetupTexts() const { return *setupTexts_; }
  const std::string& InstallDir() const { return installDir_; }
  std::int32_t InstalledKB() const { return installedKB_; }
  // The memo's lines, as a test reads them.
  QStringList ProgressLines() const;

  QFrame* Bevel;
  QLabel* Image;
  QPushButton* BtnBack;
  QPushButton* BtnNext;
  QPushButton* BtnCancel;
  QLabel* LbDescript;
  QLabel* LbLang;
  QComboBox* ComboBoxLang;
  QLabel* LbLicense;
  QPlainTextEdit* MemoLicense;
  QLabel* LbPath;
  QLineEdit* EditPath;
  QPushButton* BtnBrowse;
  QCheckBox* CbMenu;
  QCheckBox* CbDesktop;
  QLabel* LbProgress;
  QPlainTextEdit* MemoProgress;
  QLabel* LbComplete;
  QLabel* ImageBott = nullptr;
  QLabel* LbVersion;
  QCheckBox* CbExec;
  QCheckBox* CbQuick;

protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void CreateControls();
  void ReplaceCheckBoxes();
  void ShowOnly(const std::vector<QWidget*>& shown);
  void AppendLine(const QString& line);
  // Shows the lines, scrolled so that the given line and as many after it as fit are in view:
  // the newest line while the run goes on, the failed step and the detail lines saying why.
  void ShowLinesFrom(qsizetype line);
  TConfirmForm& Confirm();

  void AddLine(const std::string& line) override;
  void ReplaceLine(std::size_t line, const std::string& text) override;
  std::size_t LineCount() const override;
  void KeepResponsive() override;

  int page_ = 0;
  int setupLang_ = 2;
  const TSetupText* setupTexts_ = nullptr;
  std::string installDir_;
  std::int32_t installedKB_ = 0;
  QStringList lines_;
};

}  // namespace Setup
