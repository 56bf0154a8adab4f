// The macro editor with a tile of every step kind, a selected step and an
// open loop; a new macro; and each step dialog with sample data.
#include <stdexcept>

#include <QDialog>
#include <QToolButton>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "feature/devices/kx7/pages/macro_step_titles.h"
#include "feature/devices/kx7/ui/macro_editor_page.h"
#include "feature/devices/kx7/ui/macro_editor_page/macro_step_dialogs.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery {
namespace gallery_kx7_macro_editor {

namespace macro_editor_gallery {

using namespace brelo::kx7;

std::shared_ptr<LayoutModel> sampleLayout() {
  auto layout = std::shared_ptr<LayoutModel>(LayoutModel::empty());
  layout->pages->first()->name = QStringLiteral("Lobby");
  layout->pages->first()->id = QStringLiteral("p1");
  layout->pages->push_back(std::make_shared<OperationPage>("p2", "Stage"));
  for (const char* json :
       {R"({"id":"c1","name":"Projector on","type":"custom","protocol":"tcp","payload":"","payloadString":"PWR ON"})",
        R"({"id":"c2","name":"Set volume","type":"custom","protocol":"tcp","payload":"","payloadString":"VOL {{level}} {{zone}}"})",
        R"({"id":"c3","name":"Lights scene","type":"custom","protocol":"http","payload":"","payloadString":"scene=2"})"})
    layout->commands->push_back(LayoutCommand::fromJson(Json::parse(json)));
  layout->macros->push_back(LayoutMacro::fromJson(Json::parse(R"({"id":"m2","name":"Screen down"})")));
  layout->variables->push_back(
      std::make_shared<LayoutVariable>("lv1", "Level", VariableType::number, std::make_shared<Json>(0)));
  layout->variables->push_back(
      std::make_shared<LayoutVariable>("lv2", "Status", VariableType::string, std::make_shared<Json>("")));
  return layout;
}

LayoutMacroPtr sampleMacro() {
  return LayoutMacro::fromJson(Json::parse(R"({"id":"m1","name":"Room on","trigger":"timer","intervalSeconds":60,
    "variables":[{"id":"mv1","name":"zone","initialValue":1,"placeholderName":"zone"},
                 {"id":"mv2","name":"i","initialValue":0}],
    "steps":[
      {"commandId":"c1","parameters":{"target":"10.0.0.5","port":4352}},
      {"delayMs":500},
      {"macroId":"m2"},
      {"setVariableId":"lv1","setVariableOperation":"increment","setVariableValue":5},
      {"setVariableId":"lv2","setVariableOperation":"copy","setVariableSourceId":"mv1"},
      {"stepType":"pageJump","targetPageId":"p2"},
      {"loopType":"for","loopVariableId":"mv2","loopCount":3,"loopStart":0,"loopStep":1,"bodySteps":[
        {"stepType":"tcpWaitFor","parameters":{"pattern":"login:"}},
        {"stepType":"tcpSend","parameters":{"payload":"admin"}},
        {"stepType":"tcpCapture","parameters":{"captureVariableId":"lv2"}},
        {"stepType":"tcpDelay","delayMs":250},
        {"commandId":"c2"},
        {}]},
      {"stepType":"tcpWaitFor","parameters":{"pattern":"OK","target":"10.0.0.9","port":23}},
      {"stepType":"tcpSend","commandId":"c1"},
      {"stepType":"tcpCapture","parameters":{"captureVariableId":"lv1"}},
      {"stepType":"tcpDelay","delayMs":1000},
      {"macroId":""}
    ]})"));
}

struct Kept : QObject {
  std::shared_ptr<LayoutModel> layout;
};

QWidget* editorSample(bool existing) {
  MacroEditorArgs args;
  args.model = sampleLayout();
  if (existing) args.macro = sampleMacro();
  auto* page = new MacroEditorPage(std::move(args));
  if (existing) {
    page->state().selectedIndex = 1;
    page->state().expandedLoopIndex = 6;
    page->overlayToggle()->setChecked(true);
    page->state().showOverlay = true;
    page->refresh();
  }
  return inNavigator(page);
}

template <typename D>
QWidget* keep(D* dialog, std::shared_ptr<LayoutModel> layout) {
  auto* k = new Kept();
  k->layout = std::move(layout);
  k->setParent(dialog);
  return dialog;
}

QList<MacroVariablePtr> macroVariables() { return sampleMacro()->variables; }

Registrar editor({"kx7_macro_editor", QSize(760, 2340), [] { return editorSample(true); }, {}});
// The macro variable dialog, opened from the first variable's row; the
// dialog takes the page along, hidden.
QWidget* variableDialog() {
  MacroEditorArgs args;
  args.model = sampleLayout();
  args.macro = sampleMacro();
  auto* page = new MacroEditorPage(std::move(args));
  startDetached(page->editMacroVariable(0), QStringLiteral("gallery macro variable"));
  QDialog* dialog = page->openDialog();
  if (!dialog) throw std::runtime_error("no macro variable dialog");
  dialog->setParent(nullptr, Qt::Dialog);
  page->hide();
  page->setParent(dialog);
  return dialog;
}

Registrar variableEdit({"kx7_macro_variable_dialog", QSize(460, 470), variableDialog, {}});
Registrar newEditor({"kx7_macro_editor_new", QSize(760, 900), [] { return editorSample(false); }, {}});

Registrar wait({"kx7_macro_step_wait", QSize(380, 220),
                [] { return new DelayStepDialog(QString::fromUtf8(macro_step_text::kWaitTitle), 500, nullptr); }, {}});
Registrar setVariable({"kx7_macro_step_set_variable", QSize(440, 460), [] {
                         auto l = sampleLayout();
                         return keep(new SetVariableStepDialog(SetVariableStepForm(macroVariables(), *l->variables,
                                                                                   QStringLiteral("lv1"),
                                                                                   QStringLiteral("increment"), nullptr,
                                                                                   std::nullopt),
                                                               nullptr),
                                     l);
                       }, {}});
Registrar setVariableEmpty({"kx7_macro_step_set_variable_none", QSize(), [] {
                              return new SetVariableStepDialog(
                                  SetVariableStepForm({}, {}, std::nullopt, QStringLiteral("set"), nullptr, std::nullopt),
                                  nullptr);
                            }, {}});
Registrar command({"kx7_macro_step_command", QSize(500, 760), [] {
                     auto l = sampleLayout();
                     auto overrides = std::make_shared<PlaceholderOverrides>();
                     auto literal = std::make_shared<PlaceholderBinding>();
                     literal->value = std::make_shared<Json>("40");
                     overrides->push_back({QStringLiteral("level"), literal});
                     return keep(new CommandStepDialog(CommandStepForm(*l->commands, macroVariables(), *l->variables,
                                                                       QStringLiteral("c2"), QStringLiteral("10.0.0.5"),
                                                                       nullptr, overrides),
                                                       nullptr),
                                 l);
                   }, {}});
Registrar pageJump({"kx7_macro_step_page_jump", QSize(380, 220), [] {
                      auto l = sampleLayout();
                      return keep(new PageJumpStepDialog(PageJumpStepForm(*l->pages, QStringLiteral("p2")), nullptr), l);
                    }, {}});
Registrar nested({"kx7_macro_step_nested_macro", QSize(380, 220), [] {
                    auto l = sampleLayout();
                    return keep(new NestedMacroStepDialog(NestedMacroStepForm(*l->macros, std::nullopt), nullptr), l);
                  }, {}});
Registrar chooser({"kx7_macro_step_chooser", QSize(320, 560), [] { return new StepTypeChooser(true, nullptr); }, {}});
Registrar bodyChooser({"kx7_macro_step_chooser_body", QSize(320, 380), [] { return new StepTypeChooser(false, nullptr); }, {}});
Registrar forLoop({"kx7_macro_step_for_loop", QSize(480, 780), [] {
                     const LayoutMacroPtr m = sampleMacro();
                     const std::shared_ptr<LayoutModel> l = sampleLayout();
                     auto state = std::make_shared<MacroEditorState>(m.get(), l.get());
                     const MacroStepPtr loop = m->steps[6];
                     return keep(new ForLoopStepDialog(
                                     ForLoopStepForm(*loop, state->variables), state->variables,
                                     [state, l](const MacroStep& s) { return forLoopDialogBodyTitle(*state, s); },
                                     nullptr, nullptr),
                                 l);
                   }, {}});
Registrar tcpWait({"kx7_macro_step_tcp_wait_for", QSize(440, 520), [] {
                     return new TcpWaitForStepDialog(
                         TcpWaitForStepForm(std::make_shared<Json>(Json::parse(R"({"pattern":"login:","port":23})"))),
                         nullptr);
                   }, {}});
Registrar tcpSend({"kx7_macro_step_tcp_send", QSize(440, 480), [] {
                     auto l = sampleLayout();
                     return keep(new TcpSendStepDialog(
                                     TcpSendStepForm(*l->commands, std::make_shared<Json>(Json::parse(R"({"payload":"admin"})")),
                                                     std::nullopt),
                                     nullptr),
                                 l);
                   }, {}});
Registrar tcpCapture({"kx7_macro_step_tcp_capture", QSize(), [] {
                        auto l = sampleLayout();
                        return keep(new TcpCaptureStepDialog(TcpCaptureStepForm(*l->variables, nullptr), nullptr), l);
                      }, {}});
Registrar tcpDelay({"kx7_macro_step_tcp_delay", QSize(380, 220), [] {
                      return new DelayStepDialog(QString::fromUtf8(macro_step_text::kTcpDelayTitle), 1000, nullptr);
                    }, {}});

}  // namespace macro_editor_gallery
}  // namespace gallery_kx7_macro_editor
}  // namespace brelo::test::gallery
