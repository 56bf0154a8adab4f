#pragma once
// The routing chip matrices: every input and every output of one driver as a
// flowing grid of chips. They only record the user's choice in the driver's
// choice lists (one input, any number of outputs); the page's apply action
// sends the route and calls cleanupChips. They rebuild whenever the driver's
// refresh counter changes.
#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include "common/device_driver.h"
#include "widgets/page_controls/generic_chip_logic.h"

namespace brelo {

class ChipFlowLayout;

// One input chip: a number badge on a circle and the input's name.
class InputChip : public QAbstractButton {
  Q_OBJECT
 public:
  explicit InputChip(QWidget* parent = nullptr);
  void setView(const InputChipView& view);
  const InputChipView& view() const { return m_view; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  InputChipView m_view;
};

// One output chip: a number badge on a screen, the name and the source line.
class OutputChip : public QAbstractButton {
  Q_OBJECT
 public:
  explicit OutputChip(QWidget* parent = nullptr);
  void setView(const OutputChipView& view);
  const OutputChipView& view() const { return m_view; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  OutputChipView m_view;
};

// What both matrices share: the driver, the flowing layout spaced to the
// window, and the rebuild on the driver's refresh counter and after a tap.
class RoutingChipMatrix : public QWidget {
  Q_OBJECT
 public:
  // The page rebuilt with (possibly) another driver.
  void setDevice(DriverPtr device);
  const DriverPtr& device() const { return m_device; }
  virtual void rebuild() = 0;

 protected:
  explicit RoutingChipMatrix(QWidget* parent);
  void resizeEvent(QResizeEvent* event) override;
  // Records the tap on the chip at `position` in the driver's choice lists.
  virtual void tapChip(const QString& position) = 0;
  // One chip a view (chips are made anew only when the count changes).
  template <class Chip, class View>
  void showViews(QList<Chip*>& chips, const QList<View>& views);

 private:
  void handleTap(const QString& position);

  DriverPtr m_device;
  ChipFlowLayout* m_layout;
  QMetaObject::Connection m_refresh;
};

class InputChipMatrix : public RoutingChipMatrix {
  Q_OBJECT
 public:
  explicit InputChipMatrix(DriverPtr device, QWidget* parent = nullptr);
  QList<InputChip*> chips() const { return m_chips; }
  void rebuild() override;

 protected:
  void tapChip(const QString& position) override;

 private:
  QList<InputChip*> m_chips;
};

class OutputChipMatrix : public RoutingChipMatrix {
  Q_OBJECT
 public:
  explicit OutputChipMatrix(DriverPtr device, QWidget* parent = nullptr);
  QList<OutputChip*> chips() const { return m_chips; }
  void rebuild() override;

 protected:
  void tapChip(const QString& position) override;

 private:
  QList<OutputChip*> m_chips;
};

}  // namespace brelo
