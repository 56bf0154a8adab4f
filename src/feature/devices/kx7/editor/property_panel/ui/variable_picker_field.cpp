#include "feature/devices/kx7/editor/property_panel/ui/variable_picker_field.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/devices/kx7/editor/property_panel/ui/panel_widgets.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo::kx7 {

using panel_ui::kAmber;

namespace {

constexpr int kIconSize = 18;
constexpr char kRoleNone[] = "\x01none";

enum class Glyph { search, arrow, close, block, check, tag };

// The Material Icons glyph of each icon the field and its sheet show.
ushort codePoint(Glyph g) {
  switch (g) {
    case Glyph::search:
      return kIconSearch;
    case Glyph::arrow:
      return kIconArrowDropDown;
    case Glyph::close:
      return kIconClose;
    case Glyph::block:
      return kIconBlock;
    case Glyph::check:
      return kIconCheckCircle;
    case Glyph::tag:
      return kIconLabel;
  }
  return kIconClose;
}

QPixmap glyph(Glyph g, const QColor& colour, int size = kIconSize) {
  return glyphIcon(codePoint(g), colour, size).pixmap(size, size);
}

QLabel* iconLabel(Glyph g, const QColor& colour, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setPixmap(glyph(g, colour));
  l->setFixedSize(kIconSize, kIconSize);
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return l;
}

QColor muted() { return theme::withOpacity(theme::colorScheme().onSurface, 0.5); }

// A label that cuts its text with an ellipsis instead of widening its row.
class ElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;
  void setFullText(const QString& text) {
    m_full = text;
    setToolTip(text);
    elide();
  }
  const QString& fullText() const { return m_full; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    elide();
  }
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

 private:
  void elide() { setText(fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width()))); }
  QString m_full;
};

}  // namespace

VariablePickerField::VariablePickerField(VariablePickerConfig config, QWidget* parent)
    : QWidget(parent), m_config(std::move(config)), m_scope(m_config.initialScope) {
  setObjectName(QStringLiteral("variablePickerField"));
  // As tall as its help text needs at the field's width: a fixed height
  // would hold it to the one-line height of its preferred size.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(2);
  m_button = new QPushButton(this);
  m_button->setObjectName(QStringLiteral("variablePickerButton"));
  m_button->setFocusPolicy(Qt::NoFocus);
  m_button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // The panel's dense outlined field draws the outline and carries the label
  // on it; the button inside is its summary and icons alone, a text line high.
  m_button->setStyleSheet(
      QStringLiteral("QPushButton { text-align: left; background: transparent; border: none; padding: 0; }"));
  m_button->setFixedHeight(fieldLineHeight(theme::font(theme::kBodyMedium)));
  auto* h = new QHBoxLayout(m_button);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(4);
  auto* summary = new ElidedLabel(m_button);
  summary->setAttribute(Qt::WA_TransparentForMouseEvents);
  summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  summary->setFont(theme::font(theme::kBodyMedium));
  m_summary = summary;
  m_arrow = iconLabel(Glyph::arrow, theme::colorScheme().onSurface, m_button);
  m_search = iconLabel(Glyph::search, theme::colorScheme().onSurface, m_button);
  h->addWidget(m_summary, 1);
  h->addWidget(m_arrow);
  h->addWidget(m_search);
  m_frame = panel_ui::panelField(QString(), m_button, this);
  v->addWidget(m_frame);
  m_help = panel_ui::wrappedLabel(QString(), this);
  m_help->setFont(theme::font(theme::kLabelSmall));
  v->addWidget(m_help);
  connect(m_button, &QPushButton::clicked, this, [this] { openSheet(); });
  showConfig();
}

VariablePickerField::~VariablePickerField() {
  if (m_sheet) m_sheet->deleteLater();
}

void VariablePickerField::setConfig(VariablePickerConfig config) {
  m_config = std::move(config);
  showConfig();
}

QString VariablePickerField::summaryText() const { return static_cast<ElidedLabel*>(m_summary)->fullText(); }

bool VariablePickerField::isPickerEnabled() const { return !variablePickerDisabled(m_config); }

void VariablePickerField::showConfig() {
  const bool enabled = isPickerEnabled();
  m_frame->setLabel(m_config.label.value_or(QString()));
  m_button->setEnabled(enabled);
  auto* summary = static_cast<ElidedLabel*>(m_summary);
  summary->setFullText(enabled ? variablePickerSummary(m_config) : QString::fromUtf8(variable_picker_text::kDisabledValue));
  QPalette p = summary->palette();
  p.setColor(QPalette::WindowText, enabled ? theme::colorScheme().onSurface : muted());
  summary->setPalette(p);
  m_arrow->setVisible(enabled);
  m_search->setPixmap(glyph(Glyph::search, enabled ? theme::colorScheme().onSurface : muted()));
  const std::optional<QString> help =
      enabled ? m_config.helpText : std::optional<QString>(QString::fromUtf8(variable_picker_text::kNoVariablesHelp));
  m_help->setVisible(help.has_value());
  m_help->setText(help.value_or(QString()));
}

VariablePickerSheet* VariablePickerField::openSheet() {
  if (!isPickerEnabled()) return nullptr;
  if (m_sheet) return m_sheet;
  auto* sheet = new VariablePickerSheet(m_config, m_scope, window());
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<VariablePickerField> self(this);
  sheet->onScopeChanged = [self](VariablePickerScope scope) {
    if (!self) return;
    self->m_scope = scope;
    if (self->m_config.onScopeChanged) self->m_config.onScopeChanged(scope);
  };
  sheet->onSelected = [self](const std::optional<QString>& id) {
    if (self && self->m_config.onChanged) self->m_config.onChanged(id);
  };
  m_sheet = sheet;
  sheet->open();
  return sheet;
}

VariablePickerSheet::VariablePickerSheet(VariablePickerConfig config, VariablePickerScope scope, QWidget* parent)
    : QDialog(parent), m_config(std::move(config)), m_model(m_config, scope) {
  setObjectName(QStringLiteral("variablePickerSheet"));
  // A tap outside closes it, as it does a menu.
  setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
  setModal(true);
  setStyleSheet(QStringLiteral("QDialog#variablePickerSheet { background: %1; border-top-left-radius: 12px;"
                               " border-top-right-radius: 12px; border: 1px solid %2; }")
                    .arg(theme::colorScheme().primaryContainer.name(),
                         theme::withOpacity(theme::colorScheme().onSurface, 0.2).name(QColor::HexArgb)));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 8, 16, 12);
  v->setSpacing(8);
  auto* handle = new QFrame(this);
  handle->setFixedSize(36, 4);
  handle->setStyleSheet(QStringLiteral("QFrame { background: %1; border-radius: 2px; }")
                            .arg(theme::withOpacity(theme::colorScheme().onSurface, 0.4).name(QColor::HexArgb)));
  v->addWidget(handle, 0, Qt::AlignHCenter);

  auto* header = new QHBoxLayout;
  auto* title = new QLabel(QString::fromUtf8(variable_picker_text::kSheetTitle), this);
  setWindowTitle(title->text());
  title->setFont(theme::font(theme::kTitleMedium, true));
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("variablePickerClose"));
  close->setToolTip(QStringLiteral("Close"));
  close->setIcon(QIcon(glyph(Glyph::close, theme::colorScheme().onSurface)));
  close->setAutoRaise(true);
  close->setFocusPolicy(Qt::NoFocus);
  header->addWidget(title, 1);
  header->addWidget(close);
  v->addLayout(header);
  connect(close, &QToolButton::clicked, this, &QDialog::reject);

  auto* chips = new QHBoxLayout;
  chips->setSpacing(6);
  const std::pair<VariablePickerScope, const char*> scopes[] = {{VariablePickerScope::all, variable_picker_text::kAll},
                                                                {VariablePickerScope::thisPage, variable_picker_text::kThisPage},
                                                                {VariablePickerScope::thisGroup, variable_picker_text::kThisGroup}};
  const QColor line = theme::withOpacity(theme::colorScheme().onSurface, 0.3);
  for (const auto& [s, name] : scopes) {
    auto* chip = new QPushButton(QString::fromUtf8(name), this);
    chip->setObjectName(QString::fromUtf8(name));
    chip->setCheckable(true);
    chip->setFocusPolicy(Qt::NoFocus);
    chip->setFont(theme::font(theme::kLabelMedium));
    chip->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                       " border-radius: 8px; padding: 4px 10px; font-size: %5pt; }"
                                       " QPushButton:checked { background: %3; color: %4; }"
                                       " QPushButton:disabled { color: %2; }")
                            .arg(theme::colorScheme().onSurface.name(), line.name(QColor::HexArgb),
                                 theme::withOpacity(theme::colorScheme().primary, 0.35).name(QColor::HexArgb),
                                 theme::colorScheme().onSurface.name())
                            .arg(theme::kLabelMedium));
    chip->setEnabled(m_model.scopeEnabled(s));
    const VariablePickerScope scopeOfChip = s;
    connect(chip, &QPushButton::clicked, this, [this, scopeOfChip] { tapScope(scopeOfChip); });
    chips->addWidget(chip);
    m_chips[int(s)] = chip;
  }
  chips->addStretch(1);
  v->addLayout(chips);

  m_notice = panel_ui::wrappedLabel(QString::fromUtf8(variable_picker_text::kFellBack), this);
  m_notice->setObjectName(QStringLiteral("variablePickerNotice"));
  m_notice->setFont(theme::font(theme::kBodySmall));
  m_notice->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; padding: 6px; }")
                              .arg(kAmber.name(), theme::withOpacity(kAmber, 0.12).name(QColor::HexArgb)));
  v->addWidget(m_notice);

  m_searchField = new QLineEdit(this);
  m_searchField->setObjectName(QStringLiteral("variablePickerSearch"));
  m_searchField->setPlaceholderText(QString::fromUtf8(variable_picker_text::kSearchHint));
  theme::addLeadingIcon(m_searchField, QIcon(glyph(Glyph::search, muted())));
  // Dense like the panel's other fields: the pill's wide padding beside the
  // search icon left the hint too little room and cut it.
  const theme::FieldLook dense = theme::fieldLook(theme::FieldStyle::outlinedDense);
  m_searchField->setStyleSheet(QStringLiteral("QLineEdit { border-radius: %1px; padding: %2px %3px; }")
                                   .arg(dense.borderRadius)
                                   .arg(dense.padding.top())
                                   .arg(dense.padding.left()));
  v->addWidget(m_searchField);
  connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& t) {
    m_model.setSearch(t);
    showRows();
  });

  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("variablePickerList"));
  m_list->setFrameShape(QFrame::NoFrame);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
  v->addWidget(m_list, 1);
  connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const QVariant data = item->data(Qt::UserRole);
    if (!data.isValid()) return;  // the no-matches line
    const QString id = data.toString();
    tapRow(id == QLatin1String(kRoleNone) ? std::nullopt : std::optional<QString>(id));
  });
  showRows();
}

VariablePickerSheet::~VariablePickerSheet() = default;

QPushButton* VariablePickerSheet::scopeChip(VariablePickerScope scope) const { return m_chips[int(scope)]; }

void VariablePickerSheet::tapScope(VariablePickerScope scope) {
  if (m_model.chooseScope(scope) && onScopeChanged) onScopeChanged(scope);
  showRows();
}

void VariablePickerSheet::tapRow(const std::optional<QString>& variableId) {
  if (onSelected) onSelected(variableId);
  accept();
}

void VariablePickerSheet::showEvent(QShowEvent* event) {
  // A sheet along the bottom of the window it was opened over.
  if (QWidget* host = parentWidget() ? parentWidget()->window() : nullptr) {
    const QRect area = host->geometry();
    const int h = int(area.height() * kHeightShare);
    setGeometry(area.left(), area.bottom() - h + 1, area.width(), h);
  }
  QDialog::showEvent(event);
  m_searchField->setFocus();
}

void VariablePickerSheet::showRows() {
  for (auto* chip : m_chips) chip->setChecked(false);
  m_chips[int(m_model.scope())]->setChecked(true);
  m_notice->setVisible(m_model.showsFallbackNotice());
  m_list->clear();
  const QColor bound = theme::withOpacity(theme::colorScheme().primary, 0.2);
  auto addRow = [this](QWidget* row, const QString& value, const QColor& background) {
    auto* item = new QListWidgetItem(m_list);
    item->setData(Qt::UserRole, value);
    if (background.isValid()) item->setBackground(background);
    item->setSizeHint(row->sizeHint());
    m_list->setItemWidget(item, row);
  };
  if (m_config.allowNone) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("variablePickerNoneRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(8, 8, 8, 8);
    h->addWidget(iconLabel(Glyph::block, theme::colorScheme().onSurface, row));
    h->addWidget(new QLabel(QString::fromUtf8(variable_picker_text::kNone), row), 1);
    addRow(row, QString::fromLatin1(kRoleNone), QColor());
  }
  const QList<LayoutVariablePtr> rows = m_model.visibleRows();
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPointSizeF(theme::points(theme::kLabelSmall));
  for (const auto& v : rows) {
    const bool isBound = m_model.isBound(*v);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("variablePickerRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(8, 4, 8, 4);
    h->addWidget(iconLabel(isBound ? Glyph::check : Glyph::tag,
                           isBound ? theme::colorScheme().primary : theme::colorScheme().onSurface, row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* name = new ElidedLabel(row);
    name->setObjectName(QStringLiteral("variablePickerRowName"));
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setFullText(variablePickerFormat(*v, m_config.showType));
    auto* id = new QLabel(v->id, row);
    id->setFont(mono);
    QPalette p = id->palette();
    p.setColor(QPalette::WindowText, muted());
    id->setPalette(p);
    texts->addWidget(name);
    texts->addWidget(id);
    h->addLayout(texts, 1);
    addRow(row, v->id, isBound ? bound : QColor());
  }
  if (rows.isEmpty()) {
    auto* item = new QListWidgetItem(m_model.emptyMessage(), m_list);
    item->setFlags(Qt::NoItemFlags);
    item->setTextAlignment(Qt::AlignCenter);
    item->setForeground(muted());
    item->setSizeHint(QSize(0, 64));
  }
}

}  // namespace brelo::kx7
