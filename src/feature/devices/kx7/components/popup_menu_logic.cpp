#include "feature/devices/kx7/components/popup_menu_logic.h"

#include <QPointer>
#include <QSet>

#include "feature/devices/kx7/models/components/popup_menu_component.h"

namespace brelo::kx7 {

const QString LayoutActionMenu::kActionFailed = QStringLiteral("Action failed");
const QString PopupMenuLogic::kNoActions = QStringLiteral("No actions");
const QString PopupMenuLogic::kMenu = QStringLiteral("Menu");

namespace {

QSet<const void*>& executingAnchors() {
  static QSet<const void*> anchors;
  return anchors;
}

// Holds the anchor in the set for the life of one tap, however it ends.
class AnchorHold {
 public:
  explicit AnchorHold(const void* anchor) : m_anchor(anchor) { executingAnchors().insert(anchor); }
  ~AnchorHold() { executingAnchors().remove(m_anchor); }
  AnchorHold(const AnchorHold&) = delete;
  AnchorHold& operator=(const AnchorHold&) = delete;

 private:
  const void* m_anchor;
};

void pmReport(const LayoutActionMenu::ResultCallback& onResult, bool ok) {
  if (!onResult) return;
  if (ok) onResult(true, std::nullopt);
  else onResult(false, LayoutActionMenu::kActionFailed);
}

}  // namespace

bool LayoutActionMenu::isHandling(const void* anchor) { return executingAnchors().contains(anchor); }

QCoro::Task<bool> LayoutActionMenu::handleTap(const void* anchor, LayoutActionExecutor executor,
                                              QList<LayoutActionItem> items, ResultCallback onResult,
                                              MenuOpener opener, bool enabled) {
  if (!enabled || items.isEmpty()) co_return false;
  if (isHandling(anchor)) co_return false;
  AnchorHold hold(anchor);
  if (items.size() == 1) {
    LayoutActionItem only = items.first();
    auto run = executor.execute(std::move(only));
    const bool ok = co_await std::move(run);
    pmReport(onResult, ok);
    co_return ok;
  }
  if (!opener) co_return false;
  MenuRequest request;
  request.style = MenuStyle::actionMenu;
  request.fontSize = 13.0;
  for (const LayoutActionItem& item : items) request.entries.append(item.label);
  auto menu = opener(std::move(request));
  const std::optional<int> picked = co_await std::move(menu);
  if (!picked || *picked < 0 || *picked >= items.size()) co_return false;
  LayoutActionItem chosen = items.at(*picked);
  auto run = executor.execute(std::move(chosen));
  const bool ok = co_await std::move(run);
  pmReport(onResult, ok);
  co_return ok;
}

PopupMenuInputs PopupMenuInputs::from(const ControlEnvironment& env,
                                      std::shared_ptr<const PopupMenuComponent> component) {
  PopupMenuInputs in;
  in.component = std::move(component);
  in.commands = env.commands;
  in.macroEngine = env.macroEngine;
  in.variableManager = env.variableManager;
  in.deviceIp = env.deviceIp;
  in.goToOperationPage = env.goToOperationPage;
  in.openDevice = env.openDevice;
  in.isEditMode = env.isEditMode;
  in.showFeedbackBubbles = env.showFeedbackBubbles;
  in.queueCommand = env.queueCommand;
  return in;
}

PopupMenuLogic::PopupMenuLogic(PopupMenuInputs inputs, QObject* parent)
    : QObject(parent), m_inputs(std::move(inputs)) {}

QString PopupMenuLogic::tileText() const {
  if (!m_inputs.component || m_inputs.component->items.isEmpty()) return kNoActions;
  if (m_inputs.component->items.size() == 1) return m_inputs.component->items.first().label;
  const std::optional<QString>& label = m_inputs.component->label;
  return label && !label->isEmpty() ? *label : kMenu;
}

bool PopupMenuLogic::showsArrow() const { return m_inputs.component && m_inputs.component->items.size() > 1; }

LayoutActionExecutor PopupMenuLogic::executor() const {
  LayoutActionExecutor::Options o;
  o.commands = m_inputs.commands;
  o.macroEngine = m_inputs.macroEngine;
  o.variableManager = m_inputs.variableManager;
  o.deviceIp = m_inputs.deviceIp;
  o.onPageJump = m_inputs.goToOperationPage;
  o.openDevice = m_inputs.openDevice;
  o.queueCommand = m_inputs.queueCommand;
  return LayoutActionExecutor(std::move(o));
}

QCoro::Task<ControlOutcome> PopupMenuLogic::tap(MenuOpener opener) {
  if (m_inputs.isEditMode || !m_inputs.component) co_return ControlOutcome::none;
  QPointer<PopupMenuLogic> self(this);
  QList<LayoutActionItem> items = m_inputs.component->items;
  const bool enabled = !items.isEmpty();
  ControlOutcome result = ControlOutcome::none;
  auto onResult = [self, &result](bool ok, const std::optional<QString>&) {
    result = ok ? ControlOutcome::success : ControlOutcome::failure;
    if (self) Q_EMIT self->outcome(ok);
  };
  const void* anchor = this;
  auto handling =
      LayoutActionMenu::handleTap(anchor, executor(), std::move(items), onResult, std::move(opener), enabled);
  co_await std::move(handling);
  co_return result;
}

}  // namespace brelo::kx7
