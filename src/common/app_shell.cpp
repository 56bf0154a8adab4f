#include "common/app_shell.h"

#include <exception>
#include <utility>

#include "common/common_func.h"
#include "common/debug_log.h"

namespace brelo {

namespace {
AppShell* g_shell = nullptr;
}

QString normalizedRouteName(const QString& name) {
  if (name.isEmpty() || name.startsWith(QLatin1Char('/'))) return name;
  return QLatin1Char('/') + name;
}

AppShell* AppShell::instance() { return g_shell; }
void AppShell::setInstance(AppShell* shell) { g_shell = shell; }

void showNSnackbar(PageContext* context, const QString& text) {
  if (!context || !context->mounted()) return;
  context->clearMessages();
  context->showMessage(text, kDefaultBarSeconds * 1000);
}

void showSnackbar(const QString& text, PageContext* context) { showNSnackbar(context, text); }

void clearNSnackBar(PageContext* context) {
  if (context) context->clearMessages();
}

bool closeAllSnackbars() {
  try {
    AppShell* shell = AppShell::instance();
    if (!shell || !shell->globalBarShowing()) return false;
    shell->cancelGlobalBars();
    return true;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("closeCurrentSnackbar: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

void showRSnackbar(const QString& text, int durationSeconds) {
  closeAllSnackbars();
  AppShell::GlobalBar bar;
  bar.text = text;
  bar.durationMs = durationSeconds * 1000;
  if (AppShell* shell = AppShell::instance()) shell->showGlobalBar(std::move(bar));
}

void showLoadingOverlay(int durationSeconds, const QString& message) {
  showLoadingOverlay(durationSeconds, message, QString(), {});
}

void showLoadingOverlay(int durationSeconds, const QString& message, const QString& actionText,
                        std::function<void()> onAction) {
  showLoadingOverlay(durationSeconds, message, QString(), actionText, std::move(onAction));
}

void showLoadingOverlay(int durationSeconds, const QString& message, const QString& detail, const QString& actionText,
                        std::function<void()> onAction) {
  closeAllSnackbars();
  const QString shown = message == QLatin1String(kOverlayNoMessage) ? QString() : message;
  AppShell::GlobalBar bar;
  bar.text = shown;
  bar.durationMs = durationSeconds * 1000;
  bar.loadingOverlay = true;
  bar.detail = detail;
  bar.actionText = actionText;
  bar.onTap = std::move(onAction);
  if (AppShell* shell = AppShell::instance()) shell->showGlobalBar(std::move(bar));
}

void updateLoadingOverlayDetail(const QString& detail) {
  if (AppShell* shell = AppShell::instance()) shell->setOverlayDetail(detail);
}

void showNoManual() {
  AppShell* shell = AppShell::instance();
  if (!shell) return;
  AppShell::GlobalBar bar;
  bar.text = QString::fromLatin1(kNoManual);
  shell->showGlobalBar(std::move(bar));
}

}  // namespace brelo
