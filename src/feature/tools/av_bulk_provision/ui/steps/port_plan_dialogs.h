#pragma once
// The two dialogs of the port plan step: the installer label of one port
// (a room or zone name) and the role of a span of ports.
#include <QDialog>
#include <QString>

#include "feature/tools/av_bulk_provision/job/av_models.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace brelo::avbp {

class PortPlanLabelDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kTitlePrefix = "Label for port ";
  static constexpr const char* kFieldLabel = "Installer label (optional)";
  static constexpr const char* kHelper = "Room or zone \u2014 not the home device list tag.";
  static constexpr const char* kHint = "e.g. Conference room A";
  static constexpr const char* kCancel = "Cancel";
  static constexpr const char* kSave = "Save";

  PortPlanLabelDialog(int port, const QString& label, QWidget* parent = nullptr);
  int port() const { return m_port; }
  QLineEdit* field() const { return m_field; }
  QPushButton* saveButton() const { return m_save; }
  QPushButton* cancelButton() const { return m_cancel; }

 private:
  int m_port;
  QLineEdit* m_field;
  QPushButton* m_save;
  QPushButton* m_cancel;
};

// What Apply asks for: the span as typed (not checked against the plan: a
// reversed span or ports the plan lacks simply match nothing) and the role.
struct PortPlanRangeRequest {
  int from = 1;
  int to = 1;
  PortPlanRole role = PortPlanRole::encoder;
  bool operator==(const PortPlanRangeRequest&) const = default;
};

class PortPlanRangeDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kTitle = "Assign port range";
  static constexpr const char* kFrom = "From";
  static constexpr const char* kTo = "To";
  static constexpr const char* kRole = "Role";
  static constexpr const char* kEncoder = "Encoder";
  static constexpr const char* kDecoder = "Decoder";
  static constexpr const char* kSkip = "Skip";
  static constexpr const char* kCancel = "Cancel";
  static constexpr const char* kApply = "Apply";

  PortPlanRangeDialog(int portCount, QWidget* parent = nullptr);

  // From the dialog's texts: a From that is no number means 1, a To that is
  // no number means the job's port count.
  static PortPlanRangeRequest parse(const QString& from, const QString& to, PortPlanRole role, int portCount);
  PortPlanRangeRequest request() const;

  QLineEdit* fromField() const { return m_from; }
  QLineEdit* toField() const { return m_to; }
  QComboBox* roleBox() const { return m_role; }
  QPushButton* applyButton() const { return m_apply; }
  QPushButton* cancelButton() const { return m_cancel; }

 private:
  int m_portCount;
  QLineEdit* m_from;
  QLineEdit* m_to;
  QComboBox* m_role;
  QPushButton* m_apply;
  QPushButton* m_cancel;
};

}  // namespace brelo::avbp
