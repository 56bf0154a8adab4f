#pragma once
// One row of the scanner's result list: address, state, latency, how the
// host was found, what enrichment learned, and for a reachable host not yet
// in the device list the managed mark with product, tag and login. Every
// change goes to the controller at once through the actions the page binds;
// the page calls update() after each controller notification.
#include <functional>
#include <optional>

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

#include "common/device_driver.h"
#include "data/product_data.h"
#include "feature/tools/network_scanner/domain/scanned_host.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QVariantAnimation;

namespace brelo {
class PageContext;
}

namespace brelo::network_scanner {

namespace tile_text {
inline constexpr const char* kInList = "In list";
inline constexpr const char* kScanning = "Scanning…";
inline constexpr const char* kDetails = "Details…";
inline constexpr const char* kLastSeen = "Last seen";
inline constexpr const char* kBrelo = "Brelo";
inline constexpr const char* kReachable = "Reachable";
inline constexpr const char* kNoResponse = "No response";
inline constexpr const char* kSourceUdp = "Brelo UDP";
inline constexpr const char* kSourcePing = "Ping";
inline constexpr const char* kSourceTcp = "TCP";
inline constexpr const char* kLastSeenPrefix = "Last seen ";
inline constexpr const char* kToday = "today ";
inline constexpr const char* kMs = " ms";
inline constexpr const char* kAlreadyManaged = "Already managed as ";
inline constexpr const char* kManagedTitle = "Managed device";
inline constexpr const char* kManagedSubtitle = "Choose product, tag, and login — then Import or Add with editor";
inline constexpr const char* kSuggested = "Suggested: ";
inline constexpr const char* kProduct = "Product";
inline constexpr const char* kChooseProduct = "Choose product…";
inline constexpr const char* kTag = "Tag";
inline constexpr const char* kUsername = "Username";
inline constexpr const char* kPassword = "Password";
inline constexpr const char* kAddWithEditor = "Add with editor";
inline constexpr const char* kUseForProvisioning = "Use for AV provisioning";
inline constexpr const char* kNotSeen = "Not seen this scan — details kept from a previous pass.";
}  // namespace tile_text

// What a tile shows of one host, decided by its state alone.
struct HostTileConditions {
  bool probing = false;
  bool enriching = false;
  bool lastSeenOnly = false;
  bool reachable = false;
  bool inList = false;
  bool provisionable = false;
  static HostTileConditions of(const ScannedHost& host);
};

QString hostStatusChipText(const ScannedHost& host);
// Empty for a host found by no source.
QString hostDiscoveryChipText(HostDiscoverySource source);
// "today 09:05" or "3/7 09:05" in local time.
QString formatLastSeen(const QDateTime& time, const QDate& today = QDate::currentDate());

// The card's border and tint for a host's state.
struct HostTileDecoration {
  QColor border;
  qreal borderWidth = 1.0;
  QColor tint;
  bool operator==(const HostTileDecoration&) const = default;
  static HostTileDecoration of(const HostTileConditions& conditions);
  // Part way (0..1) from `from` to `to`.
  static HostTileDecoration blend(const HostTileDecoration& from, const HostTileDecoration& to, qreal progress);
};

struct HostTileActions {
  std::function<void(bool)> onManagedChanged;
  std::function<void(const ProductItem&)> onProductChanged;
  std::function<void(const QString&)> onTagChanged;
  std::function<void(std::optional<QString> username, std::optional<QString> password)> onCredentialsChanged;
  std::function<void()> onAddWithEditor;
  std::function<void()> onUseForAvProvisioning;
  std::function<void()> onApplySuggestion;
};

struct HostTileData {
  ScannedHostPtr host;
  QList<ProductItem> products;
  std::optional<ProductItem> chosen;
  std::optional<ProductItem> suggested;
};

class HostResultTile : public QFrame {
  Q_OBJECT
 public:
  HostResultTile(HostTileData data, HostTileActions actions, PageContext* context, QWidget* parent = nullptr);

  // Rebuilds from the host as it is now; the three text fields keep what
  // was typed unless the host's value itself changed since the last build.
  void update(HostTileData data);

  const ScannedHostPtr& host() const { return m_data.host; }
  QString statusChip() const { return m_statusChip; }
  QString discoveryChip() const { return m_discoveryChip; }
  QLineEdit* tagField() const { return m_tag; }
  QLineEdit* usernameField() const { return m_user; }
  QLineEdit* passwordField() const { return m_pass; }
  QComboBox* productBox() const { return m_product; }
  QCheckBox* managedSwitch() const { return m_managed; }
  // Present only while shown; null otherwise.
  QPushButton* addWithEditorButton() const;
  QPushButton* provisioningButton() const;
  QPushButton* suggestionChip() const;
  // The line under the details ("Already managed as …", "Not seen …"), or empty.
  QString footerText() const;
  // What the card draws now, and where a change of state takes it (over
  // kDecorationMs).
  HostTileDecoration decoration() const { return m_shown; }
  HostTileDecoration targetDecoration() const { return m_target; }
  bool decorationAnimating() const;
  static constexpr int kDecorationMs = 250;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void build();
  void syncFields();

  HostTileData m_data;
  HostTileActions m_actions;
  QPointer<PageContext> m_context;
  QVBoxLayout* m_column = nullptr;
  QWidget* m_body = nullptr;  // rebuilt on every update
  QWidget* m_managedBox = nullptr;
  QCheckBox* m_managed = nullptr;
  QWidget* m_managedFields = nullptr;
  QComboBox* m_product = nullptr;
  QLineEdit* m_tag = nullptr;
  QLineEdit* m_user = nullptr;
  QLineEdit* m_pass = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_provision = nullptr;
  QPushButton* m_suggestion = nullptr;
  QWidget* m_suggestionRow = nullptr;
  QLabel* m_footer = nullptr;
  QString m_statusChip;
  QString m_discoveryChip;
  QString m_lastTag;
  QString m_lastUser;
  QString m_lastPass;
  bool m_populating = false;
  HostTileDecoration m_from;
  HostTileDecoration m_target;
  HostTileDecoration m_shown;
  bool m_decorated = false;
  QVariantAnimation* m_decorationAnimation = nullptr;
};

}  // namespace brelo::network_scanner
