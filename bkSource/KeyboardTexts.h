#pragma once
// The texts of the keyboard layout that follows the interface language.

#include "bkSource/LanguageTexts.h"

struct TKeyboardTexts {
  // Shown in the status bar when the language changes in a Wayland session, where a program
  // cannot switch the keyboard layout.
  const char* LayoutSwitchNeedsX11;
};

extern const TLanguageTexts<TKeyboardTexts> KeyboardTexts;
