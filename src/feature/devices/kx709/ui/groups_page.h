#pragma once
// The Groups tab: one section per receiver group with a tile per member,
// routing of one receiver (tap a tile) or a whole group (the header's input
// button) to a transmitter, and, in device-editing mode, new groups, member
// choice and the group dialog. Thin over the groups page logic; redraws
// whenever the driver's refresh counter changes.
#include <QDialog>
#include <QPointer>
#include <QSet>

#include "common/device_driver.h"
#include "feature/devices/kx709/page_logic.h"
#include "feature/devices/kx709/ui/kx709_tab_page.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace brelo::kx709 {

// Chooses the members of one group among all receivers.
class SelectReceiversAlertDialog : public QDialog {
  Q_OBJECT
 public:
  SelectReceiversAlertDialog(DevicePtr device, int groupId, QWidget* parent = nullptr);
  QList<QPushButton*> cards() const { return m_cards; }
  const QSet<int>& selection() const { return m_selected; }
  void save();

 private:
  void paint(QPushButton* card, bool on);
  DevicePtr m_device;
  int m_groupId;
  QSet<int> m_selected;
  QList<QPushButton*> m_cards;
};

// "Add new group": a name and the page's pending colour.
class AddGroupDialog : public QDialog {
  Q_OBJECT
 public:
  AddGroupDialog(DevicePtr device, QString* pendingColor, QWidget* parent = nullptr);
  QLineEdit* nameField() const { return m_name; }
  QComboBox* colorField() const { return m_color; }
  void save();

 private:
  DevicePtr m_device;
  QString* m_pending;
  QLineEdit* m_name;
  QComboBox* m_color;
};

class GroupsPage : public Kx709TabPage {
  Q_OBJECT
 public:
  GroupsPage(DevicePtr device, QPointer<PageContext> context, QWidget* parent = nullptr);

  // Per section: the tiles (receiver refs in order) and the header's title.
  QStringList sectionTitles() const { return m_titles; }
  QList<QPushButton*> tiles(int section) const { return m_tiles.value(section); }
  QToolButton* routeGroupButton(int section) const { return m_routeButtons.value(section); }
  QPushButton* addGroupButton() const { return m_addGroup; }
  // The route menus as they are built when opened.
  QMenu* receiverMenu(const UnitRef& receiver);
  QMenu* groupMenu(int groupId);
  void openAddGroup();
  void openMembers(int groupId);
  void openEditGroup(int groupId);
  const QString& pendingColor() const { return m_pendingColor; }

 Q_SIGNALS:
  void routed();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild() override;
  QMenu* transmitterMenu(const std::function<void(UnitRef)>& choose, int highlightGroupId);
  void track(QDialog* dialog);

  QVBoxLayout* m_sections;
  QWidget* m_body = nullptr;
  QPushButton* m_addGroup;
  QPointer<QMenu> m_menu;
  QStringList m_titles;
  QHash<int, QList<QPushButton*>> m_tiles;
  QHash<int, QToolButton*> m_routeButtons;
  QString m_pendingColor;
  int m_builtColumns = 0;
};

}  // namespace brelo::kx709
