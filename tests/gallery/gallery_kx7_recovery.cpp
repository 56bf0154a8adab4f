// Sample of the layout recovery wizard over a layout with dangling
// references, read leniently (the banner shows).
#include "common/json.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"
#include "feature/devices/kx7/ui/layout_recovery_wizard_page.h"
#include "feature/devices/kx7/ui/recovery/layout_recovery_dialogs.h"
#include "feature/devices/kx7/ui/recovery/layout_recovery_texts.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery {
namespace gallery_kx7_recovery {

namespace {

using namespace brelo::kx7;

const char* kDamagedRoom = R"({"version":"1.0.0","name":"Boardroom",
  "commands":[{"id":"pwr","name":"Power","type":"custom","protocol":"tcp","folderId":"lost","reauthCommandId":"login"}],
  "commandOrder":["c:pwr","c:old","f:gone"],
  "buttonGroups":[{"id":"g","name":"Sources","componentIds":["s0","s9"],"commandTemplate":"","sharedCommandId":"src"}],
  "pages":[{"id":"p1","name":"Main","components":[
    {"type":"button","id":"s0","text":"Laptop","x":40,"y":40,"width":140,"height":56,"commandId":"laptop"},
    {"type":"text","id":"t","text":"Volume","x":40,"y":120,"width":140,"height":40,"variableId":"vol"},
    {"type":"pageJumpButton","id":"j","text":"Setup","x":40,"y":180,"width":140,"height":56,"targetPageId":"setup"},
    {"type":"hologram","id":"h","x":200,"y":40,"width":100,"height":100}]}]})";

struct RecoverySample {
  static QWidget* make() {
    LayoutLoadOutcome outcome = loadLayoutOutcomeFromText(QString::fromUtf8(kDamagedRoom));
    LayoutRecoveryWizardArgs args;
    args.layout = outcome.model;
    args.loadIssues = outcome.issues;
    args.rawStoredJson = outcome.storedJson;
    args.strictLoadError = outcome.strictErrorText;
    args.usedLenientLoader = outcome.usedLenientRecovery || outcome.invalidJson;
    return inNavigator(new LayoutRecoveryWizardPage(std::move(args)));
  }
};

namespace rt = recovery_text;

QString rtText(const char* text) { return QString::fromUtf8(text); }

LayoutRecoveryWizardArgs damagedArgs() {
  LayoutLoadOutcome outcome = loadLayoutOutcomeFromText(QString::fromUtf8(kDamagedRoom));
  LayoutRecoveryWizardArgs args;
  args.layout = outcome.model;
  args.loadIssues = outcome.issues;
  args.rawStoredJson = outcome.storedJson;
  args.strictLoadError = outcome.strictErrorText;
  args.usedLenientLoader = outcome.usedLenientRecovery || outcome.invalidJson;
  return args;
}

// The wizard's own dialogs, with the texts and items its controller gives them.
const QSize kRecoveryScreen(1280, 800);

QWidget* remapPicker() {
  auto* page = new LayoutRecoveryWizardPage(damagedArgs());
  auto* d = new RecoveryPickDialog(page->controller()->commandPickItems(), rtText(rt::kRemapCommandPrompt),
                                   rtText(rt::kRemapCommandTitle), kRecoveryScreen, nullptr);
  page->setParent(d);
  page->hide();
  return d;
}

const Registrar recoveryPick({QStringLiteral("kx7_layout_recovery_remap"), QSize(), &remapPicker, {}});
const Registrar recoveryFolder({QStringLiteral("kx7_layout_recovery_folder"), QSize(), [] {
                                  return new RecoveryFolderDialog(QStringLiteral("gone"),
                                                                  rtText(rt::kRecoveredFolderName).arg(QStringLiteral("gone")),
                                                                  nullptr);
                                }, {}});
// The size the editor opens with on that screen (it sizes itself; the gallery's
// own fitting would shrink it to its hint).
const Registrar recoveryRaw({QStringLiteral("kx7_layout_recovery_raw_json"), QSize(560, 420), [] {
                               return new RecoveryRawJsonDialog(QString::fromUtf8(kDamagedRoom), kRecoveryScreen, nullptr);
                             }, {}});
const Registrar recoveryConfirm({QStringLiteral("kx7_layout_recovery_confirm"), QSize(), [] {
                                   return new RecoveryConfirmDialog(
                                       RecoveryConfirmation{rtText(rt::kConfirmClearCommandsTitle),
                                                            rtText(rt::kConfirmClearCommandsText), rtText(rt::kClear),
                                                            false},
                                       nullptr);
                                 }, {}});

const Registrar recoveryWizard({QStringLiteral("kx7_layout_recovery_wizard"), QSize(900, 900), &RecoverySample::make, {}});
// A phone-wide window: the bottom bar's text above its stretched button.
const Registrar recoveryWizardNarrow({QStringLiteral("kx7_layout_recovery_wizard_narrow"), QSize(400, 700),
                                      &RecoverySample::make, {}});

}  // namespace
}  // namespace gallery_kx7_recovery
}  // namespace brelo::test::gallery
