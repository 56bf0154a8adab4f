// The property panel on the generated 2,000-component layout: selecting a
// component of each type and building its card, and one keystroke in a text
// field with the write-back the layout page does (the component replaced on
// its page and the panel given its new inputs).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <map>

#include "common/json.h"
#include "feature/devices/kx7/editor/property_panel/ui/property_panel.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "layout_generator.h"

namespace {

using namespace brelo;
using namespace brelo::kx7;

std::shared_ptr<LayoutModel> benchLayout() {
  static const std::shared_ptr<LayoutModel> layout = [] {
    Json doc = bench::generateLayoutJson();
    bench::keepGeneratedLayoutOnLoopback(doc);
    return std::shared_ptr<LayoutModel>(LayoutModel::fromJson(doc).release());
  }();
  return layout;
}

struct Shown {
  std::shared_ptr<OperationPage> page;
  ComponentPtr component;
};

// Two components of every type (selecting the other one each time builds
// the card anew), in type-name order.
const std::vector<std::pair<QString, std::array<Shown, 2>>>& componentsByType() {
  static const auto byType = [] {
    std::map<QString, std::vector<Shown>> found;
    for (const auto& page : *benchLayout()->pages)
      for (const auto& c : page->components)
        if (found[c->type].size() < 2) found[c->type].push_back({page, c});
    std::vector<std::pair<QString, std::array<Shown, 2>>> out;
    for (auto& [type, list] : found)
      if (list.size() == 2) out.push_back({type, {list[0], list[1]}});
    return out;
  }();
  return byType;
}

// The inputs the layout page gives for one selected component; a write-back
// replaces it on its page and gives the panel its new inputs.
PropertyPanelInputs inputsFor(PropertyPanel& panel, const std::shared_ptr<OperationPage>& page, ComponentPtr c) {
  const auto layout = benchLayout();
  PropertyPanelInputs in;
  in.component = c;
  in.selectedComponents = {c};
  in.selectionCount = 1;
  in.pageComponents = page->components;
  in.commands = *layout->commands;
  in.macros = *layout->macros;
  in.variables = *layout->variables;
  in.layoutModel = layout;
  in.pageId = page->id;
  in.onComponentUpdated = [&panel, page](const ComponentPtr& updated) {
    for (auto& existing : page->components)
      if (existing->id == updated->id) existing = updated;
    panel.setInputs(inputsFor(panel, page, updated));
  };
  return in;
}

void BM_PanelSelect(benchmark::State& state) {
  if (size_t(state.range(0)) >= componentsByType().size()) {
    state.SkipWithError("the generated layout has fewer component types");
    return;
  }
  const auto& [type, pair] = componentsByType()[size_t(state.range(0))];
  state.SetLabel(type.toStdString());
  PropertyPanel panel;
  panel.resize(PropertyPanel::kWidth, 900);
  panel.show();
  int which = 0;
  for (auto _ : state) {
    const Shown& next = pair[size_t(which)];
    panel.setInputs(inputsFor(panel, next.page, next.component));
    // The card laid out and the old one gone, as before the next frame.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    which = 1 - which;
  }
}
BENCHMARK(BM_PanelSelect)->DenseRange(0, 13)->Unit(benchmark::kMillisecond);

void BM_PanelKeystroke(benchmark::State& state, const char* componentType, const char* fieldName) {
  const Shown* text = nullptr;
  for (const auto& [type, pair] : componentsByType())
    if (type == QLatin1String(componentType)) text = &pair[0];
  if (!text) {
    state.SkipWithError("no such component in the generated layout");
    return;
  }
  PropertyPanel panel;
  panel.resize(PropertyPanel::kWidth, 900);
  panel.show();
  panel.setInputs(inputsFor(panel, text->page, text->component));
  QCoreApplication::sendPostedEvents();
  QLineEdit* field = nullptr;
  for (QLineEdit* e : panel.findChildren<QLineEdit*>())
    if (e->objectName() == QLatin1String(fieldName)) field = e;
  if (!field) {
    state.SkipWithError("no such field on the card");
    return;
  }
  field->setFocus();
  field->end(false);
  // Every keystroke must reach the layout: counted, and reported with the figure.
  int writes = 0;
  QObject::connect(&panel.state(), &PropertyPanelState::inputsRefreshed, &panel, [&writes] { ++writes; });
  bool type = true;
  for (auto _ : state) {
    // A letter, then a backspace: the field stays the same length.
    const int key = type ? Qt::Key_A : Qt::Key_Backspace;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, type ? QStringLiteral("a") : QString());
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, type ? QStringLiteral("a") : QString());
    QCoreApplication::sendEvent(field, &press);
    QCoreApplication::sendEvent(field, &release);
    QCoreApplication::sendPostedEvents();
    type = !type;
  }
  state.counters["writes"] = benchmark::Counter(double(writes) / double(state.iterations()));
  if (field->isReadOnly()) state.SkipWithError("the Text field is read-only");
}
// A text's own field, and a button's label on a card with command pickers
// of 500 commands, which a refresh must not fill again.
BENCHMARK_CAPTURE(BM_PanelKeystroke, text, "text", "Text")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PanelKeystroke, button, "button", "Text")->Unit(benchmark::kMillisecond);

}  // namespace
