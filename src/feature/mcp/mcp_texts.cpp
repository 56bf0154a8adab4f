#include "feature/mcp/mcp_texts.h"

#include "common/app_paths.h"
#include "common/json.h"

namespace brelo {

namespace {
Json loadMcpTexts(const char* asset) {
  const QByteArray bytes = Assets::readBytes(QString::fromLatin1(asset));
  return jsonParseStrict(std::string_view(bytes.constData(), size_t(bytes.size())), asset);
}
}  // namespace

const Json& mcpServerTexts() {
  static const Json texts = loadMcpTexts(kMcpServerTextsAsset);
  return texts;
}

const Json& mcpMetaToolTexts() {
  static const Json texts = loadMcpTexts(kMcpMetaToolsAsset);
  return texts;
}

}  // namespace brelo
