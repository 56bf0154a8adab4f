#include "feature/tools/av_bulk_provision/ui/steps/switch_ip_field.h"

#include <utility>

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/ui/steps/step_support.h"
#include "feature/tools/av_bulk_provision/ui/steps/switch_ip_suggestions_panel.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo::avbp {

namespace switch_ip_field_detail {

// Fill and border of the card: the accent colour at this opacity.
constexpr double kAddressCardTint = 0.35;

}  // namespace switch_ip_field_detail

using namespace switch_ip_field_detail;

SwitchIpField::SwitchIpField(const QString& address, Edit onChanged, bool autofocus, const QString& label,
                             SwitchIpSuggestionsPanel* panel, QWidget* parent)
    : QFrame(parent), m_panel(panel), m_given(address), m_onChanged(std::move(onChanged)), m_autofocus(autofocus) {
  setObjectName(QStringLiteral("switchIpField"));
  // The first thing to do on the page: tinted with the accent colour.
  setStyleSheet(QStringLiteral("#switchIpField { background: %1; border: 1px solid %2; border-radius: 12px; }")
                    .arg(theme::withOpacity(theme::kPrimary, kAddressCardTint).name(QColor::HexArgb),
                         theme::withOpacity(theme::kPrimary, kAddressCardTint).name(QColor::HexArgb)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 12, 14, 12);
  column->setSpacing(8);
  auto* title = new QLabel(QString::fromUtf8(kStartHere), this);
  title->setFont(theme::font(theme::kTitleSmall, true));
  title->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kPrimary.name()));
  column->addWidget(title);
  column->addWidget(step_ui::mutedText(QString::fromUtf8(kIntro), this));

  m_editor = new QLineEdit(address, this);
  m_editor->setFont(step_ui::monospace(theme::kBodyLarge, QFont::DemiBold));
  theme::addLeadingIcon(m_editor, step_ui::glyph(kIconRouter, theme::kOnSurface, 20));
  m_editor->setInputMethodHints(Qt::ImhPreferNumbers);
  QWidget* box = step_ui::formField(label, m_editor, QString::fromLatin1(kHint), this);
  // The field takes the form font; the address reads in monospace.
  m_editor->setFont(step_ui::monospace(theme::kBodyLarge, QFont::DemiBold));
  column->addWidget(box);
  connect(m_editor, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (m_onChanged) m_onChanged(text);
  });

  m_problem = new QLabel(this);
  m_problem->setWordWrap(true);
  m_problem->setFont(theme::font(theme::kBodySmall));
  m_problem->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kError.name()));
  m_problem->hide();
  column->addWidget(m_problem);

  panel->setParent(this);
  column->addWidget(panel);
}

void SwitchIpField::update(const QString& address, Edit onChanged, const QString& problem) {
  m_onChanged = std::move(onChanged);
  if (address != m_given) {
    m_given = address;
    if (m_editor->text() != address) {
      m_editor->setText(address);
      m_editor->setCursorPosition(int(address.size()));
    }
  }
  m_problem->setText(problem);
  m_problem->setVisible(!problem.isEmpty());
}

QString SwitchIpField::problemText() const { return m_problem->isHidden() ? QString() : m_problem->text(); }

void SwitchIpField::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  // Focus is taken once, when the field first appears.
  if (m_autofocus) {
    m_autofocus = false;
    m_editor->setFocus(Qt::OtherFocusReason);
  }
}

}  // namespace brelo::avbp
