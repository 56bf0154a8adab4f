#pragma once
// The result of loading a stored layout: the document, how the stored text
// was read, and the problems found on the way.
#include <memory>
#include <optional>

#include <QString>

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

}  // namespace brelo::kx7
