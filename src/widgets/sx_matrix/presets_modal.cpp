#include "widgets/sx_matrix/presets_modal.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "widgets/icon_font.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/icon_names.h"

namespace brelo::sx_matrix {

namespace presets_modal_detail {

constexpr const char* kSaveAsk = "Save current device configuration to preset %1: %2?";
constexpr const char* kClearAsk = "Clear saved preset %1: %2?";
constexpr const char* kLoad = "load";
constexpr const char* kSave = "save";
constexpr const char* kClear = "clear";

// Save and delete from the line-icon font: the emoji for them is missing
// from the desktop's text fonts and would show as empty boxes.
constexpr int kGlyphSize = 22;
constexpr const char* kSaveTip = "Save";
constexpr const char* kDeleteTip = "Delete";
constexpr const char* kLoadTip = "Load";

QToolButton* glyphButton(ushort glyph, const QString& tip, const QString& name, QWidget* parent, const QColor& colour) {
  auto* b = new QToolButton(parent);
  b->setIcon(glyphIcon(glyph, colour, kGlyphSize));
  b->setIconSize(QSize(kGlyphSize, kGlyphSize));
  b->setToolTip(tip);
  b->setObjectName(name);
  b->setAutoRaise(true);
  return b;
}

}  // namespace presets_modal_detail
using namespace presets_modal_detail;
using sx_binary::PresetKind;

PresetsModal::PresetsModal(sx_binary::MatrixPtr device, PresetKind kind, QPointer<PageContext> context, QWidget* parent)
    : QDialog(parent), m_device(std::move(device)), m_kind(kind), m_context(std::move(context)) {
  setObjectName(QStringLiteral("sxPresetsModal"));
  setWindowTitle(title());
  QPointer<PresetsModal> self(this);
  m_confirm = [self](QString message) -> QCoro::Task<bool> {
    const std::optional<bool> yes = co_await askConfirmation(self.data(), message);
    co_return yes.value_or(false);
  };
  auto* column = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* back = new QToolButton(this);
  back->setIcon(glyphIcon(kIconArrowBack, theme::kOnSurface, 24));
  back->setIconSize(QSize(24, 24));
  back->setObjectName(QStringLiteral("sxPresetsBack"));
  back->setToolTip(QStringLiteral("Back"));
  back->setAutoRaise(true);
  connect(back, &QToolButton::clicked, this, &QDialog::reject);
  top->addWidget(back);
  auto* heading = new QLabel(title(), this);
  heading->setFont(theme::font(theme::kTitleLarge, true));
  top->addWidget(heading, 1);
  column->addLayout(top);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget(scroll);
  auto* rows = new QVBoxLayout(body);
  for (int r = 0; r < sx_binary::kDevicePresets; ++r) {
    const int p = sx_binary::presetIndex(kind, r);
    auto* line = new QHBoxLayout;
    auto* name = new QLineEdit(sx_binary::presetName(*m_device, p), body);
    name->setFrame(false);
    name->setStyleSheet(QLatin1String(theme::kBorderlessFieldSheet));
    name->setObjectName(QStringLiteral("sxPresetName%1").arg(r));
    connect(name, &QLineEdit::editingFinished, this, [this, r] { startDetached(rename(r), QStringLiteral("preset name")); });
    line->addWidget(name, 1);
    auto* save = glyphButton(kIconSave, QLatin1String(kSaveTip), QStringLiteral("sxPresetSave%1").arg(r), body, theme::kOnSurface);
    auto* clear = glyphButton(kIconDelete, QLatin1String(kDeleteTip), QStringLiteral("sxPresetClear%1").arg(r), body, theme::kError);
    auto* load = glyphButton(kIconArrowForward, QLatin1String(kLoadTip), QStringLiteral("sxPresetLoad%1").arg(r), body, theme::kOnSurface);
    connect(save, &QToolButton::clicked, this, [this, r] { startDetached(run(QLatin1String(kSave), r, true), QStringLiteral("preset")); });
    connect(clear, &QToolButton::clicked, this, [this, r] { startDetached(run(QLatin1String(kClear), r, true), QStringLiteral("preset")); });
    connect(load, &QToolButton::clicked, this, [this, r] { startDetached(run(QLatin1String(kLoad), r, false), QStringLiteral("preset")); });
    line->addWidget(save);
    line->addWidget(clear);
    line->addWidget(load);
    rows->addLayout(line);
    auto* divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    rows->addWidget(divider);
    m_names << name;
    m_save << save;
    m_clear << clear;
    m_load << load;
  }
  rows->addStretch(1);
  scroll->setWidget(body);
  column->addWidget(scroll, 1);
  resize(460, 520);
}

QString PresetsModal::title() const {
  return QLatin1String(m_kind == PresetKind::device ? sx_binary::texts::kDevicePresets : sx_binary::texts::kAppPresets);
}

QCoro::Task<void> PresetsModal::run(QString action, int row, bool ask) {
  QPointer<PresetsModal> self(this);
  const int p = sx_binary::presetIndex(m_kind, row);
  // Clear and load act only on a preset that holds data.
  if (action != QLatin1String(kSave) && !sx_binary::presetHasData(*m_device, p)) co_return;
  if (ask) {
    const QString name = sx_binary::presetName(*m_device, p);
    const QString message = QString::fromLatin1(action == QLatin1String(kSave) ? kSaveAsk : kClearAsk).arg(p + 1).arg(name);
    const auto confirm = m_confirm;
    const bool yes = co_await confirm(message);
    if (!yes || !self || !self->isVisible()) co_return;
  }
  const sx_binary::MatrixPtr device = m_device;
  const QPointer<PageContext> ctx = m_context;
  const sx_binary::PresetOutcome outcome = co_await sx_binary::onPressedAction(action, ctx, device, p);
  if (!self) co_return;
  Q_EMIT actionDone();
  if (outcome == sx_binary::PresetOutcome::loaded) {
    m_loaded = true;
    accept();
  } else if (outcome == sx_binary::PresetOutcome::closed && isMounted(ctx)) {
    reject();
  }
}

QCoro::Task<void> PresetsModal::rename(int row) {
  QPointer<PresetsModal> self(this);
  const int p = sx_binary::presetIndex(m_kind, row);
  const QString text = m_names[row]->text();
  const sx_binary::MatrixPtr device = m_device;
  const QPointer<PageContext> ctx = m_context;
  co_await sx_binary::updatePresetName(device, p, text, ctx);
  if (self && row < m_names.size()) m_names[row]->clearFocus();
}

}  // namespace brelo::sx_matrix
