#include "feature/devices/kx655/port_editor.h"

#include <algorithm>
#include <vector>

#include <QPointer>

#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx655/constants.h"
#include "feature/devices/kx655/device.h"

namespace brelo::kx655 {

namespace port_editor_detail {

QString labelOf(const Json& modetype) {
  if (modetype == kinds::kInputText) return QLatin1String(kinds::kInput);
  if (modetype == kinds::kOutputText) return QLatin1String(kinds::kOutput);
  if (modetype == kinds::kMgmtText) return QLatin1String(kinds::kMgmt);
  return QLatin1String(kUnknownType);
}

}  // namespace port_editor_detail
using namespace port_editor_detail;

void PortEditor::build(bool resetSelection) {
  rows.clear();
  const Json& settings = m_device->settings();
  const Json& options = settings.contains(keys::kOptions) ? settings[keys::kOptions] : Json();
  const Json& list = options.is_object() && options.contains(keys::kSwitches) ? options[keys::kSwitches] : Json();
  int collected = 0;
  if (list.is_array())
    for (const Json& entry : list) {
      const auto id = replyInt(entry.is_object() && entry.contains(keys::kSwitchId) ? entry[keys::kSwitchId] : Json());
      if (!id) continue;
      const std::string sid = std::to_string(*id);
      if (!settings.contains(sid) || !settings[sid].is_object() || !settings[sid].contains(paths::kPortList)) continue;
      const Json& reply = settings[sid][paths::kPortList];
      const Json& data = reply.is_object() && reply.contains(keys::kData) ? reply[keys::kData] : Json();
      const Json& ports = data.is_object() && data.contains(keys::kPorts) ? data[keys::kPorts] : Json();
      if (!ports.is_array()) continue;
      for (size_t j = 0; j < ports.size(); ++j) {
        const Json& p = ports[j];
        PortRow row;
        row.switchId = static_cast<int>(*id);
        row.portNumber = static_cast<int>(j) + 1;
        row.globalPortIndex = collected++;
        const Json& descp = p.is_object() && p.contains(keys::kDescp) ? p[keys::kDescp] : Json();
        row.descp = descp.is_string() ? jsonString(descp) : QString();
        row.name = row.descp;
        row.label = labelOf(p.is_object() && p.contains(keys::kModetype) ? p[keys::kModetype] : Json());
        row.initialLabel = row.label;
        rows << row;
      }
    }
  std::stable_sort(rows.begin(), rows.end(), [](const PortRow& a, const PortRow& b) {
    return a.switchId != b.switchId ? a.switchId < b.switchId : a.portNumber < b.portNumber;
  });
  if (resetSelection) m_perPageChoice = kPerPageAtOpen;
  m_page = 0;
}

void PortEditor::changeItemsPerPage(int choice) {
  m_perPageChoice = choice;
  m_page = 0;
}

int PortEditor::totalPages() const {
  const int per = m_perPageChoice == kPerPageAll ? static_cast<int>(rows.size()) : m_perPageChoice;
  if (rows.isEmpty() || per <= 0) return 1;
  return (static_cast<int>(rows.size()) + per - 1) / per;
}

void PortEditor::goToPage(int page) {
  if (page >= 0 && page < totalPages()) m_page = page;
}

QList<int> PortEditor::pageRows() const {
  const int per = m_perPageChoice == kPerPageAll ? static_cast<int>(rows.size()) : m_perPageChoice;
  QList<int> out;
  for (int i = m_page * per; i < std::min<int>(static_cast<int>(rows.size()), (m_page + 1) * per); ++i) out << i;
  return out;
}

void PortEditor::validate() {
  for (PortRow& row : rows) {
    const QString trimmed = row.name.trimmed();
    row.tooLong = trimmed.size() > kMaxPortName;
    row.nameChanged = trimmed != row.descp;
    row.typeChanged = row.label != row.initialLabel;
  }
}

void PortEditor::changeType(int index, const QString& label) {
  if (index < 0 || index >= rows.size() || label == QLatin1String(kUnknownType)) return;
  rows[index].label = label;
  validate();
}

bool PortEditor::anyChange() const {
  return std::any_of(rows.begin(), rows.end(), [](const PortRow& r) { return r.nameChanged || r.typeChanged; });
}

QCoro::Task<PortEditor::SaveResult> PortEditor::save() {
  SaveResult result;
  if (m_busy) co_return result;
  m_busy = true;
  validate();
  if (!anyChange()) {
    m_busy = false;
    co_return result;
  }
  // A name the switch cannot hold is not sent: the field shows "Too long".
  if (std::any_of(rows.begin(), rows.end(), [](const PortRow& r) { return r.tooLong && (r.nameChanged || r.typeChanged); })) {
    result.outcome = SaveResult::Outcome::tooLong;
    m_busy = false;
    co_return result;
  }
  const std::shared_ptr<Device> device = m_device;
  std::vector<int> sent;
  std::vector<QCoro::Task<Device::PortModeResult>> calls;
  for (int i = 0; i < rows.size(); ++i) {
    PortRow& row = rows[i];
    if (!row.nameChanged && !row.typeChanged) continue;
    row.descp = row.name.trimmed();
    sent.push_back(i);
    calls.push_back(device->setPortMode(row.descp, row.globalPortIndex, row.label));
  }
  QPointer<PortEditor> self(this);
  std::vector<Device::PortModeResult> answers;
  for (auto& call : calls) answers.push_back(co_await std::move(call));
  if (!self) co_return result;
  co_await preciseSleep(afterSavePause);
  if (!self) co_return result;
  for (size_t k = 0; k < answers.size(); ++k) {
    const PortRow& row = rows[sent[k]];
    if (!answers[k].success) result.failed << row.title() + QStringLiteral(": ") + answers[k].error;
  }
  // The table is rebuilt from the settings the writes changed, not from the rows.
  try {
    device->parsePorts(device->settings());
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Error during save: ") + QString::fromUtf8(e.what()));
  }
  device->updateLists();
  device->refresh.increment();
  for (const int i : sent) rows[i].initialLabel = rows[i].label;
  validate();
  result.outcome = result.failed.isEmpty() ? SaveResult::Outcome::saved : SaveResult::Outcome::someFailed;
  m_busy = false;
  co_return result;
}

}  // namespace brelo::kx655
