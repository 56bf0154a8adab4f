#include "feature/tools/network_scanner/ui/scanner_form_fields.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "widgets/theme.h"

namespace brelo::network_scanner {

namespace {

QWidget* labelled(const QString& label, QWidget* field, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* caption = new QLabel(label, box);
  caption->setObjectName(QStringLiteral("fieldLabel"));
  caption->setFont(theme::font(theme::kLabelMedium));
  caption->setStyleSheet(QStringLiteral("color: %1;").arg(theme::withOpacity(theme::kOnSurface, 0.6).name(QColor::HexArgb)));
  column->addWidget(caption);
  field->setParent(box);
  column->addWidget(field);
  return box;
}

}  // namespace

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
      .arg(theme::withOpacity(scheme.onSurface, 0.38).name(QColor::HexArgb));
}

QWidget* ScannerFieldDecoration::wrap(QLineEdit* field, QWidget* parent) const {
  field->setFont(ScannerFormFields::fieldTextStyle().font);
  field->setStyleSheet(styleSheet());
  field->setAccessibleName(label);
  if (hintText) field->setPlaceholderText(*hintText);
  return labelled(label, field, parent);
}

QWidget* ScannerFieldDecoration::wrap(QComboBox* field, QWidget* parent) const {
  field->setFont(ScannerFormFields::fieldTextStyle().font);
  field->setStyleSheet(styleSheet());
  field->setAccessibleName(label);
  if (hintText) field->setPlaceholderText(*hintText);
  return labelled(label, field, parent);
}

}  // namespace brelo::network_scanner
