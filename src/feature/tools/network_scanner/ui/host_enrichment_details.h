#pragma once
// What the enrichment learned about one scanned host, with buttons that open
// its web interfaces. Built from the host as it is now; it keeps nothing.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "feature/tools/network_scanner/domain/scanned_host.h"

class QAbstractButton;
class QLabel;

namespace brelo {
class PageContext;
}

namespace brelo::network_scanner {

namespace details_text {
inline constexpr const char* kFetching = "Fetching ports and service details…";
inline constexpr const char* kHostname = "Hostname";
inline constexpr const char* kMac = "MAC";
inline constexpr const char* kPorts = "Ports";
inline constexpr const char* kWebTitle = "Web title";
inline constexpr const char* kServer = "Server";
inline constexpr const char* kTelnet = "Telnet";
inline constexpr const char* kSsh = "SSH";
inline constexpr const char* kTlsCert = "TLS cert";
inline constexpr const char* kOpenInBrowser = "Open in browser";
inline constexpr const char* kOpenPrefix = "Open ";
}  // namespace details_text

class HostEnrichmentDetails : public QWidget {
  Q_OBJECT
 public:
  // `context` receives the message when a browser cannot be opened.
  HostEnrichmentDetails(const ScannedHost& host, PageContext* context, QWidget* parent = nullptr);

  bool showsProgress() const { return m_progress; }
  // The detail lines as "Label: value", in display order.
  QStringList lines() const { return m_lineTexts; }
  // The web buttons in display order (the first is the outlined one).
  QList<QAbstractButton*> webButtons() const { return m_buttons; }
  QStringList matchChips() const { return m_chips; }

 private:
  QPointer<PageContext> m_context;
  bool m_progress = false;
  QList<QLabel*> m_lines;
  QStringList m_lineTexts;
  QList<QAbstractButton*> m_buttons;
  QStringList m_chips;
};

}  // namespace brelo::network_scanner
