#include "feature/tools/av_bulk_provision/ui/widgets/bench_expandable_section.h"

#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/theme.h"

namespace brelo::avbp {

BenchExpandableSection::BenchExpandableSection(const QString& title, const QString& subtitle, bool expanded,
                                               QWidget* parent)
    : QWidget(parent), m_title(title), m_subtitle(subtitle), m_expanded(expanded) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  m_header = new QToolButton(this);
  m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_header->setAutoRaise(true);
  m_header->setProperty("sectionHeader", true);
  m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  m_header->setFont(theme::font(theme::kTitleSmall));
  m_header->setAccessibleName(title);
  column->addWidget(m_header);
  m_body = new QWidget(this);
  m_bodyLayout = new QVBoxLayout(m_body);
  m_bodyLayout->setContentsMargins(theme::kSpacingSmall, 0, 0, 0);
  m_bodyLayout->setSpacing(4);
  column->addWidget(m_body);
  connect(m_header, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
  updateHeader();
}

QString BenchExpandableSection::title() const { return m_title; }

void BenchExpandableSection::setExpanded(bool expanded) {
  if (expanded == m_expanded) return;
  m_expanded = expanded;
  updateHeader();
  emit expandedChanged(expanded);
}

void BenchExpandableSection::updateHeader() {
  m_header->setArrowType(m_expanded ? Qt::DownArrow : Qt::RightArrow);
  QString text = m_title;
  if (!m_subtitle.isEmpty() && !m_expanded) text += QStringLiteral("\n") + m_subtitle;
  m_header->setText(text);
  m_body->setVisible(m_expanded);
}

}  // namespace brelo::avbp
