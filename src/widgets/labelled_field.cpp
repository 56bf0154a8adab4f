#include "widgets/labelled_field.h"

#include <QLabel>
#include <QVBoxLayout>

#include "widgets/theme.h"

namespace brelo {

QWidget* labelledField(const QString& label, QWidget* field, QWidget* parent, bool wrapCaption) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* caption = new QLabel(label, box);
  caption->setObjectName(QStringLiteral("fieldLabel"));
  caption->setWordWrap(wrapCaption);
  caption->setFont(theme::font(theme::kLabelMedium));
  caption->setStyleSheet(theme::textColourSheet(theme::kHintText));
  column->addWidget(caption);
  field->setParent(box);
  column->addWidget(field);
  return box;
}

}  // namespace brelo
