#pragma once
// "Filter Visible Endpoints": which encoders, decoders, matrix presets and
// walls the KX-305 pages show; each tick is written into the record at once.
#include <QDialog>
#include <QList>
#include <QString>

#include "feature/devices/kx305/filter_logic.h"
#include "feature/devices/kx305/ui/previews.h"

class QCheckBox;
class QPushButton;
class QVBoxLayout;

namespace brelo::kx305 {

class KX305FilterDialog : public QDialog {
  Q_OBJECT
 public:
  KX305FilterDialog(DevicePtr305 device, QString nameKey, QWidget* parent = nullptr);
  ~KX305FilterDialog() override;
  // The rows of a group as drawn now.
  QList<QCheckBox*> rows(const char* group) const;
  QPushButton* allButton(const char* group) const;
  QPushButton* noneButton(const char* group) const;
  QPushButton* closeButton() const { return m_close; }
  bool sideBySide() const { return m_sideBySide; }
  // Side by side from this window width.
  static constexpr int kSideBySideWidth = 450;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  // The width of the window the dialog lies over (its own without one).
  int windowWidth() const;
  QWidget* buildPortColumn(int group);

  DevicePtr305 m_device;
  QString m_nameKey;
  FilterSelection m_selection;
  QWidget* m_content = nullptr;
  QVBoxLayout* m_host;
  QPushButton* m_close;
  bool m_sideBySide = true;
  QList<QCheckBox*> m_rows[4];
  QPushButton* m_all[4] = {};
  QPushButton* m_none[4] = {};
};

}  // namespace brelo::kx305
