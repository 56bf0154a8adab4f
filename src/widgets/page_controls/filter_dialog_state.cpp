#include "widgets/page_controls/filter_dialog_state.h"

#include <stdexcept>

#include "common/debug_log.h"
#include "common/json.h"

namespace brelo {

FilterDialogState::FilterDialogState(DriverPtr device, QString inputLabelKey, QString outputLabelKey)
    : m_device(std::move(device)), m_inputLabelKey(std::move(inputLabelKey)), m_outputLabelKey(std::move(outputLabelKey)) {
  for (const char* kind : {FilterTexts::kInputs, FilterTexts::kOutputs}) {
    const QString k = QString::fromLatin1(kind);
    const int n = getPortLength(k);
    for (int i = 0; i < n; ++i) flags(k).append(portShow(k, i));
  }
}

int FilterDialogState::getPortLength(const QString& kind) const {
  try {
    if (!m_device) throw std::runtime_error("no driver");
    const Json& ports = m_device->ports();
    if (!ports.is_object()) return 0;
    auto group = ports.find(kind.toStdString());
    if (group == ports.end()) return 0;
    if (group->is_object() || group->is_array()) return static_cast<int>(group->size());
    return 0;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("FilterDialog _getPortLength(") + kind + QStringLiteral("): ") + QString::fromUtf8(e.what()));
    return 0;
  }
}

Json* FilterDialogState::getPortData(const QString& kind, int index) const {
  try {
    if (!m_device) throw std::runtime_error("no driver");
    Json& ports = m_device->ports();
    if (!ports.is_object()) return nullptr;
    auto group = ports.find(kind.toStdString());
    if (group == ports.end()) return nullptr;
    Json* port = nullptr;
    if (group->is_object()) {
      auto it = group->find(std::to_string(index + 1));
      if (it != group->end()) port = &*it;
    } else if (group->is_array()) {
      if (index >= 0 && index < static_cast<int>(group->size())) port = &(*group)[static_cast<size_t>(index)];
    }
    return (port && port->is_object()) ? port : nullptr;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("FilterDialog _getPortData(") + kind + QStringLiteral(", ") + QString::number(index + 1) +
             QStringLiteral("): ") + QString::fromUtf8(e.what()));
    return nullptr;
  }
}

bool FilterDialogState::portShow(const QString& kind, int index) const {
  const Json* port = getPortData(kind, index);
  if (!port) return true;
  auto show = port->find("show");
  return (show == port->end() || !show->is_boolean()) ? true : show->get<bool>();
}

bool FilterDialogState::rowValue(const QString& kind, int index) {
  QList<bool>& list = flags(kind);
  while (index >= list.size()) list.append(portShow(kind, static_cast<int>(list.size())));
  return list.at(index);
}

void FilterDialogState::setShow(const QString& kind, int index, bool value) {
  rowValue(kind, index);
  flags(kind)[index] = value;
  if (Json* port = getPortData(kind, index)) (*port)["show"] = value;
}

void FilterDialogState::setAll(const QString& kind, bool value) {
  QList<bool>& list = flags(kind);
  const int n = getPortLength(kind);
  for (int i = 0; i < n; ++i) {
    if (i < list.size()) list[i] = value;
    if (Json* port = getPortData(kind, i)) (*port)["show"] = value;
  }
}

QString FilterDialogState::rowTitle(const QString& kind, int index) const {
  const bool inputs = kind == QLatin1String(FilterTexts::kInputs);
  if (const Json* port = getPortData(kind, index)) {
    const QString key = inputs ? m_inputLabelKey : m_outputLabelKey;
    auto it = port->find(key.toStdString());
    if (it != port->end() && !it->is_null()) {
      const QString text = jsonValueText(*it);
      if (!text.isEmpty()) return text;
    }
  }
  return QString::fromLatin1(inputs ? FilterTexts::kInputFallback : FilterTexts::kOutputFallback) + QLatin1Char(' ') +
         QString::number(index + 1);
}

void FilterDialogState::close() {
  if (m_device) m_device->refresh.increment();
}

}  // namespace brelo
