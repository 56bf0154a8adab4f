#pragma once
// Scan answers of the KX-794 units to candidates: one answer may describe the
// unit itself and list further units under "devices", "nodes", "list" or
// "report".
#include <optional>

#include <QList>
#include <QString>

#include "common/json_fwd.h"
#include "services/mvtp/vi794_allocate.h"

namespace brelo {

class Vi794ScanParser {
 public:
  static QList<Vi794ScanCandidate> parsePayload(const Json& command, const QString& sourceIp);
  // One candidate per normalised channel id, first-seen order, last report wins.
  static QList<Vi794ScanCandidate> merge(const QList<Vi794ScanCandidate>& candidates);

  static std::optional<Vi794ScanCandidate> fromMap(const Json& map, const QString& sourceIp);
  static std::optional<QString> extractIp(const Json* value);
  static std::optional<QString> nonEmpty(const Json* value);
};

}  // namespace brelo
