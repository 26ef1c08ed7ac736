#pragma once
// The pointer while the user is asked something.
//
// A job shows the busy pointer (an application override cursor) while it works, but a dialog of
// the job that waits for the user (a file dialog, a question) must show the normal one: the user
// is the one to act, not the program. TNormalCursor lifts every override cursor while it lives
// and puts them back, in their order, when it goes; without one it does nothing.

#include <vector>

#include <QCursor>

class TNormalCursor {
public:
  TNormalCursor();
  ~TNormalCursor();
  TNormalCursor(const TNormalCursor&) = delete;
  TNormalCursor& operator=(const TNormalCursor&) = delete;

private:
  std::vector<QCursor> lifted_;  // the innermost first
};
