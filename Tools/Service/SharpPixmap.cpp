/*
 * Allocates a transparent pixmap at the application's device pixel ratio, or at ratio 1 without an
 * application.
 */
#include "Tools/Service/SharpPixmap.h"

#include <QGuiApplication>

QPixmap SharpPixmap(QSize designedSize) {
  const qreal ratio = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
  QPixmap picture(designedSize * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  return picture;
}
