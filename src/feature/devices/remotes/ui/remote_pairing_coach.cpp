#include "feature/devices/remotes/ui/remote_pairing_coach.h"

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "feature/devices/remotes/remote_scaffold_texts.h"
#include "feature/devices/remotes/ui/remote_pad.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

namespace brelo {

namespace t = remote_text;
using State = RemoteConnectionState;

namespace {

QPixmap badge(const QColor& accent, bool failed) {
  constexpr int kSize = 40;
  QPixmap pm(kSize, kSize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(accent);
  p.drawEllipse(0, 0, kSize, kSize);
  // The TV or error glyph of the icon font, centred in the badge.
  constexpr int kGlyph = 24;
  const QIcon glyph = glyphIcon(failed ? kIconError : kIconTv, remoteContrastOn(accent), kGlyph);
  p.drawPixmap((kSize - kGlyph) / 2, (kSize - kGlyph) / 2, glyph.pixmap(kGlyph, kGlyph));
  return pm;
}

}  // namespace

RemotePairingCoach::RemotePairingCoach(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("pairingCoach"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  col->setSpacing(theme::kSpacingSmall);
  auto* head = new QHBoxLayout;
  m_badge = new QLabel(this);
  m_headline = new QLabel(this);
  m_headline->setFont(theme::font(theme::kTitleMedium, true));
  m_headline->setWordWrap(true);
  head->addWidget(m_badge);
  head->addWidget(m_headline, 1);
  col->addLayout(head);
  m_body = new QLabel(this);
  m_body->setWordWrap(true);
  m_body->setFont(theme::font(theme::kBodyMedium));
  col->addWidget(m_body);
  m_bar = new QProgressBar(this);
  m_bar->setRange(0, 1000);
  m_bar->setTextVisible(false);
  m_bar->setFixedHeight(6);
  col->addWidget(m_bar);
  m_countdown = new QLabel(this);
  m_countdown->setAlignment(Qt::AlignCenter);
  col->addWidget(m_countdown);
  m_tip = new QLabel(QString::fromLatin1(t::kCoachTip), this);
  m_tip->setWordWrap(true);
  m_tip->setFont(theme::font(theme::kBodySmall));
  col->addWidget(m_tip);
  m_spinner = new CircularSpinner(this, 28, 3);
  col->addWidget(m_spinner, 0, Qt::AlignHCenter);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  m_rePair = new QPushButton(QString::fromLatin1(t::kCoachRePair), this);
  m_retry = new QPushButton(QString::fromLatin1(t::kCoachTryAgain), this);
  buttons->addWidget(m_rePair);
  buttons->addWidget(m_retry);
  col->addLayout(buttons);
  connect(m_retry, &QPushButton::clicked, this, [this] {
    if (m_inputs.onRetry) m_inputs.onRetry();
  });
  connect(m_rePair, &QPushButton::clicked, this, [this] {
    if (m_inputs.onRePair) m_inputs.onRePair();
  });
  connect(&m_model, &RemotePairingCoachModel::ticked, this, [this] {
    // A tick after the coach left the screen changes nothing.
    if (isVisible()) refresh();
  });
}

void RemotePairingCoach::setInputs(Inputs inputs) {
  m_inputs = std::move(inputs);
  m_model.update(m_inputs.state, m_inputs.approvalTimeout);
  const QColor a = m_inputs.accent;
  setStyleSheet(QStringLiteral("#pairingCoach { border: 2px solid %1; border-radius: 12px; }"
                               "QProgressBar { border: none; background: %2; border-radius: 3px; }"
                               "QProgressBar::chunk { background: %1; border-radius: 3px; }")
                    .arg(a.name(), theme::kPrimaryContainer.name()));
  m_retry->setStyleSheet(QStringLiteral("background: %1; color: %2; padding: 6px 14px; border-radius: 6px; border: none;")
                             .arg(a.name(), remoteContrastOn(a).name()));
  // Outlined: the accent ring on the card's own background.
  m_rePair->setStyleSheet(QStringLiteral("background: transparent; color: %2; border: 1px solid %1; padding: 6px 14px; "
                                         "border-radius: 6px;")
                              .arg(a.name(), theme::kOnSurface.name()));
  m_spinner->setColor(a);
  refresh();
}

QString RemotePairingCoach::headline() const { return m_headline->text(); }
QString RemotePairingCoach::body() const { return m_body->text(); }
QString RemotePairingCoach::countdownText() const { return m_countdown->text(); }

void RemotePairingCoach::refresh() {
  const State s = m_inputs.state;
  const bool shows = m_model.shows();
  setVisible(shows);
  if (!shows) return;
  m_badge->setPixmap(badge(m_inputs.accent, s == State::failed));
  m_headline->setText(RemotePairingCoachModel::headline(s, m_inputs.tvLabel));
  m_body->setText(RemotePairingCoachModel::body(s, m_inputs.tvLabel, m_inputs.statusText));
  const bool awaiting = s == State::awaitingTvApproval;
  m_bar->setVisible(awaiting);
  m_countdown->setVisible(awaiting);
  m_tip->setVisible(awaiting);
  if (awaiting) {
    m_bar->setValue(int(std::lround(m_model.progress() * 1000)));
    m_countdown->setText(m_model.countdownLine());
  }
  m_spinner->setVisible(s == State::connecting);
  m_rePair->setVisible(s == State::failed && bool(m_inputs.onRePair));
  m_retry->setVisible(s == State::failed && bool(m_inputs.onRetry));
}

void RemotePairingCoach::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
}

}  // namespace brelo
