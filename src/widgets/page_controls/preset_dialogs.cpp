#include "widgets/page_controls/preset_dialogs.h"

#include "common/address_markers.h"
#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/local_model/local_model.h"

namespace brelo {

PresetDialogController::PresetDialogController(Kind kind, DriverPtr driver, PresetCommand command, PresetAction action,
                                               std::optional<PresetActionData> data, QString title, QString buttonText,
                                               QPointer<PageContext> context, QObject* parent)
    : QObject(parent),
      m_kind(kind),
      m_driver(std::move(driver)),
      m_command(std::move(command)),
      m_action(std::move(action)),
      m_data(std::move(data)),
      m_title(std::move(title)),
      m_buttonText(std::move(buttonText)),
      m_context(std::move(context)) {}

QString PresetDialogController::title() const {
  if (m_kind == Kind::save) return QString::fromLatin1(PresetDialogTexts::kSaveTitle);
  return m_title.isEmpty() ? QString::fromLatin1(PresetDialogTexts::kLoadTitle) : m_title;
}

QString PresetDialogController::buttonText() const {
  if (m_kind == Kind::save) return QString::fromLatin1(PresetDialogTexts::kSaveButton);
  return m_buttonText.isEmpty() ? QString::fromLatin1(PresetDialogTexts::kLoadButton) : m_buttonText;
}

QString PresetDialogController::presetName(int position) const {
  if (!m_driver) return {};
  const Json& modes = m_driver->modes();
  if (!modes.is_object()) return {};
  auto it = modes.find(std::to_string(position + 1));
  if (it == modes.end() || !it->is_object() || !it->contains("name")) return {};
  return jsonValueText((*it)["name"]);
}

QStringList PresetDialogController::presetNames() const {
  QStringList out;
  const int n = m_driver ? m_driver->presetCount : 0;
  for (int i = 0; i < n; ++i) out << presetName(i);
  return out;
}

void PresetDialogController::choose(int position) {
  if (m_driver && position >= 0 && position < m_driver->presetCount) m_selected = position;
}

QString PresetDialogController::commandBody(const QString& prefix, int position, const QString& suffix) {
  return prefix + QString::number(position + 1) + QLatin1Char(' ') + suffix;
}

void PresetDialogController::close(std::optional<QString> result) {
  m_result = std::move(result);
  m_closing = true;
  Q_EMIT closeRequested();
}

QCoro::Task<void> PresetDialogController::press() {
  if (m_busy || m_closing || !m_driver) co_return;
  if (m_action) {
    PresetActionArgs args{m_context, m_driver->item.ipaddr, &m_driver->modes(), m_selected, m_data};
    startDetached(m_action(std::move(args)), QStringLiteral("preset action"));
    close(std::nullopt);
    co_return;
  }
  co_await onPressedDefault();
}

QCoro::Task<void> PresetDialogController::onPressedDefault() {
  const bool load = m_kind == Kind::load;
  const QString body = commandBody(m_command.prefix, m_selected, m_command.suffix);
  const QString ipaddr = m_driver->item.ipaddr;
  const QString name = presetName(m_selected);
  if (ipaddr == QLatin1String(kDemoAddress)) {
    debugLog(QString::fromLatin1(load ? PresetDialogTexts::kDemoLoadLog : PresetDialogTexts::kDemoSaveLog));
    debugLog(body);
    showNSnackbar(m_context, QString::fromLatin1(PresetDialogTexts::kDemoReadOnly));
    if (!load) close(std::nullopt);  // the load dialog stays open
    co_return;
  }
  m_busy = true;
  QPointer<PresetDialogController> self(this);
  QPointer<PageContext> context = m_context;
  const QString path = m_command.path;
  const HttpBody data(body);
  const bool ok = co_await postGeneric(data, ipaddr, path);
  if (!self) co_return;
  m_busy = false;
  if (!ok) {
    // Nothing was recalled or stored: say so and leave the choice open.
    showNSnackbar(context, QString::fromLatin1(load ? PresetDialogTexts::kNotLoaded : PresetDialogTexts::kNotSaved) + name);
    co_return;
  }
  const QString done = QString::fromLatin1(load ? PresetDialogTexts::kLoaded : PresetDialogTexts::kSaved) + name;
  showSnackbar(done, context);
  // The load dialog hands back what it recalled.
  close(load ? std::optional<QString>(done) : std::nullopt);
}

}  // namespace brelo
