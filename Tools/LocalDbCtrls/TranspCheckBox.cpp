/*
 * Builds a check box under the owner widget that copies a replaced box's name with a suffix, its
 * geometry, size policy, palette, font, text, check state and visibility, but paints no background
 * of its own. The replaced box is then deleted.
 */
#include "Tools/LocalDbCtrls/TranspCheckBox.h"

#include "LocalDb/UErrors.h"

namespace {

QWidget* CheckedOwner(QObject* owner, QCheckBox* replaced) {
  const std::string unit = "Tools/LocalDbCtrls/TranspCheckBox";
  Assert(owner != nullptr, "Not assigned AOwner param", unit);
  Assert(replaced != nullptr, "Not assigned replaced param", unit);
  auto* widget = qobject_cast<QWidget*>(owner);
  Assert(widget != nullptr, "AOwner param not is TWinControl", unit);
  return widget;
}

}  // namespace

TTranspCheckBox::TTranspCheckBox(QObject* owner, QCheckBox* replaced)
    : QCheckBox(CheckedOwner(owner, replaced)) {
  setObjectName(replaced->objectName() + "asTransparent");
  setGeometry(replaced->geometry());
  setSizePolicy(replaced->sizePolicy());
  setPalette(replaced->palette());
  setFont(replaced->font());
  setText(replaced->text());
  setChecked(replaced->isChecked());
  setVisible(!replaced->isHidden());
  setAutoFillBackground(false);
  setAttribute(Qt::WA_NoSystemBackground);
  // Placed after the old box in the tab order so that the new box holds that place once the old
  // one is deleted.
  QWidget::setTabOrder(replaced, this);
  delete replaced;
}
