#pragma once
// The stored version an edit session started from. The device page takes it
// from the text it loaded and moves it on with its own writes; any other
// writer of the record (MCP tools, a LAN sync, the web page, a raw import)
// leaves it behind, which is how the editor knows, before it writes, that
// its save would replace changes made elsewhere.
#include <optional>

#include <QString>

#include "data/device_item.h"
#include "feature/devices/kx7/persistence/layout_change_summary.h"

namespace brelo::kx7 {

class LayoutModel;

class LayoutStoredBase {
 public:
  struct Check {
    // The store holds a layout that differs from the base (other than in
    // its modification epoch).
    bool movedOn = false;
    LayoutChangeSummary changes;
    // The text the check found in the record.
    QString storedText;
  };

  void take(QString storedText) {
    m_text = std::move(storedText);
    m_lastMovedOn.reset();
  }
  void forget() {
    m_text.reset();
    m_lastMovedOn.reset();
  }
  bool isKnown() const { return m_text.has_value(); }
  const std::optional<QString>& text() const { return m_text; }

  // Compares what the record holds now with the base. A text the store last
  // wrote from `own` (the page's own saves, and its run-time values applied
  // over the base), or one
  // that differs from the base only in its epoch, becomes the base. With no
  // base known nothing is reported.
  Check check(const DeviceItem& record, const LayoutModel* own);

  // The same comparison for a base kept elsewhere (a draft's).
  static Check compare(const QString& baseText, const QString& storedText);

 private:
  std::optional<QString> m_text;
  // The last text found moved on, with its summary: checks repeat often
  // (every run-time value change) and the texts may be large.
  std::optional<Check> m_lastMovedOn;
};

}  // namespace brelo::kx7
