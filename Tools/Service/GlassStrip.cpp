/*
 * Connects a dialog's paint and change handlers to a TGlassGradienter. Each call passes the
 * dialog's own active state rather than the application's.
 */
#include "Tools/Service/GlassStrip.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

#include "Tools/Service/GlassGradient.h"

void GlassStripPaint(TGlassGradienter& painter, QLabel& image, const QWidget& dialog) {
  painter.Paint(image, dialog.isActiveWindow());
}

void GlassStripChanged(TGlassGradienter& painter, QLabel& image, QWidget& dialog,
                       const QEvent& event, std::initializer_list<QWidget*> controls) {
  switch (event.type()) {
    case QEvent::ActivationChange:
      painter.Activated(image, dialog.isActiveWindow());
      break;
    case QEvent::ApplicationPaletteChange:
      painter.ColorsChanged(image);
      break;
    // A style change repaints only the given controls; the strip itself is left as painted.
    case QEvent::StyleChange:
      for (QWidget* control : controls) control->update();
      break;
    default:
      break;
  }
}
