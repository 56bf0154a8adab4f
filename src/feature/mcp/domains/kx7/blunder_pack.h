#pragma once
// Binding lint of a layout: wiring faults the layout reader accepts but that
// make a control send nothing or the wrong bytes. Blocking findings stop a
// commit; all findings are summarised in the tools' answers.
#include <optional>
#include <set>
#include <vector>

#include <QString>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo::mcp {

inline constexpr const char* kBlunderGhostCommandId = "ghost_command_id";
inline constexpr const char* kBlunderSelectedValueOnButton = "selected_value_on_button";
inline constexpr const char* kBlunderTemplatePayloadMismatch = "template_payload_mismatch";
inline constexpr const char* kBlunderMissingPlaceholderMapping = "missing_placeholder_mapping";
inline constexpr const char* kBlunderUnresolvedPlaceholders = "unresolved_placeholders";
inline constexpr const char* kBlunderCommandIdDrift = "command_id_drift";
inline constexpr const char* kBlunderSharedVarCrosstalk = "shared_var_crosstalk";
inline constexpr const char* kBlunderTcpMissingPort = "tcp_missing_port";
inline constexpr const char* kBlunderSuspiciousTarget = "suspicious_target";

inline constexpr const char* kBindingBlundersCode = "binding_blunders";
inline constexpr const char* kBindingBlundersMessage =
    "layout has blocking binding blunders — fix before persist (see blunders; expand via kx7_verify_layout codes)";

struct BlunderHit {
  QString code;
  bool blocking = false;
  QString id;
  QString message;
  bool operator==(const BlunderHit&) const = default;
};

struct BlunderPack {
  std::vector<BlunderHit> hits;

  bool isEmpty() const { return hits.empty(); }
  bool hasBlocking() const;
  std::vector<BlunderHit> blockingHits() const;
  std::vector<BlunderHit> warningHits() const;
};

using BlunderCodes = std::set<QString>;

// The trimmed, non-empty names of the {{name}} tokens, in order of first appearance.
QStringList _placeholderNames(const QString& text);

// pageId limits the button and group checks; none or empty means every page
// (an empty id still drops group members that no page holds).
BlunderPack _collectBlunders(const Json& layout, const std::optional<QString>& pageId,
                             const BlunderCodes& onlyCodes = {});

// null for an empty pack.
Json _blundersAttachment(const BlunderPack& pack, const QString& deviceId, const std::optional<QString>& pageId);
Json _attachBlunders(const Json& result, const Json& layout, const QString& deviceId,
                     const std::optional<QString>& pageId = std::nullopt);
Json _compactBlunderEntries(const std::vector<BlunderHit>& hits);
Json _detailedBlunderEntries(const std::vector<BlunderHit>& hits);
QStringList _suggestedToolsForCode(const QString& code);

// Throws McpToolException "binding_blunders" with the attachment as details
// while blocking findings (or findings of alsoRefuseCodes) remain; never on a dry run.
void _refuseBlockingBlunders(const Json& layout, const QString& deviceId, bool dryRun,
                             const BlunderCodes& alsoRefuseCodes = {},
                             const std::optional<QString>& pageId = std::nullopt);

// The quick resolution the lint uses to see what a group member would send.
QString _cheapResolvePlaceholders(const QString& templateText, const Json& customValues, const Json& indexMappings,
                                  const Json& indexValues);

}  // namespace brelo::mcp
