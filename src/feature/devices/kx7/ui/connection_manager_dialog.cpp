#include "feature/devices/kx7/ui/connection_manager_dialog.h"

#include <algorithm>

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/devices/kx7/connections/connection_manager.h"
#include "feature/devices/kx7/connections/telnet_connection_manager.h"
#include "feature/devices/kx7/pages/connection_manager_view.h"
#include "feature/devices/kx7/ui/connection_dialog_parts.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace cmTexts = connection_manager_texts;
namespace cmParts = connection_dialog_parts;
using cmParts::Glyph;

namespace {
constexpr int kCmWidth = 500;
constexpr int kCmHeight = 450;

QString cmText(const char* text) { return QString::fromUtf8(text); }

QLabel* cmHeading(const QString& text) {
  auto* l = new QLabel(text);
  l->setFont(theme::font(theme::kTitleSmall, true));
  return l;
}
}  // namespace

ConnectionManagerDialog::ConnectionManagerDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("connectionManagerDialog"));
  setWindowTitle(cmText(cmTexts::kTitle));
  resize(kCmWidth, kCmHeight);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  QToolButton* close = cmParts::iconButton(Glyph::close, QString(), cmParts::kTitleIconSize);
  root->addLayout(cmParts::titleRow(cmText(cmTexts::kTitle), {close}));

  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  auto* content = new QWidget;
  m_body = new QVBoxLayout(content);
  m_body->setContentsMargins(0, theme::kSpacingSmall, 0, theme::kSpacingSmall);
  content->setObjectName(QStringLiteral("connectionsContent"));
  area->setWidget(content);
  root->addWidget(area, 1);

  auto* buttons = new QHBoxLayout;
  // The text button carries its own padding: with spacing on top, the row
  // would be wider than the dialog inside its margins.
  buttons->setSpacing(0);
  buttons->addStretch();
  // "&" would mark a shortcut letter.
  QPushButton* closeAll = cmParts::dangerButton(cmText(cmTexts::kCloseAll).replace(QLatin1Char('&'), QStringLiteral("&&")));
  closeAll->setObjectName(QStringLiteral("closeAllConnections"));
  cmParts::setLeadingIcon(closeAll, Glyph::linkOff);
  m_closeAll = closeAll;
  auto* done = new QPushButton(cmText(cmTexts::kDone));
  done->setAutoDefault(false);
  buttons->addWidget(closeAll);
  buttons->addWidget(done);
  root->addLayout(buttons);

  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  connect(closeAll, &QPushButton::clicked, this, [] {
    ConnectionManager::instance().closeAll();
    TelnetConnectionManager::instance().closeAll();
  });
  for (PersistentConnectionPool* pool :
       {static_cast<PersistentConnectionPool*>(&ConnectionManager::instance()),
        static_cast<PersistentConnectionPool*>(&TelnetConnectionManager::instance())}) {
    connect(pool, &PersistentConnectionPool::changed, this, &ConnectionManagerDialog::rebuild);
  }
  rebuild();
}

void ConnectionManagerDialog::rebuild() {
  while (QLayoutItem* item = m_body->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  ConnectionManager& tcp = ConnectionManager::instance();
  TelnetConnectionManager& telnet = TelnetConnectionManager::instance();
  const auto tcpRows = tcp.getConnectionStatuses();
  const auto telnetRows = telnet.getConnectionStatuses();
  // With nothing open there is nothing to close.
  m_closeAll->setEnabled(!tcpRows.empty() || !telnetRows.empty());
  if (tcpRows.empty() && telnetRows.empty()) {
    auto* empty = new QLabel(cmText(cmTexts::kEmpty));
    empty->setObjectName(QStringLiteral("noConnections"));
    empty->setAlignment(Qt::AlignCenter);
    m_body->addStretch();
    m_body->addWidget(empty);
    m_body->addStretch();
    return;
  }
  const QDateTime now = QDateTime::currentDateTime();
  if (!tcpRows.empty()) {
    m_body->addWidget(cmHeading(cmText(cmTexts::kTcpHeading)));
    for (const auto& [key, s] : tcpRows) m_body->addWidget(buildCard(tcp, s.host, s.port, s.lastActivity, s.reauthMacroId, now));
    // 16 between the TCP cards and the Telnet heading, the list's own spacing included.
    m_body->addSpacing(std::max(0, theme::kSpacing - std::max(0, m_body->spacing())));
  }
  if (!telnetRows.empty()) {
    m_body->addWidget(cmHeading(cmText(cmTexts::kTelnetHeading)));
    for (const auto& [key, s] : telnetRows)
      m_body->addWidget(buildCard(telnet, s.host, s.port, s.lastActivity, s.reauthMacroId, now));
  }
  m_body->addStretch();
}

QWidget* ConnectionManagerDialog::buildCard(PersistentConnectionPool& pool, const QString& host, int port,
                                            const QDateTime& lastActivity, const std::optional<QString>& reauthMacroId,
                                            const QDateTime& now) {
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("connectionCard"));
  card->setProperty("endpoint", host + QLatin1Char(':') + QString::number(port));
  card->setStyleSheet(QStringLiteral("QFrame#connectionCard { background: %1; border-radius: 8px; }").arg(theme::withOpacity(theme::kOnSurface, 0.06).name(QColor::HexArgb)));
  auto* l = new QHBoxLayout(card);
  l->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);
  l->addWidget(cmParts::iconLabel(Glyph::check, theme::kOnline));
  auto* text = new QVBoxLayout;
  auto* title = new QLabel(host + QLatin1Char(':') + QString::number(port));
  title->setFont(theme::font(theme::kBodyLarge, true));
  text->addWidget(title);
  auto* subtitle = new QLabel(connectionSubtitle(lastActivity, now, reauthMacroId));
  subtitle->setObjectName(QStringLiteral("connectionSubtitle"));
  subtitle->setTextFormat(Qt::PlainText);
  subtitle->setFont(theme::font(theme::kBodySmall));
  subtitle->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
  text->addWidget(subtitle);
  l->addLayout(text, 1);
  QToolButton* reauth = cmParts::iconButton(Glyph::refresh, cmText(cmTexts::kSetReauth));
  reauth->setObjectName(QStringLiteral("setReauth"));
  QToolButton* close = cmParts::iconButton(Glyph::close, cmText(cmTexts::kCloseConnection));
  close->setObjectName(QStringLiteral("closeConnection"));
  l->addWidget(reauth);
  l->addWidget(close);
  PersistentConnectionPool* owner = &pool;
  connect(reauth, &QToolButton::clicked, this, [this, owner, host, port] { showReauthDialog(*owner, host, port); });
  connect(close, &QToolButton::clicked, this, [owner, host, port] { owner->closeConnection(host, port); });
  return card;
}

QDialog* ConnectionManagerDialog::showReauthDialog(PersistentConnectionPool& pool, const QString& host, int port) {
  auto* d = new QDialog(this);
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->setObjectName(QStringLiteral("reauthIdDialog"));
  d->setWindowTitle(cmText(cmTexts::kReauthTitle));
  d->setWindowModality(Qt::WindowModal);
  auto* root = new QVBoxLayout(d);
  root->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  auto* title = new QLabel(cmText(cmTexts::kReauthTitle));
  title->setFont(theme::font(theme::kTitleMedium, true));
  root->addWidget(title);
  auto* field = new QLineEdit(pool.getReauthMacroId(host, port).value_or(QString()));
  field->setObjectName(QStringLiteral("reauthField"));
  field->setPlaceholderText(cmText(cmTexts::kReauthHint));
  root->addWidget(field);
  auto* buttons = new QHBoxLayout;
  auto* clear = new QPushButton(cmText(cmTexts::kClear));
  clear->setObjectName(QStringLiteral("clearButton"));
  auto* cancel = new QPushButton(cmText(cmTexts::kCancel));
  auto* save = new QPushButton(cmText(cmTexts::kSave));
  save->setObjectName(QStringLiteral("saveButton"));
  for (QPushButton* b : {clear, cancel, save}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  clear->setFlat(true);
  cancel->setFlat(true);
  buttons->addWidget(clear);
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  root->addLayout(buttons);
  PersistentConnectionPool* owner = &pool;
  // Enter in the field closes without a change.
  connect(field, &QLineEdit::returnPressed, d, &QDialog::reject);
  connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
  connect(clear, &QPushButton::clicked, d, [this, d, owner, host, port] {
    owner->setReauthMacroId(host, port, std::nullopt);
    d->accept();
    rebuild();
  });
  connect(save, &QPushButton::clicked, d, [this, d, owner, host, port, field] {
    owner->setReauthMacroId(host, port, reauthIdFromField(field->text()));
    d->accept();
    rebuild();
  });
  d->resize(360, d->sizeHint().height());
  d->open();
  return d;
}

}  // namespace brelo::kx7
