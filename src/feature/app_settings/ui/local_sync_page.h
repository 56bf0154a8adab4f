#pragma once
// "/LocalSyncPage": send this installation's devices to another one on the
// LAN, or receive from one. A thin widget over LocalSyncController.
#include <QPointer>

#include "feature/app_settings/local_sync_controller.h"
#include "feature/app_settings/ui/local_sync_dialogs.h"
#include "widgets/shell/page.h"

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QWidget;

namespace brelo {

class LocalSyncPage : public Page {
  Q_OBJECT
 public:
  // Side by side from this width on.
  static constexpr int kTwoColumnWidth = 752;
  static constexpr int kColumnMin = 280;
  static constexpr int kColumnMax = 440;

  explicit LocalSyncPage(LocalSyncEnvironment env = LocalSyncEnvironment::standard(), QWidget* parent = nullptr);
  ~LocalSyncPage() override;

  QString title() const override;
  void start(const RouteArgs& args) override;
  QCoro::Task<bool> mayLeave() override;
  void handleLeft(const RouteResult& result) override;

  LocalSyncController* controller() const { return m_controller; }
  // The confirmation shown, if any (tests, gallery).
  IncomingSyncDialog* incomingDialog() const { return m_incoming; }
  QPushButton* sendButton() const { return m_send; }
  QPushButton* receiveButton() const { return m_receive; }
  QLineEdit* recipientField() const { return m_recipient; }
  QLineEdit* portField() const { return m_port; }
  QListWidget* recipientList() const { return m_recipients; }
  // The troubleshooting card, its title row (a tap opens or closes it) and its text.
  QWidget* helpCard() const { return m_helpCard; }
  QPushButton* helpHeader() const { return m_helpHeader; }
  QLabel* helpText() const { return m_helpText; }
  // The devices to send: the "All devices (n)" line and the single-device picker.
  QLabel* allDevicesSummary() const { return m_allSummary; }
  QComboBox* singleDevicePicker() const { return m_single; }
  bool sideBySide() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildHelpCard(QWidget* parent);
  QWidget* buildSendColumn();
  QWidget* buildReceiveColumn();
  void refresh();
  void placeColumns();
  void fitBody();
  void showIncoming(const IncomingSyncRequest& request);
  void closeIncoming();
  void pickSelectedDevices();

  LocalSyncController* m_controller;
  QBoxLayout* m_columns = nullptr;
  QWidget* m_top = nullptr;
  QWidget* m_body = nullptr;
  QWidget* m_content = nullptr;
  QScrollArea* m_area = nullptr;
  QWidget* m_sendColumn = nullptr;
  QWidget* m_receiveColumn = nullptr;
  QComboBox* m_policy = nullptr;
  QWidget* m_helpCard = nullptr;
  QPushButton* m_helpHeader = nullptr;  // opens and closes the card
  QLabel* m_helpChevron = nullptr;
  QLabel* m_helpText = nullptr;
  QPushButton* m_send = nullptr;
  QComboBox* m_scope = nullptr;
  QComboBox* m_single = nullptr;
  QWidget* m_singleBox = nullptr;  // the drop-down's field
  QWidget* m_selectRow = nullptr;
  QLabel* m_selectSummary = nullptr;
  QLabel* m_allSummary = nullptr;
  QComboBox* m_format = nullptr;
  QLineEdit* m_recipient = nullptr;
  QLineEdit* m_port = nullptr;
  QLabel* m_scanError = nullptr;
  QListWidget* m_recipients = nullptr;
  QLabel* m_recipientsHint = nullptr;
  QLabel* m_ipChip = nullptr;
  QLabel* m_alsoDetected = nullptr;
  QLabel* m_noIp = nullptr;
  QPushButton* m_refreshIp = nullptr;
  QPushButton* m_copyDiagnostics = nullptr;
  QLabel* m_mcpNote = nullptr;
  QPushButton* m_receive = nullptr;
  QLabel* m_urlChip = nullptr;
  QPointer<IncomingSyncDialog> m_incoming;
  bool m_left = false;
};

}  // namespace brelo
