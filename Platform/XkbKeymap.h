#pragma once
// The keyboard groups of the X server's XKB keymap: what names them, and locking one of them.
//
// One object is one short connection to the X display of the environment; while it lasts,
// protocol errors are ignored instead of ending the process (Xlib's default), since a keyboard
// switch must never take the program down. Without an X display (a Wayland session without
// XWayland, a console) the object is not Connected and every call reports nothing or false.

#include <cstddef>
#include <memory>
#include <string>

// What the keymap says about its groups.
struct TXkbGroupNames {
  // The symbols component, e.g. "pc+us+ru:2+ua:3+inet(evdev)"; empty when it has none.
  std::string Symbols;
  // How many groups (at most four) carry a name.
  std::size_t NamedGroups = 0;
};

class TXkbKeymap {
public:
  TXkbKeymap();
  ~TXkbKeymap();
  TXkbKeymap(const TXkbKeymap&) = delete;
  TXkbKeymap& operator=(const TXkbKeymap&) = delete;

  bool Connected() const { return connection_ != nullptr; }
  // Empty names when not connected or the server gives none.
  TXkbGroupNames GroupNames() const;
  // Locks the core keyboard to group (0 is the first); true when the server took the request.
  bool LockGroup(unsigned group) const;

private:
  // Kept out of this header so that Xlib's macros (None, Success, Bool ...) stay in Platform.
  struct TConnection;
  std::unique_ptr<TConnection> connection_;
};
