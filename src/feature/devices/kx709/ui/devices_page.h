#pragma once
// The Devices tab: receivers left, transmitters right, one card per unit.
// A tap picks receivers or routes them to a transmitter, a long press (or
// the context menu) edits a unit; the add buttons open the add dialog. Thin
// over the devices page logic; it redraws whenever the driver's refresh
// counter changes.
#include <functional>

#include <QDialog>
#include <QFrame>
#include <QPointer>

#include "common/device_driver.h"
#include "feature/devices/kx709/page_logic.h"
#include "feature/devices/kx709/ui/kx709_tab_page.h"

class QPushButton;
class QTimer;
class QVBoxLayout;

namespace brelo::kx709 {

class TxRxListViewCard : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kLongPressMs = 500;
  TxRxListViewCard(Device& device, const Json& unit, int index, QWidget* parent = nullptr);
  const UnitRef& unit() const { return m_ref; }
  const CardView& view() const { return m_view; }
  QStringList subtitleLines() const { return m_subtitles; }

 Q_SIGNALS:
  void tapped(brelo::kx709::UnitRef unit);
  void longPressed(brelo::kx709::UnitRef unit);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  UnitRef m_ref;
  CardView m_view;
  QStringList m_subtitles;
  QTimer* m_press;
  bool m_longFired = false;
};

class DevicesPage : public Kx709TabPage {
  Q_OBJECT
 public:
  DevicesPage(DevicePtr device, QPointer<PageContext> context, QWidget* parent = nullptr);

  // Whether a raw message bar is up (then no banner is drawn).
  void setRawBarQuery(std::function<bool()> query) { m_rawBar = std::move(query); }
  QList<TxRxListViewCard*> cards(const QString& type) const;
  QPushButton* addButton(const QString& type) const;
  QPushButton* banner() const { return m_banner; }
  void tap(const UnitRef& unit);
  void longPress(const UnitRef& unit);
  void openAdd(const QString& type, bool large);

 Q_SIGNALS:
  void tapHandled(brelo::kx709::TapOutcome outcome);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild() override;
  QWidget* half(const char* type);
  void placeBanner();
  QCoro::Task<void> runTap(UnitRef unit);
  QCoro::Task<void> runDialog(QPointer<QDialog> dialog, bool endsEdit);

  std::function<bool()> m_rawBar;
  QWidget* m_halves = nullptr;
  QVBoxLayout* m_col;
  QPushButton* m_banner;
  QHash<QString, QList<TxRxListViewCard*>> m_cards;
  QHash<QString, QPushButton*> m_add;
};

}  // namespace brelo::kx709
