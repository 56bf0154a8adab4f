#include "feature/devices/kx7/layout_kits/layout_kit_reader.h"

#include <new>

#include "common/json.h"
#include "common/json_read.h"
#include "feature/devices/kx7/layout_kits/layout_kit_texts.h"

namespace brelo::kx7 {
namespace {

bool isReservedDeviceName(const QString& upper) {
  static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL"};
  for (const char* n : kNames) {
    if (upper == QLatin1String(n)) return true;
  }
  if (upper.size() == 4 && (upper.startsWith(QLatin1String("COM")) || upper.startsWith(QLatin1String("LPT")))) {
    const QChar d = upper.at(3);
    return d >= QLatin1Char('1') && d <= QLatin1Char('9');
  }
  return false;
}

bool hasForbiddenIdCharacter(const QString& id) {
  for (QChar c : id) {
    if (c.unicode() < 0x20) return true;
    switch (c.unicode()) {
      case '/': case '\\': case '<': case '>': case ':': case '"': case '|': case '?': case '*':
        return true;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

LayoutKitReadResult readLayoutKitJson(const Json& value, bool validate) {
  LayoutKitReadResult result;
  try {
    if (!value.is_object()) {
      result.error = QString::fromUtf8(kits::kNotAnObject);
      return result;
    }
    if (jsonNestsDeeperThan(value, kJsonMaxRecordDepth)) {
      result.error = QString::fromUtf8(kits::kTooDeep).arg(kJsonMaxRecordDepth);
      return result;
    }
    LayoutKitDefinitionPtr def = LayoutKitDefinition::fromJson(value);
    if (validate) def->validateOrThrow();
    result.definition = std::move(def);
  } catch (const LayoutKitValidationException& e) {
    result.error = e.message();
  } catch (const std::bad_alloc&) {
    result.error = QString::fromUtf8(kits::kTooLargeToRead);
  } catch (const std::exception& e) {
    // Type errors of number keys and index mappings, and anything a nested
    // reader raises.
    result.error = QString::fromUtf8(e.what());
  }
  return result;
}

LayoutKitReadResult readLayoutKitText(std::string_view text, bool validate, qsizetype maxBytes) {
  LayoutKitReadResult result;
  if (static_cast<qsizetype>(text.size()) > maxBytes) {
    result.error = QString::fromUtf8(kits::kTooLarge).arg(maxBytes);
    return result;
  }
  Json value;
  try {
    value = jsonDecode(text);
  } catch (const std::bad_alloc&) {
    result.error = QString::fromUtf8(kits::kTooLargeToRead);
    return result;
  } catch (const std::exception& e) {
    result.error = QString::fromUtf8(e.what());
    return result;
  }
  return readLayoutKitJson(value, validate);
}

std::optional<QString> layoutKitIdProblem(const QString& id) {
  using namespace kits;
  if (id.isEmpty()) return QString::fromUtf8(kLocalIdRequired);
  if (id.trimmed() != id) return QString::fromUtf8(kLocalIdWhitespace).arg(id);
  if (id.startsWith(QLatin1Char('.')) || hasForbiddenIdCharacter(id) || id == QLatin1String(".") ||
      id == QLatin1String("..")) {
    return QString::fromUtf8(kLocalIdInvalid).arg(id);
  }
  const qsizetype dot = id.indexOf(QLatin1Char('.'));
  const QString stem = (dot < 0 ? id : id.left(dot)).toUpper();
  if (isReservedDeviceName(stem) || isReservedDeviceName(id.toUpper())) return QString::fromUtf8(kLocalIdReserved).arg(id);
  return std::nullopt;
}

void validateLayoutKitId(const QString& id) {
  if (std::optional<QString> problem = layoutKitIdProblem(id)) throw LayoutKitIdError(*problem);
}

}  // namespace brelo::kx7
