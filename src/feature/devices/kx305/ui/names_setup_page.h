#pragma once
// "Unit Names": one field per nameable encoder and decoder; "Sync" reads the
// names from the controller, "Apply" renames the changed rows. Polls pause
// while the page is open; a sync runs right after it is first shown.
#include <QHash>
#include <QPointer>

#include "feature/devices/kx305/names_setup_controller.h"
#include "feature/devices/kx305/ui/previews.h"
#include "widgets/shell/page.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brelo {
class CircularSpinner;
}

namespace brelo::kx305 {

class NamesSetupPage : public Page {
  Q_OBJECT
 public:
  explicit NamesSetupPage(DevicePtr305 device, QWidget* parent = nullptr);
  ~NamesSetupPage() override;
  void handleLeft(const RouteResult& result) override;
  NamesSetupController* controller() const { return m_controller.get(); }
  QPushButton* syncButton() const { return m_sync; }
  QPushButton* applyButton() const { return m_apply; }
  QLineEdit* field(const QString& key) const { return m_fields.value(key); }
  QLabel* statusLabel() const { return m_status; }
  QWidget* barrier() const { return m_barrier; }
  QStringList sectionTexts() const;
  // The first automatic sync has ended.
  bool firstSyncDone() const { return m_firstSyncDone; }

 Q_SIGNALS:
  void firstSyncFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuildRows();
  void followState();
  QCoro::Task<void> firstSync();

  std::unique_ptr<NamesSetupController> m_controller;
  QPushButton* m_sync;
  QPushButton* m_apply;
  QLabel* m_status;
  QVBoxLayout* m_rows;
  QWidget* m_rowsHost = nullptr;
  QWidget* m_barrier;
  CircularSpinner* m_spinner;
  QHash<QString, QLineEdit*> m_fields;
  QStringList m_sectionTexts;
  bool m_shownOnce = false;
  bool m_firstSyncDone = false;
};

}  // namespace brelo::kx305
