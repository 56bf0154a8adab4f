#pragma once
// The two bars every family's main page carries: the tab bar along its foot
// and the top-bar actions (the first-poll spinner, page actions, the menu).
// Their children are named after the page ("<prefix>Tab0", "<prefix>Menu")
// so tests and the gallery find them.
#include <span>

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QMenu;
class QToolButton;

namespace brelo {

class DeviceDriver;
class PendingRefreshIndicator;

// A tab: the icon font's glyph (widgets/icon_names.h) over its label.
struct FamilyTabSpec {
  ushort glyph;
  const char* label;
};

class FamilyTabBar : public QWidget {
  Q_OBJECT
 public:
  FamilyTabBar(const QString& prefix, std::span<const FamilyTabSpec> tabs, QWidget* parent = nullptr);
  const QList<QToolButton*>& buttons() const { return m_buttons; }
  // Checks `current` only; shows the first `visible` buttons (all when negative).
  void sync(int current, int visible = -1);

 Q_SIGNALS:
  void tabClicked(int index);

 private:
  QList<QToolButton*> m_buttons;
};

class FamilyTopBarActions : public QWidget {
  Q_OBJECT
 public:
  enum class Menu { shown, none };
  FamilyTopBarActions(const QString& prefix, const QString& menuTip, QWidget* parent = nullptr, Menu menu = Menu::shown);
  // Null on a page without a menu.
  QToolButton* menuButton() const { return m_menu; }
  // A page action, placed before the menu button in the order added.
  void addAction(QWidget* action);
  // A page action after the menu button, for a page whose last action is its own.
  void addActionAfterMenu(QWidget* action);
  // The spinner follows one driver, so it comes once the driver is known; it
  // goes first in the row.
  PendingRefreshIndicator* showIndicator(DeviceDriver* device);
  // Pops `menu` up under the menu button.
  void popup(QMenu* menu) const;

 Q_SIGNALS:
  void menuClicked();

 private:
  QHBoxLayout* m_row;
  QToolButton* m_menu;
};

}  // namespace brelo
