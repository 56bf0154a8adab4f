#include "data/stored_device_reader.h"

#include "data/stored_secrets.h"

#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "common/json.h"
#include "data/box_value_codec.h"
#include "data/device_data_state.h"

namespace brelo {

namespace {

using box_codec::FieldView;

enum StoredField {
  fId, fTag, fIpaddr, fUsername, fPassword, fModelid, fModelId, fKxIdLower, fKxId, fKxIdAltLower, fKxIdAlt,
  fDisplayNameLower, fDisplayName, fModenamelist, fPortnamelist, fSavemodelist, fData, fLayoutData, fListorder,
  fCount
};

constexpr std::array<const char*, fCount> kStoredFieldKeys{
    DeviceKeys::kId, DeviceKeys::kTag, DeviceKeys::kIpaddr, DeviceKeys::kUsername, DeviceKeys::kPassword,
    DeviceKeys::kModelid, DeviceKeys::kModelId, DeviceKeys::kKxIdLower, DeviceKeys::kKxId,
    DeviceKeys::kKxIdAltLower, DeviceKeys::kKxIdAlt, DeviceKeys::kDisplayNameLower, DeviceKeys::kDisplayName,
    DeviceKeys::kModenamelist, DeviceKeys::kPortnamelist, DeviceKeys::kSavemodelist, DeviceKeys::kData,
    DeviceKeys::kLayoutData, DeviceKeys::kListorder};

struct FieldSlot {
  bool seen = false;
  FieldView value;
};

// Any field the fast reading does not accept; the JSON reading then runs and
// raises the error the record deserves.
struct NotPlain {};

bool given(const FieldSlot& s) { return s.seen && s.value.kind != FieldView::Kind::null; }

QString textOf(const FieldView& v) { return QString::fromUtf8(v.text.data(), qsizetype(v.text.size())); }

int wantInt(const FieldSlot& s) {
  if (!given(s) || s.value.kind != FieldView::Kind::integer) throw NotPlain{};
  return static_cast<int>(s.value.integer);
}

int intOrDefault(const FieldSlot& s, int fallback) { return given(s) ? wantInt(s) : fallback; }

QString wantText(const FieldSlot& s) {
  if (!given(s) || s.value.kind != FieldView::Kind::text) throw NotPlain{};
  return textOf(s.value);
}

QString textOrEmpty(const FieldSlot& s) { return given(s) ? wantText(s) : QString(); }

QString firstGiven(const FieldSlot& a, const FieldSlot& b) { return given(a) ? wantText(a) : textOrEmpty(b); }

std::optional<DeviceItem> readPlain(const std::uint8_t* data, std::size_t size) {
  std::array<FieldSlot, fCount> found;
  const bool wellFormed = box_codec::readMapFields(data, size, [&](std::string_view key, const FieldView& v) {
    for (int i = 0; i < fCount; ++i) {
      if (key.size() == std::strlen(kStoredFieldKeys[size_t(i)]) &&
          std::memcmp(key.data(), kStoredFieldKeys[size_t(i)], key.size()) == 0) {
        // A repeated key keeps its last value, as the JSON map does.
        found[size_t(i)] = FieldSlot{true, v};
        return;
      }
    }
  });
  if (!wellFormed) return std::nullopt;
  try {
    DeviceItem d;
    d.id = wantInt(found[fId]);
    d.tag = wantText(found[fTag]);
    d.ipaddr = wantText(found[fIpaddr]);
    d.username = textOrEmpty(found[fUsername]);
    d.password = textOrEmpty(found[fPassword]);
    d.modelid = given(found[fModelid]) ? wantInt(found[fModelid]) : wantInt(found[fModelId]);
    d.kxId = firstGiven(found[fKxIdLower], found[fKxId]);
    d.kxIdAlt = firstGiven(found[fKxIdAltLower], found[fKxIdAlt]);
    d.displayName = firstGiven(found[fDisplayNameLower], found[fDisplayName]);
    d.modenamelist = textOrEmpty(found[fModenamelist]);
    d.portnamelist = textOrEmpty(found[fPortnamelist]);
    d.savemodelist = textOrEmpty(found[fSavemodelist]);
    d.data = textOrEmpty(found[fData]);
    d.layoutData = textOrEmpty(found[fLayoutData]);
    d.listorder = intOrDefault(found[fListorder], 0);
    return d;
  } catch (const NotPlain&) {
    return std::nullopt;
  }
}

}  // namespace

DeviceItem readStoredDevice(const std::uint8_t* data, std::size_t size, bool* heldPlainSecret) {
  if (auto d = readPlain(data, size)) {
    OpenedStoredText flags;
    if (d->password) StoredSecrets::openText(*d->password, flags);
    OpenedStoredText openedData = StoredSecrets::openData(d->data);
    d->data = std::move(openedData.text);
    if (heldPlainSecret) *heldPlainSecret = flags.hadPlain || openedData.hadPlain;
    return std::move(*d);
  }
  Json map = box_codec::decode(data, size);
  const OpenedStoredText opened = StoredSecrets::openDeviceMap(map);
  if (heldPlainSecret) *heldPlainSecret = opened.hadPlain;
  return DeviceItem::toItem(map);
}

}  // namespace brelo
