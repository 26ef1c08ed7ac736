#include "bkSource/KeyboardTexts.h"

// Short enough for the status bar of the window at its designed width.
const TLanguageTexts<TKeyboardTexts> KeyboardTexts = {{
    {.LayoutSwitchNeedsX11 = "Смена раскладки: только в X11"},
    {.LayoutSwitchNeedsX11 = "Зміна розкладки: лише в X11"},
    {.LayoutSwitchNeedsX11 = "Layout switching: X11 only"},
}};
