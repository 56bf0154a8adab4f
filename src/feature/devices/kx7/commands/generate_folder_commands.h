#pragma once
// Commands made from one template and a list of target lines, one per line,
// for one command folder: the line grammar, the name pattern and the
// generated copies. No widgets; the dialog only collects its inputs.
#include <optional>

#include <QList>
#include <QString>

#include "feature/devices/kx7/models/command.h"

namespace brelo::kx7 {

class LayoutModel;
class CommandFolder;

namespace generate_texts {
inline constexpr char kTitle[] = "Generate commands \u2014 ";
inline constexpr char kIntro[] =
    "Creates one custom command per line. Each row reuses the same protocol, payload, and HTTP options as the "
    "template; only target (and optional port) change.";
inline constexpr char kTemplate[] = "Template";
inline constexpr char kBlankTcp[] = "Blank TCP / Telnet-style (empty payload)";
inline constexpr char kBlankHttp[] = "Blank HTTP GET (http://device/)";
inline constexpr char kExisting[] = "Copy fields from existing custom command";
inline constexpr char kSourceCommand[] = "Source command";
inline constexpr char kOtherFolder[] = " (other folder)";
inline constexpr char kNoCustom[] = "No custom commands in this layout. Create one first, or use a blank template.";
inline constexpr char kNamePattern[] = "Name pattern";
inline constexpr char kNamePatternHint[] =
    "Tokens: {{index}} (1-based), {{ip}}, {{name}}, {{port}}. Example: Receiver {{index}} \u2014 {{name}}";
inline constexpr char kTargets[] = "Targets (one per line)";
inline constexpr char kTargetsHint[] =
    "One host per line. Optional tab: Label then TAB then host (optional TAB then port). # comments OK.";
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kGenerate[] = "Generate";
inline constexpr char kNoTargets[] = "Add at least one target line.";
inline constexpr char kDefaultPattern[] = "{{ip}}";
}  // namespace generate_texts

enum class TemplateKind { blankTcp, blankHttp, existing };

struct ParsedTargetRow {
  std::optional<QString> label;
  QString host;
  std::optional<qint64> port;
  bool operator==(const ParsedTargetRow&) const = default;
};

QList<ParsedTargetRow> parseTargetLines(const QString& text);
// `index` is 1-based.
QString applyNamePattern(const QString& pattern, int index, const ParsedTargetRow& row);
LayoutCommandPtr blankTcpTemplate(const QString& ip);
LayoutCommandPtr blankHttpTemplate(const QString& ip);

// The layout's custom commands: the folder's first, then the others, each
// part by lower-cased name.
QList<LayoutCommandPtr> folderCustomFirst(const LayoutModel& layout, const QString& folderId);

struct GenerateRequest {
  QString targetsText;
  QString namePattern = QString::fromLatin1(generate_texts::kDefaultPattern);
  TemplateKind kind = TemplateKind::blankTcp;
  LayoutCommandPtr source;  // for `existing`
  QString ipAddress;
};

struct GenerateResult {
  QList<LayoutCommandPtr> commands;
  QString error;  // set when nothing was generated
};

// Ids are `baseMicros` + row index.
GenerateResult generateFolderCommands(const GenerateRequest& request, const CommandFolder& folder, qint64 baseMicros);

}  // namespace brelo::kx7
