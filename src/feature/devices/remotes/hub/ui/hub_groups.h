#pragma once
// The hub's group views: the groups sheet (list, add, edit, delete), the
// group editor and the save-selection dialog. They write the hub record
// through the membership store; the hub page reloads after them.
#include <functional>
#include <optional>

#include <QDialog>
#include <QList>
#include <QCoroTask>

#include "data/device_item.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"

class QLineEdit;
class QVBoxLayout;

namespace brelo::remotes::hub {

using HubMessage = std::function<void(const QString&)>;

class ManageGroupsSheet : public QDialog {
  Q_OBJECT
 public:
  ManageGroupsSheet(DeviceItem& hub, QList<DeviceItem> members, std::function<void()> onChanged, HubMessage message,
                    QWidget* parent = nullptr);
  ~ManageGroupsSheet() override;
  const QList<RemoteHubGroup>& groups() const { return m_groups; }
  QCoro::Task<void> addGroup();
  QCoro::Task<void> editGroup(RemoteHubGroup group);
  QCoro::Task<void> deleteGroup(RemoteHubGroup group);
  // Lays the sheet along the bottom of `window`: its full width, 55 % of its
  // height, 12 points above its bottom edge.
  void placeInWindow(const QWidget* window);
  QWidget* dragHandle() const { return m_handle; }

 private:
  void refresh();
  void reload();
  void rebuild();
  DeviceItem& m_hub;
  QList<DeviceItem> m_members;
  std::function<void()> m_onChanged;
  HubMessage m_message;
  QList<RemoteHubGroup> m_groups;
  QVBoxLayout* m_list = nullptr;
  QWidget* m_handle = nullptr;
  std::shared_ptr<bool> m_alive;
};

class EditGroupDialog : public QDialog {
  Q_OBJECT
 public:
  EditGroupDialog(QList<DeviceItem> members, std::optional<RemoteHubGroup> existing, QWidget* parent = nullptr);
  QString name() const;
  void setName(const QString& name);
  QList<int> ticked() const { return m_ticked; }
  void setTicked(int id, bool on);

 private:
  QLineEdit* m_name = nullptr;
  QList<int> m_ticked;
};

class SaveSelectionDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SaveSelectionDialog(QWidget* parent = nullptr);
  QString name() const;
  void setName(const QString& name);

 private:
  QLineEdit* m_name = nullptr;
};

QCoro::Task<void> showHubManageGroupsSheet(QWidget* parent, DeviceItem& hub, QList<DeviceItem> members,
                                           std::function<void()> onChanged, HubMessage message);
QCoro::Task<void> showHubEditGroupSheet(QWidget* parent, DeviceItem& hub, QList<DeviceItem> members,
                                        std::optional<RemoteHubGroup> existing, HubMessage message);
QCoro::Task<std::optional<RemoteHubGroup>> showHubSaveSelectionAsGroupSheet(QWidget* parent, DeviceItem& hub,
                                                                            QList<DeviceItem> members,
                                                                            QList<int> selectedIds, HubMessage message);

// What the editor and the save dialog store, once their dialog said Save.
// Answers the group written, or none with the message to show.
struct GroupWrite {
  std::optional<RemoteHubGroup> group;
  QString message;
};
GroupWrite writeEditedGroup(DeviceItem& hub, const QList<DeviceItem>& members, const std::optional<RemoteHubGroup>& existing,
                            const QString& name, const QList<int>& ticked);
GroupWrite writeSelectionGroup(DeviceItem& hub, const QList<DeviceItem>& members, const QString& name,
                               const QList<int>& selected);

}  // namespace brelo::remotes::hub
