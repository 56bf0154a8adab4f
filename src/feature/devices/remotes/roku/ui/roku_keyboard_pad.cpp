#include "feature/devices/remotes/roku/ui/roku_keyboard_pad.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/device_driver.h"
#include "feature/devices/remotes/remote_haptics.h"
#include "feature/devices/remotes/roku/constants.h"
#include "feature/devices/remotes/roku/ui/roku_bottom_sheet.h"
#include "feature/devices/remotes/ui/remote_pad.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"

namespace brelo {

namespace w = roku_words;

RokuKeyCap::RokuKeyCap(QString label, QWidget* parent) : QAbstractButton(parent) {
  setText(label);
  setAccessibleName(label);
  setFixedHeight(40);
  setMinimumWidth(20);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
}

void RokuKeyCap::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(2, 0, -2, 0);
  QColor bg = m_fill.value_or(theme::kSurfaceContainerHighest);
  if (isDown()) bg = bg.lighter(150);
  p.setPen(Qt::NoPen);
  p.setBrush(bg);
  p.drawRoundedRect(r, 8, 8);
  QFont f = theme::font(theme::kLabelLarge);
  f.setWeight(QFont::DemiBold);  // 600
  // Scaled down to fit.
  const int room = int(r.width()) - 4;
  while (f.pointSize() > 7 && QFontMetrics(f).horizontalAdvance(text()) > room) f.setPointSize(f.pointSize() - 1);
  p.setFont(f);
  // A highlighted cap's text is the on-primary colour, whatever accent fills it.
  p.setPen(m_fill ? theme::kOnPrimary : theme::kOnSurface);
  p.drawText(r, Qt::AlignCenter, text());
}

RokuKeyboardPad::RokuKeyboardPad(RokuRemoteController* controller, QColor accent, RokuKeyboardModel::ErrorHandler onError,
                                 PageContext* messages, QWidget* parent)
    : QWidget(parent),
      m_model(new RokuKeyboardModel(controller, std::move(onError), this)),
      m_accent(accent),
      m_messages(messages) {
  setObjectName(QStringLiteral("rokuKeyboardPad"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* help = new QLabel(QString::fromLatin1(w::kKeyboardHelp), this);
  help->setWordWrap(true);
  help->setFont(theme::font(theme::kBodySmall));
  help->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kOnSurfaceVariant.name(QColor::HexArgb)));
  col->addWidget(help);
  col->addSpacing(8);
  auto* fieldRow = new QHBoxLayout;
  fieldRow->setSpacing(8);
  m_field = new QLineEdit(this);
  m_field->setObjectName(QStringLiteral("rokuPasteField"));
  m_field->setPlaceholderText(QString::fromLatin1(w::kPasteHint));
  m_field->setToolTip(QString::fromLatin1(w::kPasteLabel));
  m_field->setAccessibleName(QString::fromLatin1(w::kPasteLabel));
  connect(m_field, &QLineEdit::returnPressed, this, [this] { sendPasted(); });
  fieldRow->addWidget(styledField(theme::FieldStyle::outlinedDense, QString::fromLatin1(w::kPasteLabel), m_field, this), 1);
  m_send = new QPushButton(QString::fromLatin1(w::kSend), this);
  m_send->setObjectName(QStringLiteral("rokuPasteSend"));
  m_send->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 8px; padding: 6px 16px; }")
                            .arg(accent.name(), remoteContrastOn(accent).name()));
  connect(m_send, &QPushButton::clicked, this, [this] { sendPasted(); });
  fieldRow->addWidget(m_send, 0, Qt::AlignBottom);  // level with the field's outline
  col->addLayout(fieldRow);
  col->addSpacing(10);

  auto* rows = new QVBoxLayout;
  rows->setSpacing(4);
  QPointer<RokuKeyboardPad> self(this);
  auto literal = [self](const QString& ch) {
    if (!self) return;
    RemoteHaptics::current().selectionClick();
    startDetached(self->m_model->literal(ch), QStringLiteral("RokuKeyboardPad: key"));
  };
  for (const char* row : {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"}) {
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    for (const QChar c : QString::fromLatin1(row)) {
      auto* cap = new RokuKeyCap(QString(c), this);
      const QString ch(c);
      connect(cap, &QAbstractButton::clicked, this, [this, literal, ch] { literal(m_model->sendChar(ch)); });
      line->addWidget(cap, 1);
      m_caps << cap;
      if (c.isLetter()) m_letters.append({cap, ch});
    }
    rows->addLayout(line);
  }
  auto* row5 = new QHBoxLayout;
  row5->setSpacing(0);
  m_shift = new RokuKeyCap(QStringLiteral("Shift"), this);
  connect(m_shift, &QAbstractButton::clicked, this, [this] {
    RemoteHaptics::current().selectionClick();
    m_model->toggleShift();
  });
  connect(m_model, &RokuKeyboardModel::shiftChanged, this, [this] { relabel(); });
  row5->addWidget(m_shift, 2);
  m_caps << m_shift;
  struct Extra {
    const char* label;
    const char* ch;
    int width;
  };
  for (const Extra& e : {Extra{"Space", " ", 3}, Extra{"@", "@", 1}, Extra{".", ".", 1}, Extra{"-", "-", 1},
                         Extra{"_", "_", 1}}) {
    auto* cap = new RokuKeyCap(QString::fromLatin1(e.label), this);
    const QString ch = QString::fromLatin1(e.ch);
    connect(cap, &QAbstractButton::clicked, this, [literal, ch] { literal(ch); });
    row5->addWidget(cap, e.width);
    m_caps << cap;
  }
  rows->addLayout(row5);
  auto* row6 = new QHBoxLayout;
  row6->setSpacing(0);
  for (const char* name : {"Backspace", "Enter", "Search"}) {
    auto* cap = new RokuKeyCap(QString::fromLatin1(name), this);
    if (QLatin1String(name) == QLatin1String("Enter")) cap->setHighlight(accent);
    const QString n = QString::fromLatin1(name);
    connect(cap, &QAbstractButton::clicked, this, [self, n] {
      if (!self) return;
      RemoteHaptics::current().selectionClick();
      startDetached(self->m_model->name(n), QStringLiteral("RokuKeyboardPad: key"));
    });
    row6->addWidget(cap, 1);
    m_caps << cap;
  }
  rows->addLayout(row6);
  col->addLayout(rows);
}

void RokuKeyboardPad::relabel() {
  for (const auto& [cap, ch] : m_letters) {
    cap->setLabel(m_model->capLabel(ch));
    cap->setAccessibleName(m_model->capLabel(ch));
  }
  const bool on = m_model->shift();
  m_shift->setLabel(on ? QStringLiteral("\u21e7") : QStringLiteral("Shift"));
  m_shift->setAccessibleName(on ? QStringLiteral("\u21e7") : QStringLiteral("Shift"));
  m_shift->setHighlight(on ? std::optional<QColor>(m_accent) : std::nullopt);
}

void RokuKeyboardPad::sendPasted() {
  const QString text = m_field->text();
  QPointer<RokuKeyboardPad> self(this);
  auto run = [](QPointer<RokuKeyboardPad> self, RokuKeyboardModel* model, QString text) -> QCoro::Task<void> {
    const RokuPasteOutcome out = co_await model->sendPasted(text);
    if (!self) co_return;
    if (out.clearField) self->m_field->clear();
    if (out.message && self->m_messages) self->m_messages->showMessage(*out.message, RokuKeyboardModel::kMessageMs);
  };
  startDetached(run(self, m_model, text), QStringLiteral("RokuKeyboardPad: paste"));
}

RokuKeyCap* RokuKeyboardPad::cap(const QString& label) const {
  for (RokuKeyCap* c : m_caps)
    if (c->accessibleName() == label) return c;
  return nullptr;
}

QWidget* showRokuKeyboardSheet(QColor accent, QWidget* host, RokuRemoteController* controller,
                               RokuKeyboardModel::ErrorHandler onError, PageContext* messages,
                               RokuKeyboardModel::SendGate gate) {
  auto* pad = new RokuKeyboardPad(controller, accent, std::move(onError), messages);
  pad->model()->setSendGate(std::move(gate));
  return new RokuBottomSheet(host, pad, 0.75);
}

}  // namespace brelo
