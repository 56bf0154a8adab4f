#include "feature/devices/kx7/editor/variable_listener_host.h"

namespace brelo::kx7 {

LayoutVariableListenerHost::LayoutVariableListenerHost(QObject* parent) : QObject(parent) {}

LayoutVariableListenerHost::~LayoutVariableListenerHost() { detach(nullptr); }

void LayoutVariableListenerHost::dropDeadLayouts() {
  for (qsizetype i = m_attachments.size() - 1; i >= 0; --i) {
    if (!m_attachments[i].layoutAlive.expired()) continue;
    QObject::disconnect(m_attachments[i].connection);
    m_attachments.removeAt(i);
  }
}

void LayoutVariableListenerHost::sync(const LayoutModel& layout, std::function<void()> onChanged) {
  auto callback = std::make_shared<std::function<void()>>(std::move(onChanged));
  sync(layout, std::function<void(const QString&)>([callback](const QString&) {
         if (*callback) (*callback)();
       }));
}

void LayoutVariableListenerHost::sync(const LayoutModel& layout, std::function<void(const QString&)> onChanged) {
  detach(&layout);
  auto callback = std::make_shared<std::function<void(const QString&)>>(std::move(onChanged));
  const std::weak_ptr<const RecordList<LayoutVariable>> alive = layout.variables;
  for (const auto& variable : *layout.variables) {
    if (!variable || variable->isDisposed()) continue;
    // The guard keeps a listener silent once its layout is gone, even while
    // a store still holds the variable.
    const QMetaObject::Connection connection =
        connect(variable->notifier(), &VariableNotifier::valueChanged, this, [alive, callback, id = variable->id] {
          if (alive.expired() || !*callback) return;
          (*callback)(id);
        });
    m_attachments.push_back(Attachment{&layout, alive, variable->id, connection});
    m_listeners.insert(variable->id, connection);
  }
}

void LayoutVariableListenerHost::detach(const LayoutModel* layout) {
  dropDeadLayouts();
  for (qsizetype i = m_attachments.size() - 1; i >= 0; --i) {
    if (layout && m_attachments[i].layout != layout) continue;
    QObject::disconnect(m_attachments[i].connection);
    m_attachments.removeAt(i);
  }
  m_listeners.clear();
}

qsizetype LayoutVariableListenerHost::attachedCount() {
  dropDeadLayouts();
  return m_attachments.size();
}

}  // namespace brelo::kx7
