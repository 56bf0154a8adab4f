#pragma once
// The open connections of the persistent TCP and Telnet pools: idle time and
// re-auth macro id of each, with close one, close all and the re-auth id.
// Rebuilt whenever either pool announces a change.
#include <QDialog>

class QPushButton;
class QVBoxLayout;

namespace brelo::kx7 {

class PersistentConnectionPool;

class ConnectionManagerDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ConnectionManagerDialog(QWidget* parent = nullptr);

  // The re-auth id dialog for a connection of `pool` (window-modal, deleted on close).
  QDialog* showReauthDialog(PersistentConnectionPool& pool, const QString& host, int port);
  void rebuild();

 private:
  QWidget* buildCard(PersistentConnectionPool& pool, const QString& host, int port, const QDateTime& lastActivity,
                     const std::optional<QString>& reauthMacroId, const QDateTime& now);
  QVBoxLayout* m_body = nullptr;
  QPushButton* m_closeAll = nullptr;
};

}  // namespace brelo::kx7
