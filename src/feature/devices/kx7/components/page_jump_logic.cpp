#include "feature/devices/kx7/components/page_jump_logic.h"

#include <chrono>

#include <QPointer>
#include <QSet>

#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"

namespace brelo::kx7 {

const QString kPageJumpMissingPageLog = QStringLiteral("LayoutPageJumpButton: target page not found: ");
const QString PageJumpDropdownLogic::kHint = QStringLiteral("Go to page\u2026");
const QString PageJumpDropdownLogic::kNoPages = QStringLiteral("No pages");

namespace {

const QString kPjMacroError = QStringLiteral("Error executing macro: ");

// The macro after a jump; none or no engine counts as success. The engine
// is held by the run: the control may have left with its page.
QCoro::Task<bool> pjRunMacro(MacroEnginePtr engine, std::optional<QString> macroId) {
  if (!macroId || macroId->isEmpty() || !engine) co_return true;
  QString id = *macroId;
  try {
    const bool ok = co_await engine->executeMacro(id);
    co_return ok;
  } catch (const std::exception& e) {
    debugLog(kPjMacroError + QString::fromUtf8(e.what()));
  } catch (...) {
    debugLog(kPjMacroError + QStringLiteral("unknown error"));
  }
  co_return false;
}

}  // namespace

PageJumpInputs PageJumpInputs::from(const ControlEnvironment& env) {
  PageJumpInputs in;
  in.layout = env.layout;
  in.goToOperationPage = env.goToOperationPage;
  in.macroEngine = env.macroEngine;
  in.isEditMode = env.isEditMode;
  in.showFeedbackBubbles = env.showFeedbackBubbles;
  return in;
}

// ---- button ---------------------------------------------------------------------

PageJumpButtonLogic::PageJumpButtonLogic(std::shared_ptr<const PageJumpButtonComponent> component,
                                         PageJumpInputs inputs, QObject* parent)
    : QObject(parent), m_component(std::move(component)), m_inputs(std::move(inputs)) {}

bool PageJumpButtonLogic::pageExists(const QString& pageId) const {
  return m_inputs.layout && m_inputs.layout->getPageById(pageId) != nullptr;
}

QCoro::Task<ControlOutcome> PageJumpButtonLogic::press() {
  if (m_inputs.isEditMode || !m_component) co_return ControlOutcome::none;
  QPointer<PageJumpButtonLogic> self(this);
  const QString id = m_component->targetPageId.value_or(QString()).trimmed();
  if (id.isEmpty() || !pageExists(id)) {
    debugLog(kPageJumpMissingPageLog + id);
    Q_EMIT outcome(false);
    co_return ControlOutcome::failure;
  }
  // The switch may rebuild the page and take this control with it: keep
  // what the macro needs first.
  auto go = m_inputs.goToOperationPage;
  MacroEnginePtr engine = m_inputs.macroEngine;
  std::optional<QString> macroId = m_component->macroId;
  if (!go || !go(id)) {
    if (self) Q_EMIT self->outcome(false);
    co_return ControlOutcome::failure;
  }
  co_await preciseSleep(std::chrono::milliseconds(0));
  auto macro = pjRunMacro(engine, macroId);
  const bool ok = co_await std::move(macro);
  if (self) Q_EMIT self->outcome(ok);
  co_return ok ? ControlOutcome::success : ControlOutcome::failure;
}

// ---- dropdown -------------------------------------------------------------------

PageJumpDropdownLogic::PageJumpDropdownLogic(std::shared_ptr<const PageJumpDropdownComponent> component,
                                             PageJumpInputs inputs, QObject* parent)
    : QObject(parent), m_component(std::move(component)), m_inputs(std::move(inputs)) {}

QList<PageJumpDropdownLogic::Entry> PageJumpDropdownLogic::entries() const {
  QList<Entry> out;
  if (!m_inputs.layout || !m_inputs.layout->pages || !m_component) return out;
  const QSet<QString> listed(m_component->pageIds.begin(), m_component->pageIds.end());
  for (const OperationPagePtr& page : *m_inputs.layout->pages) {
    if (!page) continue;
    if (listed.isEmpty() || listed.contains(page->id)) out.append({page->id, page->name});
  }
  return out;
}

std::optional<QString> PageJumpDropdownLogic::shownPageId() const {
  if (!m_selectedPageId) return std::nullopt;
  for (const Entry& e : entries())
    if (e.pageId == *m_selectedPageId) return m_selectedPageId;
  return std::nullopt;
}

QString PageJumpDropdownLogic::placeholderText() const { return entries().isEmpty() ? kNoPages : kHint; }

bool PageJumpDropdownLogic::acceptsChoices() const { return !m_inputs.isEditMode && !entries().isEmpty(); }

QCoro::Task<ControlOutcome> PageJumpDropdownLogic::selectPage(QString pageId) {
  if (m_inputs.isEditMode || pageId.isEmpty()) co_return ControlOutcome::none;
  QPointer<PageJumpDropdownLogic> self(this);
  bool offered = false;
  for (const Entry& e : entries()) offered = offered || e.pageId == pageId;
  auto go = m_inputs.goToOperationPage;
  MacroEnginePtr engine = m_inputs.macroEngine;
  std::optional<QString> macroId = m_component ? m_component->macroId : std::nullopt;
  if (!offered) debugLog(kPageJumpMissingPageLog + pageId);
  if (!offered || !go || !go(pageId)) {
    if (self) Q_EMIT self->outcome(false);
    co_return ControlOutcome::failure;
  }
  co_await preciseSleep(std::chrono::milliseconds(0));
  if (self) {
    self->m_selectedPageId = pageId;
    Q_EMIT self->changed();
  }
  auto macro = pjRunMacro(engine, macroId);
  const bool ok = co_await std::move(macro);
  if (self) Q_EMIT self->outcome(ok);
  co_return ok ? ControlOutcome::success : ControlOutcome::failure;
}

QCoro::Task<ControlOutcome> PageJumpDropdownLogic::open(MenuOpener opener) {
  if (!acceptsChoices() || m_menuOpen || !opener) co_return ControlOutcome::none;
  const QList<Entry> offered = entries();
  MenuRequest request;
  request.style = MenuStyle::pageList;
  const std::optional<QString> shown = shownPageId();
  for (int i = 0; i < offered.size(); ++i) {
    request.entries.append(offered.at(i).name);
    if (shown && offered.at(i).pageId == *shown) request.selectedIndex = i;
  }
  QPointer<PageJumpDropdownLogic> self(this);
  m_menuOpen = true;
  auto menu = opener(std::move(request));
  const std::optional<int> picked = co_await std::move(menu);
  if (!self) co_return ControlOutcome::none;
  m_menuOpen = false;
  if (!picked || *picked < 0 || *picked >= offered.size()) co_return ControlOutcome::none;
  auto selected = selectPage(offered.at(*picked).pageId);
  co_return co_await std::move(selected);
}

}  // namespace brelo::kx7
