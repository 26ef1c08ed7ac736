#include "Platform/XkbKeymap.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

struct TXkbKeymap::TConnection {
  Display* Server = nullptr;
  XErrorHandler PreviousHandler = nullptr;
};

TXkbKeymap::TXkbKeymap() {
  int major = XkbMajorVersion, minor = XkbMinorVersion, reason = 0;
  Display* server = XkbOpenDisplay(nullptr, nullptr, nullptr, &major, &minor, &reason);
  if (!server) return;
  FConnection = std::make_unique<TConnection>();
  FConnection->Server = server;
  FConnection->PreviousHandler = XSetErrorHandler(IgnoreXError);
}

TXkbKeymap::~TXkbKeymap() {
  if (!FConnection) return;
  XCloseDisplay(FConnection->Server);
  XSetErrorHandler(FConnection->PreviousHandler);
}

TXkbGroupNames TXkbKeymap::GroupNames() const {
  TXkbGroupNames names;
  if (!FConnection) return names;
  Display* server = FConnection->Server;
  XkbDescPtr keymap = XkbAllocKeyboard();
  if (!keymap) return names;
  if (XkbGetNames(server, XkbSymbolsNameMask | XkbGroupNamesMask, keymap) == Success &&
      keymap->names && keymap->names->symbols != None) {
    if (char* symbols = XGetAtomName(server, keymap->names->symbols)) {
      names.Symbols = symbols;
      XFree(symbols);
    }
    while (names.NamedGroups < XkbNumKbdGroups && keymap->names->groups[names.NamedGroups] != None)
      ++names.NamedGroups;
  }
  XkbFreeKeyboard(keymap, 0, True);
  return names;
}

bool TXkbKeymap::LockGroup(unsigned group) const {
  if (!FConnection) return false;
  if (!XkbLockGroup(FConnection->Server, XkbUseCoreKbd, group)) return false;
  XSync(FConnection->Server, False);
  return true;
}
