#pragma once
// The hub page's modal views: claiming existing remotes, adding many by
// address, the hub tuning, finding KX-VI794TR units, the brand choice of a
// new remote and the yes/no question. Each is a plain dialog the page awaits
// through showDialogAndWait; only the tuning dialog stores anything itself.
#include <memory>
#include <optional>

#include <QDialog>
#include <QList>
#include <QSet>
#include <QCoroTask>

#include "data/device_item.h"
#include "feature/devices/remotes/discovery/remote_brand_discovery.h"
#include "feature/devices/remotes/hub/hub_dialog_logic.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace brelo::remotes::hub {

class MultiClaimDialog : public QDialog {
  Q_OBJECT
 public:
  explicit MultiClaimDialog(QList<DeviceItem> candidates, QWidget* parent = nullptr);
  QList<int> picked() const { return m_picked; }
  // Picks or unpicks `id`; its row's check box follows.
  void setPicked(int id, bool on);
  void selectAll();
  void clearPicks();

 private:
  // A row's own check box changed: the box already shows it.
  void pick(int id, bool on);
  void rebuild();
  QList<DeviceItem> m_candidates;
  QList<int> m_picked;
  QVBoxLayout* m_list = nullptr;
  QPushButton* m_add = nullptr;
};

class BatchAddDialog : public QDialog {
  Q_OBJECT
 public:
  explicit BatchAddDialog(QWidget* parent = nullptr);
  void setText(const QString& text);
  void chooseBrand(const QString& kxId);
  // Checks and closes with a result, or shows the first failed check.
  void submit();
  std::optional<BatchAddResult> result() const { return m_result; }
  QString errorText() const;
  QString helpText() const;
  QString buttonText() const;
  QPlainTextEdit* addressField() const { return m_text; }

 private:
  void refresh();
  QComboBox* m_brand = nullptr;
  QPlainTextEdit* m_text = nullptr;
  QLabel* m_help = nullptr;
  QLabel* m_error = nullptr;
  QPushButton* m_submit = nullptr;
  std::optional<BatchAddResult> m_result;
};

class HubTuningDialog : public QDialog {
  Q_OBJECT
 public:
  explicit HubTuningDialog(QWidget* parent = nullptr);
  void setFields(const QString& connect, const QString& send, const QString& probeMs, int threshold);
  QCoro::Task<void> save();
  QCoro::Task<void> resetDefaults();
  QString errorText() const;
  QString fieldText(int index) const;

 private:
  void fill();
  QLineEdit* m_connect = nullptr;
  QLineEdit* m_send = nullptr;
  QLineEdit* m_probe = nullptr;
  QComboBox* m_threshold = nullptr;
  QLabel* m_error = nullptr;
};

class Vi794FindAddSheet : public QDialog {
  Q_OBJECT
 public:
  explicit Vi794FindAddSheet(std::unique_ptr<RemoteBrandDiscovery> discovery, QWidget* parent = nullptr);
  ~Vi794FindAddSheet() override;
  QCoro::Task<void> scan();
  bool scanning() const { return m_scanning; }
  const QList<RemoteDiscoveredHost>& found() const { return m_found; }
  const QSet<QString>& selectedIps() const { return m_selected; }
  void setSelected(const QString& ip, bool on);
  void selectAll();
  void clearSelection();
  QList<Vi794MemberEntry> claimed() const;
  QString claimButtonText() const;
  bool claimEnabled() const;
  // Shows sample hosts (the gallery).
  void showHosts(QList<RemoteDiscoveredHost> hosts);

 Q_SIGNALS:
  void scanFinished();

 private:
  void rebuild();
  std::unique_ptr<RemoteBrandDiscovery> m_discovery;
  QList<RemoteDiscoveredHost> m_found;
  QSet<QString> m_selected;
  bool m_scanning = false;
  QString m_error;
  QVBoxLayout* m_body = nullptr;
  QPushButton* m_rescan = nullptr;
  QPushButton* m_claim = nullptr;
  std::shared_ptr<bool> m_alive;
};

class BrandChoiceDialog : public QDialog {
  Q_OBJECT
 public:
  explicit BrandChoiceDialog(QWidget* parent = nullptr);
  std::optional<QString> chosen() const { return m_chosen; }
  void choose(const QString& kxId);

 private:
  std::optional<QString> m_chosen;
};

class HubConfirmDialog : public QDialog {
  Q_OBJECT
 public:
  HubConfirmDialog(const QString& title, const QString& text, const QString& confirm, QWidget* parent = nullptr);
};

// Each awaits its dialog and answers what it chose (none when dismissed).
QCoro::Task<std::optional<QList<int>>> showMultiClaimDialog(QWidget* parent, QList<DeviceItem> candidates);
QCoro::Task<std::optional<BatchAddResult>> showBatchAddDialog(QWidget* parent);
QCoro::Task<void> showHubTuningDialog(QWidget* parent);
QCoro::Task<std::optional<QList<Vi794MemberEntry>>> showVi794FindAddSheet(QWidget* parent);
QCoro::Task<std::optional<QString>> showBrandChoice(QWidget* parent);
QCoro::Task<bool> showHubConfirm(QWidget* parent, QString title, QString text, QString confirm);

}  // namespace brelo::remotes::hub
