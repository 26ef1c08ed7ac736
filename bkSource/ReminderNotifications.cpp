/*
 * Shows birthday reminders through the desktop notification service over the session D-Bus, then
 * waits for the user's answer. Connect must succeed first: it reads the server's capabilities and
 * subscribes to its signals. Send posts one notification per reminder and records which contact
 * each returned id belongs to. WaitForChoice then runs the application's event loop until Finish
 * ends it. That happens on an open action, on the closing of the last notification, on a later
 * start of the program, or when the time limit runs out. contactOf_, waiting_ and choice_ are
 * shared between the slots and the wait.
 */
#include "bkSource/ReminderNotifications.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QImage>
#include <QTimer>
#include <QVariantMap>

#include "Platform/ApplicationId.h"
#include "Shared/IndexedFormat.h"
#include "bkSource/InstanceHost.h"
#include "bkSource/ReminderTexts.h"
#include "bkSource/RosesPicture.h"
#include "bkSource/TextIntface.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kOpenAction = QStringLiteral("open");
// A server that does not answer within this long counts as failing.
constexpr int kCallTimeoutMs = 5000;

QDBusMessage Call(const QString& method, const QVariantList& arguments = {}) {
  QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
  message.setArguments(arguments);
  // A blocking call with a time limit: a missing or hung server yields an error reply instead of
  // stalling the caller.
  return QDBusConnection::sessionBus().call(message, QDBus::Block, kCallTimeoutMs);
}

// The roses as the "image-data" hint: width, height, row stride, alpha, bits per sample,
// channels and the RGBA bytes.
QVariant RosesImageHint() {
  // Converted to RGBA8888 so the bytes match the declared alpha, 8 bits per sample and 4 channels.
  // The stride taken from bytesPerLine covers any row padding.
  const QImage image = RosesPicture().toImage().convertToFormat(QImage::Format_RGBA8888);
  QDBusArgument argument;
  argument.beginStructure();
  argument << image.width() << image.height() << static_cast<int>(image.bytesPerLine()) << true
           << 8 << 4
           << QByteArray(reinterpret_cast<const char*>(image.constBits()),
                         static_cast<qsizetype>(image.sizeInBytes()));
  argument.endStructure();
  return QVariant::fromValue(argument);
}

}  // namespace

bool TReminderNotifications::Connect() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  const QDBusReply<QStringList> capabilities = Call(QStringLiteral("GetCapabilities"));
  if (!capabilities.isValid()) return false;
  capabilities_ = capabilities.value();
  // The signals are subscribed only after the capability call succeeded, so a false return leaves
  // nothing connected.
  bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
              SLOT(ActionInvoked(uint, QString)));
  bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
              SLOT(NotificationClosed(uint, uint)));
  return true;
}

std::size_t TReminderNotifications::Send(const std::vector<TBirthdayReminder>& reminders) {
  std::size_t sent = 0;
  for (const TBirthdayReminder& reminder : reminders) {
    const std::optional<uint> id = Notify(reminder);
    // Stops at the first failed Notify. The count returned is the number of reminders, in order,
    // that went out before it.
    if (!id) break;
    // Keyed by the server's notification id, which is how the signal slots find the contact.
    contactOf_[*id] = reminder.Id;
    ++sent;
  }
  return sent;
}

std::optional<uint> TReminderNotifications::Notify(const TBirthdayReminder& reminder) {
  const TReminderTexts& texts = CurrentOf(ReminderTexts);
  QString body = QString::fromStdString(
      reminder.Age ? FormatIndexed(texts.NotificationBody,
                                   {reminder.DateText, reminder.DayWord, *reminder.Age})
                   : FormatIndexed(texts.DayOnlyBody, {reminder.DateText, reminder.DayWord}));
  // A server that reads markup in the body would take "<" or "&" in a name's day text as tags.
  if (capabilities_.contains(QStringLiteral("body-markup"))) body = body.toHtmlEscaped();
  QStringList actions;
  // Pairs of key and label: "default" is activating the notification itself and "open" a button;
  // both carry the same label. They are sent only to servers that report "actions".
  if (capabilities_.contains(QStringLiteral("actions")))
    actions = {QStringLiteral("default"), QString::fromUtf8(texts.OpenAction), kOpenAction,
               QString::fromUtf8(texts.OpenAction)};
  QVariantMap hints{{QStringLiteral("desktop-entry"), QString::fromLatin1(ApplicationId())}};
  // The roses are attached only where the server reports that it can show images.
  if (capabilities_.contains(QStringLiteral("body-images")) ||
      capabilities_.contains(QStringLiteral("icon-static")))
    hints.insert(QStringLiteral("image-data"), RosesImageHint());
  // Notify's arguments in order: application name, replaces-id 0 (a new notification), application
  // icon, summary, body, actions, hints, and timeout -1 (the server's default).
  const QDBusReply<uint> reply =
      Call(QStringLiteral("Notify"),
           {QString::fromStdString(CurrentTexts().AppTitle), 0u, QString::fromLatin1(ApplicationId()),
            QString::fromStdString(reminder.Name), body, actions, hints, -1});
  if (!reply.isValid()) return std::nullopt;
  return reply.value();
}

TReminderChoice TReminderNotifications::WaitForChoice(std::chrono::milliseconds limit) {
  // There is nothing to wait for when nothing was sent or a quit is pending, and the empty choice
  // is returned.
  if (contactOf_.empty() || QuitRequested()) return {};
  waiting_ = true;
  // A later start of the program finds this copy without a window: it opens the list then.
  SetWindowlessRestore([this] { Finish({true, std::nullopt}); });
  // When the time limit runs out, the wait ends with the empty choice.
  QTimer::singleShot(limit, this, [this] { Finish({}); });
  // Runs the application's main loop nested; Finish's exit(0) returns from it.
  QCoreApplication::exec();
  // Unregistered after the loop, so a later start of the program no longer reaches this finished
  // wait.
  SetWindowlessRestore(nullptr);
  waiting_ = false;
  return QuitRequested() ? TReminderChoice{} : choice_;
}

void TReminderNotifications::ActionInvoked(uint id, const QString& action) {
  const auto found = contactOf_.find(id);
  if (found == contactOf_.end()) return;
  // Ids of other programs' notifications, or of ones already closed, are not in the map and are
  // ignored. A click on the notification and the open button both choose its contact.
  if (action == kOpenAction || action == QLatin1String("default")) Finish({true, found->second});
}

void TReminderNotifications::NotificationClosed(uint id, uint) {
  // When the last tracked notification closes, the wait ends with the choice made so far.
  contactOf_.erase(id);
  if (contactOf_.empty()) Finish(choice_);
}

void TReminderNotifications::Finish(TReminderChoice choice) {
  // Only the first event of a wait counts: a timer that fires after an action, or a signal outside
  // a wait, returns here without changing choice_.
  if (!waiting_) return;
  choice_ = choice;
  waiting_ = false;
  QCoreApplication::exit(0);
}
