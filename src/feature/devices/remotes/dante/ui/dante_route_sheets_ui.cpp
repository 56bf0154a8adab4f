#include "feature/devices/remotes/dante/ui/dante_route_sheets_ui.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/devices/remotes/dante/constants.h"
#include "feature/devices/remotes/dante/ui/dante_ui_style.h"
#include "widgets/dialog_button_row.h"
#include "widgets/icon_font.h"
#include "widgets/theme_looks.h"
#include "widgets/field_frame.h"
#include "widgets/divider_line.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/sheet_drag_handle.h"
#include "widgets/theme.h"
#include "widgets/icon_names.h"

namespace brelo::remotes::dante {

namespace style {
QColor confidenceColor(DanteSubConfidence c) {
  switch (c) {
    case DanteSubConfidence::unknown:
    case DanteSubConfidence::sent: return kMuted;
    case DanteSubConfidence::replied: return theme::colorScheme().tertiary;
    case DanteSubConfidence::verified: return kAccent;
    case DanteSubConfidence::mismatch: return theme::kError;
  }
  return kMuted;
}
}  // namespace style

namespace {

QString t(const char* s) { return QString::fromUtf8(s); }

QLabel* label(const QString& text, int points, QWidget* parent, bool bold = false) {
  auto* l = new QLabel(text, parent);
  l->setFont(theme::font(points, bold));
  l->setWordWrap(true);
  return l;
}

QDialog* dialogShell(QWidget* parent, const QString& title, const char* objectName, QVBoxLayout** column) {
  auto* d = new QDialog(parent);
  d->setObjectName(QLatin1String(objectName));
  d->setWindowTitle(title);
  auto* col = new QVBoxLayout(d);
  col->addWidget(label(title, theme::kTitleMedium, d, true));
  *column = col;
  return d;
}

QPushButton* button(QDialog* d, const char* text, const char* name) {
  auto* b = new QPushButton(t(text), d);
  b->setObjectName(QLatin1String(name));
  return b;
}

// The dismiss of `d`: it closes keeping nothing.
QPushButton* cancelButton(QDialog* d) {
  QPushButton* b = button(d, texts::kCancel, "danteCancel");
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, d, &QDialog::reject);
  return b;
}

// A bottom-sheet style list: a drag handle, then the rows. The handle pulled
// down, Escape or the window's close dismiss it; it has no Cancel row.
QDialog* sheetShell(QWidget* parent, const char* objectName, QVBoxLayout** column) {
  auto* d = new QDialog(parent);
  d->setObjectName(QLatin1String(objectName));
  auto* col = new QVBoxLayout(d);
  col->addWidget(new SheetDragHandle(d));
  *column = col;
  return d;
}

// A row of a sheet: its text after the icon `glyph` (none when 0).
QPushButton* sheetRow(QWidget* parent, ushort glyph, const QString& text, const char* name) {
  auto* b = new QPushButton(text, parent);
  if (glyph) {
    theme::setButtonIcon(b, glyphIcon(glyph, theme::kOnSurface, 22), 22);
  }
  b->setObjectName(QLatin1String(name));
  b->setFlat(true);
  // A list row: its text in the text colour, not a text button's accent.
  b->setStyleSheet(QStringLiteral("QPushButton { text-align:left; padding:10px; color:%1; }").arg(theme::kOnSurface.name()));
  return b;
}

template <typename T>
QCoro::Task<std::optional<T>> resultOf(QDialog* d, const char* property) {
  QPointer<QDialog> dialog(d);
  const int code = co_await showDialogAndWait(d);
  std::optional<T> out;
  if (dialog && code == QDialog::Accepted) {
    const QVariant v = dialog->property(property);
    if (v.isValid()) out = v.value<T>();
  }
  if (dialog) dialog->deleteLater();
  co_return out;
}

}  // namespace

QDialog* buildPasteRouteSheetDialog(QWidget* parent, const QString& initial) {
  QVBoxLayout* col = nullptr;
  QDialog* d = dialogShell(parent, t(texts::kImportTitle), "danteImportDialog", &col);
  auto* field = new QPlainTextEdit(d);
  field->setObjectName(QStringLiteral("danteImportField"));
  field->setPlaceholderText(t(texts::kImportHint));
  field->setPlainText(initial.trimmed());
  field->setFixedWidth(420);
  field->setMaximumHeight(field->fontMetrics().lineSpacing() * 12 + 12);
  col->addWidget(field);
  col->addWidget(label(t(texts::kImportHelp), theme::kBodySmall, d));
  QPushButton* import = button(d, texts::kImport, "danteImport");
  addDialogButtonRow(col, cancelButton(d), import);
  QObject::connect(import, &QPushButton::clicked, d, [d, field] {
    const QString text = field->toPlainText().trimmed();
    if (!text.isEmpty()) d->setProperty("danteResult", text);
    d->accept();
  });
  return d;
}

QCoro::Task<std::optional<QString>> promptPasteRouteSheet(QPointer<QWidget> parent, QString initial) {
  if (!parent) co_return std::nullopt;
  auto r = resultOf<QString>(buildPasteRouteSheetDialog(parent, initial), "danteResult");
  co_return co_await std::move(r);
}

QDialog* buildExportFormatSheet(QWidget* parent) {
  QVBoxLayout* col = nullptr;
  QDialog* d = sheetShell(parent, "danteExportSheet", &col);
  d->setWindowTitle(t(texts::kExportHeader));
  col->addWidget(label(t(texts::kExportHeader), theme::kTitleSmall, d, true));
  const struct {
    ushort glyph;
    const char* text;
    const char* value;
  } rows[] = {{kIconDataObject, "JSON", "json"}, {kIconTableChart, "CSV", "csv"}};  // a data-object icon, a table icon
  for (const auto& r : rows) {
    QPushButton* b = sheetRow(d, r.glyph, t(r.text), r.value);
    QObject::connect(b, &QPushButton::clicked, d, [d, v = QString::fromLatin1(r.value)] {
      d->setProperty("danteResult", v);
      d->accept();
    });
    col->addWidget(b);
  }
  // The rows keep their heights; a taller sheet leaves its room below them.
  col->addStretch(1);
  return d;
}

QCoro::Task<std::optional<QString>> pickExportFormat(QPointer<QWidget> parent) {
  if (!parent) co_return std::nullopt;
  auto r = resultOf<QString>(buildExportFormatSheet(parent), "danteResult");
  co_return co_await std::move(r);
}

QDialog* buildPresetPicker(QWidget* parent, const QList<DanteRoutePreset>& presets) {
  QVBoxLayout* col = nullptr;
  QDialog* d = sheetShell(parent, "dantePresetPicker", &col);
  d->setWindowTitle(t(texts::kApplyPresetHeader));
  col->addWidget(label(t(texts::kApplyPresetHeader), theme::kTitleSmall, d, true));
  col->addWidget(label(t(texts::kApplyPresetSub), theme::kBodySmall, d));
  col->addWidget(dividerLine(Qt::Horizontal, theme::kOutlineVariant, d));
  for (int i = 0; i < presets.size(); ++i) {
    const DanteRoutePreset& p = presets[i];
    auto* row = new QWidget(d);
    row->setObjectName(QStringLiteral("dantePresetRow%1").arg(i));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    const qsizetype n = p.routes.size();
    QString sub = QStringLiteral("%1 route%2").arg(n).arg(n == 1 ? QString() : QStringLiteral("s"));
    if (p.savedAt) sub += QStringLiteral(" \u00b7 ") + *p.savedAt;
    // The row's title over its subtitle in the secondary text colour.
    auto* pick = sheetRow(row, 0, QString(), "dantePresetApply");
    pick->setAccessibleName(p.name + QLatin1Char('\n') + sub);
    auto* texts = new QVBoxLayout(pick);
    texts->setContentsMargins(10, 6, 10, 6);
    texts->setSpacing(0);
    QLabel* title = label(p.name, theme::kBodyLarge, pick);
    QLabel* subtitle = label(sub, theme::kBodySmall, pick);
    subtitle->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
    for (QLabel* l : {title, subtitle}) {
      l->setAttribute(Qt::WA_TransparentForMouseEvents);
      texts->addWidget(l);
    }
    pick->setMinimumHeight(texts->sizeHint().height());
    h->addWidget(pick, 1);
    auto* del = new QToolButton(row);
    del->setObjectName(QStringLiteral("dantePresetDelete"));
    del->setIcon(glyphIcon(kIconDeleteOutline, theme::kOnSurface, 20));
    del->setIconSize(QSize(20, 20));
    del->setAutoRaise(true);
    del->setToolTip(t(texts::kDeletePreset));
    h->addWidget(del);
    QObject::connect(pick, &QPushButton::clicked, d, [d, i] {
      d->setProperty("danteResult", i);
      d->accept();
    });
    QObject::connect(del, &QToolButton::clicked, d, [d, i] {
      d->setProperty("danteResult", -1 - i);
      d->accept();
    });
    col->addWidget(row);
  }
  col->addStretch(1);
  return d;
}

QCoro::Task<std::optional<DantePresetChoice>> pickDantePreset(QPointer<QWidget> parent, QList<DanteRoutePreset> presets) {
  if (!parent || presets.isEmpty()) co_return std::nullopt;
  auto r = resultOf<int>(buildPresetPicker(parent, presets), "danteResult");
  const std::optional<int> index = co_await std::move(r);
  if (!index) co_return std::nullopt;
  // The choice says what to do, so no preset name is ever read as a command.
  DantePresetChoice choice;
  if (*index < 0) {
    choice.action = DantePresetChoice::Action::remove;
    choice.preset = presets.value(-1 - *index);
  } else {
    choice.preset = presets.value(*index);
  }
  co_return choice;
}

QDialog* buildPresetNameDialog(QWidget* parent) {
  QVBoxLayout* col = nullptr;
  QDialog* d = dialogShell(parent, t(texts::kSavePresetTitle), "dantePresetNameDialog", &col);
  auto* field = new QLineEdit(d);
  field->setObjectName(QStringLiteral("dantePresetName"));
  col->addWidget(styledField(theme::FieldStyle::outlined, t(texts::kPresetNameLabel), field, d));
  col->addWidget(label(t(texts::kPresetNameHelp), theme::kBodySmall, d));
  QPushButton* save = button(d, texts::kSave, "danteSave");
  save->setDefault(true);
  addDialogButtonRow(col, cancelButton(d), save);
  QObject::connect(save, &QPushButton::clicked, d, [d, field] {
    const QString name = field->text().trimmed();
    if (!name.isEmpty()) d->setProperty("danteResult", name);
    d->accept();
  });
  field->setFocus();
  return d;
}

QCoro::Task<std::optional<QString>> promptDantePresetName(QPointer<QWidget> parent) {
  if (!parent) co_return std::nullopt;
  auto r = resultOf<QString>(buildPresetNameDialog(parent), "danteResult");
  co_return co_await std::move(r);
}

QDialog* buildRouteDiffDialog(QWidget* parent, const DanteRouteDiff& diff) {
  QVBoxLayout* col = nullptr;
  QDialog* d = dialogShell(parent, t(texts::kDiffTitle) + diff.summary(), "danteDiffDialog", &col);
  auto* body = new QWidget(d);
  body->setFixedSize(480, 360);
  auto* bodyCol = new QVBoxLayout(body);
  bodyCol->setContentsMargins(0, 0, 0, 0);
  if (diff.rows.isEmpty()) {
    bodyCol->addWidget(label(t(texts::kNothingToCompare), theme::kBodyMedium, body));
    bodyCol->addStretch(1);
  } else {
    auto* list = new QListWidget(body);
    list->setObjectName(QStringLiteral("danteDiffList"));
    // A changed route names both ends: long rows wrap instead of scrolling sideways.
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
    // Rows to read, not to choose: no row is highlighted.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    for (const auto& r : diff.rows) {
      const QString base = r.baseline ? r.baseline->label() : r.key;
      const QString cur = r.current ? r.current->label() : r.key;
      QString text;
      QColor colour = theme::kOnSurface;
      switch (r.kind) {
        case DanteRouteDiffKind::added: text = QStringLiteral("+ ") + cur; colour = style::kAdded; break;
        case DanteRouteDiffKind::removed: text = QStringLiteral("\u2212 ") + base; colour = style::kRemoved; break;
        case DanteRouteDiffKind::changed:
          text = QStringLiteral("~ ") + base + QStringLiteral(" \u2192 ") + cur;
          colour = style::kChanged;
          break;
        case DanteRouteDiffKind::same: text = QStringLiteral("= ") + base; break;
      }
      auto* item = new QListWidgetItem(text, list);
      item->setForeground(colour);
      item->setFont(theme::font(13));
    }
    bodyCol->addWidget(list);
  }
  col->addWidget(body);
  QPushButton* close = button(d, texts::kClose, "danteClose");
  QObject::connect(close, &QPushButton::clicked, d, &QDialog::accept);
  addDialogButtonRow(col, close, nullptr);
  return d;
}

QCoro::Task<void> showDanteRouteDiffDialog(QPointer<QWidget> parent, DanteRouteDiff diff) {
  if (!parent) co_return;
  auto r = resultOf<int>(buildRouteDiffDialog(parent, diff), "danteResult");
  co_await std::move(r);
}

QDialog* buildAddDeviceDialog(QWidget* parent) {
  QVBoxLayout* col = nullptr;
  QDialog* d = dialogShell(parent, t(texts::kAddDeviceTitle), "danteAddDialog", &col);
  col->addWidget(label(t(texts::kAddDeviceName), theme::kBodySmall, d));
  auto* name = new QLineEdit(d);
  name->setObjectName(QStringLiteral("danteAddName"));
  col->addWidget(name);
  col->addWidget(label(t(texts::kAddDeviceNameHelp), theme::kBodySmall, d));
  col->addWidget(label(t(texts::kAddDeviceIp), theme::kBodySmall, d));
  auto* ip = new QLineEdit(d);
  ip->setObjectName(QStringLiteral("danteAddIp"));
  ip->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  col->addWidget(ip);
  QObject::connect(name, &QLineEdit::returnPressed, ip, [ip] { ip->setFocus(); });
  QPushButton* add = button(d, texts::kAddDeviceAdd, "danteAdd");
  add->setDefault(true);
  addDialogButtonRow(col, cancelButton(d), add);
  QObject::connect(add, &QPushButton::clicked, d, [d, name, ip] {
    d->setProperty("danteName", name->text());
    d->setProperty("danteIp", ip->text());
    d->accept();
  });
  return d;
}

QCoro::Task<std::optional<DanteManualEntry>> promptAddDevice(QPointer<QWidget> parent) {
  if (!parent) co_return std::nullopt;
  QPointer<QDialog> d = buildAddDeviceDialog(parent);
  const int code = co_await showDialogAndWait(d);
  std::optional<DanteManualEntry> out;
  if (d && code == QDialog::Accepted)
    out = DanteManualEntry{d->property("danteName").toString(), d->property("danteIp").toString()};
  if (d) d->deleteLater();
  co_return out;
}

QDialog* buildDanteConfirmDialog(QWidget* parent, const QString& title, const QString& text, const QString& okLabel) {
  QVBoxLayout* col = nullptr;
  QDialog* d = dialogShell(parent, title, "danteConfirmDialog", &col);
  col->addWidget(label(text, theme::kBodyMedium, d));
  auto* ok = new QPushButton(okLabel, d);
  ok->setObjectName(QStringLiteral("danteConfirm"));
  addDialogButtonRow(col, cancelButton(d), ok);
  QObject::connect(ok, &QPushButton::clicked, d, [d] {
    d->setProperty("danteResult", true);
    d->accept();
  });
  return d;
}

QCoro::Task<bool> askDanteConfirm(QPointer<QWidget> parent, QString title, QString text, QString okLabel) {
  if (!parent) co_return false;
  auto r = resultOf<bool>(buildDanteConfirmDialog(parent, title, text, okLabel), "danteResult");
  const std::optional<bool> answer = co_await std::move(r);
  co_return answer.value_or(false);
}

QDialog* buildImportChoiceDialog(QWidget* parent, const QString& title) {
  QVBoxLayout* col = nullptr;
  QDialog* d = dialogShell(parent, title, "danteImportChoice", &col);
  col->addWidget(label(QStringLiteral("Load into the grid only, or apply to the LAN now?"), theme::kBodyMedium, d));
  QPushButton* load = button(d, texts::kLoadOnly, "danteLoad");
  // The second way on, beside the filled Apply.
  load->setProperty("outlined", true);
  QPushButton* apply = button(d, texts::kApply, "danteApply");
  addDialogButtonRow(col, cancelButton(d), {load}, apply);
  QObject::connect(load, &QPushButton::clicked, d, [d] {
    d->setProperty("danteResult", QStringLiteral("load"));
    d->accept();
  });
  QObject::connect(apply, &QPushButton::clicked, d, [d] {
    d->setProperty("danteResult", QStringLiteral("apply"));
    d->accept();
  });
  return d;
}

QCoro::Task<std::optional<QString>> askImportChoice(QPointer<QWidget> parent, QString title) {
  if (!parent) co_return std::nullopt;
  auto r = resultOf<QString>(buildImportChoiceDialog(parent, title), "danteResult");
  co_return co_await std::move(r);
}

}  // namespace brelo::remotes::dante
