#include "bkSource/AccessibilityBus.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QPointer>

namespace {

// Where the bridge serves the accessible objects, under the connection name it uses.
const char* const kBridgeConnection = "a11y";
const char* const kAccessiblePath = "/org/a11y/atspi/accessible";

class TGetAllRefuser : public QDBusVirtualObject {
public:
  TGetAllRefuser(QDBusVirtualObject* bridge, QObject* parent)
      : QDBusVirtualObject(parent), bridge_(bridge) {}

  QString introspect(const QString& path) const override {
    return bridge_ ? bridge_->introspect(path) : QString();
  }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
        message.member() == QLatin1String("GetAll")) {
      connection.send(message.createErrorReply(QDBusError::NotSupported,
                                               QStringLiteral("Ask for one property at a time")));
      return true;
    }
    return bridge_ && bridge_->handleMessage(message, connection);
  }

private:
  QPointer<QDBusVirtualObject> bridge_;
};

// Puts a guard in front of the bridge's object once it is there and not yet guarded.
void GuardBridge() {
  QDBusConnection bus{QLatin1String(kBridgeConnection)};
  if (!bus.isConnected()) return;
  const QString path = QLatin1String(kAccessiblePath);
  auto* bridge = qobject_cast<QDBusVirtualObject*>(bus.objectRegisteredAt(path));
  if (bridge == nullptr || dynamic_cast<TGetAllRefuser*>(bridge) != nullptr) return;
  bus.unregisterObject(path);
  bus.registerVirtualObject(path, new TGetAllRefuser(bridge, bridge), QDBusConnection::SubPath);
}

// The bridge turns accessibility on and then serves its object. The guard follows as the next
// posted event, which runs before any request that a client can send once the bridge has
// announced the program to the accessibility registry.
class TActivationWatch : public QAccessible::ActivationObserver {
public:
  void accessibilityActiveChanged(bool active) override {
    if (active)
      QMetaObject::invokeMethod(QCoreApplication::instance(), GuardBridge, Qt::QueuedConnection);
  }
};

}  // namespace

void GuardAccessibilityBus() {
  static TActivationWatch watch;
  QAccessible::installActivationObserver(&watch);
}
