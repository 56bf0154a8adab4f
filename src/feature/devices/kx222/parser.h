#pragma once
// The KX-222 status replies as maps: a callback around an object, read by
// the lenient JSON reader. Pure functions, tested without a device.
#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx222 {

// Blanks and tabs removed (also inside quoted values; line breaks stay).
QString withoutBlanks(const QString& reply);

// "video.get": the text after the first "(" up to the last ",}", closed
// with "}". Raises when there is no ",}" after it or the text is no object.
Json parseVideoReply(const QString& reply);
// "audio.get": the text after the first "(" up to the last ")". Raises when
// there is no ")" after it or the text is no object.
Json parseAudioReply(const QString& reply);

}  // namespace brelo::kx222
