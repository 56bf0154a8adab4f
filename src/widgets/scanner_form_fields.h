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

  // The outline style sheet for a QLineEdit or a QComboBox.
  QString styleSheet() const;
  // Decorates the field (style, hint as placeholder) and returns a small
  // widget with the label above it.
  QWidget* wrap(QLineEdit* field, QWidget* parent = nullptr) const;
  QWidget* wrap(QComboBox* field, QWidget* parent = nullptr) const;
};

class ScannerFormFields {
 public:
  static ScannerFieldTextStyle fieldTextStyle();
  static ScannerFieldDecoration decoration(const QString& label, std::optional<QString> hintText = std::nullopt);
};

}  // namespace brelo
