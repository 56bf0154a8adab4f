#include "feature/devices/kx305/kxy_protocol.h"

#include <QRegularExpression>
#include <QStringList>

#include "common/json.h"
#include "feature/devices/kx305/constants.h"

namespace brelo::kx305 {

namespace {

QString padDigits(const QString& text, int width) {
  QString digits;
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
  if (digits.isEmpty()) digits = text;
  return digits.rightJustified(width, QLatin1Char('0'));
}

QString str(const char* text) { return QString::fromLatin1(text); }

QString switchCommand(const QString& dec, const QString& enc, const char* suffix) {
  return str(cmd::kSetDec) + padUnitId(dec) + str(cmd::kSwitch) + padUnitId(enc) + str(suffix);
}

}  // namespace

QString textOf(const Json& value) { return jsonValueText(value); }

std::string utf8TextOf(const Json& value) {
  if (value.is_string()) return value.get_ref<const std::string&>();
  if (value.is_null()) return std::string();
  return value.dump();
}

const Json& memberOf(const Json& record, const char* key) {
  static const Json none;
  if (!record.is_object()) return none;
  const auto it = record.find(key);
  return it == record.end() ? none : *it;
}

QString padUnitId(const QString& text) { return padDigits(text, 3); }
QString padSlotId(const QString& text) { return padDigits(text, 2); }

namespace {

// Four runs of plain digits with dots between, each without its leading
// zeros; nothing for any other text (signs, blanks, long runs), which the
// general parse below handles.
std::optional<QString> plainDottedQuad(QStringView text) {
  constexpr qsizetype kLongestPlainRun = 18;
  QString out;
  out.reserve(text.size());
  int parts = 0;
  qsizetype at = 0;
  const qsizetype size = text.size();
  while (true) {
    const qsizetype start = at;
    while (at < size && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9')) ++at;
    if (at == start || at - start > kLongestPlainRun) return std::nullopt;
    qsizetype first = start;
    while (first < at - 1 && text[first] == QLatin1Char('0')) ++first;
    out.append(text.sliced(first, at - first));
    ++parts;
    if (at == size) break;
    if (text[at] != QLatin1Char('.') || parts == 4) return std::nullopt;
    out.append(QLatin1Char('.'));
    ++at;
  }
  if (parts != 4) return std::nullopt;
  return out;
}

}  // namespace

QString normalizeIp(const QString& text) {
  const QString trimmed = text.trimmed();
  if (std::optional<QString> plain = plainDottedQuad(trimmed)) return *std::move(plain);
  const QStringList parts = trimmed.split(QLatin1Char('.'));
  if (parts.size() != 4) return trimmed;
  QStringList out;
  for (const QString& part : parts) {
    bool ok = false;
    const qlonglong value = part.toLongLong(&ok, 10);
    if (!ok) return trimmed;
    out << QString::number(value);
  }
  return out.join(QLatin1Char('.'));
}

std::optional<QString> resolveUnitId(const Json& unit, bool encoder) {
  if (!unit.is_object()) return std::nullopt;
  const char* idKey = encoder ? keys::kEncId : keys::kDecId;
  if (unit.contains(idKey) && !unit[idKey].is_null()) {
    const QString id = textOf(unit[idKey]);
    if (!id.trimmed().isEmpty()) return padUnitId(id);
  }
  static const QRegularExpression encPattern(str(re::kUnitIdEncoder), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression decPattern(str(re::kUnitIdDecoder), QRegularExpression::CaseInsensitiveOption);
  const QRegularExpression& pattern = encoder ? encPattern : decPattern;
  for (const char* key : {keys::kTrueName, keys::kAliasName}) {
    const QString name = unit.contains(key) ? textOf(unit[key]) : QString();
    const QRegularExpressionMatch m = pattern.match(name);
    if (m.hasMatch()) return padUnitId(m.captured(1));
  }
  if (unit.contains(keys::kSequence)) {
    const Json& seq = unit[keys::kSequence];
    if (seq.is_number_integer()) return padUnitId(QString::number(seq.get<long long>()));
    if (seq.is_string()) {
      const QString text = textOf(seq);
      if (!text.trimmed().isEmpty()) return padUnitId(text);
    }
  }
  return std::nullopt;
}

QString buildPreviewRtspUrl(const QString& address) {
  const QString trimmed = address.trimmed();
  if (trimmed.isEmpty()) return QString();
  return QStringLiteral("rtsp://") + trimmed + QStringLiteral(":554/chn0/sub");
}

Json defaultMatrixPresetScenes() {
  Json scenes = Json::array();
  for (int n = 1; n <= 9; ++n) {
    const QString slot = padSlotId(QString::number(n));
    Json scene = Json::object();
    scene[keys::kName] = str(kMatrixPresetNamePrefix) + slot;
    scene[keys::kPresetId] = slot;
    scene[keys::kShow] = true;
    scenes.push_back(std::move(scene));
  }
  return scenes;
}

Json buildFlatRoutingTiles(const Json& outputs, const Json& videoWalls) {
  Json tiles = Json::array();
  const auto shown = [](const Json& e) { return !(e.contains(keys::kShow) && e[keys::kShow] == false); };
  if (outputs.is_array()) {
    for (const Json& out : outputs) {
      if (!out.is_object() || !shown(out)) continue;
      const QString wall = out.contains(keys::kVideoWallName) ? textOf(out[keys::kVideoWallName]) : QString();
      if (wall.isEmpty() || wall == QLatin1String(kNullText)) tiles.push_back(out);
    }
  }
  if (videoWalls.is_array()) {
    for (const Json& wall : videoWalls)
      if (wall.is_object() && shown(wall)) tiles.push_back(wall);
  }
  return tiles;
}

QString buildSwitchAll(const QString& dec, const QString& enc) { return switchCommand(dec, enc, cmd::kSwitchAllSuffix); }
QString buildSwitchAudio(const QString& dec, const QString& enc) { return switchCommand(dec, enc, cmd::kSwitchAudioSuffix); }
QString buildSwitchVideo(const QString& dec, const QString& enc) { return switchCommand(dec, enc, cmd::kSwitchVideoSuffix); }
QString buildSwitchRs232(const QString& dec, const QString& enc) { return switchCommand(dec, enc, cmd::kSwitchRs232Suffix); }

QString buildWallSource(const QString& enc, const QString& preset, const QString& handle, const QString& window) {
  return str(cmd::kSetWall) + padSlotId(handle) + str(cmd::kPresetWord) + padSlotId(preset) + str(cmd::kWndWord) +
         padSlotId(window) + str(cmd::kSourceWord) + padUnitId(enc);
}

QString buildApplyWall(const QString& preset, const QString& handle) {
  return str(cmd::kApplyWall) + padSlotId(handle) + str(cmd::kPresetWord) + padSlotId(preset);
}

QString buildCreateMatrixPreset(const QString& preset) { return str(cmd::kCreateMatrixPreset) + padSlotId(preset); }
QString buildApplyMatrixPreset(const QString& preset) { return str(cmd::kApplyMatrixPreset) + padSlotId(preset); }
QString buildSetEncName(const QString& enc, const QString& name) { return str(cmd::kSetEnc) + padUnitId(enc) + str(cmd::kNameWord) + name; }
QString buildSetDecName(const QString& dec, const QString& name) { return str(cmd::kSetDec) + padUnitId(dec) + str(cmd::kNameWord) + name; }
QString buildEncAudio(const QString& enc, const QString& source) { return str(cmd::kSetEnc) + padUnitId(enc) + str(cmd::kAudioWord) + source; }
QString buildDecVolume(const QString& dec, int volume) {
  return str(cmd::kSetDec) + padUnitId(dec) + str(cmd::kAuOutVolWord) + QString::number(volume);
}
QString buildEncReboot(const QString& enc) { return str(cmd::kSetEnc) + padUnitId(enc) + str(cmd::kReboot); }
QString buildDecReboot(const QString& dec) { return str(cmd::kSetDec) + padUnitId(dec) + str(cmd::kReboot); }
QString buildEncLed(const QString& enc, bool on) {
  return str(cmd::kSetEnc) + padUnitId(enc) + str(cmd::kLedWord) + str(on ? cmd::kOn : cmd::kOff);
}
QString buildDecLed(const QString& dec, bool on) {
  return str(cmd::kSetDec) + padUnitId(dec) + str(cmd::kLedWord) + str(on ? cmd::kOn : cmd::kOff);
}

QString sanitizeKxyUnitName(const QString& name) {
  // Control characters would end or corrupt the command line; white-space
  // controls (tab, line breaks) stay for the white-space rule below.
  QString cleaned;
  cleaned.reserve(name.size());
  for (const QChar c : name)
    if (c.unicode() >= 0x20 || c.isSpace()) cleaned.append(c);
  cleaned = cleaned.trimmed();
  if (cleaned.isEmpty()) return QString();
  static const QRegularExpression whiteRun(QStringLiteral("\\s+"));
  return cleaned.replace(whiteRun, QStringLiteral("_"));
}

}  // namespace brelo::kx305
