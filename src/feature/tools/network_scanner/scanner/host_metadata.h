#pragma once
// The single network reads of the enrichment: reverse name, web page title
// and Server header, TLS subject and service banners. Each swallows its own
// errors and time-outs into an empty result.
#include <chrono>
#include <optional>

#include <QString>
#include <QCoroTask>

#include "feature/tools/network_scanner/domain/scan_run_options.h"

namespace brelo::network_scanner {

inline constexpr const char* kScannerUserAgent = "Brelo-Control-Scanner/1.0";
inline constexpr int kHttpBodyCap = 8192;
inline constexpr int kDetailMaxChars = 120;

struct HttpMeta {
  std::optional<QString> title;
  std::optional<QString> server;
  bool operator==(const HttpMeta&) const = default;
};

class HttpMetadataParser {
 public:
  static std::optional<QString> parseTitle(const QString& html);
};

class HostMetadata {
 public:
  static QCoro::Task<bool> portOpen(QString address, int port, std::chrono::milliseconds connectTimeout);
  static QCoro::Task<std::optional<QString>> reverseLookup(QString address);
  // GET "/" over http or https (any certificate), at most kHttpBodyCap bytes
  // of body, every wait within options.httpTimeout.
  static QCoro::Task<HttpMeta> fetchHttpMetadata(QString address, ScanRunOptions options, bool https,
                                                 std::optional<int> port);
  static QCoro::Task<std::optional<QString>> fetchTlsSubject(QString address, int port, ScanRunOptions options);
  // The first line of what the service sends first, untruncated.
  static QCoro::Task<std::optional<QString>> peekServiceBanner(QString address, int port, ScanRunOptions options);
  // Trimmed, and cut to 120 characters followed by "…"; none for empty.
  static std::optional<QString> truncate(const std::optional<QString>& text);
};

}  // namespace brelo::network_scanner
