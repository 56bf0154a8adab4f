#include "widgets/page_controls/ip_addr_helper.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "widgets/theme.h"

namespace brelo {

namespace {

QPushButton* quickInsertButton(const char* text) {
  auto* b = new QPushButton(QString::fromLatin1(text));
  b->setFlat(true);
  b->setFont(theme::font(theme::kLabelSmall));
  b->setCursor(Qt::PointingHandCursor);
  b->setFocusPolicy(Qt::NoFocus);  // the field keeps the focus
  b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 6px; }").arg(theme::kSecondary.name()));
  return b;
}

}  // namespace

IpAddrHelper::IpAddrHelper(QLineEdit* field, QWidget* parent)
    : QWidget(parent),
      m_field(field),
      m_private(quickInsertButton(IpHelperTexts::kPrivateButton)),
      m_linkLocal(quickInsertButton(IpHelperTexts::kLinkLocalButton)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* label = new QLabel(QString::fromLatin1(IpHelperTexts::kQuickInsert));
  label->setFont(theme::font(theme::kLabelSmall));
  row->addWidget(label);
  row->addWidget(m_private);
  row->addWidget(m_linkLocal);
  row->addStretch();
  connect(m_private, &QPushButton::clicked, this,
          [this] { insertPrefix(m_field, QString::fromLatin1(IpHelperTexts::kPrivatePrefix)); });
  connect(m_linkLocal, &QPushButton::clicked, this,
          [this] { insertPrefix(m_field, QString::fromLatin1(IpHelperTexts::kLinkLocalPrefix)); });
  if (field) field->installEventFilter(this);
}

void IpAddrHelper::insertPrefix(QLineEdit* field, const QString& prefix) {
  if (!field) return;
  field->setText(prefix);
  field->setCursorPosition(static_cast<int>(prefix.size()));
  field->deselect();
}

bool IpAddrHelper::eventFilter(QObject* watched, QEvent* event) {
  // The strip redraws with each focus change of its field.
  if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
  return QWidget::eventFilter(watched, event);
}

}  // namespace brelo
