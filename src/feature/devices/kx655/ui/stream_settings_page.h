#pragma once
// "Stream Settings": one stream address per input of switch 1, checked and
// stored by the form logic; the previews follow once saved.
#include <memory>

#include <QList>
#include <QPointer>

#include "feature/devices/kx655/stream_settings.h"
#include "widgets/shell/page.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace brelo {
class PageContext;
}

namespace brelo::kx655 {

class Device;

inline constexpr const char* kStreamSettingsHelp =
    "Enter stream URLs for inputs. These will be displayed on the Operation and Inputs pages.";
inline constexpr const char* kStreamUrlLabel = "Stream URL";
inline constexpr const char* kStreamUrlHint = "http://192.168.1.100:8080/live/stream.m3u8";
inline constexpr const char* kSaveStreams = "Save Stream Settings";
inline constexpr const char* kSaveTip = "Save";

class StreamSettingsPage : public Page {
  Q_OBJECT
 public:
  // `messages` is the opening page's context: the "saved" message shows
  // there, green, once this page has closed (without one it goes to the
  // window's bar).
  explicit StreamSettingsPage(std::shared_ptr<Device> device, PageContext* messages = nullptr, QWidget* parent = nullptr);
  QList<QLineEdit*> fields() const { return m_fields; }
  QList<QLabel*> errorLabels() const { return m_errors; }
  QPushButton* saveButton() const { return m_save; }
  // True when stored (the page then closes).
  bool save();

 private:
  std::shared_ptr<Device> m_device;
  QPointer<PageContext> m_messages;
  StreamSettingsForm m_form;
  QList<QLineEdit*> m_fields;
  QList<QLabel*> m_errors;
  QPushButton* m_save;
};

}  // namespace brelo::kx655
