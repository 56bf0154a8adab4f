#pragma once
// The channel picker sheet: every channel the player lists, ticked when it
// is a favourite; "Save" hands the chosen ones on in the picker's order.
// Thin over RokuChannelPickerModel.
#include <memory>
#include <optional>

#include <QList>
#include <QWidget>

#include "feature/devices/remotes/roku/roku_channel_picker_model.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace brelo {

class RokuChannelPickerSheet : public QWidget {
  Q_OBJECT
 public:
  explicit RokuChannelPickerSheet(RokuChannelPickerModel* model, QWidget* parent = nullptr);

  RokuChannelPickerModel* model() const { return m_model; }
  QPushButton* saveButton() const { return m_save; }
  QList<QCheckBox*> rows() const { return m_rows; }
  QLabel* bodyText() const { return m_bodyText; }
  // The text shown when the list is empty; the could-not-load text unless set.
  void setEmptyText(const QString& text);

 Q_SIGNALS:
  void finished();

 private:
  void rebuild();

  RokuChannelPickerModel* m_model;
  QPushButton* m_save;
  QVBoxLayout* m_body;
  QList<QCheckBox*> m_rows;
  QLabel* m_bodyText = nullptr;
  bool m_listBuilt = false;
  QString m_emptyText;
};

// Opens the picker over `host` (75 % of its height) and starts the channel
// read. The sheet closes after a save; dismissing it keeps the favourites.
// With `demoNote` the player is not asked: the list stays empty and the note
// is shown in its place.
QWidget* showRokuChannelPicker(std::shared_ptr<RokuEcpClient> client, QWidget* host, const QList<RokuApp>& favourites,
                               RokuChannelPickerModel::SaveHandler onSave,
                               const std::optional<QString>& demoNote = std::nullopt);

}  // namespace brelo
