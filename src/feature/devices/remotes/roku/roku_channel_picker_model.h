#pragma once
// The channel picker's logic: the player's installed channels read live,
// the ticked ones, and the order a save hands on (pinned channels keep
// their order, newly ticked ones follow in the player's order). "Save" is
// offered only once the list has loaded with channels in it, so a player
// that could not be read never wipes the stored favourites.
#include <functional>
#include <memory>

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QCoroTask>

#include "feature/devices/remotes/roku/roku_app.h"
#include "feature/devices/remotes/roku/roku_ecp_client.h"

namespace brelo {

class RokuChannelPickerModel : public QObject {
  Q_OBJECT
 public:
  using SaveHandler = std::function<QCoro::Task<void>(QList<RokuApp>)>;

  RokuChannelPickerModel(std::shared_ptr<RokuEcpClient> client, const QList<RokuApp>& favourites, SaveHandler onSave,
                         QObject* parent = nullptr);

  const std::shared_ptr<RokuEcpClient>& client() const { return m_client; }
  const QList<RokuApp>& apps() const { return m_apps; }
  bool loading() const { return m_loading; }
  bool saving() const { return m_saving; }
  bool loadFailed() const { return !m_loading && m_apps.isEmpty(); }
  bool canSave() const { return !m_loading && !m_apps.isEmpty() && !m_saving; }
  bool isSelected(const QString& id) const { return m_selected.contains(id); }
  void setSelected(const QString& id, bool on);

  // Reads the channels; a result that comes after the model is gone is dropped.
  QCoro::Task<void> load();
  // Ends the loading with no channels and without asking the player (a demo
  // record has none to ask); saving stays off, so the favourites are kept.
  void loadNothing();
  // The chosen channels, ordered; false when saving is not offered now.
  QCoro::Task<bool> save();
  QList<RokuApp> chosen() const { return orderChosen(m_apps, m_selected, m_previousOrder); }

  static QList<RokuApp> orderChosen(const QList<RokuApp>& apps, const QSet<QString>& selected,
                                    const QHash<QString, int>& previousOrder);

 Q_SIGNALS:
  void changed();
  // The save callback has finished: the sheet closes.
  void saved();

 private:
  std::shared_ptr<RokuEcpClient> m_client;
  SaveHandler m_onSave;
  QList<RokuApp> m_apps;
  bool m_loading = true;
  bool m_saving = false;
  QSet<QString> m_selected;
  QHash<QString, int> m_previousOrder;
};

}  // namespace brelo
