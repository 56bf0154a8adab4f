#pragma once
// The managed HTTP endpoints: cookies, Basic authentication and the re-auth
// macro of each, with add, remove and clear-all. Thin over
// HttpSessionsController; the small dialogs it opens delete themselves.
#include <functional>
#include <memory>

#include <QDialog>

#include "feature/devices/kx7/pages/http_sessions_controller.h"

class QLabel;
class QTimer;
class QVBoxLayout;

namespace brelo::kx7 {

class HttpSessionsDialog : public QDialog {
  Q_OBJECT
 public:
  HttpSessionsDialog(std::shared_ptr<LayoutModel> model, std::function<void()> onMetadataSaved,
                     QWidget* parent = nullptr);
  ~HttpSessionsDialog() override;

  HttpSessionsController& controller() { return *m_controller; }

  // The small dialogs, open and returned (window-modal, deleted on close).
  QDialog* showAddConnectionDialog();
  QDialog* showCookiesDialog(const QString& host, int port);
  QDialog* showBasicAuthDialog(const QString& host, int port);
  QDialog* showReauthMacroDialog(const QString& host, int port);
  QDialog* confirmRemoveConnection(const QString& host, int port);
  QDialog* confirmClearAll();
  void clearCookies(const QString& host, int port);
  // The line shown at the bottom for 4 s.
  QString messageText() const;
  // Expands the card of `key` ("host:port").
  void expandCard(const QString& key);

 private:
  void rebuild();
  QWidget* buildCard(const HttpConnectionStatus& status);
  void showMessage(const QString& text);

  std::unique_ptr<HttpSessionsController> m_controller;
  QVBoxLayout* m_body = nullptr;
  QWidget* m_content = nullptr;
  QWidget* m_clearAll = nullptr;
  QLabel* m_message = nullptr;
  QTimer* m_messageTimer = nullptr;
  QSet<QString> m_expanded;
};

}  // namespace brelo::kx7
