#pragma once
// One switch port as a chip: an input or an output with its name, and for an
// output what it is linked to. The page decides what a tap does; the chip
// draws the state it is given and reports the tap.
#include <functional>
#include <optional>

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QString>

#include "common/device_driver.h"

class QGraphicsDropShadowEffect;

namespace brelo {

namespace SwitchChipTexts {
inline constexpr const char* kInPort = "inPort";
inline constexpr const char* kOutPort = "outPort";
inline constexpr const char* kUnnamedPrefix = "P";
}  // namespace SwitchChipTexts

class SwitchChip : public QAbstractButton {
  Q_OBJECT
 public:
  static constexpr int kElevation = 10;
  static constexpr int kPressedElevation = 5;

  using OnSelected = std::function<void(bool selected, int index, const QString& kind, const DriverPtr& device)>;

  SwitchChip(int index, QIcon icon, QColor color, QString label, QString connections, bool selected,
             OnSelected onSelected, QString kind, DriverPtr device, QWidget* parent = nullptr);
  // The page's rebuild: new arguments for the same chip.
  void setArguments(int index, QIcon icon, QColor color, QString label, QString connections, bool selected,
              OnSelected onSelected, QString kind, DriverPtr device);

  // "P5" for index 4 without a label.
  static QString labelText(int index, const QString& label);
  // "[3, 7]" -> "3, 7" (one bracket off each end).
  static QString connectionsLine(const QString& connections);

  bool isOutput() const { return m_kind != QLatin1String(SwitchChipTexts::kInPort); }
  // Drawn selected: an output follows `selected`; an input keeps its first value.
  bool shownSelected() const { return isOutput() ? m_selected : m_initialSelected; }
  QColor selectedColor() const { return m_selectedColor; }
  QString shownLabel() const { return labelText(m_index, m_label); }
  QString shownConnections() const { return isOutput() ? connectionsLine(m_connections) : QString(); }

  // How far the chip stands off the page: lower while pressed.
  int elevation() const;
  // The side the chip shares with a preview: its corners there are square,
  // so chip and preview read as one block (none by default).
  void setJoinedEdge(std::optional<Qt::Edge> edge);
  std::optional<Qt::Edge> joinedEdge() const { return m_joinedEdge; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void handleClick();
  // What the name line and the links line need, without the padding.
  int textWidth() const;
  void refreshToolTip();
  void applyElevation();

  int m_index;
  QIcon m_icon;
  QColor m_color;
  QString m_label;
  QString m_connections;
  bool m_selected;
  OnSelected m_onSelected;
  QString m_kind;
  DriverPtr m_device;
  // Taken once, when the chip is made.
  QColor m_selectedColor;
  bool m_initialSelected;
  QGraphicsDropShadowEffect* m_shadow = nullptr;
  std::optional<Qt::Edge> m_joinedEdge;
};

}  // namespace brelo
