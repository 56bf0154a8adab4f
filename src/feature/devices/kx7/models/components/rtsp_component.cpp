#include "feature/devices/kx7/models/components/rtsp_component.h"

#include <algorithm>

#include "common/json.h"
#include "feature/devices/kx7/models/component_json.h"
#include "feature/devices/kx7/models/component_keys.h"

namespace brelo {

namespace cj = component_json;
namespace ck = ComponentKeys;

// --- Table ------------------------------------------------------------------------------

bool StreamUrlTable::contains(const QString& key) const { return value(key).has_value(); }

std::optional<QString> StreamUrlTable::value(const QString& key) const {
  for (const auto& [k, v] : m_entries)
    if (k == key) return v;
  return std::nullopt;
}

void StreamUrlTable::insert(const QString& key, const QString& url) {
  for (auto& entry : m_entries)
    if (entry.first == key) {
      entry.second = url;
      return;
    }
  m_entries.emplace_back(key, url);
}

void StreamUrlTable::remove(const QString& key) {
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == key; }),
                  m_entries.end());
}

// --- Component ----------------------------------------------------------------------------

namespace {

QString rtspUrlText(const Json& v) { return v.is_null() ? QString() : cj::textForm(v); }

// The newest key that is cj::present wins, even when its value is unusable.
StreamUrlTable rtspStreamTableFromJson(const Json& map) {
  StreamUrlTable table;
  if (const Json* byValue = cj::present(map, ck::kStreamUrlByValue)) {
    if (byValue->is_object())
      for (auto it = byValue->begin(); it != byValue->end(); ++it)
        table.insert(QString::fromStdString(it.key()), rtspUrlText(*it));
    return table;
  }
  if (const Json* urls = cj::present(map, ck::kStreamUrls)) {
    if (urls->is_array()) {
      qsizetype i = 0;
      for (const Json& e : *urls) table.insert(QString::number(i++), rtspUrlText(e));
    }
    return table;
  }
  if (const auto single = cj::optionalText(map, ck::kRtspUrl)) table.insert(QStringLiteral("0"), *single);
  return table;
}

}  // namespace

RTSPComponent::RTSPComponent(QString id, double x, double y, double width, double height, StreamUrlTable table)
    : UIComponent(ComponentTypes::kRtsp, std::move(id), x, y, width, height), streamUrlByValue(std::move(table)) {}

std::shared_ptr<RTSPComponent> RTSPComponent::copyWithLayout(const RtspLayoutChanges& c) const {
  // A plain copy already owns its table and its item copies.
  auto out = std::make_shared<RTSPComponent>(*this);
  applyBoxChanges(*out, c);
  if (c.style) out->style = *c.style;
  if (c.streamUrlByValue) out->streamUrlByValue = *c.streamUrlByValue;
  if (c.setVariableId) out->variableId = c.variableId;
  if (c.tapActions) {
    out->tapActions = *c.tapActions;
  } else {
    out->tapActions.clear();
    for (const LayoutActionItem& item : tapActions) out->tapActions.push_back(item.copyWith());
  }
  if (c.tapTrigger) out->tapTrigger = *c.tapTrigger;
  if (c.mpvOptions) out->mpvOptions = *c.mpvOptions;
  if (c.fit) out->fit = *c.fit;
  applyFramingChanges(*out, c);
  if (c.sourceWidth) out->sourceWidth = c.sourceWidth;
  if (c.sourceHeight) out->sourceHeight = c.sourceHeight;
  return out;
}

std::shared_ptr<RTSPComponent> RTSPComponent::fromJson(const Json& map) {
  StreamUrlTable table = rtspStreamTableFromJson(map);
  auto r = std::make_shared<RTSPComponent>(cj::requiredText(map, ck::kId), cj::requiredNumber(map, ck::kX),
                                           cj::requiredNumber(map, ck::kY), cj::requiredNumber(map, ck::kWidth),
                                           cj::requiredNumber(map, ck::kHeight), std::move(table));
  r->readZIndexAndStyle(map);
  r->variableId = cj::optionalText(map, ck::kVariableId);
  r->tapActions = LayoutActionItem::listFromJson(cj::present(map, ck::kTapActions));
  r->tapTrigger = cj::textOr(map, ck::kTapTrigger, QString::fromUtf8(kRtspTapTriggerFullArea));
  r->mpvOptions = cj::textOr(map, ck::kMpvOptions, QString());
  r->fit = parseImageFit(cj::present(map, ck::kFit));
  r->lockAspectRatio = cj::boolOr(map, ck::kLockAspectRatio, false);
  r->locked = cj::boolOr(map, ck::kLocked, false);
  r->aspectRatio = cj::optionalNumber(map, ck::kAspectRatio);
  r->sourceWidth = cj::optionalNumber(map, ck::kSourceWidth);
  r->sourceHeight = cj::optionalNumber(map, ck::kSourceHeight);
  return r;
}

Json RTSPComponent::toJson() const {
  Json m = commonJson();
  Json table = Json::object();
  for (const auto& [key, url] : streamUrlByValue.entries()) table[key.toStdString()] = url.toStdString();
  m[ck::kStreamUrlByValue] = std::move(table);
  if (variableId) m[ck::kVariableId] = variableId->toStdString();
  if (!tapActions.isEmpty()) m[ck::kTapActions] = LayoutActionItem::listToJson(tapActions);
  if (tapTrigger != QLatin1String(kRtspTapTriggerFullArea)) m[ck::kTapTrigger] = tapTrigger.toStdString();
  if (!mpvOptions.trimmed().isEmpty()) m[ck::kMpvOptions] = mpvOptions.toStdString();
  if (fit != ImageFit::cover) m[ck::kFit] = imageFitName(fit).toStdString();
  if (lockAspectRatio) m[ck::kLockAspectRatio] = true;
  if (aspectRatio) m[ck::kAspectRatio] = *aspectRatio;
  if (locked) m[ck::kLocked] = true;
  if (sourceWidth) m[ck::kSourceWidth] = *sourceWidth;
  if (sourceHeight) m[ck::kSourceHeight] = *sourceHeight;
  return m;
}

}  // namespace brelo
