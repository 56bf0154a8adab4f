#pragma once
// The result of loading a stored layout: the document, how the stored text
// was read, and the problems found on the way.
#include <memory>
#include <optional>

#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_issue.h"

namespace brelo::kx7 {

class LayoutModel;

struct LayoutLoadOutcome {
  std::shared_ptr<LayoutModel> model;  // the document read, or a new empty one
  LayoutIssueList issues;
  bool hadStoredLayout = false;
  bool usedLenientRecovery = false;
  std::optional<QString> strictErrorText;
  std::optional<QString> storedJson;
  bool invalidJson = false;
  // The record held text that could not be read into `model`: saving the
  // substitute would overwrite the only copy.
  bool storedTextUnreadable = false;
  // The read held sizes or positions to the geometry bounds
  // (`model->boundedOnLoad` says which): writing the model unasked would
  // replace the stored values.
  bool geometryBounded = false;
};

// The messages of the issues a load makes.
inline constexpr const char* kStoredLayoutNotJsonMessage = "Stored layout is not valid JSON: ";
inline constexpr const char* kNoPagesRecoveredMessage =
    "Could not recover any pages from the stored layout. Original data was preserved for recovery.";
inline constexpr const char* kUnexpectedLoadErrorMessage = "Unexpected error loading layout: ";

// Reads a stored layout text: empty text, not JSON, strict reader, lenient
// reader, or both refused. Never raises; never changes the text.
LayoutLoadOutcome loadLayoutOutcomeFromText(const QString& text);

// What the store's read makes of a decoded layout that comes in from outside
// (a sync, the web page, a raw import, an MCP save). A text stored as sent is
// read again by these same readers: what the strict reader refuses would be
// read in part, or as an empty default page, the next time.
struct IncomingLayoutRead {
  // What the read keeps: the strict reader's document, else the lenient
  // reader's; none when neither keeps anything.
  std::shared_ptr<LayoutModel> model;
  // The strict reader's refusal: the layout is not read whole.
  std::optional<QString> strictError;
  // The lenient reader's refusal after the strict one: nothing is read.
  std::optional<QString> unreadable;
  // After a strict refusal: the leading strict-failure issue, then the
  // lenient reader's own.
  LayoutIssueList issues;
};
// With `lenientToo` false, a strict refusal ends the read (no model).
IncomingLayoutRead readIncomingLayout(const Json& layout, bool lenientToo = true);

// The strict reader's refusal of a decoded layout, none when it reads it whole.
std::optional<QString> incomingLayoutNotReadWhole(const Json& layout);

}  // namespace brelo::kx7
