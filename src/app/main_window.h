#pragma once
// The plain main window: the stored devices by tag, in home-list order.
#include <QMainWindow>
#include <QCoroTask>

class QLabel;
class QListView;
class QStringListModel;

namespace brelo {

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  // Loads the device list and the catalogue and redraws; the window shows
  // what it has meanwhile.
  QCoro::Task<void> reload();
  QStringList shownTags() const;

 Q_SIGNALS:
  void reloaded();

 private:
  void redraw();
  void scheduleRedraw();

  QLabel* m_banner;
  QLabel* m_keyBanner;
  QListView* m_list;
  QStringListModel* m_model;
  bool m_redrawPending = false;
  QLabel* m_empty;
  bool m_checkedCatalogue = false;
};

}  // namespace brelo
