/*
 * Decorates a dialog's bottom strip in one of two ways. With glass, Paint keys the strip out and
 * hides the Bevel separator. Without it, Paint clears layering, shows the separator and paints the
 * gradient. applied_ and appliedWindow_ record that this one-time setup was done for the current
 * native window. Activated, ColorsChanged and ChangeEvent route a dialog's window events to Paint
 * and UpdateColors and then schedule repaints.
 */
#include "Tools/Service/GlassGradient.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "LocalDb/UErrors.h"

namespace {
constexpr const char* kUnit = "Tools/Service/GlassGradient";
}

TGlassGradienter::TGlassGradienter() = default;

QWidget& TGlassGradienter::OwnerForm(QLabel& image) {
  QWidget* form = image.window();
  // A label without a parent is its own window, which the first condition rejects.
  Assert(form != &image && form->isWindow(), "image.Owner myst be TForm type", kUnit);
  return *form;
}

void TGlassGradienter::ShowBevel(QWidget& form, bool visible) {
  for (QFrame* frame : form.findChildren<QFrame*>(QStringLiteral("Bevel"))) {
    // Only the first non-label frame named Bevel is changed; the loop returns after it.
    if (qobject_cast<QLabel*>(frame) != nullptr) continue;  // a label is a frame too
    frame->setVisible(visible);
    return;
  }
}

void TGlassGradienter::Paint(QLabel& image, bool active) {
  QWidget& form = OwnerForm(image);
  // A recreated native window has lost what was applied to the old one.
  if (applied_ && form.internalWinId() != appliedWindow_) applied_ = false;

  if (manager_.Enabled()) {
    if (applied_) return;  // the keyed strip shows the glass; painting it again would flicker
    QPixmap key(image.size());
    key.fill(ColorKey);
    image.setPixmap(key);
    manager_.SetColorKey(form, ColorKey);
    manager_.ExtendFrame(form, image.height());
    ShowBevel(form, false);
  } else {
    // Clearing layering and showing the separator happen once per native window. The gradient is
    // painted on every call because the active state can change between calls.
    if (!applied_) {
      manager_.ClearLayered(form);
      ShowBevel(form, true);
    }
    PaintImage(image, active);
  }
  applied_ = true;
  appliedWindow_ = form.internalWinId();
}

void TGlassGradienter::UpdateColors() {
  manager_.Update();
  // Resetting applied_ makes the next Paint redo its setup with the new state.
  applied_ = false;
  // The base colours are refreshed only when the gradient is painted, not while glass keys the
  // strip out.
  if (!manager_.Enabled()) TGradienter::UpdateColors();
}

void TGlassGradienter::Activated(QLabel& image, bool active) {
  Paint(image, active);
  image.update();
  QWidget& form = OwnerForm(image);
  for (QAbstractButton* button : form.findChildren<QAbstractButton*>())
    if (button->isVisible()) button->update();
  // Only activation repaints the whole dialog; deactivation repaints just the strip and its
  // visible buttons.
  if (active) form.update();
}

void TGlassGradienter::ColorsChanged(QLabel& image) {
  UpdateColors();
  image.update();
  OwnerForm(image).update();
}

void TGlassGradienter::ChangeEvent(const QEvent& event, QLabel& image, bool active,
                                   std::initializer_list<QWidget*> buttonsOnStrip) {
  switch (event.type()) {
    case QEvent::ActivationChange:
      Activated(image, active);
      break;
    case QEvent::StyleChange:
      for (QWidget* button : buttonsOnStrip) button->update();
      break;
    case QEvent::ApplicationPaletteChange:
      ColorsChanged(image);
      break;
    default:
      break;
  }
}
