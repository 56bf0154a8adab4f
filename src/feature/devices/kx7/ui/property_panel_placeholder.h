#pragma once
// Stands in for the property panel until it exists: shows what is selected
// and offers the operations the layout page answers (group reset, ungroup,
// group and component deletion, a new command). It owns no layout data.
#include <functional>

#include <QString>
#include <QWidget>

#include "feature/devices/kx7/pages/layout_group_operations.h"

class QLabel;
class QPushButton;

namespace brelo::kx7 {

namespace property_panel_placeholder_text {
inline constexpr const char* kComing = "The property editor is coming soon.";
inline constexpr const char* kNothingSelected = "Nothing selected";
inline constexpr const char* kResetGroup = "Reset layout";
inline constexpr const char* kUngroup = "Ungroup";
inline constexpr const char* kDeleteGroup = "Delete group";
inline constexpr const char* kDeleteComponent = "Delete component";
inline constexpr const char* kNewCommand = "New command";
}  // namespace property_panel_placeholder_text

class PropertyPanelPlaceholder : public QWidget {
 public:
  struct Callbacks {
    std::function<void(const QString& groupId)> resetGroup;
    std::function<void(const QString& groupId)> ungroup;
    std::function<void(const QString& groupId)> deleteGroup;
    std::function<void(const QString& componentId)> deleteComponent;
    std::function<void()> newCommand;
  };

  PropertyPanelPlaceholder(PropertyPanelValues values, Callbacks callbacks, QWidget* parent = nullptr);

  QString title() const { return m_values.sidebarTitle; }
  QPushButton* resetGroupButton() const { return m_resetGroup; }
  QPushButton* ungroupButton() const { return m_ungroup; }
  QPushButton* deleteGroupButton() const { return m_deleteGroup; }
  QPushButton* deleteComponentButton() const { return m_deleteComponent; }
  QPushButton* newCommandButton() const { return m_newCommand; }

 private:
  PropertyPanelValues m_values;
  Callbacks m_callbacks;
  QPushButton* m_resetGroup;
  QPushButton* m_ungroup;
  QPushButton* m_deleteGroup;
  QPushButton* m_deleteComponent;
  QPushButton* m_newCommand;
};

}  // namespace brelo::kx7
