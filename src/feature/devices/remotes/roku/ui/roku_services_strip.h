#pragma once
// "MY CHANNELS": the favourite channels as tiles that launch with one tap,
// or a hint to pick some; "Edit" opens the channel picker.
#include <functional>

#include <QList>
#include <QWidget>

#include "feature/devices/remotes/roku/roku_app.h"
#include "feature/devices/remotes/roku/roku_ecp_client.h"

class QToolButton;
class QPushButton;

namespace brelo {

// The icon URL of the empty channel id: the prefix every channel's icon URL starts with.
QString rokuIconBaseUrl(const RokuEcpClient& client);

class RokuServicesStrip : public QWidget {
  Q_OBJECT
 public:
  struct Config {
    QList<RokuApp> favourites;
    QString iconBase;
    std::function<void(const RokuApp&)> onLaunch;
    std::function<void()> onEdit;
    bool enabled = true;
    std::function<void()> beforeLaunch;  // the graphic pad's haptic
  };
  explicit RokuServicesStrip(Config config, QWidget* parent = nullptr);

  QPushButton* editButton() const { return m_edit; }
  QPushButton* emptyHint() const { return m_empty; }
  QList<QToolButton*> tiles() const { return m_tiles; }

 private:
  Config m_config;
  QPushButton* m_edit;
  QPushButton* m_empty = nullptr;
  QList<QToolButton*> m_tiles;
};

}  // namespace brelo
