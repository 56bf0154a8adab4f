#pragma once
// The switch list editor of a multi-unit switch device, without widgets:
// working copies of the stored switch entries, add and delete, the checks
// while typing, and the save that writes the list back into the driver's
// settings and moves each switch's cached data along with its id.
#include <functional>
#include <optional>
#include <vector>

#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "common/json.h"

namespace brelo::multi_switch {

namespace switch_texts {
inline constexpr const char* kInvalidInput = "Invalid Input";
inline constexpr const char* kValidationError = "Validation Error";
inline constexpr const char* kIpEmpty = "IP Address cannot be empty.";
inline constexpr const char* kFixErrors = "Please fix all validation errors before saving.";
inline constexpr const char* kInvalidPrefix = "Invalid: ";
}  // namespace switch_texts

struct SwitchListConfig {
  QStringList models{QStringLiteral("KX-734")};
  int defaultPortCount = 48;
  // A non-empty alias must match this pattern; empty: aliases are not checked.
  QString aliasPattern;
  // The entry Add makes for a new id; unset: an empty alias and address, the
  // first model and the default port count.
  std::function<Json(int id)> newEntry;
  // Add also skips the ids typed into the Switch ID fields but not yet saved.
  bool nextIdSkipsTypedIds = false;
  // The lowest switch id a row may have.
  int lowestId = 0;
  // Set: an address is checked trimmed, an empty one passes while typing,
  // this decides the rest; and Save trims every address, fills an empty one
  // with `emptyAddressFill` when that is set, and marks them all again.
  // Unset: the dotted-quad pattern, on the text as typed.
  std::function<bool(const QString&)> addressValid;
  QString emptyAddressFill;
  // The refusal of a save with rows marked invalid; empty: "Validation Error",
  // "Please fix all validation errors before saving.".
  QString invalidTitle;
  QString invalidText;
  // Any card can be removed while two or more rows are left; false: every card but the first.
  bool anyRowRemovable = false;
  // The card's title follows its Switch ID field (the row's position from 1
  // while that is empty); false: the id the row was loaded or added with.
  bool titleFollowsIdField = false;
  // A card's "Invalid: " line follows every keystroke; false: it shows the
  // marks as of the card's last build (Add, Delete, a model choice, Reload).
  bool invalidLineFollowsTyping = false;
  // Set: Load takes a row's model from this of its stored text and adds one
  // missing from `models` to the row's choices; unset: the stored text, and a
  // card shows a model that is not a choice as the first one.
  std::function<QString(const QString&)> loadModel;
  // The dropdown text of a model; unset: the model's name.
  std::function<QString(const QString&)> modelLabel;
  // The port count a card shows for its model; unset: none is shown.
  std::function<int(const QString&)> modelPortCount;
  // The add button's label; empty: the bare add sign.
  QString addLabel;
  // The page's title; empty: "Switch Management".
  QString title;
  // A card's title in large bold type; false: the smaller bold title.
  bool largeTitle = false;
  // The alias field's label; empty: "Switch Alias".
  QString aliasLabel;
  // A card lists Alias and IP Address on a line each, then Model beside
  // Switch ID, as underlined fields (the Model one without a label); false:
  // two lines of two outlined fields.
  bool stackedCard = false;
  // The error icon stands in the card's title line and the "Invalid: " line
  // goes without; false: the icon leads the "Invalid: " line.
  bool errorIconInHeader = false;
};

struct SwitchRow {
  Json entry;                    // the working copy of the stored entry
  std::optional<int> originId;   // the id it was loaded with; none for an added row
  int titleId = 0;               // the id the card's title shows
  QString alias;
  QString ipaddr;
  QString switchId;
  QString model;
  QStringList invalid;           // "switchId", "ipaddr", "alias", in the order marked
};

// Replaces the settings' switch list by `entries` and keeps each switch's
// cached data with it: the data of a switch moves from its old id to its new
// one (swaps included), and the data of ids no longer listed goes. Keys that
// are not decimal integers ("options", "streams", ...) stay.
// `moves` pairs each saved entry's old id (none for a new one) with its new id.
void rekeySwitchSettings(Json& settings, const Json& entries,
                         const std::vector<std::pair<std::optional<int>, int>>& moves);

class SwitchListModel : public QObject {
  Q_OBJECT
 public:
  explicit SwitchListModel(SwitchListConfig config = {}, QObject* parent = nullptr);

  // Loads (or reloads) the rows from the settings' switch list, sorted by id.
  void load(const Json& settings);
  const std::vector<SwitchRow>& rows() const { return m_rows; }
  // The models a card offers: the config's, and those Load added.
  const QStringList& modelChoices() const { return m_choices; }
  int rowCount() const { return static_cast<int>(m_rows.size()); }
  // Appends a new row with the next free id (1 above the highest stored id,
  // and typed id where the config says so); gives its index.
  int add();
  // The first row cannot be deleted, or (where any row may go) the last one left.
  bool canDelete(int index) const {
    return index >= 0 && index < rowCount() && (m_config.anyRowRemovable ? rowCount() > 1 : index > 0);
  }
  // "Switch <id>" of a card.
  QString cardTitle(int index) const;
  void remove(int index);
  void setSwitchIdText(int index, const QString& text);
  void setIpText(int index, const QString& text);
  void setAliasText(int index, const QString& text);
  void setModel(int index, const QString& model);
  // "Invalid: <keys>" of a row, empty when it has none.
  QString invalidLine(int index) const;

  // The first step of Save where the config asks for it: the addresses
  // trimmed (and filled) and checked again.
  void settleAddresses();

  struct Refusal {
    QString title;
    QString text;
  };
  // The first reason Save must refuse, none when it may go ahead.
  std::optional<Refusal> checkSave() const;
  // Writes the rows into the settings (switch list, count, cached data);
  // refuses as checkSave does and then changes nothing.
  std::optional<Refusal> save(Json& settings) const;

 Q_SIGNALS:
  void changed();

 private:
  static void mark(QStringList& set, const char* key, bool invalid);
  SwitchListConfig m_config;
  QRegularExpression m_aliasPattern;
  std::vector<SwitchRow> m_rows;
  QStringList m_choices;
};

}  // namespace brelo::multi_switch
