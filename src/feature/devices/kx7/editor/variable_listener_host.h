#pragma once
// Lets the device page hear every runtime change of a layout's variables: one
// listener on each variable's value notifier, all forwarding to one callback.
// The host keeps every connection it made, per layout, and removes exactly
// those: a variable that left the layout, a second variable with the same id
// or a layout that is gone never keeps a listener of ours, and listeners that
// others put on the same notifiers are never touched.
#include <functional>
#include <memory>

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

class LayoutVariableListenerHost : public QObject {
  Q_OBJECT
 public:
  explicit LayoutVariableListenerHost(QObject* parent = nullptr);
  ~LayoutVariableListenerHost() override;

  // Listens to every variable of `layout`, in list order, after dropping what
  // the host attached for that layout before.
  void sync(const LayoutModel& layout, std::function<void()> onChanged);
  // The same, telling which variable changed.
  void sync(const LayoutModel& layout, std::function<void(const QString& variableId)> onChanged);
  // Removes the listeners attached for `layout`; without a layout, all of them.
  void detach(const LayoutModel* layout);

  // Listeners the host holds now (after dropping those of layouts that are gone).
  qsizetype attachedCount();
  // Variable ids with a listener, as the page sees them.
  QList<QString> listenedIds() const { return m_listeners.keys(); }

 private:
  struct Attachment {
    const LayoutModel* layout = nullptr;
    // Expires with the layout's variables list, i.e. with the layout itself.
    std::weak_ptr<const RecordList<LayoutVariable>> layoutAlive;
    QString variableId;
    QMetaObject::Connection connection;
  };
  void dropDeadLayouts();

  QList<Attachment> m_attachments;
  // Variable id to the listener's connection, of the last synced layout.
  QHash<QString, QMetaObject::Connection> m_listeners;
};

}  // namespace brelo::kx7
