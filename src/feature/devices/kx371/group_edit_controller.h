#pragma once
// The mixer group editor without a window: an editable copy of the groups
// (one card each, in group order), their name checks, adding, deleting,
// the port dialog's selection, and the save that replaces the settings
// document's "groups" map as a whole. Nothing is sent to the mixer.
#include <memory>
#include <optional>

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include "common/json.h"

namespace brelo::kx371 {

class Device;

namespace group_texts {
inline constexpr const char* kTitle = "Group Edit";
inline constexpr const char* kAddGroup = "Add Group";
inline constexpr const char* kSaveChanges = "Save Changes";
inline constexpr const char* kResetFields = "Reset Fields";
inline constexpr const char* kDeleteGroup = "Delete Group";
inline constexpr const char* kGroupName = "Group Name";
inline constexpr const char* kGroupId = "Group ID: ";
inline constexpr const char* kEditPorts = "Edit Ports";
inline constexpr const char* kInputsLine = "Inputs: ";
inline constexpr const char* kOutputsLine = "Outputs: ";
inline constexpr const char* kNone = "None";
inline constexpr const char* kNameEmpty = "Name cannot be empty";
inline constexpr const char* kNameFormat = "Invalid characters in name";
inline constexpr const char* kNameDuplicate = "Name must be unique";
inline constexpr const char* kInvalidInputTitle = "Invalid Input";
inline constexpr const char* kInvalidInputText = "Please correct the invalid inputs marked in red before saving.";
inline constexpr const char* kSaveErrorTitle = "Save Error";
inline constexpr const char* kSuccessTitle = "Success";
inline constexpr const char* kSuccessText = "Group configuration saved successfully.";
inline constexpr const char* kErrorTitle = "Error";
inline constexpr const char* kErrorText = "An error occurred while saving: ";
inline constexpr const char* kResetMessage = "Fields reset to last saved state.";
inline constexpr const char* kPortsTitle = "Edit Ports for Group: ";
inline constexpr const char* kAll = "All";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kSave = "Save";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kErrName = "name_empty";
inline constexpr const char* kErrFormat = "name_format";
inline constexpr const char* kErrDuplicate = "name_duplicate";
}  // namespace group_texts

struct GroupCard {
  Json group;
  QString name;  // the name field's text
  QSet<QString> errors;
};

struct SaveOutcome {
  enum class Kind { saved, invalid, badId, error };
  Kind kind = Kind::saved;
  QString title;
  QString text;
};

class GroupEditController : public QObject {
  Q_OBJECT
 public:
  explicit GroupEditController(std::shared_ptr<Device> device, QObject* parent = nullptr);

  std::shared_ptr<Device> device() const { return m_device; }
  const QList<GroupCard>& cards() const { return m_cards; }
  bool hasChanges() const { return m_hasChanges; }

  void initialize();
  void nameEdited(int index, const QString& text);
  void addGroup();
  void deleteGroup(int index);
  void portsChanged(int index, const QSet<int>& inputs, const QSet<int>& outputs);
  SaveOutcome save();
  void reset();

  QString errorText(int index) const;
  // The names of `ids` of `kind` ("inputs"/"outputs") for a card's line.
  QString portNames(const QList<int>& ids, const char* kind) const;

 Q_SIGNALS:
  void cardsChanged();
  void hasChangesChanged(bool on);

 private:
  void setHasChanges(bool on);

  std::shared_ptr<Device> m_device;
  QList<GroupCard> m_cards;
  bool m_hasChanges = false;
};

// The port dialog of one group.
class GroupPortsSelection {
 public:
  struct Port {
    int id;
    QString title;
  };
  GroupPortsSelection(const Device& device, const Json& group);
  const QList<Port>& available(const char* kind) const;
  const QSet<int>& selected(const char* kind) const;
  void selectAll(const char* kind);
  void selectNone(const char* kind);
  void setTicked(const char* kind, int id, bool on);

 private:
  bool isInputs(const char* kind) const;
  QList<Port> m_inputs;
  QList<Port> m_outputs;
  QSet<int> m_allInputs;
  QSet<int> m_allOutputs;
  QSet<int> m_selectedInputs;
  QSet<int> m_selectedOutputs;
};

}  // namespace brelo::kx371
