#include "feature/devices/kx7/ui/property_panel_placeholder.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/theme.h"

namespace brelo::kx7 {

PropertyPanelPlaceholder::PropertyPanelPlaceholder(PropertyPanelValues values, Callbacks callbacks, QWidget* parent)
    : QWidget(parent), m_values(std::move(values)), m_callbacks(std::move(callbacks)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  column->setSpacing(theme::kSpacingSmall);

  auto* heading = new QLabel(m_values.sidebarTitle, this);
  heading->setFont(theme::font(theme::kTitleMedium, true));
  column->addWidget(heading);

  QString subject = QString::fromUtf8(property_panel_placeholder_text::kNothingSelected);
  if (m_values.component)
    subject = m_values.component->id;
  else if (m_values.group)
    subject = m_values.group->name;
  auto* selected = new QLabel(subject, this);
  selected->setFont(theme::font(theme::kBodyMedium));
  column->addWidget(selected);

  auto* coming = new QLabel(QString::fromUtf8(property_panel_placeholder_text::kComing), this);
  coming->setFont(theme::font(theme::kBodySmall));
  coming->setWordWrap(true);
  column->addWidget(coming);

  auto addButton = [&](const char* label) {
    auto* b = new QPushButton(QString::fromUtf8(label), this);
    column->addWidget(b);
    return b;
  };
  m_resetGroup = addButton(property_panel_placeholder_text::kResetGroup);
  m_ungroup = addButton(property_panel_placeholder_text::kUngroup);
  m_deleteGroup = addButton(property_panel_placeholder_text::kDeleteGroup);
  m_deleteComponent = addButton(property_panel_placeholder_text::kDeleteComponent);
  m_newCommand = addButton(property_panel_placeholder_text::kNewCommand);
  column->addStretch(1);

  const bool hasGroup = m_values.group != nullptr;
  for (auto* b : {m_resetGroup, m_ungroup, m_deleteGroup}) b->setVisible(hasGroup);
  m_deleteComponent->setVisible(m_values.component != nullptr);

  // Ids are taken now: the panel is rebuilt after every change, so a press
  // always names what it was showing.
  const QString groupId = hasGroup ? m_values.group->id : QString();
  const QString componentId = m_values.component ? m_values.component->id : QString();
  auto call = [](const auto& fn, const QString& id) {
    if (fn) fn(id);
  };
  connect(m_resetGroup, &QPushButton::clicked, this, [this, groupId, call] { call(m_callbacks.resetGroup, groupId); });
  connect(m_ungroup, &QPushButton::clicked, this, [this, groupId, call] { call(m_callbacks.ungroup, groupId); });
  connect(m_deleteGroup, &QPushButton::clicked, this,
          [this, groupId, call] { call(m_callbacks.deleteGroup, groupId); });
  connect(m_deleteComponent, &QPushButton::clicked, this,
          [this, componentId, call] { call(m_callbacks.deleteComponent, componentId); });
  connect(m_newCommand, &QPushButton::clicked, this, [this] {
    if (m_callbacks.newCommand) m_callbacks.newCommand();
  });
}

}  // namespace brelo::kx7
