#pragma once
// The logon reminders as desktop notifications, on the session bus's
// org.freedesktop.Notifications server: one per birthday, in the current language, with the
// name as summary, the day and the age as body, the application's icon, the roses as the
// notification's image where the server shows images, and an action that opens the contact list
// on that contact. Where there is no server, or a call fails, the caller shows the remaining
// reminders as message boxes.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "bkSource/BookData.h"

// What the user chose while the notifications were shown.
struct TReminderChoice {
  bool OpenList = false;                 // an action, or a later start of the program
  std::optional<std::int32_t> Contact;   // the contact whose action was chosen
};

class TReminderNotifications : public QObject {
  Q_OBJECT

public:
  // False when no notification server answers on the session bus.
  bool Connect();
  // Sends the reminders in order; how many reached the server (the rest are for the boxes).
  std::size_t Send(const std::vector<TBirthdayReminder>& reminders);
  // Runs the event loop until an action is chosen, every notification is closed, the time limit
  // passes or the program is asked to quit or to show itself.
  TReminderChoice WaitForChoice(std::chrono::milliseconds limit);

private Q_SLOTS:
  void ActionInvoked(uint id, const QString& action);
  void NotificationClosed(uint id, uint reason);

private:
  std::optional<uint> Notify(const TBirthdayReminder& reminder);
  void Finish(TReminderChoice choice);

  QStringList capabilities_;
  std::map<uint, std::int32_t> contactOf_;  // open notification → its contact
  TReminderChoice choice_;
  bool waiting_ = false;
};
