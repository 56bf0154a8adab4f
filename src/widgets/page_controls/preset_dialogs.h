#pragma once
// The preset load and save dialogs without drawing: the presets as radio
// rows, the chosen one, and the action for it: the caller's operation, or
// the default form-encoded command built from the caller's texts.
#include <functional>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QCoroTask>

#include "common/device_driver.h"
#include "common/json_fwd.h"

namespace brelo {

namespace PresetDialogTexts {
inline constexpr const char* kLoadTitle = "Load App Preset";
inline constexpr const char* kLoadButton = "Load";
inline constexpr const char* kSaveTitle = "Save App Preset";
inline constexpr const char* kSaveButton = "Save";
inline constexpr const char* kLoaded = "Preset loaded: ";
inline constexpr const char* kSaved = "Preset saved: ";
inline constexpr const char* kNotLoaded = "Preset not loaded: ";
inline constexpr const char* kNotSaved = "Preset not saved: ";
inline constexpr const char* kDemoReadOnly = "Demo mode is read only";
inline constexpr const char* kDemoLoadLog = "demo mode load";
inline constexpr const char* kDemoSaveLog = "demo preset save";
}  // namespace PresetDialogTexts

// What the caller hands the action unchanged (for example the driver).
struct PresetActionData {
  DriverPtr device;
  QVariantMap values;
};

struct PresetActionArgs {
  QPointer<PageContext> context;
  QString ipaddr;
  Json* modes = nullptr;  // the driver's presets map
  int chooseId = 0;       // the chosen position, from 0
  std::optional<PresetActionData> data;
};

// Started and not waited for; it shows its own messages.
using PresetAction = std::function<QCoro::Task<void>(PresetActionArgs)>;

struct PresetCommand {
  QString path;    // "video_set"
  QString prefix;  // "#preset:"
  QString suffix;  // "exe=0"
};

class PresetDialogController : public QObject {
  Q_OBJECT
 public:
  enum class Kind { load, save };

  // `context`: the calling page's (message bars). `title` and `buttonText`
  // apply to the load dialog only; empty gives the defaults.
  PresetDialogController(Kind kind, DriverPtr driver, PresetCommand command, PresetAction action = {},
                         std::optional<PresetActionData> data = std::nullopt, QString title = {},
                         QString buttonText = {}, QPointer<PageContext> context = {}, QObject* parent = nullptr);

  Kind kind() const { return m_kind; }
  QString title() const;
  QString buttonText() const;
  // The rows: the names of presets 1..presetCount.
  QStringList presetNames() const;
  int selected() const { return m_selected; }
  void choose(int position);

  // The action button. Completes when the dialog knows whether it closes.
  QCoro::Task<void> press();

  // The body of the default command: prefix, preset number, blank, suffix.
  static QString commandBody(const QString& prefix, int position, const QString& suffix);

  bool closing() const { return m_closing; }
  // The load dialog's result ("Preset loaded: <name>"), none otherwise.
  std::optional<QString> result() const { return m_result; }

 Q_SIGNALS:
  void closeRequested();

 private:
  // The dialog's own load or save: its command posted to the device.
  QCoro::Task<void> onPressedDefault();
  QString presetName(int position) const;
  void close(std::optional<QString> result);

  Kind m_kind;
  DriverPtr m_driver;
  PresetCommand m_command;
  PresetAction m_action;
  std::optional<PresetActionData> m_data;
  QString m_title;
  QString m_buttonText;
  QPointer<PageContext> m_context;
  int m_selected = 0;
  bool m_busy = false;
  bool m_closing = false;
  std::optional<QString> m_result;
};

}  // namespace brelo
