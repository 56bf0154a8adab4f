#pragma once
// The three panels of the remote hub page: the member rail (selection,
// brand, online state, per-member menu), the target strip (where the next
// key goes, with group chips) and the command board (17 keys in five
// sections, each with the count of aimed remotes that take it). They hold no
// state: the page rebuilds them and gets every tap through its callbacks.
#include <functional>
#include <optional>

#include <QColor>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QPushButton>
#include <QSet>
#include <QWidget>

#include "data/device_item.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "feature/devices/remotes/remote_key.h"

class QAbstractButton;
class QMenu;
class QTimer;

namespace brelo::remotes::hub {

struct HubMemberRailInput {
  QList<DeviceItem> members;
  QSet<int> selected;
  std::optional<int> defaultMemberId;
  bool compact = false;
  bool enabled = true;
  std::function<QColor(const DeviceItem&)> brandColor;
  std::function<QColor(const DeviceItem&)> dotColor;
  std::function<QString(const DeviceItem&)> onlineLabel;
  std::function<void(int)> toggle;
  std::function<void()> selectAll;
  std::function<void()> clear;
  std::function<void()> manageGroups;
  std::function<void(const DeviceItem&)> openPad;
  std::function<void(const DeviceItem&)> setDefault;
  std::function<void(const DeviceItem&)> forgetPairing;
  std::function<void(const DeviceItem&)> remove;
};

// "No remotes", "Nothing selected" / "0 selected", "All · n" / "All", "k of n selected" / "k/n".
QString hubRailSummary(int members, int selected, bool compact);
// "Add remotes to the hub", "Sending to all · 3 remotes", ...
QString hubStripHeading(int members, int selected, bool allSelected, const std::optional<QString>& groupName);
QString hubCountOf(int n);

class HubMemberRow : public QFrame {
  Q_OBJECT
 public:
  HubMemberRow(const DeviceItem& member, const HubMemberRailInput& input, QWidget* parent = nullptr);
  int memberId() const { return m_member.id; }
  // The row menu's entries by value ("open", "default", "forget", "remove").
  QMenu* buildMenu();
  void tap();
  void longPress();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  DeviceItem m_member;
  const HubMemberRailInput& m_input;
  bool m_enabled;
  QTimer* m_hold = nullptr;
  bool m_held = false;
};

class HubMemberRail : public QFrame {
  Q_OBJECT
 public:
  explicit HubMemberRail(HubMemberRailInput input, QWidget* parent = nullptr);
  const HubMemberRailInput& input() const { return m_input; }
  QList<HubMemberRow*> rows() const;

 private:
  HubMemberRailInput m_input;
};

struct HubTargetStripInput {
  int memberCount = 0;
  int selectedCount = 0;
  bool allSelected = false;
  QList<RemoteHubGroup> groups;
  std::optional<int> activeGroupId;
  bool enabled = true;
  std::function<void()> selectAll;
  std::function<void()> clear;
  std::function<void(const RemoteHubGroup&)> applyGroup;
  std::function<void()> manageGroups;
  std::function<void()> saveAsGroup;  // empty: no "Save as group" chip
};

class HubTargetStrip : public QWidget {
  Q_OBJECT
 public:
  explicit HubTargetStrip(HubTargetStripInput input, QWidget* parent = nullptr);
  QString heading() const;

 private:
  HubTargetStripInput m_input;
};

struct HubCommandSpec {
  RemoteKey key;
  QString label;
  QString icon;
};
struct HubCommandSection {
  QString title;
  QList<HubCommandSpec> specs;
};
const QList<HubCommandSection>& hubCommandSections();

// A command tile: icon, label and "supported/targets" count on three lines.
class HubCommandTile : public QPushButton {
 public:
  using QPushButton::QPushButton;
  QColor backgroundColor() const;
  // The colour of line 0 (icon), 1 (label) or 2 (count).
  QColor lineColor(int line) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static constexpr int kTileIconSize = 20;
  // Line 0 is the icon, drawn in the icon font.
  QFont lineFont(int line) const;
};

class HubCommandBoard : public QWidget {
  Q_OBJECT
 public:
  HubCommandBoard(QList<DeviceItem> targets, bool enabled, std::function<void(RemoteKey)> onKey,
                  QWidget* parent = nullptr);
  // The tile of a key (tests and the gallery).
  QAbstractButton* tile(RemoteKey key) const;
  // "supported/targets" of a key's tile.
  static QString countText(const QList<DeviceItem>& targets, RemoteKey key);

 private:
  QHash<int, QAbstractButton*> m_tiles;
};

}  // namespace brelo::remotes::hub
