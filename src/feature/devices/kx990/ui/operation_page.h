#pragma once
// The "Operation" tab: "All to All", "All to None", "All to One" over every
// output, and a routing table with one drop-down per shown output ("None"
// or an input): a list on narrow windows, a wrap of cards on wide ones.
// Starting the tab restarts polling, bound to the tab.
#include <QList>
#include <QPointer>

#include "common/device_driver.h"
#include "feature/devices/kx990/ui/tab_page.h"

class QComboBox;
class QMenu;
class QPushButton;

namespace brelo::kx990 {

inline constexpr const char* kOutputsTitle = "Outputs";
inline constexpr const char* kAllToAllText = "All to All";
inline constexpr const char* kAllToNoneText = "All to None";
inline constexpr const char* kAllToOneText = "All to One";
inline constexpr const char* kOperationTimerTag = "operation";
// Wider windows show the cards.
inline constexpr int kWrapMinWidth = 501;

class OperationPage : public TabPage {
  Q_OBJECT
 public:
  OperationPage(DevicePtr device, HandlerPtr handler, QWidget* parent = nullptr);

  const QStringList& outputs() const { return m_outputs; }
  const QStringList& inputs() const { return m_inputs; }
  bool showsCards() const { return m_cards; }
  // The drop-down of each shown output, in order.
  QList<QComboBox*> dropdowns() const { return m_dropdowns; }
  QPushButton* actionButton(int index) const { return m_actions.value(index); }
  // The input menu of "All to One", while it is open.
  QMenu* inputMenu() const;
  PageContext* timerContext() { return &m_timerContext; }

 protected:
  void build(QVBoxLayout* column) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool wideWindow() const;
  QWidget* buildTable(QWidget* parent, bool cards);
  QComboBox* buildDropdown(const QString& outputKey, QWidget* parent);
  void openInputMenu();

  // The poll ends at its first tick after this tab has gone.
  PageContext m_timerContext;
  QStringList m_outputs;
  QStringList m_inputs;
  bool m_cards = false;
  QList<QComboBox*> m_dropdowns;
  QList<QPushButton*> m_actions;
  QPointer<QMenu> m_menu;
};

}  // namespace brelo::kx990
