#include "feature/add_edit/user_lock_editor.h"

#include <QPointer>

#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/user_lock.h"
#include "data/device_data.h"
#include "common/lock_password.h"

namespace brelo {

namespace {

Json* lockedFunctionsOf(Json& data) {
  if (!data.is_object()) return nullptr;
  auto inst = data.find("installer");
  if (inst == data.end() || !inst->is_object()) return nullptr;
  auto lf = inst->find("lockedFunctions");
  if (lf == inst->end() || !lf->is_object()) return nullptr;
  return &*lf;
}


// The model's groups merged into the working copy: missing groups and
// functions are added, present functions keep "enabled" and take the model's
// current name and parent.
void mergeModelGroups(Json& data, const Json& lockable) {
  if (!lockable.is_object() || lockable.empty() || !data.is_object()) return;
  if (!data.contains("installer") || !data["installer"].is_object()) data["installer"] = Json::object();
  Json& installer = data["installer"];
  if (!installer.contains("lockedFunctions") || !installer["lockedFunctions"].is_object())
    installer["lockedFunctions"] = Json::object();
  Json& locked = installer["lockedFunctions"];
  for (auto g = lockable.begin(); g != lockable.end(); ++g) {
    if (!g->is_object()) continue;
    if (!locked.contains(g.key()) || !locked[g.key()].is_object()) {
      locked[g.key()] = *g;
      continue;
    }
    Json& group = locked[g.key()];
    for (auto f = g->begin(); f != g->end(); ++f) {
      if (!group.contains(f.key()) || !group[f.key()].is_object()) {
        group[f.key()] = *f;
        continue;
      }
      Json& entry = group[f.key()];
      if (f->is_object()) {
        if (f->contains("name") && !(*f)["name"].is_null()) entry["name"] = (*f)["name"];
        if (f->contains("parent") && !(*f)["parent"].is_null()) entry["parent"] = (*f)["parent"];
      }
    }
  }
}

template <typename F>
void forEachEntry(Json& data, F f) {
  Json* locked = lockedFunctionsOf(data);
  if (!locked) return;
  for (auto g = locked->begin(); g != locked->end(); ++g) {
    if (!g->is_object()) continue;
    for (auto e = g->begin(); e != g->end(); ++e)
      if (e->is_object()) f(g.key(), e.key(), *e);
  }
}

bool enabledOf(const Json& entry) {
  auto it = entry.find("enabled");
  return it != entry.end() && it->is_boolean() && it->get<bool>();
}

bool hasEnabled(const Json& entry) {
  auto it = entry.find("enabled");
  return it != entry.end() && it->is_boolean();
}

Json readData(const QString& text) {
  if (text.isEmpty()) return defaultUserLockMap();
  try {
    Json j = jsonDecode(text);
    if (j.is_object()) return j;
  } catch (const std::exception&) {
  }
  // Data that is not an object cannot hold a lock: start from the default.
  return defaultUserLockMap();
}

}  // namespace

UserLockEditor::UserLockEditor(DeviceItem* record, QObject* parent)
    : QObject(parent), m_record(record), m_working(std::make_unique<Json>(readData(record->data))),
      m_lockable(std::make_unique<Json>(fetchDeviceSpecificUserLockableMap(*record))) {
  mergeModelGroups(*m_working, *m_lockable);
  debugLog(QString::fromLatin1(user_lock_text::kLogLockable) + jsonEncode(*m_lockable));
}

UserLockEditor::~UserLockEditor() = default;

QList<UserLockEditor::Row> UserLockEditor::rows() const {
  QList<Row> out;
  const Json* locked = lockedFunctionsOf(*m_working);
  if (!locked) return out;
  QStringList order;
  if (m_lockable->is_object())
    for (auto g = m_lockable->begin(); g != m_lockable->end(); ++g)
      if (locked->contains(g.key())) order << QString::fromStdString(g.key());
  for (auto g = locked->begin(); g != locked->end(); ++g) {
    const QString key = QString::fromStdString(g.key());
    if (!order.contains(key)) order << key;
  }
  for (const QString& groupKey : order) {
    const Json& group = (*locked)[groupKey.toStdString()];
    if (!group.is_object()) continue;
    Row header;
    header.group = groupKey;
    header.label = parseCcToTc(groupKey);
    bool all = true;
    QList<Row> entries;
    for (auto e = group.begin(); e != group.end(); ++e) {
      if (!e->is_object()) continue;
      if (!enabledOf(*e)) all = false;
      if (!e->contains("parent")) continue;
      Row r;
      r.group = groupKey;
      r.key = QString::fromStdString(e.key());
      r.label = (*e).contains("name") && (*e)["name"].is_string() ? jsonString((*e)["name"]) : r.key;
      r.ticked = enabledOf(*e);
      entries << r;
    }
    header.ticked = all;
    out << header << entries;
  }
  return out;
}

bool UserLockEditor::lockOn() const {
  auto inst = m_working->find("installer");
  if (inst == m_working->end() || !inst->is_object()) return false;
  auto it = inst->find("userLock");
  return it != inst->end() && it->is_boolean() && it->get<bool>();
}

void UserLockEditor::setLockOn(bool on) {
  if (!(*m_working).contains("installer") || !(*m_working)["installer"].is_object())
    (*m_working)["installer"] = Json::object();
  (*m_working)["installer"]["userLock"] = on;
  Q_EMIT changed();
}

std::optional<QString> UserLockEditor::passwordError() const {
  if (!lockOn() || !m_passwordField.isEmpty()) return std::nullopt;
  const Json& inst = (*m_working)["installer"];
  auto it = inst.find("userLockPassword");
  if (it != inst.end() && it->is_string() && !it->get<std::string>().empty()) return std::nullopt;
  return QString::fromLatin1(user_lock_text::kNeedPassword);
}

bool UserLockEditor::isAllSelected() const {
  int total = 0, on = 0;
  forEachEntry(*m_working, [&](const std::string&, const std::string&, Json& e) {
    ++total;
    if (enabledOf(e)) ++on;
  });
  return on == total;
}

bool UserLockEditor::isCommonSelected() const {
  int total = 0;
  QStringList lockedKeys;
  forEachEntry(*m_working, [&](const std::string&, const std::string& key, Json& e) {
    ++total;
    if (enabledOf(e)) lockedKeys << QString::fromStdString(key);
  });
  const QStringList& common = commonSelectedList();
  if (lockedKeys.size() != common.size() || lockedKeys.size() == total) return false;
  for (const QString& k : common)
    if (!lockedKeys.contains(k)) return false;
  return true;
}

void UserLockEditor::toggleAllSelected() {
  bool anyOff = false;
  forEachEntry(*m_working, [&](const std::string&, const std::string&, Json& e) {
    if (hasEnabled(e) && !enabledOf(e)) anyOff = true;
  });
  forEachEntry(*m_working, [&](const std::string&, const std::string&, Json& e) { e["enabled"] = anyOff; });
  Q_EMIT changed();
}

void UserLockEditor::toggleCommonSelected() {
  const QStringList& common = commonSelectedList();
  int seen = 0;
  bool anyOff = false;
  forEachEntry(*m_working, [&](const std::string&, const std::string& key, Json& e) {
    if (!common.contains(QString::fromStdString(key))) return;
    ++seen;
    if (!enabledOf(e)) anyOff = true;
  });
  const bool unlockCommon = seen > 0 && !anyOff;
  forEachEntry(*m_working, [&](const std::string&, const std::string& key, Json& e) {
    const bool isCommon = common.contains(QString::fromStdString(key));
    if (unlockCommon) {
      if (isCommon) e["enabled"] = false;
    } else {
      e["enabled"] = isCommon;
    }
  });
  Q_EMIT changed();
}

void UserLockEditor::toggleGroup(const QString& groupKey) {
  Json* locked = lockedFunctionsOf(*m_working);
  if (!locked) return;
  auto g = locked->find(groupKey.toStdString());
  if (g == locked->end() || !g->is_object()) return;
  bool all = true;
  for (const Json& e : *g)
    if (e.is_object() && !enabledOf(e)) all = false;
  for (Json& e : *g)
    if (e.is_object() && hasEnabled(e)) e["enabled"] = !all;
  Q_EMIT changed();
}

void UserLockEditor::toggleFunction(const QString& groupKey, const QString& key) {
  Json* locked = lockedFunctionsOf(*m_working);
  if (!locked) return;
  auto g = locked->find(groupKey.toStdString());
  if (g == locked->end() || !g->is_object()) return;
  auto e = g->find(key.toStdString());
  if (e == g->end() || !e->is_object()) return;
  (*e)["enabled"] = !enabledOf(*e);
  Q_EMIT changed();
}

void UserLockEditor::writeIntoRecord() {
  if (!m_passwordField.isEmpty()) {
    if (!(*m_working).contains("installer") || !(*m_working)["installer"].is_object())
      (*m_working)["installer"] = Json::object();
    (*m_working)["installer"]["userLockPassword"] = lock_password::protect(m_passwordField);
  }
  m_record->data = jsonEncode(*m_working);
}

QCoro::Task<void> UserLockEditor::persistIfSaved() {
  if (m_record->id < 0) co_return;
  const int id = m_record->id;
  // A copy: the page that owns the record may close while the store writes.
  DeviceItem copy = *m_record;
  bool ok = false;
  try {
    ok = co_await DeviceData::updateDevice(id, copy);
  } catch (const std::exception&) {
  }
  if (!ok) debugLog(QString::fromLatin1(user_lock_text::kLogPersistFailed) + QString::number(id));
}

QCoro::Task<std::optional<QString>> UserLockEditor::save() {
  if (std::optional<QString> error = passwordError()) {
    Q_EMIT messageRequested(*error, user_lock_text::kNeedPasswordMs);
    co_return std::nullopt;
  }
  writeIntoRecord();
  const QString text = m_record->data;
  co_await persistIfSaved();
  co_return std::optional<QString>(text);
}

QCoro::Task<QString> UserLockEditor::reset() {
  Json fresh = Json::object();
  for (auto it = m_working->begin(); it != m_working->end(); ++it)
    if (it.key() != "installer") fresh[it.key()] = it.value();
  fresh["installer"] = defaultUserLockMap()["installer"];
  *m_lockable = fetchDeviceSpecificUserLockableMap(*m_record);
  mergeModelGroups(fresh, *m_lockable);
  *m_working = std::move(fresh);
  forEachEntry(*m_working, [&](const std::string&, const std::string&, Json& e) {
    if (hasEnabled(e)) e["enabled"] = false;
  });
  (*m_working)["installer"]["userLock"] = false;
  (*m_working)["installer"]["userLockPassword"] = "";
  m_passwordField.clear();
  writeIntoRecord();
  const QString text = m_record->data;
  Q_EMIT changed();
  co_await persistIfSaved();
  co_return QString(text);
}

QString UserLockEditor::workingText() const { return jsonEncode(*m_working); }

}  // namespace brelo
