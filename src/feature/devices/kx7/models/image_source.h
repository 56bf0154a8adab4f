#pragma once
// Where an image component's picture comes from.
#include <QString>

#include "common/json_fwd.h"

namespace brelo {

enum class ImageSource { online, asset };

QString imageSourceName(ImageSource value);  // "online" / "asset"
QString imageSourceText(ImageSource value);  // "ImageSource.online"

// The stored value when it names a source, else inferred from the path (a
// case-sensitive "http://" or "https://" prefix is online, another non-empty
// path an asset, an empty path online). Never raises.
ImageSource parseImageSource(const Json* value, const QString& imagePath);

// True for an "http://" or "https://" address in any letter case.
bool isNetworkImagePath(const QString& path);

}  // namespace brelo
