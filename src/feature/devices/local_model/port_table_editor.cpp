#include "feature/devices/local_model/port_table_editor.h"

#include <QStringList>

#include "common/json.h"
#include "feature/devices/local_model/switch_numbering.h"

namespace brelo::multi_switch {

namespace port_table_editor_detail {
QString textOf(const Json& value) {
  if (value.is_string()) return value.get<QString>();
  if (value.is_number_integer()) return QString::number(value.get<long long>());
  if (value.is_number()) return QString::number(value.get<double>());
  if (value.is_boolean()) return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
  return {};
}
}  // namespace port_table_editor_detail
using namespace port_table_editor_detail;

QCoro::Task<void> PortTableEditor::runSave() { co_return; }

QString switchTitleOr(const Json& settings, int switchId, const QString& fallback) {
  QString detail;
  const Json& list = switchList(settings);
  if (list.is_array()) {
    for (const Json& entry : list) {
      if (!entry.is_object() || !entry.contains("switchId")) continue;
      if (switchIdFrom(entry["switchId"]) != std::optional<int>(switchId)) continue;
      QStringList parts;
      for (const char* key : {"alias", "ipaddr"}) {
        const QString text = entry.contains(key) ? textOf(entry[key]) : QString();
        if (!text.isEmpty()) parts << text;
      }
      detail = parts.join(QStringLiteral(" \u00B7 "));
      break;
    }
  }
  if (detail.isEmpty()) detail = fallback;
  const QString title = QStringLiteral("Switch %1").arg(switchId);
  return detail.isEmpty() ? title : title + QStringLiteral(" \u00B7 ") + detail;
}

QString switchTitle(const Json& settings, int switchId, const QString& deviceAddress) {
  return switchTitleOr(settings, switchId, switchId == 0 ? deviceAddress : QString());
}

QString PortTableEditor::sectionTitle(const Json& settings, int switchId, const QString& deviceAddress) const {
  return switchTitle(settings, switchId, deviceAddress);
}

}  // namespace brelo::multi_switch
