#pragma once
// The raw configuration import page's state: pasted device maps, an optional
// key/value filter, the apply mode, the live preview and the apply through
// the device store's sync apply.
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QObject>
#include <QString>
#include <QCoroTask>

#include "common/json.h"
#include "data/device_data.h"

namespace brelo::raw_config {

// A pasted text that is not JSON, or a list element that is not an object.
class RawConfigFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The maps of the text; none when the root is neither an array nor an object.
std::optional<std::vector<Json>> parseInputJson(const QString& text);

QString wireName(SyncReceiveOperation operation);
QString menuLabel(SyncReceiveOperation operation);
// "Sync applied (<apply mode label>): inserted=…, updated=…, skipped=…, failed=…"
QString toUserMessage(const SyncApplyResult& result);

struct Preview {
  QString text;
  bool error = false;
};

class LoadRawConfigController : public QObject {
  Q_OBJECT
 public:
  explicit LoadRawConfigController(QObject* parent = nullptr);

  QString jsonText;
  QString filterValue;
  QString filterKey;  // "" for none
  SyncReceiveOperation mode = SyncReceiveOperation::upsertKeepOthers;
  std::optional<QString> message;
  bool loading = false;

  void setJsonText(const QString& text);
  void setFilterValue(const QString& text);
  void setFilterKey(const QString& key);
  void setMode(SyncReceiveOperation mode);

  std::vector<Json> applyFilter(const std::vector<Json>& maps) const;
  Preview previewSummary() const;
  bool showReplaceWarning() const;
  QCoro::Task<void> onLoad();

  static QString buildSuccessMessage(int matched, SyncReceiveOperation operation, int parsed, const SyncApplyResult& r);
  static QString buildFailureMessage(int matched, SyncReceiveOperation operation, int parsed, const SyncApplyResult& r);

  // Reloads the home list after a successful apply (the page supplies it).
  std::function<QCoro::Task<void>()> reloadHome;

 Q_SIGNALS:
  void changed();
  // A successful apply: show the text, then leave the page.
  void applied(QString text);
};

}  // namespace brelo::raw_config
