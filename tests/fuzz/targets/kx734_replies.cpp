// The KX-734 switch's JSON replies and VLAN texts.
#include "common/json.h"
#include "feature/devices/kx734/parser.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(kx734_replies) {
  namespace k = brelo::kx734;
  const QString text = brelo::fuzz::text(data, size);
  const brelo::Json value = k::safeJsonDecode(text);
  (void)k::extractPortSetting(value, QStringLiteral("-"));
  (void)k::adminStatusWord(value);
  (void)k::vlanOfEntry(value);
  if (value.is_array())
    for (const brelo::Json& entry : value) (void)k::vlanOfEntry(entry);
  (void)k::parseVlanString(text.left(256));
}
