#pragma once
// The scene processor's pages read into maps and its forms written: pure
// functions, so the driver's status read and name write are tested without
// a device.
#include <optional>

#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx990 {

// The page variables of a login answer ("var mx_port=18;" ...): integers for
// mx_port, mx_scene, mx_keypad and mx_login, the text found for mx_host and
// mx_key. Raises when an integer variable does not parse.
Json parseLoginPageVariables(const QString& page);

// The name form of "caption.php": {"scenes", "inputs", "outputs"}, each the
// list of caption fields ({"index", "id", "name", "type", "value",
// "maxlength"}) of its section. A missing section gives an empty list.
Json parseCaptionPage(const QString& page);
// The same into `caption`: its three lists become those of the page (other members stay).
void parseCaptionPageInto(const QString& page, Json& caption);

// The caption entry the driver makes itself for position n.
Json driverCaptionEntry(int n, const QString& name);

// The source input (from 0) of one routing entry; none for 65535, null, an
// empty text or anything that is not a whole number.
std::optional<int> routingSource(const Json& entry);

// A form value: blanks as "+", everything but letters, digits and "-._~"
// percent-encoded in UTF-8.
QString formEncode(const QString& value);

// The body of the names form: every entry of the scene, input and output
// captions as name=value, in that order; the device's save-button field
// goes before the first input field.
QString namesFormBody(const Json& caption);

}  // namespace brelo::kx990
