#pragma once
// Stands in for the home list on route "/" until the home page lands: the
// stored devices by tag in home-list order (only models the catalogue knows
// exactly once, without the remotes a hub claims), and the banner of a device
// store that runs in memory.
#include <QCoroTask>

#include "widgets/shell/page.h"

class QLabel;
class QListView;
class QStringListModel;

namespace brelo {

class HomePlaceholderPage : public Page {
  Q_OBJECT
 public:
  explicit HomePlaceholderPage(QWidget* parent = nullptr);
  QString title() const override;
  // Loads after the first frame; the page shows its spinner meanwhile.
  void start(const RouteArgs& args) override;
  // Loads the device list and the catalogue and redraws.
  QCoro::Task<void> reload();
  QStringList shownTags() const;
  bool loaded() const { return m_loaded; }

 Q_SIGNALS:
  void reloaded();

 private:
  void redraw();
  void scheduleRedraw();

  QLabel* m_banner;
  QListView* m_list;
  QStringListModel* m_model;
  QLabel* m_empty;
  QWidget* m_spinner;
  bool m_redrawPending = false;
  bool m_checkedCatalogue = false;
  bool m_loaded = false;
};

}  // namespace brelo
