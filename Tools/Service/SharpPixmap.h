#pragma once
// A picture drawn in code, as sharp as the sharpest screen shows it: on a screen with a device
// pixel ratio of 2 (a HiDPI screen, or QT_SCALE_FACTOR=2) it has twice the pixels each way and
// the painter still draws in the designed coordinates.

#include <QPixmap>
#include <QSize>

// Transparent, sized in device-independent pixels.
QPixmap SharpPixmap(QSize designedSize);
