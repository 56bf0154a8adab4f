#pragma once
// The logic of the KX-655 port name and type editor: the ports of every
// switch that has answered, in pages, with name and type edits checked and
// saved through the driver's port write. The page draws the rows and the
// outcome; the driver's port table is rebuilt from its settings afterwards.
#include <chrono>
#include <memory>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoroTask>

namespace brelo::kx655 {

class Device;

inline constexpr const char* kTooLong = "Too long";
inline constexpr const char* kNoChanges = "No changes detected.";
inline constexpr const char* kSavedTitle = "Success";
inline constexpr const char* kSavedText = "Port names updated successfully.";
inline constexpr const char* kErrorTitle = "Error";
inline constexpr const char* kErrorPrefix = "An error occurred while saving: ";
inline constexpr const char* kFieldsReset = "Fields reset to last saved state.";
inline constexpr const char* kNoPorts = "No ports configured or found.";
inline constexpr const char* kUnknownType = "Unknown";
inline constexpr int kMaxPortName = 32;
inline constexpr int kPerPageAll = 0;
inline constexpr int kPerPageChoices[] = {5, 10, 15, 20, 24, kPerPageAll};
inline constexpr int kPerPageAtOpen = 10;
inline constexpr std::chrono::milliseconds kAfterSavePause{500};

struct PortRow {
  int switchId = 0;
  int portNumber = 0;       // 1-based within its switch
  int globalPortIndex = 0;  // in the order the ports were collected
  QString descp;            // the saved name, the reference for changes
  QString name;             // as typed
  QString label;            // "Input", "Output", "Mgmt" or "Unknown"
  QString initialLabel;
  bool tooLong = false;
  bool nameChanged = false;
  bool typeChanged = false;
  QString title() const { return QStringLiteral("S%1-P%2").arg(switchId).arg(portNumber); }
};

class PortEditor : public QObject {
 public:
  explicit PortEditor(std::shared_ptr<Device> device, QObject* parent = nullptr)
      : QObject(parent), m_device(std::move(device)) {}

  // The rows from the driver's replies; `resetSelection` also resets paging.
  void build(bool resetSelection = true);
  // Drops unsaved edits; the page shows kFieldsReset.
  void refresh() { build(true); }

  int perPage() const { return m_perPageChoice; }
  void changeItemsPerPage(int choice);
  int currentPage() const { return m_page; }
  int totalPages() const;
  void goToPage(int page);
  // Indexes into `rows` of the current page.
  QList<int> pageRows() const;

  void validate();
  void changeType(int row, const QString& label);
  bool anyChange() const;

  struct SaveResult {
    enum class Outcome { noChanges, tooLong, saved, someFailed } outcome = Outcome::noChanges;
    QStringList failed;  // titles of the ports their switch did not take, with why
  };
  // Sends every changed port at once and waits for all; then the driver's
  // port table is rebuilt from its settings. Refused while a name is too long.
  QCoro::Task<SaveResult> save();
  bool busy() const { return m_busy; }

  QList<PortRow> rows;
  std::chrono::milliseconds afterSavePause = kAfterSavePause;

 private:
  std::shared_ptr<Device> m_device;
  int m_perPageChoice = kPerPageAtOpen;
  int m_page = 0;
  bool m_busy = false;
};

}  // namespace brelo::kx655
