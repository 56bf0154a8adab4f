#pragma once
// The one text style and field decoration of every form field of the
// scanner page, its host tiles and the provisioning wizard's range fields
// (shared by the two tools).
#include <optional>

#include <QFont>
#include <QMargins>
#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace brelo {

struct ScannerFieldTextStyle {
  QFont font;
  qreal lineHeight = 1.2;
};

struct ScannerFieldDecoration {
  QString label;
  std::optional<QString> hintText;
  bool dense = true;
  QMargins contentPadding{10, 8, 10, 8};
  int borderRadius = 4;

  // The outline style sheet for a QLineEdit or a QComboBox drawn without a
  // frame of its own.
  QString styleSheet() const;
  // Frames the field (FieldFrame, dense outlined, the label on the outline,
  // this padding, the hint once the label floats) and returns the frame.
  QWidget* wrap(QLineEdit* field, QWidget* parent = nullptr) const;
  QWidget* wrap(QComboBox* field, QWidget* parent = nullptr) const;
};

class ScannerFormFields {
 public:
  static ScannerFieldTextStyle fieldTextStyle();
  static ScannerFieldDecoration decoration(const QString& label, std::optional<QString> hintText = std::nullopt);
};

}  // namespace brelo
