// Samples of the control panel's Variables tab: a page section open with a
// grid group and a free button, and the free variables open.
#include <QObject>

#include "common/json.h"
#include "feature/devices/kx7/editor/global_edit_mode_controller.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/ui/variables_page.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery {
namespace gallery_kx7_variables {

namespace {

using namespace brelo::kx7;

// Keeps the sample layout alive as long as the page.
class LayoutHolder : public QObject {
 public:
  LayoutHolder(std::unique_ptr<LayoutModel> layout, QObject* parent) : QObject(parent), layout(std::move(layout)) {}
  std::unique_ptr<LayoutModel> layout;
  GlobalEditModeController editMode;
};

std::unique_ptr<LayoutModel> variablesSampleLayout() {
  auto layout = LayoutModel::empty();
  auto& page = *layout->pages->at(0);
  page.id = QStringLiteral("main");
  page.name = QStringLiteral("Living room");
  QStringList inputs;
  for (int i = 1; i <= 4; ++i) {
    const QString id = QStringLiteral("in%1").arg(i);
    inputs << id;
    page.components << std::make_shared<ButtonComponent>(id, QStringLiteral("HDMI %1").arg(i), 0, 0, 10, 10);
    layout->variables->append(std::make_shared<LayoutVariable>(id, QStringLiteral("Input %1").arg(i),
                                                               VariableType::number, makeJsonPtr(Json(i)),
                                                               page.id, id));
  }
  auto group = std::make_shared<ButtonGroup>(QStringLiteral("inputs"), QStringLiteral("Inputs"),
                                             std::make_shared<QStringList>(inputs), QString(),
                                             std::make_shared<IndexMappingList>(),
                                             std::make_shared<IndexMappingList>(), Protocol::tcp, std::nullopt);
  group->gridColumns = 2;
  layout->buttonGroups->append(group);
  page.components << std::make_shared<ButtonComponent>(QStringLiteral("power"), QStringLiteral("Power"), 0, 0, 10, 10);
  layout->variables->append(std::make_shared<LayoutVariable>(QStringLiteral("power"), QStringLiteral("power"),
                                                             VariableType::boolean, makeJsonPtr(Json(true)), page.id,
                                                             QStringLiteral("power")));
  layout->variables->append(std::make_shared<LayoutVariable>(QStringLiteral("scenes"), QStringLiteral("Scenes"),
                                                             VariableType::list,
                                                             makeJsonPtr(Json::parse(R"(["Movie","Music"])")),
                                                             std::nullopt, std::nullopt));
  // As "Add variable" makes it: a clock-made id, no value yet.
  layout->variables->append(std::make_shared<LayoutVariable>(QStringLiteral("var_1734567890124"),
                                                             QStringLiteral("New variable"), VariableType::string,
                                                             nullptr, std::nullopt, std::nullopt));
  return layout;
}

QWidget* variablesPage(const QString& openSection) {
  auto* holder = new LayoutHolder(variablesSampleLayout(), nullptr);
  VariablesPageArgs args;
  args.layout = holder->layout.get();
  args.editModeController = &holder->editMode;
  auto* page = new VariablesPage(std::move(args));
  holder->setParent(page);
  page->controller()->setSectionOpen(openSection, true);
  return page;
}

bool variablesShown(QWidget* w) { return !w->findChildren<QWidget*>(QStringLiteral("variableColumn")).isEmpty() ||
                                         !w->findChildren<QWidget*>(QStringLiteral("ungroupedTile")).isEmpty(); }

Registrar kx7VariablesPageSample({"kx7_variables_page", QSize(960, 720),
                                  [] { return variablesPage(QStringLiteral("main")); }, variablesShown});
Registrar kx7VariablesFreeSample({"kx7_variables_free", QSize(720, 480),
                                  [] { return variablesPage(QStringLiteral("_ungrouped")); }, variablesShown});

// Without a layout: the header and the centred notice only.
Registrar kx7VariablesNoLayoutSample({"kx7_variables_no_layout", QSize(600, 360), [] {
  return static_cast<QWidget*>(new VariablesPage(VariablesPageArgs{}));
}, {}});

// The detail dialog of a list variable: its value field takes two lines.
Registrar kx7VariableDetailSample({"kx7_variable_detail", QSize(), [] {
  auto* page = static_cast<VariablesPage*>(variablesPage(QStringLiteral("_ungrouped")));
  LayoutVariablePtr scenes;
  for (const auto& v : *page->controller()->layout()->variables)
    if (v->id == QStringLiteral("scenes")) scenes = v;
  auto* dialog = new kx7::VariableDetailDialog(page->controller(), scenes);
  // The page stays alive, unshown, as long as the dialog.
  page->setParent(dialog);
  page->hide();
  return static_cast<QWidget*>(dialog);
}, {}});

// The variables page's confirmations, for several variables.
Registrar kx7VariablesClearConfirm({"kx7_variables_clear_confirm", QSize(), [] {
  return static_cast<QWidget*>(kx7::DialogVariablesConfirmations::confirmationDialog(
      nullptr, QString::fromUtf8(kx7::variables_page_text::kClearTitle), kx7::clearConfirmationText(3),
      QString::fromUtf8(kx7::variables_page_text::kClear)));
}, {}});
Registrar kx7VariablesDeleteConfirm({"kx7_variables_delete_confirm", QSize(), [] {
  return static_cast<QWidget*>(kx7::DialogVariablesConfirmations::confirmationDialog(
      nullptr, QString::fromUtf8(kx7::variables_page_text::kDeleteTitle), kx7::deleteConfirmationText(1),
      QString::fromUtf8(kx7::variables_page_text::kDelete)));
}, {}});

}  // namespace
}  // namespace gallery_kx7_variables
}  // namespace brelo::test::gallery
