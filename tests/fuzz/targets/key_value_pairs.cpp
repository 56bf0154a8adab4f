// The "key":"value" pairs the Sx login answer and the KX-579 and KX-965 pages
// are read by, kept as the settings the record stores.
#include "common/common_func.h"
#include "common/json.h"
#include "common/log_redact.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(key_value_pairs) {
  const brelo::Json pairs = brelo::extractKeyValuePairs(brelo::fuzz::text(data, size));
  if (!pairs.is_object()) __builtin_trap();
  for (const auto& [key, value] : pairs.items())
    if (key.empty() || !value.is_string()) __builtin_trap();
  // The login logs them (secrets hidden) and reads its status; the pages store them.
  (void)brelo::jsonEncode(brelo::redactJsonForLog(pairs));
  const auto status = pairs.find("status");
  if (status != pairs.end()) (void)brelo::jsonString(*status);
  (void)brelo::jsonEncode(pairs);
}
