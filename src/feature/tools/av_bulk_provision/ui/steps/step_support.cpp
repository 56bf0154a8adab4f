#include "feature/tools/av_bulk_provision/ui/steps/step_support.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/debug_log.h"
#include "common/error_text.h"
#include "feature/tools/av_bulk_provision/job/address_checks.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/scanner_form_fields.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo::avbp::step_ui {

namespace step_support_detail {

// Message bars of the wizard stay this long.
constexpr int kStepFailureBarSeconds = 4;

void showStepFailure(const QString& what, const std::exception_ptr& error) {
  const QString text = failureText(what, error);
  debugLog(QStringLiteral("AvBulkProvision: ") + text);
  showRSnackbar(text, kStepFailureBarSeconds);
}

}  // namespace step_support_detail

using namespace step_support_detail;

bool useCompactChrome(QSize window) { return window.height() < 700 || window.width() > window.height(); }

int portGridColumns(int windowWidth) {
  if (windowWidth < 400) return 6;
  if (windowWidth < 600) return 8;
  if (windowWidth < 900) return 10;
  return 12;
}

QSize windowSizeOf(const QWidget* widget) {
  const QWidget* w = widget ? widget->window() : nullptr;
  return w ? w->size() : QSize();
}

QFont monospace(int points, QFont::Weight weight) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPointSizeF(theme::points(points));
  f.setWeight(weight);
  return f;
}

QIcon glyph(ushort codePoint, const QColor& colour, int size) { return glyphIcon(codePoint, colour, size); }

// The scanner's form field: dense outlined, its label on the outline.
QWidget* formField(const QString& label, QLineEdit* field, const QString& hint, QWidget* parent) {
  return ScannerFormFields::decoration(label, hint.isEmpty() ? std::nullopt : std::optional<QString>(hint))
      .wrap(field, parent);
}

QWidget* formField(const QString& label, QComboBox* field, QWidget* parent) {
  return ScannerFormFields::decoration(label).wrap(field, parent);
}

QLabel* glyphLabel(ushort codePoint, const QColor& colour, int size, QWidget* parent) {
  return glyphIconLabel(codePoint, colour, size, parent);
}

ScrollingPage scrollingPage(QWidget* page) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(page);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);
  auto* content = new QWidget(scroll);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  column->setSpacing(10);
  return {scroll, content, column};
}

RowContent replaceContent(QWidget* step, QWidget* old) {
  if (old) {
    old->hide();
    old->deleteLater();
  }
  auto* widget = new QWidget(step);
  auto* row = new QHBoxLayout(widget);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  return {widget, row};
}

QLabel* heading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(theme::font(theme::kTitleSmall, true));
  label->setWordWrap(true);
  return label;
}

QLabel* mutedText(const QString& text, QWidget* parent, int points) {
  auto* label = new QLabel(text, parent);
  label->setFont(theme::font(points));
  label->setWordWrap(true);
  label->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
  return label;
}

QPushButton* tonalButton(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  // The theme's tonal look; the wizard's buttons sit a little tighter.
  b->setProperty("tonal", true);
  b->setStyleSheet(QStringLiteral("QPushButton { padding: 8px 16px; }"));
  return b;
}

QPushButton* outlinedButton(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setProperty("outlined", true);
  b->setStyleSheet(QStringLiteral("QPushButton { padding: 8px 16px; }"));
  return b;
}

QPushButton* textButton(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setFlat(true);
  b->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 18px; padding: 6px 10px; color: %1;"
                                  " background: transparent; }"
                                  " QPushButton:hover { background: %2; }"
                                  " QPushButton:disabled { color: %3; }")
                       .arg(theme::kPrimary.name(), theme::withOpacity(theme::kPrimary, 0.12).name(QColor::HexArgb),
                            theme::cssColour(theme::kDisabledContent)));
  return b;
}

QString failureText(const QString& what, const std::exception_ptr& error) {
  return what + QStringLiteral(": ") + exceptionMessage(error);
}

void guarded(const QString& what, const std::function<void()>& action) {
  try {
    action();
  } catch (...) {
    showStepFailure(what, std::current_exception());
  }
}

QCoro::Task<void> guardedTask(QString what, QCoro::Task<void> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    showStepFailure(what, std::current_exception());
  }
}

std::optional<QString> switchAddressProblem(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || isDottedIpv4(t)) return std::nullopt;
  bool allDigits = true;
  bool emptyLabel = false;
  for (const QString& label : t.split(QLatin1Char('.'))) {
    if (label.isEmpty()) emptyLabel = true;
    for (const QChar c : label)
      if (!c.isDigit()) allDigits = false;
  }
  if (isSwitchHost(t) && !emptyLabel && !allDigits) return std::nullopt;
  return QString::fromLatin1(kInvalidSwitchAddress) + t;
}

WindowSizeFollower::WindowSizeFollower(QWidget* view, std::function<void(QSize)> onChange)
    : QObject(view), m_view(view), m_onChange(std::move(onChange)) {
  view->installEventFilter(this);
}

bool WindowSizeFollower::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == m_view && (type == QEvent::Show || type == QEvent::ParentChange || type == QEvent::Resize)) {
    follow();
  } else if (watched == m_window && type == QEvent::Resize) {
    follow();
  }
  return false;
}

void WindowSizeFollower::follow() {
  QWidget* window = m_view->window();
  if (window != m_window) {
    if (m_window && m_window != m_view) m_window->removeEventFilter(this);
    m_window = window;
    if (window != m_view) window->installEventFilter(this);
  }
  const QSize size = window->size();
  if (size == m_last) return;
  m_last = size;
  m_onChange(size);
}

CollapsibleSection::CollapsibleSection(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  m_header = new QPushButton(this);
  m_header->setFlat(true);
  m_header->setAccessibleName(title);
  m_header->setCursor(Qt::PointingHandCursor);
  m_header->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 8px; background: transparent;"
                                         " padding: 0; text-align: left; }"
                                         " QPushButton:hover { background: %1; }")
                              .arg(theme::withOpacity(theme::kOnSurface, 0.06).name(QColor::HexArgb)));
  auto* row = new QHBoxLayout(m_header);
  row->setContentsMargins(4, 6, 4, 6);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  // Title and subtitle stay together in the middle of the header.
  texts->addStretch(1);
  auto* titleLabel = new QLabel(title, m_header);
  titleLabel->setFont(theme::font(theme::kBodyLarge));
  titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  texts->addWidget(titleLabel);
  auto* subtitleLabel = mutedText(subtitle, m_header);
  subtitleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  texts->addWidget(subtitleLabel);
  texts->addStretch(1);
  row->addLayout(texts, 1);
  m_chevron = new QLabel(m_header);
  m_chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(m_chevron, 0, Qt::AlignVCenter);
  m_header->setMinimumHeight(titleLabel->sizeHint().height() + subtitleLabel->sizeHint().height() + 12);
  column->addWidget(m_header);
  m_body = new QWidget(this);
  m_bodyColumn = new QVBoxLayout(m_body);
  m_bodyColumn->setContentsMargins(0, 4, 0, 8);
  m_bodyColumn->setSpacing(8);
  column->addWidget(m_body);
  connect(m_header, &QPushButton::clicked, this, [this] { setExpanded(!m_expanded); });
  m_expanded = true;
  setExpanded(false);
}

void CollapsibleSection::setExpanded(bool expanded) {
  if (expanded == m_expanded) return;
  m_expanded = expanded;
  m_body->setVisible(expanded);
  m_chevron->setPixmap(glyph(expanded ? kIconExpandLess : kIconExpandMore, theme::kOnSurface, 22).pixmap(22, 22));
}

}  // namespace brelo::avbp::step_ui
