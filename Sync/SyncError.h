#pragma once
// The one failure of a sync: the server could not be reached, refused the password, took too
// long, answered what a contacts server does not answer, or the user cancelled. The message is a
// whole sentence in the current language, ready for the user; when a sync fails with it, nothing
// that was already done is undone and nothing is lost (see SyncRun.h).

#include <stdexcept>
#include <string>

class ESyncError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The user cancelled the sync while it waited for the server.
class ESyncCancelled : public ESyncError {
public:
  using ESyncError::ESyncError;
};
