#include "feature/tools/network_scanner/ui/host_enrichment_details.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/device_driver.h"
#include "feature/tools/network_scanner/domain/scanned_host_web_urls.h"
#include "feature/tools/network_scanner/ui/scanned_host_browser.h"
#include "feature/tools/network_scanner/ui/scanner_ui_style.h"
#include "widgets/icon_names.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo::network_scanner {

namespace {

QString joinedPorts(const ScannedHost& host) {
  QStringList numbers;
  for (const int port : host.openPorts) numbers << QString::number(port);
  return numbers.join(QStringLiteral(", ")) + QStringLiteral(" (") + host.openPortsSummary() + QLatin1Char(')');
}

QString outlinedStyle() {
  return QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 14px; padding: 4px 12px; color: %2; background: transparent; }")
      .arg(theme::withOpacity(theme::kOnSurface, 0.5).name(QColor::HexArgb), theme::kPrimary.name());
}

QString textButtonStyle() {
  return QStringLiteral("QPushButton { border: none; padding: 4px 8px; color: %1; background: transparent; }").arg(theme::kPrimary.name());
}

}  // namespace

HostEnrichmentDetails::HostEnrichmentDetails(const ScannedHost& host, PageContext* context, QWidget* parent)
    : QWidget(parent), m_context(context) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  const bool details = host.hasEnrichmentDetails();
  const bool matches = !host.catalogMatches.isEmpty();

  if (host.enriching && !details && !matches) {
    m_progress = true;
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* spinner = new CircularSpinner(this, 14, 2.0);
    row->addWidget(spinner);
    auto* text = new QLabel(QString::fromUtf8(details_text::kFetching), this);
    text->setFont(theme::font(theme::kBodySmall));
    text->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
    row->addWidget(text);
    row->addStretch();
    column->addLayout(row);
    return;
  }
  if (!details && !matches) {
    setFixedSize(0, 0);
    return;
  }

  const auto addLine = [&](const char* label, const std::optional<QString>& value) {
    if (!value) return;
    QLabel* line = scanner_ui::detailLine(QString::fromLatin1(label), *value, this);
    m_lines << line;
    m_lineTexts << QString::fromLatin1(label) + QStringLiteral(": ") + *value;
    column->addWidget(line);
  };
  addLine(details_text::kHostname, host.reverseHostname);
  addLine(details_text::kMac, host.macAddress);
  if (!host.openPorts.isEmpty()) addLine(details_text::kPorts, joinedPorts(host));
  addLine(details_text::kWebTitle, host.httpTitle);
  addLine(details_text::kServer, host.httpServer);
  addLine(details_text::kTelnet, host.telnetBanner);
  addLine(details_text::kSsh, host.sshBanner);
  addLine(details_text::kTlsCert, host.tlsSubject);

  const QList<QUrl> urls = ScannedHostWebUrls::forHost(host);
  if (!urls.isEmpty()) {
    auto* buttons = new QWidget(this);
    auto* flow = new ChipFlowLayout(buttons);
    flow->setSpacings(8, 4);
    const QString primaryText = urls.size() == 1 ? QString::fromLatin1(details_text::kOpenInBrowser)
                                                 : QString::fromLatin1(details_text::kOpenPrefix) +
                                                       ScannedHostWebUrls::labelFor(urls.first());
    auto* primary = new QPushButton(primaryText, buttons);
    theme::setButtonIcon(primary, scanner_ui::glyphIcon(kIconOpenInNew, theme::kPrimary), 18);
    primary->setStyleSheet(outlinedStyle());
    primary->setCursor(Qt::PointingHandCursor);
    const ScannedHost snapshot = host;
    connect(primary, &QPushButton::clicked, this, [this, snapshot] { ScannedHostBrowser::openPrimary(m_context, snapshot); });
    flow->addWidget(primary);
    m_buttons << primary;
    for (qsizetype i = 1; i < urls.size(); ++i) {
      const QUrl url = urls[i];
      auto* more = new QPushButton(ScannedHostWebUrls::labelFor(url), buttons);
      more->setStyleSheet(textButtonStyle());
      more->setCursor(Qt::PointingHandCursor);
      connect(more, &QPushButton::clicked, this, [this, url] { ScannedHostBrowser::open(m_context, url); });
      flow->addWidget(more);
      m_buttons << more;
    }
    column->addWidget(buttons);
  }

  if (matches) {
    auto* chips = new QWidget(this);
    auto* flow = new ChipFlowLayout(chips);
    flow->setSpacings(6, 4);
    for (const QString& match : host.catalogMatches) {
      flow->addWidget(scanner_ui::chip(match, kIconBookmark, chips));
      m_chips << match;
    }
    column->addWidget(chips);
  }
}

}  // namespace brelo::network_scanner
