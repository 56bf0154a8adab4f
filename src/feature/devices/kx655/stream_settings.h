#pragma once
// The logic of the KX-655 stream settings page: one address per input of the
// primary switch, checked and stored in the settings' "streams" and on the
// port entries. Only stream schemes a preview can play are taken, so an
// address cannot make the player open a local file or inline data.
#include <QList>
#include <QString>
#include <QStringList>

namespace brelo::kx655 {

class Device;

inline constexpr const char* kStreamSettingsTitle = "Stream Settings";
inline constexpr const char* kInvalidUrlText = "Please enter a valid URL";
inline constexpr const char* kStreamsSavedText = "Stream settings saved successfully";

// True for an empty text or an address with a host and one of the schemes
// the preview player opens.
bool isValidStreamUrl(const QString& text);

class StreamSettingsForm {
 public:
  explicit StreamSettingsForm(Device& device) : m_device(device) {}

  // portCount / 2 - 1 inputs, each with its stored address (or empty).
  void open();
  // One error per field ("" when valid); false when any field is refused.
  bool validate();
  // Stores every field when all are valid, then counts the change.
  bool save();

  QStringList texts;
  QStringList errors;

 private:
  Device& m_device;
};

}  // namespace brelo::kx655
