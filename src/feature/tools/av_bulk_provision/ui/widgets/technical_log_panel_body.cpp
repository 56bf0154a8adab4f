#include "feature/tools/av_bulk_provision/ui/widgets/technical_log_panel_body.h"

#include <memory>

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/ui/widgets/leaf_view_style.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "widgets/theme.h"

namespace brelo::avbp {

TechnicalLogPanelBody::TechnicalLogPanelBody(const QStringList& lines, QWidget* parent)
    : QWidget(parent), m_cachedText(lines.join(QLatin1Char('\n'))), m_cachedLineCount(int(lines.size())) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(theme::kSpacingSmall);
  const QString mutedCss = theme::textColourSheet(theme::kSecondaryText);

  m_empty = new QLabel(QString::fromUtf8(log_panel_text::kNoLines), this);
  m_empty->setFont(theme::font(theme::kBodySmall));
  m_empty->setStyleSheet(mutedCss);
  column->addWidget(m_empty);

  m_count = new QLabel(this);
  m_count->setFont(theme::font(theme::kLabelSmall));
  m_count->setStyleSheet(mutedCss);
  column->addWidget(m_count);

  // A read-only text view gives selection and the usual copy menu, and
  // scrolls long logs without laying out every line as a widget.
  m_block = new QPlainTextEdit(this);
  m_block->setReadOnly(true);
  m_block->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  m_block->setFont(leaf_style::monospace(log_panel_text::kFontPoints));
  m_block->setFrameShape(QFrame::NoFrame);
  m_block->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  m_block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // A shade darker than the panel it sits on, and no field outline: the
  // page's own surface laid over the panel's.
  m_block->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: none; border-radius: 4px; }")
                             .arg(theme::withOpacity(theme::kSurface, 0.3).name(QColor::HexArgb),
                                  theme::kOnSurface.name()));
  column->addWidget(m_block, 1);
  column->addStretch(0);
  refresh(true);
}

TechnicalLogPanelBody* TechnicalLogPanelBody::following(AvBulkProvisionController* controller, QWidget* parent) {
  auto* body = new TechnicalLogPanelBody(controller ? controller->job.logLines : QStringList(), parent);
  if (!controller) return body;
  auto pending = std::make_shared<bool>(false);
  const QPointer<AvBulkProvisionController> source(controller);
  connect(controller, &AvBulkProvisionController::changed, body, [body, pending, source] {
    if (*pending) return;
    *pending = true;
    // Deferred to the next turn: a burst of changes costs one rebuild.
    QTimer::singleShot(0, body, [body, pending, source] {
      *pending = false;
      if (source) body->setLines(source->job.logLines);
    });
  });
  return body;
}

void TechnicalLogPanelBody::setLines(const QStringList& lines) {
  if (int(lines.size()) == m_cachedLineCount) return;
  m_cachedLineCount = int(lines.size());
  m_cachedText = lines.join(QLatin1Char('\n'));
  refresh(true);
}

void TechnicalLogPanelBody::refresh(bool rebuilt) {
  const bool empty = m_cachedLineCount == 0;
  m_empty->setVisible(empty);
  m_count->setVisible(!empty);
  m_block->setVisible(!empty);
  if (empty || !rebuilt) return;
  m_count->setText(QString::number(m_cachedLineCount) + QString::fromUtf8(log_panel_text::kLinesSuffix));
  // New lines arrive at the end: a reader at the bottom follows them, one
  // who scrolled up to read keeps their place.
  QScrollBar* bar = m_block->verticalScrollBar();
  const bool atEnd = bar->value() >= bar->maximum();
  const int kept = bar->value();
  m_block->setPlainText(m_cachedText);
  bar->setValue(atEnd ? bar->maximum() : kept);
}

bool TechnicalLogPanelBody::showsEmptyNote() const { return !m_empty->isHidden() && m_block->isHidden(); }
QString TechnicalLogPanelBody::countText() const { return m_count->isHidden() ? QString() : m_count->text(); }
QString TechnicalLogPanelBody::shownText() const { return m_block->isHidden() ? QString() : m_block->toPlainText(); }

}  // namespace brelo::avbp
