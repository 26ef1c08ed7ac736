/*
 * Opens a short-lived XKB connection to the default X display when constructed. It reads the
 * keymap's symbols name and how many groups are named, and it locks a keyboard group. While
 * connected, Xlib protocol errors go to a handler that ignores them. The destructor closes the
 * display before putting back the previous handler.
 */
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
  connection_ = std::make_unique<TConnection>();
  connection_->Server = server;
  // The error handler is process-wide, so this one stays in force until the destructor restores
  // the handler returned here.
  connection_->PreviousHandler = XSetErrorHandler(IgnoreXError);
}

TXkbKeymap::~TXkbKeymap() {
  if (!connection_) return;
  XCloseDisplay(connection_->Server);
  XSetErrorHandler(connection_->PreviousHandler);
}

TXkbGroupNames TXkbKeymap::GroupNames() const {
  TXkbGroupNames names;
  if (!connection_) return names;
  Display* server = connection_->Server;
  XkbDescPtr keymap = XkbAllocKeyboard();
  if (!keymap) return names;
  if (XkbGetNames(server, XkbSymbolsNameMask | XkbGroupNamesMask, keymap) == Success &&
      keymap->names && keymap->names->symbols != None) {
    if (char* symbols = XGetAtomName(server, keymap->names->symbols)) {
      names.Symbols = symbols;
      XFree(symbols);
    }
    // Counts only the leading named groups, stopping at the first group without a name.
    while (names.NamedGroups < XkbNumKbdGroups && keymap->names->groups[names.NamedGroups] != None)
      ++names.NamedGroups;
  }
  XkbFreeKeyboard(keymap, 0, True);
  return names;
}

bool TXkbKeymap::LockGroup(unsigned group) const {
  if (!connection_) return false;
  if (!XkbLockGroup(connection_->Server, XkbUseCoreKbd, group)) return false;
  // XSync waits until the server has processed the lock request before this returns true.
  XSync(connection_->Server, False);
  return true;
}
