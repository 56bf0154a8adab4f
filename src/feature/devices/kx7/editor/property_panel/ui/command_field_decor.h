#pragma once
// The frame around a command picker: a dense outline with a floating label,
// in orange for a control's own command and in light blue for a member's
// override of its group's command, so the two are told apart at a glance.
#include <QColor>
#include <QString>
#include <QWidget>

class QComboBox;

namespace brelo::kx7 {

enum class PropertyPanelCommandFieldKind { command, overrideCommand };

class CommandFieldDecor : public QWidget {
  Q_OBJECT
 public:
  // Orange for a command of its own, light blue for an override.
  static inline const QColor kCommandAccent{0xFF, 0xB7, 0x4D};
  static inline const QColor kOverrideAccent{0x4F, 0xC3, 0xF7};
  static constexpr double kOutlineWidth = 1.5;
  static constexpr double kFocusedOutlineWidth = 2.5;

  // Takes `combo` into the frame.
  CommandFieldDecor(QComboBox* combo, const QString& label,
                    PropertyPanelCommandFieldKind kind = PropertyPanelCommandFieldKind::command,
                    QWidget* parent = nullptr);

  QComboBox* combo() const { return m_combo; }
  QString label() const { return m_label; }
  PropertyPanelCommandFieldKind kind() const { return m_kind; }
  QColor accent() const;
  double outlineWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QComboBox* m_combo;
  QString m_label;
  PropertyPanelCommandFieldKind m_kind;
};

}  // namespace brelo::kx7
