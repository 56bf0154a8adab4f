#include "feature/tools/av_bulk_provision/ui/av_wizard_chrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/ui/av_wizard_layout.h"
#include "feature/tools/av_bulk_provision/ui/wizard_page_panels.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "widgets/elided_label.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace wizard_chrome_detail {
constexpr int kNoticeIcon = 14;
}  // namespace wizard_chrome_detail
using namespace wizard_chrome_detail;

InlineNotice::InlineNotice(ushort glyph, const QString& message, const QColor& background, const QString& actionLabel,
                           std::function<void()> onAction, QWidget* parent)
    : QWidget(parent), m_message(message), m_background(background) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(theme::kSpacing - 4, 6, theme::kSpacingSmall, 6);
  row->setSpacing(theme::kSpacingSmall);
  auto* icon = new QLabel(QString(QChar(glyph)), this);
  icon->setFont(iconFont(kNoticeIcon));
  icon->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kPrimary.name()));
  row->addWidget(icon);
  auto* text = new ElidedLabel(message, this);
  text->setFont(theme::font(theme::kBodySmall));
  row->addWidget(text, 1);
  if (!actionLabel.isEmpty() && onAction) {
    auto* action = new QPushButton(actionLabel, this);
    action->setFlat(true);
    action->setObjectName(QStringLiteral("compactTextButton"));
    connect(action, &QPushButton::clicked, this, [onAction] { onAction(); });
    row->addWidget(action);
  }
}

void InlineNotice::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), m_background);
}

AvWizardChrome::AvWizardChrome(AvBulkProvisionController* controller, Config config, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const bool compact = AvWizardLayout::useCompactChrome(parent ? parent : this);
  m_header = buildWizardStepHeader(config.stepIndex, config.stepCount, config.title,
                                   compact ? QString() : config.subtitle, config.onStepTap, compact, this);
  column->addWidget(m_header);
  if (config.showSwitchSetupNotice) {
    QPointer<AvBulkProvisionController> c(controller);
    m_switchNotice = new InlineNotice(kIconRouter, QString::fromUtf8(wizard_chrome_text::kSwitchSetupNotice),
                                      theme::withOpacity(theme::kError, 0.12),
                                      QString::fromUtf8(wizard_chrome_text::kSwitchSetupAction),
                                      [c] {
                                        if (c) c->goToStep(0);
                                      },
                                      this);
    column->addWidget(m_switchNotice);
  }
  if (config.showSavedJobNotice && controller) {
    m_savedNotice = new InlineNotice(kIconSave, AvBulkProvisionController::resumeSummary(controller->job),
                                     theme::withOpacity(theme::kSecondaryContainer, 0.5), QString(), {}, this);
    column->addWidget(m_savedNotice);
  }
}

}  // namespace brelo::avbp
