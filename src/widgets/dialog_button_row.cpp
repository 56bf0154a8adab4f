#include "widgets/dialog_button_row.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace brelo {

QHBoxLayout* addDialogButtonRow(QBoxLayout* column, QPushButton* cancel, QPushButton* primary) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  cancel->setFlat(true);
  row->addWidget(cancel);
  row->addWidget(primary);
  column->addLayout(row);
  return row;
}

}  // namespace brelo
