#include "widgets/scanner_form_fields.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "widgets/field_frame.h"
#include "widgets/theme.h"

namespace brelo {

ScannerFieldTextStyle ScannerFormFields::fieldTextStyle() {
  return {theme::font(theme::kBodyMedium), 1.2};
}

ScannerFieldDecoration ScannerFormFields::decoration(const QString& label, std::optional<QString> hintText) {
  ScannerFieldDecoration d;
  d.label = label;
  d.hintText = std::move(hintText);
  return d;
}

QString ScannerFieldDecoration::styleSheet() const {
  const auto& scheme = theme::colorScheme();
  return QStringLiteral(
             "QLineEdit, QComboBox { border: 1px solid %1; border-radius: %2px; padding: %3px %4px %5px %6px;"
             " background: transparent; color: %7; }"
             " QLineEdit:focus, QComboBox:focus { border: 1px solid %8; }"
             " QLineEdit:disabled, QComboBox:disabled { color: %9; }")
      .arg(theme::withOpacity(scheme.onSurface, 0.5).name(QColor::HexArgb))
      .arg(borderRadius)
      .arg(contentPadding.top())
      .arg(contentPadding.right())
      .arg(contentPadding.bottom())
      .arg(contentPadding.left())
      .arg(scheme.onSurface.name())
      .arg(scheme.primary.name())
      .arg(theme::kDisabledContent.name(QColor::HexArgb));
}

// The dense outlined field with its label on the outline, at this form's
// own padding.
QWidget* ScannerFieldDecoration::wrap(QLineEdit* field, QWidget* parent) const {
  field->setFont(ScannerFormFields::fieldTextStyle().font);
  field->setAccessibleName(label);
  auto* frame = new FieldFrame(theme::FieldStyle::outlinedDense, label, field, parent);
  frame->setContentPadding(contentPadding);
  if (hintText) frame->setHint(*hintText);
  return frame;
}

QWidget* ScannerFieldDecoration::wrap(QComboBox* field, QWidget* parent) const {
  field->setFont(ScannerFormFields::fieldTextStyle().font);
  field->setAccessibleName(label);
  if (hintText) field->setPlaceholderText(*hintText);
  auto* frame = new FieldFrame(theme::FieldStyle::outlinedDense, label, field, parent);
  frame->setContentPadding(contentPadding);
  return frame;
}

}  // namespace brelo
