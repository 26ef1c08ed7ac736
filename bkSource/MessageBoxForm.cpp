/*
 * Keeps one shared message box that ShowMessageBox reuses. The box is created on first use as a
 * child of the window given to SetMainWindow, prepared (title, buttons, icon, text), centred, run
 * modally, and its result folded to mrOk or mrCancel. The kind's low nibble picks one or two
 * buttons and its high nibble the icon; 128 marks a birthday text whose last line is shown as the
 * age in large digits. A TGlassGradienter shared by every box paints the strip under the bevel.
 * With no main window set, the box is centred on the primary screen and deleted after it closes.
 */
#include "bkSource/MessageBoxForm.h"

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "Shared/Gradient.h"
#include "Tools/Service/DesignFont.h"
#include "Tools/Service/GlassGradient.h"
#include "bkSource/NormalCursor.h"
#include "bkSource/RosesPicture.h"

namespace {

// QPointer turns null when the owner deletes the box, so the next call makes a new one.
QPointer<TFormMessageBox> TheBox;
QPointer<QWidget> TheMainWindow;
// Made on first use by Gradient() unless CreateMessageBoxGradient ran before;
// FreeMessageBoxGradient drops it.
std::unique_ptr<TGlassGradienter> TheGradient;

const QColor kAgeColor(176, 0, 0);
// The designed size, and the text's room in it.
constexpr int kWidth = 314;
constexpr int kHeight = 142;
constexpr int kTextHeight = 86;
// What a box grown for a long text leaves free of the screen's height.
constexpr int kScreenMargin = 80;

TGlassGradienter& Gradient() {
  if (TheGradient == nullptr) CreateMessageBoxGradient();
  return *TheGradient;
}

QString Text(const std::string& text) {
  // Texts break their lines with CR LF; a label wants line feeds alone.
  return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QLabel* NewLabel(QWidget* parent, const char* name, QRect geometry) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setTextFormat(Qt::PlainText);  // names and paths are never markup
  return label;
}

QPushButton* NewButton(QWidget* parent, const char* name, QRect geometry) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  return button;
}

void SetButton(QPushButton& button, const std::string& caption, const std::string& hint) {
  button.setText(QString::fromStdString(caption));
  button.setToolTip(QString::fromStdString(hint));
  button.setStatusTip(QString::fromStdString(hint));
}

void CentreOver(QWidget& dialog, const QRect& area) {
  dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}

// Lets the strip paint in its inactive colours while another application has the focus.
bool ApplicationActive() { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

}  // namespace

void SetMainWindow(QWidget* window) { TheMainWindow = window; }
QWidget* MainWindow() { return TheMainWindow; }
TFormMessageBox* FormMessageBox() { return TheBox; }

void CreateMessageBoxGradient() { TheGradient = std::make_unique<TGlassGradienter>(); }
void FreeMessageBoxGradient() { TheGradient.reset(); }

// ---- TFormMessageBox ----

TFormMessageBox::TFormMessageBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("FormMessageBox");
  setFont(DesignFont());
  // Only FitHeightToText changes this size later, and only its height.
  setFixedSize(kWidth, kHeight);
  setAutoFillBackground(true);
  QPalette tinted = palette();
  tinted.setColor(QPalette::Window, HighlightTint());
  setPalette(tinted);
  CreateControls();
}

void TFormMessageBox::CreateControls() {
  // The bevel at y 100 and the 40-pixel picture strip below it fill the bottom of the 142-pixel
  // box; both buttons sit on that strip and move with it.
  Bevel = new QFrame(this);
  Bevel->setObjectName("Bevel");
  Bevel->setFrameShape(QFrame::HLine);
  Bevel->setFrameShadow(QFrame::Sunken);
  Bevel->setGeometry(0, 100, kWidth, 2);
  Image = NewLabel(this, "Image", QRect(0, 102, kWidth, 40));

  LbQuery = NewLabel(this, "LbQuery", QRect(72, 8, 234, kTextHeight));
  LbQuery->setAlignment(Qt::AlignCenter);
  LbQuery->setWordWrap(true);

  ImageIcon = NewLabel(this, "ImageIcon", QRect(12, 16, 48, 64));
  ImageIcon->setAlignment(Qt::AlignCenter);
  ImageIcon->setPixmap(RosesPicture());

  // Overlaps the icon's lower right; "88" is only a placeholder that SetText replaces for a
  // birthday and hides otherwise.
  LbAge = NewLabel(this, "LbAge", QRect(48, 50, 30, 33));
  LbAge->setFont(DesignFont(27));
  LbAge->setText(QStringLiteral("88"));
  QPalette red = LbAge->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  LbAge->setPalette(red);

  // Btn1 shows only with two buttons; a one-button box uses Btn2 at the right edge.
  Btn1 = NewButton(this, "Btn1", QRect(140, 109, 80, 25));
  Btn2 = NewButton(this, "Btn2", QRect(226, 108, 80, 25));
  connect(Btn1, &QPushButton::clicked, this, [this] { done(mrOk); });
  // With one button, Btn2 is the OK button, so clicking it accepts.
  connect(Btn2, &QPushButton::clicked, this, [this] { done(twoButtons_ ? mrCancel : mrOk); });
}

void TFormMessageBox::Prepare(const std::string& text, const std::string& caption, int kind,
                              const std::string& firstCaption, const std::string& firstHint,
                              const std::string& secondCaption,
                              const std::string& secondHint) {
  setWindowTitle(QString::fromStdString(caption));
  // Example: kind 0x21 gives low nibble 1, so two buttons, and picture kind 0x20 = 32, the
  // question icon; kind 0x80 gives one button and the birthday text.
  twoButtons_ = (kind & 0x0F) == 1;
  Btn1->setVisible(twoButtons_);
  // Enter picks the first of two buttons, or the only one, and both return mrOk.
  Btn1->setDefault(twoButtons_);
  Btn2->setDefault(!twoButtons_);
  if (twoButtons_) {
    SetButton(*Btn1, firstCaption, firstHint);
    SetButton(*Btn2, secondCaption, secondHint);
    Btn1->setFocus();
  } else {
    // A single button takes the first caption and hint.
    SetButton(*Btn2, firstCaption, firstHint);
    Btn2->setFocus();
  }
  const int pictureKind = kind & 0xF0;
  SetIcon(pictureKind);
  SetText(text, pictureKind == 128);
}

void TFormMessageBox::SetIcon(int pictureKind) {
  struct TIconKind {
    int Kind;
    const char* ThemeName;
    QStyle::StandardPixmap Standard;
  };
  // The theme's icon is used where it has one, and the style's standard icon otherwise.
  static constexpr TIconKind kIcons[] = {
      {16, "dialog-error", QStyle::SP_MessageBoxCritical},
      {32, "dialog-question", QStyle::SP_MessageBoxQuestion},
      {48, "dialog-warning", QStyle::SP_MessageBoxWarning},
      {64, "dialog-information", QStyle::SP_MessageBoxInformation},
  };
  for (const TIconKind& icon : kIcons) {
    if (icon.Kind != pictureKind) continue;
    const QIcon themed = QIcon::fromTheme(icon.ThemeName, style()->standardIcon(icon.Standard));
    ImageIcon->setPixmap(themed.pixmap(32, 32));
    return;
  }
  // Any other kind keeps the picture that is there, the roses in a new dialog.
}

void TFormMessageBox::SetText(const std::string& text, bool birthday) {
  if (!birthday) {
    LbAge->hide();
    LbQuery->setText(Text(text));
    FitHeightToText();
    return;
  }
  // The age is the last line; the text keeps its final line break.
  const std::size_t lastBreak = text.rfind('\n');
  const std::size_t ageStart = lastBreak == std::string::npos ? 0 : lastBreak + 1;
  LbQuery->setText(Text(text.substr(0, ageStart)));
  LbAge->setText(QString::fromStdString(text.substr(ageStart)));
  QPalette dark = LbAge->palette();
  // Dark red for a birthday, replacing the plain red set in CreateControls.
  dark.setColor(QPalette::WindowText, kAgeColor);
  LbAge->setPalette(dark);
  LbAge->show();
  // Raised so it paints over the icon it overlaps.
  LbAge->raise();
  FitHeightToText();
}

void TFormMessageBox::FitHeightToText() {
  // A text longer than the designed room (a list of contacts, a long path) makes the box taller
  // and moves the strip down, up to the screen's height; the box is used again for short texts.
  const int most = std::max(0, screen()->availableGeometry().height() - kHeight - kScreenMargin);
  // Example: a text needing 120 pixels at width 234 gives extra 34 and a box 176 tall; a text
  // needing 40 gives 0.
  const int extra = std::clamp(LbQuery->heightForWidth(LbQuery->width()) - kTextHeight, 0, most);
  // Measured from the current height, so a box grown for an earlier text moves its strip back: a
  // height of 176 with a new extra of 0 gives a shift of -34.
  const int shift = kHeight + extra - height();
  setFixedSize(kWidth, kHeight + extra);
  LbQuery->resize(LbQuery->width(), kTextHeight + extra);
  for (QWidget* strip : {static_cast<QWidget*>(Bevel), static_cast<QWidget*>(Image),
                         static_cast<QWidget*>(Btn1), static_cast<QWidget*>(Btn2)})
    strip->move(strip->x(), strip->y() + shift);
}

void TFormMessageBox::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // Painted after the base class so the gradient covers the picture strip.
  Gradient().Paint(*Image, ApplicationActive());
}

void TFormMessageBox::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::ActivationChange:
      QDialog::changeEvent(event);
      // Redraws the strip in active or inactive colours.
      Gradient().Activated(*Image, isActiveWindow());
      return;
    case QEvent::StyleChange:  // how buttons draw their cues may have changed
      QDialog::changeEvent(event);
      Btn1->update();
      Btn2->update();
      return;
    case QEvent::ApplicationPaletteChange: {
      // System colours changed: the background tint and the strip's colours are recomputed.
      QPalette tinted = palette();
      tinted.setColor(QPalette::Window, HighlightTint());
      setPalette(tinted);
      Gradient().ColorsChanged(*Image);
      QDialog::changeEvent(event);
      return;
    }
    default:
      QDialog::changeEvent(event);
  }
}

void TFormMessageBox::keyPressEvent(QKeyEvent* event) {
  // Escape without modifiers does what Btn2 does: cancel with two buttons, accept with one.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    done(twoButtons_ ? mrCancel : mrOk);
    return;
  }
  QDialog::keyPressEvent(event);
}

// Only the title bar's close button arrives here: Escape is handled above.
void TFormMessageBox::reject() { done(mrCancel); }

// ---- ShowMessageBox ----

int ShowMessageBox(const std::string& text, const std::string& caption, int kind,
                   const std::string& firstCaption, const std::string& firstHint,
                   const std::string& secondCaption, const std::string& secondHint) {
  const bool created = TheBox == nullptr;
  if (created) TheBox = new TFormMessageBox(TheMainWindow);
  TFormMessageBox& box = *TheBox;
  // With no main window set, the box has no owner, is centred on the primary screen and is deleted
  // after use.
  const bool isMain = TheMainWindow == nullptr;

  // Prepared first: a long text makes the box taller, and it is centred as it will show.
  box.Prepare(text, caption, kind, firstCaption, firstHint, secondCaption, secondHint);
  if (isMain)
    CentreOver(box, QGuiApplication::primaryScreen()->availableGeometry());
  else
    CentreOver(box, TheMainWindow->frameGeometry());

  // Lifts any wait cursor for as long as the box waits for the user.
  const TNormalCursor waitingForUser;
  const int result = box.exec();
  if (created && isMain) delete TheBox.data();
  // Every other result, such as the one from the close button, counts as cancel.
  return result == mrOk ? mrOk : mrCancel;
}
