#pragma once
// URLs and payloads of the HTTP commands that layout kits bring along.
#include <optional>

#include <QString>

namespace brelo::kx7 {

// The path resolved against the host ("http://" added when it names no
// scheme); the path alone when there is no host.
QString kitHttpHostAndPathToUrl(const std::optional<QString>& host, const std::optional<QString>& path);
// The payload of a command whose URL is built from the device address: the
// path without its leading "/" ("" for the root).
QString kitHttpPathToUrlPayload(const std::optional<QString>& path);

}  // namespace brelo::kx7
