#include "widgets/dialog_button_row.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "widgets/theme.h"

namespace brelo {

QHBoxLayout* dialogButtonRow(QPushButton* cancel, const QList<QPushButton*>& between, QPushButton* primary) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  if (cancel) {
    cancel->setFlat(true);
    row->addWidget(cancel);
  }
  for (QPushButton* b : between) row->addWidget(b);
  if (primary) row->addWidget(primary);
  return row;
}

QHBoxLayout* addDialogButtonRow(QBoxLayout* column, QPushButton* cancel, const QList<QPushButton*>& between,
                                QPushButton* primary) {
  QHBoxLayout* row = dialogButtonRow(cancel, between, primary);
  column->addLayout(row);
  return row;
}

QHBoxLayout* addDialogButtonRow(QBoxLayout* column, QPushButton* cancel, QPushButton* primary) {
  return addDialogButtonRow(column, cancel, {}, primary);
}

void inErrorColour(QPushButton* dismiss) {
  // The application's style sheet colours text buttons; the button's own wins.
  dismiss->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(theme::colorScheme().error.name()));
}

}  // namespace brelo
