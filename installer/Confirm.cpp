/*
 * Shows the overwrite question as a modal dialog and remembers a "for all" answer across calls.
 * The seven texts are unit-level strings that must be filled before construction (asserted) and
 * are copied into the widgets on each showEvent; FreeConfirmGradient empties them and drops the
 * shared strip painter. The painter is created on demand at the first paint or change event if
 * CreateConfirmGradient has not run. The first dialog constructed is the one ConfirmForm returns
 * until it is destroyed. MayWrite is the entry point: it returns without showing anything when the
 * file is absent or a group answer applies, and otherwise runs exec and maps the button's result.
 */
#include "installer/Confirm.h"

#include <filesystem>
#include <memory>

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "LocalDb/UErrors.h"
#include "Tools/Service/DesignFont.h"
#include "Tools/Service/GlassGradient.h"
#include "Tools/Service/GlassStrip.h"
#include "Tools/Service/StringUtils.h"

namespace Setup {

// Empty until assigned; the constructor asserts each one is set, and showEvent copies them into
// the widgets, so a change takes effect at the next show.
std::string stConfirmFormCaption;
std::string stFileExists;
std::string stReplaceQuestion;
std::string stBtnYes;
std::string stBtnYesToAll;
std::string stBtnNo;
std::string stBtnNoToAll;

namespace {

const std::string kUnit = "installer/Confirm";

// Shared by every dialog instance; Gradient() creates it when missing, and FreeConfirmGradient
// releases it.
std::unique_ptr<TGlassGradienter> TheGradient;
// The first constructed dialog; the destroyed connection resets it, so ConfirmForm never returns a
// deleted dialog.
TConfirmForm* TheForm = nullptr;

TGlassGradienter& Gradient() {
  if (TheGradient == nullptr) CreateConfirmGradient();
  return *TheGradient;
}

// Every button sits at y 169, inside the strip (162 to 202), and ends the dialog with its own
// result. autoDefault is off, so focusing a button does not make it the Enter target; BtnYes is
// made default later.
QPushButton* NewButton(QWidget* parent, const char* name, int x, int width, int result,
                       QDialog* dialog) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  button->setGeometry(x, 169, width, 25);
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, dialog, [dialog, result] { dialog->done(result); });
  return button;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void CreateConfirmGradient() { TheGradient = std::make_unique<TGlassGradienter>(); }

void FreeConfirmGradient() {
  TheGradient.reset();
  // The texts are cleared too, so a dialog created after this fails the constructor's assertions
  // until a language is applied again.
  for (std::string* text : {&stConfirmFormCaption, &stFileExists, &stReplaceQuestion, &stBtnYes,
                            &stBtnYesToAll, &stBtnNo, &stBtnNoToAll})
    text->clear();
}

TConfirmForm* ConfirmForm() { return TheForm; }

TConfirmForm::TConfirmForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
  Assert(!stConfirmFormCaption.empty(), "Not Assigned stConfirmFormCaption", kUnit);
  Assert(!stFileExists.empty(), "Not Assigned stFileExists", kUnit);
  Assert(!stReplaceQuestion.empty(), "Not Assigned stReplaceQuestion", kUnit);
  Assert(!stBtnYes.empty(), "Not Assigned stBtnYes", kUnit);
  Assert(!stBtnYesToAll.empty(), "Not Assigned stBtnYesToAll", kUnit);
  Assert(!stBtnNo.empty(), "Not Assigned stBtnNo", kUnit);
  Assert(!stBtnNoToAll.empty(), "Not Assigned stBtnNoToAll", kUnit);

  setObjectName("ConfirmForm");
  setFont(DesignFont());
  setFixedSize(372, 202);
  setModal(true);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  LbQuestion = new QLabel(this);
  LbQuestion->setObjectName("LbQuestion");
  LbQuestion->setGeometry(24, 24, 330, 41);
  LbQuestion->setAlignment(Qt::AlignCenter);
  Bevel = new QFrame(this);
  Bevel->setObjectName("Bevel");
  Bevel->setFrameShape(QFrame::HLine);
  Bevel->setFrameShadow(QFrame::Sunken);
  Bevel->setGeometry(0, 160, 372, 2);
  Image = new QLabel(this);
  Image->setObjectName("Image");
  Image->setGeometry(0, 162, 372, 40);
  // Button spans are 16-86, 92-182, 188-258 and 264-354, six pixels apart within the 372 px width.
  BtnYes = NewButton(this, "BtnYes", 16, 70, mrYes, this);
  BtnYesToAll = NewButton(this, "BtnYesToAll", 92, 90, mrYesToAll, this);
  BtnNo = NewButton(this, "BtnNo", 188, 70, mrNo, this);
  BtnNoToAll = NewButton(this, "BtnNoToAll", 264, 90, mrNoToAll, this);
  BtnYes->setDefault(true);
  // Only the first dialog registers; a later one leaves TheForm pointing at the first.
  if (TheForm == nullptr) TheForm = this;
  // The lambda only compares addresses, so destroying a second dialog leaves the first one
  // registered.
  connect(this, &QObject::destroyed, [this] {
    if (TheForm == this) TheForm = nullptr;
  });
}

void TConfirmForm::ApplyConfirmTexts() {
  setWindowTitle(Q(stConfirmFormCaption));
  BtnYes->setText(Q(stBtnYes));
  BtnYesToAll->setText(Q(stBtnYesToAll));
  BtnNo->setText(Q(stBtnNo));
  BtnNoToAll->setText(Q(stBtnNoToAll));
}

bool TConfirmForm::MayWrite(const std::string& path) {
  Assert(groupMode_ >= 0 && groupMode_ <= 2, "Strange Group Mode Value", kUnit);
  std::error_code error;
  // A failed existence check (error set) counts as absent, so the file is written without asking;
  // mode 1 skips the question for existing files too.
  if (groupMode_ == 1 || !std::filesystem::exists(path, error)) return true;
  // Mode 2 declines without showing anything.
  if (groupMode_ == 2) return false;
  // Three lines: the path keeps its start and its file name, with an ellipsis in between.
  const QString shown = EllipsisPath(Q(path), LbQuestion->fontMetrics(), LbQuestion->width());
  LbQuestion->setText(Q(stFileExists) + "\n" + shown + "\n" + Q(stReplaceQuestion));
  // exec blocks until a button calls done; closing through the title bar gives QDialog::Rejected
  // (0), which matches no answer, so the file is kept and groupMode_ is unchanged.
  const int answer = exec();
  // Only the "for all" answers change the mode, and it stays until ResetGroupMode.
  if (answer == mrYesToAll) groupMode_ = 1;
  if (answer == mrNoToAll) groupMode_ = 2;
  return answer == mrYes || answer == mrYesToAll;
}

void TConfirmForm::showEvent(QShowEvent* event) {
  // Texts are set here rather than in the constructor, so a language applied after creation still
  // shows.
  ApplyConfirmTexts();
  QDialog::showEvent(event);
}

void TConfirmForm::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // The strip is painted over Image's area with the shared painter.
  if (Image != nullptr) GlassStripPaint(Gradient(), *Image, *this);
}

void TConfirmForm::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Change events such as the font change from setFont arrive before Image is created; Image
  // starts as nullptr in the class, which makes this guard work.
  if (Image == nullptr) return;  // still being built
  // The event is passed on together with the four buttons that lie on the strip.
  GlassStripChanged(Gradient(), *Image, *this, *event, {BtnYes, BtnYesToAll, BtnNo, BtnNoToAll});
}

}  // namespace Setup
