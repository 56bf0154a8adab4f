#pragma once
// "Network interface": the local IPv4 interface discovery binds to, or
// "Automatic". Either it keeps the application-wide discovery preference
// itself, or it is a controlled field whose choice the host page stores.
#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QWidget>
#include <QCoroTask>

#include "services/net/local_ipv4.h"

class QComboBox;
class QLabel;

namespace brelo {

class DiscoveryBindNicSelector : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kAutoValue = "__auto__";
  static constexpr const char* kLabel = "Network interface";
  static constexpr const char* kAutomatic = "Automatic";
  static constexpr const char* kLoading = "Loading\u2026";
  static constexpr int kIconSize = 18;
  static constexpr int kIconGap = 8;
  using ChangeHandler = std::function<void(std::optional<QString>)>;

  DiscoveryBindNicSelector(bool enabled, std::optional<QString> value, bool usesSavedPreference, ChangeHandler onChanged,
                           QWidget* parent = nullptr);

  bool loading() const { return m_loading; }
  QString selected() const { return m_selected; }
  QComboBox* combo() const { return m_combo; }
  // The host's current address changed (ignored with the saved preference).
  void setValue(std::optional<QString> value);
  // An entry chosen: its address, or kAutoValue.
  QCoro::Task<void> choose(QString choice);

 Q_SIGNALS:
  void loaded();

 private:
  QCoro::Task<void> reload();
  void fill();
  QString targetFor(const std::optional<QString>& address) const;

  bool m_enabled;
  std::optional<QString> m_value;
  bool m_usesSavedPreference;
  ChangeHandler m_onChanged;
  QList<LocalIpv4Nic> m_nics;
  QString m_selected = QString::fromLatin1(kAutoValue);
  bool m_loading = true;
  QLabel* m_loadingLabel;
  QComboBox* m_combo;
};

}  // namespace brelo
