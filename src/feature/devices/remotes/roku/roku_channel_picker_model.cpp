#include "feature/devices/remotes/roku/roku_channel_picker_model.h"

#include <algorithm>

#include <QPointer>

namespace brelo {

RokuChannelPickerModel::RokuChannelPickerModel(std::shared_ptr<RokuEcpClient> client, const QList<RokuApp>& favourites,
                                               SaveHandler onSave, QObject* parent)
    : QObject(parent), m_client(std::move(client)), m_onSave(std::move(onSave)) {
  for (int i = 0; i < favourites.size(); ++i) {
    m_selected.insert(favourites[i].id);
    m_previousOrder.insert(favourites[i].id, i);  // a later duplicate's position wins
  }
}

void RokuChannelPickerModel::setSelected(const QString& id, bool on) {
  if (on) m_selected.insert(id);
  else m_selected.remove(id);
  Q_EMIT changed();
}

QCoro::Task<void> RokuChannelPickerModel::load() {
  const std::shared_ptr<RokuEcpClient> client = m_client;
  QPointer<RokuChannelPickerModel> self(this);
  QList<RokuApp> apps = co_await client->queryApps();
  if (!self) co_return;
  m_apps = std::move(apps);
  m_loading = false;
  Q_EMIT changed();
}

void RokuChannelPickerModel::loadNothing() {
  m_apps.clear();
  m_loading = false;
  Q_EMIT changed();
}

QList<RokuApp> RokuChannelPickerModel::orderChosen(const QList<RokuApp>& apps, const QSet<QString>& selected,
                                                   const QHash<QString, int>& previousOrder) {
  QList<RokuApp> chosen;
  for (const RokuApp& a : apps)
    if (selected.contains(a.id)) chosen.append(a);
  std::stable_sort(chosen.begin(), chosen.end(), [&](const RokuApp& a, const RokuApp& b) {
    const auto pa = previousOrder.constFind(a.id);
    const auto pb = previousOrder.constFind(b.id);
    const bool ha = pa != previousOrder.constEnd();
    const bool hb = pb != previousOrder.constEnd();
    if (ha && hb) return *pa < *pb;
    return ha && !hb;
  });
  return chosen;
}

QCoro::Task<bool> RokuChannelPickerModel::save() {
  if (!canSave()) co_return false;
  const QList<RokuApp> list = chosen();
  m_saving = true;
  Q_EMIT changed();
  QPointer<RokuChannelPickerModel> self(this);
  const SaveHandler onSave = m_onSave;
  if (onSave) co_await onSave(list);
  if (!self) co_return true;
  m_saving = false;
  Q_EMIT saved();
  co_return true;
}

}  // namespace brelo
