#pragma once
// The member section of the control-panel and remote hub pages (header,
// cards with star and remove buttons) and its picker dialog.
#include <functional>
#include <optional>

#include <QDialog>
#include <QList>
#include <QWidget>
#include <QCoroTask>

#include "feature/add_edit/member_selection.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brelo {

class HubDevicePickerDialog : public QDialog {
  Q_OBJECT
 public:
  HubDevicePickerDialog(HubDeviceSelectionConfig config, QList<int> chosen, std::optional<int> hubId,
                        QWidget* parent = nullptr);
  HubDevicePicker& picker() { return m_picker; }
  // The ids after "Done"; none after Cancel.
  std::optional<QList<int>> result() const { return m_result; }
  QLineEdit* searchField() const { return m_search; }
  QPushButton* doneButton() const { return m_done; }
  void refresh();

 private:
  HubDevicePicker m_picker;
  QLineEdit* m_search;
  QLabel* m_count;
  QWidget* m_list;
  QVBoxLayout* m_listLayout;
  QPushButton* m_done;
  std::optional<QList<int>> m_result;
};

class MemberSection : public QWidget {
  Q_OBJECT
 public:
  MemberSection(HubDeviceSelectionConfig config, QList<int> ids, std::optional<int> defaultId,
                std::optional<int> hubId, QWidget* parent = nullptr);
  QPushButton* addButton() const { return m_add; }
  // Opens the picker (tests replace it).
  std::function<QCoro::Task<std::optional<QList<int>>>()> openPicker;

 Q_SIGNALS:
  void changeRequested(const MemberChange& change);

 private:
  QCoro::Task<void> runPicker();

  HubDeviceSelectionConfig m_config;
  QList<int> m_ids;
  std::optional<int> m_default;
  std::optional<int> m_hubId;
  QPushButton* m_add;
};

}  // namespace brelo
