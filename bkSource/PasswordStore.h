#pragma once
// The sync's passwords in the desktop's secret service (through QtKeychain), one per server
// address and user name; never in book.cfg or any file of the program's.
//
// Each call waits for the service in a local event loop. Where no secret service runs (no
// session bus, no keyring), Available() says so and nothing is kept: the window then asks for
// the password at every sync.

#include <optional>
#include <string>

class TPasswordStore {
public:
  // Asks the service once, for the entry of that address and user.
  TPasswordStore(const std::string& address, const std::string& user);

  bool Available() const { return available_; }
  // The stored password; nothing when none is stored or the service is not available.
  const std::optional<std::string>& Stored() const { return stored_; }
  // Keeps the password; false when the service refused it.
  bool Keep(const std::string& password);

private:
  std::string key_;
  bool available_ = false;
  std::optional<std::string> stored_;
};
