#pragma once
// Under the switch address field: the switch candidates of the last network
// scan as chips or, past eight of them, as a filtered list, with "Rescan"
// (quick discovery), "Full scanner" and the discovery's progress and status.
// It keeps only its expanded flag and its filter text.
#include <functional>
#include <optional>
#include <utility>

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace brelo {
class ChipFlowLayout;
class CircularSpinner;
}

namespace brelo::avbp {

class SwitchIpSuggestionsPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kFromScannerPrefix = "From network scanner \u00b7 ";
  static constexpr const char* kReachableSuffix = " reachable";
  static constexpr const char* kNetworkScan = "Network scan";
  static constexpr const char* kRescan = "Rescan";
  static constexpr const char* kScanning = "Scanning\u2026";
  static constexpr const char* kFullScanner = "Full scanner";
  static constexpr const char* kProbingPrefix = "Probing ";
  static constexpr const char* kEllipsis = "\u2026";
  static constexpr const char* kEmptyHint =
      "Tap Rescan to find switches on this Wi\u2011Fi, or open the full scanner for a custom range.";
  static constexpr const char* kFilterPrefix = "Filter ";
  static constexpr const char* kFilterSuffix = " addresses\u2026";
  static constexpr const char* kShowAllPrefix = "Show all ";
  static constexpr const char* kShowAllSuffix = " addresses";
  // More suggestions than this are listed rather than shown as chips.
  static constexpr int kMaxChips = 8;
  static constexpr int kListMaxHeight = 200;

  struct Inputs {
    QStringList suggestions;
    QString currentAddress;
    std::function<void(const QString&)> onSelect;
    // None while a discovery runs.
    std::function<void()> onRescan;
    std::function<void()> onOpenScanner;
    bool discovering = false;
    std::optional<std::pair<qint64, qint64>> progress;
    std::optional<QString> sessionLabel;
    std::optional<QString> status;
  };

  explicit SwitchIpSuggestionsPanel(Inputs inputs, QWidget* parent = nullptr);
  // The inputs of the next build.
  void update(Inputs inputs);

  // Numeric IPv4 order; texts that are no address compare as text.
  static QStringList sorted(const QStringList& suggestions);

  QString headerText() const;
  QPushButton* rescanButton() const { return m_rescan; }
  QPushButton* fullScannerButton() const { return m_fullScanner; }
  bool listMode() const;
  bool expanded() const { return m_expanded; }
  QLineEdit* filterField() const { return m_filter; }
  // Null while not shown.
  QPushButton* showAllButton() const;
  // The chips or the list rows shown, in order.
  QList<QPushButton*> choiceButtons() const { return m_choices; }
  QStringList shownAddresses() const;
  QString progressText() const;
  QString statusText() const;
  bool hintShown() const;
  QString sessionText() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitHeader();
  void placeHeader(bool oneRow);
  void rebuildChoices();
  QWidget* makeRow(const QString& address, bool current, QWidget* parent);

  Inputs m_in;
  bool m_expanded = false;
  qsizetype m_lastCount = -1;
  QGridLayout* m_headerGrid;
  QWidget* m_headerButtons;
  bool m_headerOneRow = true;
  QLabel* m_header;
  QPushButton* m_rescan;
  CircularSpinner* m_spinner;
  QPushButton* m_fullScanner;
  QLabel* m_session;
  QWidget* m_progressBox;
  QProgressBar* m_progress;
  QLabel* m_progressText;
  QLabel* m_status;
  QLabel* m_hint;
  QWidget* m_listBox;
  QLineEdit* m_filter;
  QScrollArea* m_listScroll;
  QWidget* m_listContent;
  QVBoxLayout* m_listColumn;
  QPushButton* m_showAll;
  QWidget* m_chipBox;
  ChipFlowLayout* m_chipFlow;
  QList<QPushButton*> m_choices;
  QStringList m_shown;
};

}  // namespace brelo::avbp
