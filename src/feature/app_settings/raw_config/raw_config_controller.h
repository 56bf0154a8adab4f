#pragma once
// The raw configuration export page's state: a snapshot of the stored device
// maps taken at opening, a key/value filter that narrows it to a scope, and
// the copy, export and raw-view operations on that scope.
#include <functional>
#include <vector>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QCoroTask>

#include "common/async/precise_timer.h"
#include "common/json.h"

namespace brelo::raw_config {

// What the filters of both raw configuration pages compare.
QString readFilterField(const Json& map, const QString& key);
// The label line of one device map.
QString labelFor(const Json& map);
// The raw configuration file: the maps as a JSON array, two-space indent.
QString encodeMaps(const std::vector<Json>& maps, bool omitPasswords = false);
// "brelo-raw-config-<yyyyMMdd-HHmmss>.json" for a local time.
QString exportFileName(const QDateTime& localTime);

class RawConfigController : public QObject {
  Q_OBJECT
 public:
  // Takes the snapshot of DeviceData::allDevices.
  explicit RawConfigController(QObject* parent = nullptr, int debounceMs = 1000);

  // --- what the page shows ---
  const std::vector<Json>& deviceMaps() const { return m_maps; }
  const std::vector<Json>& scope() const { return m_scope; }
  QString filterKey() const { return m_filterKey; }
  QString filterText() const { return m_filterText; }
  QString committedText() const { return m_committed; }
  bool rawMode() const { return m_rawMode; }
  bool encoding() const { return m_encoding; }
  bool exporting() const { return m_exporting; }
  QString rawText() const { return m_rawText; }
  bool omitPasswords() const { return m_omitPasswords; }
  QString scopeLine() const;
  QString listHeader() const;
  QString hintLine() const;
  QStringList labels() const;  // at most 40
  static QString keyLabel(const QString& key);

  // --- actions ---
  void setFilterText(const QString& text);  // restarts the debounce
  void setFilterKey(const QString& key);    // commits at once
  void submitFilter();                      // the field's search action
  void clearFilter();
  void commitFilter();
  void setOmitPasswords(bool omit);
  QCoro::Task<void> enterRawJsonMode();
  void exitRawJsonMode();
  QCoro::Task<void> copyAll();
  QCoro::Task<void> exportToFile();
  QString encodeFullFiltered() const;

  // --- what the page supplies ---
  std::function<QCoro::Task<bool>(QString title, QString text)> askLargeCopy;
  std::function<void(QString)> setClipboard;
  std::function<QString()> exportDirectory;  // the downloads directory unless set
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
  QString lastExportPath;

 Q_SIGNALS:
  void changed();
  void message(QString text, int seconds);

 private:
  std::vector<Json> m_maps;
  std::vector<Json> m_scope;
  QString m_filterKey = QStringLiteral("tag");
  QString m_filterText;
  QString m_committed;
  bool m_rawMode = false;
  bool m_encoding = false;
  bool m_exporting = false;
  bool m_omitPasswords = false;
  QString m_rawText;
  PreciseTimer m_debounce;
};

}  // namespace brelo::raw_config
