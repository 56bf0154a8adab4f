#include "feature/tools/av_bulk_provision/ui/widgets/wizard_step_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_style.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace ps = pipeline_style;
namespace sh = step_header_text;

namespace step_header_detail {

class ProgressLine : public QWidget {
 public:
  ProgressLine(double value, QWidget* parent) : QWidget(parent), m_value(std::clamp(value, 0.0, 1.0)) {
    setFixedHeight(WizardStepHeader::kBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), theme::withOpacity(theme::kPrimary, 0.2));
    p.fillRect(QRectF(0, 0, width() * m_value, height()), theme::kPrimary);
  }

 private:
  double m_value;
};

QLabel* label(const QString& text, int points, const QColor& colour, QWidget* parent, bool semiBold = false) {
  return ps::textLabel(text, points, colour, parent, semiBold);
}

}  // namespace step_header_detail

int stepHeaderPercent(int currentIndex, int stepCount) {
  stepCount = std::max(1, stepCount);
  // Whole-number arithmetic, so 1 of 8 is exactly 12.5 and rounds to 13.
  const long long twice = 200LL * (currentIndex + 1);
  const long long n =
      twice >= 0 ? (twice + stepCount) / (2LL * stepCount) : -((-twice + stepCount) / (2LL * stepCount));
  return int(n);
}

// ---- marker ----

WizardStepMarker::WizardStepMarker(int index, State state, bool chip, QWidget* parent)
    : QAbstractButton(parent), m_index(index), m_state(state), m_chip(chip) {
  setText(QString::number(index + 1));
  setAccessibleName(text());
  setCheckable(false);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFont(theme::font(chip ? theme::kLabelMedium : theme::kLabelSmall, state == State::current));
  setCursor(state == State::later ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

QSize WizardStepMarker::sizeHint() const {
  if (!m_chip) return {kCircle, kCircle};
  const QFontMetrics fm(font());
  const int check = m_state == State::done ? 16 + 4 : 0;
  return {12 + check + fm.horizontalAdvance(text()) + 12, fm.height() + 12};
}

void WizardStepMarker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QColor faint = ps::kOutlineVariant;
  if (!m_chip) {
    QColor fill = theme::kSurface;
    QColor border = faint;
    QColor ink = theme::kSecondaryText;
    if (m_state == State::done) {
      fill = theme::kPrimaryContainer;
      border = Qt::transparent;
      ink = theme::kPrimary;
    } else if (m_state == State::current) {
      fill = theme::kPrimary;
      border = theme::kPrimary;
      ink = theme::kOnPrimary;
    }
    p.setPen(QPen(border, 1.0));
    p.setBrush(fill);
    p.drawEllipse(box);
    if (m_state == State::done) {
      p.drawPixmap(QRect((width() - 14) / 2, (height() - 14) / 2, 14, 14),
                   ps::glyphIcon(kIconCheck, ink, 14).pixmap(14, 14));
    } else {
      p.setPen(ink);
      p.setFont(font());
      p.drawText(rect(), Qt::AlignCenter, text());
    }
    return;
  }
  // Filter chip: selected for the current step, a check for earlier ones,
  // greyed for later ones.
  QColor fill = Qt::transparent;
  QColor border = faint;
  QColor ink = theme::kOnSurface;
  if (m_state == State::current) {
    fill = theme::withOpacity(theme::kPrimary, 0.25);
    border = theme::kPrimary;
  } else if (m_state == State::later) {
    ink = theme::kDisabledContent;
    border = theme::withOpacity(faint, 0.6);
  }
  const double r = 8;
  p.setPen(QPen(border, 1.0));
  p.setBrush(fill);
  p.drawRoundedRect(box, r, r);
  int x = 12;
  if (m_state == State::done) {
    p.drawPixmap(QRect(x, (height() - 16) / 2, 16, 16),
                 ps::glyphIcon(kIconCheck, theme::kPrimary, 16).pixmap(16, 16));
    x += 20;
  }
  p.setPen(ink);
  p.setFont(font());
  p.drawText(QRect(x, 0, width() - x - 12, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

// ---- header ----

WizardStepHeader::WizardStepHeader(int currentIndex, int stepCount, const QString& title,
                                   std::optional<QString> subtitle, std::function<void(int)> onStepTap, bool compact,
                                   QWidget* parent)
    : QWidget(parent), m_compact(compact), m_currentIndex(currentIndex), m_stepCount(std::max(1, stepCount)) {
  setObjectName(QStringLiteral("wizardStepHeader"));
  setAttribute(Qt::WA_StyledBackground);
  if (compact)
    setStyleSheet(QStringLiteral("#wizardStepHeader { background: %1; }").arg(ps::kSurfaceContainerHighest.name()));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kSpacing, compact ? 6 : 10, theme::kSpacing, compact ? 6 : 10);
  column->setSpacing(compact ? 4 : 6);

  const QString percent = QString::fromUtf8(sh::kPercent).arg(stepHeaderPercent(m_currentIndex, m_stepCount));
  auto* row = new QHBoxLayout;
  row->setSpacing(theme::kSpacingSmall);
  if (compact) {
    m_position = step_header_detail::label(QString::fromUtf8(sh::kPosition).arg(m_currentIndex + 1).arg(m_stepCount),
                                           theme::kLabelLarge, theme::kPrimary, this, true);
    row->addWidget(m_position);
    auto* t = new ps::ElidedText(title, 1, this);
    QFont f = theme::font(theme::kTitleSmall);
    f.setWeight(QFont::DemiBold);
    t->setFont(f);
    m_title = t;
    row->addWidget(t, 1);
    m_percent =
        step_header_detail::label(percent, theme::kLabelMedium, theme::kSecondaryText, this);
    row->addWidget(m_percent);
    column->addLayout(row);
    column->addWidget(new step_header_detail::ProgressLine(progress(), this));
  } else {
    m_position = step_header_detail::label(QString::fromUtf8(sh::kStepOf).arg(m_currentIndex + 1).arg(m_stepCount),
                                           theme::kLabelLarge, theme::kPrimary, this, true);
    row->addWidget(m_position);
    row->addStretch(1);
    m_percent =
        step_header_detail::label(percent, theme::kLabelMedium, theme::kSecondaryText, this);
    row->addWidget(m_percent);
    column->addLayout(row);
    column->addWidget(new step_header_detail::ProgressLine(progress(), this));
    QLabel* t = step_header_detail::label(title, theme::kTitleMedium, theme::kOnSurface, this, true);
    t->setWordWrap(true);
    m_title = t;
    column->addWidget(t);
    if (subtitle && !subtitle->isEmpty()) {
      auto* s = new ps::ElidedText(*subtitle, 1, this);
      s->setFont(theme::font(theme::kBodySmall));
      s->setColour(theme::kSecondaryText);
      m_subtitle = s;
      column->addWidget(s);
    }
  }

  if (!onStepTap) return;
  auto* strip = new QScrollArea(this);
  strip->setFrameShape(QFrame::NoFrame);
  strip->setWidgetResizable(true);
  strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The strip is as high as its markers: a bar would cover them. It still
  // scrolls by wheel or keys when the markers outgrow it.
  strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  strip->viewport()->setAutoFillBackground(false);
  strip->viewport()->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* markers = new QWidget(strip);
  markers->setObjectName(QStringLiteral("wizardStepMarkers"));
  markers->setStyleSheet(QStringLiteral("#wizardStepMarkers { background: transparent; }"));
  auto* markerRow = new QHBoxLayout(markers);
  markerRow->setContentsMargins(0, 0, 0, 0);
  markerRow->setSpacing(kMarkerGap);
  for (int i = 0; i < m_stepCount; ++i) {
    const auto state = i < m_currentIndex    ? WizardStepMarker::State::done
                       : i == m_currentIndex ? WizardStepMarker::State::current
                                             : WizardStepMarker::State::later;
    auto* marker = new WizardStepMarker(i, state, !compact, markers);
    if (state == WizardStepMarker::State::later) {
      // Steps ahead are reached through the wizard's own buttons only.
      marker->setEnabled(false);
    } else {
      connect(marker, &QAbstractButton::clicked, this, [onStepTap, i] { onStepTap(i); });
    }
    m_markers.append(marker);
    markerRow->addWidget(marker);
  }
  markerRow->addStretch(1);
  strip->setWidget(markers);
  strip->setFixedHeight(markers->sizeHint().height());
  column->addWidget(strip);
}

QString WizardStepHeader::positionText() const { return static_cast<QLabel*>(m_position)->text(); }
QString WizardStepHeader::percentText() const { return static_cast<QLabel*>(m_percent)->text(); }

QString WizardStepHeader::titleText() const {
  if (m_compact) return static_cast<ps::ElidedText*>(m_title)->text();
  return static_cast<QLabel*>(m_title)->text();
}

std::optional<QString> WizardStepHeader::subtitleText() const {
  if (!m_subtitle) return std::nullopt;
  return static_cast<ps::ElidedText*>(m_subtitle)->text();
}

double WizardStepHeader::progress() const {
  return std::clamp(double(m_currentIndex + 1) / double(m_stepCount), 0.0, 1.0);
}

}  // namespace brelo::avbp
