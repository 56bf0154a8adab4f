#include "feature/devices/kx204/ui/main_page.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx204/ui/presets_page.h"
#include "feature/devices/kx204/ui/vi794_channel_field.h"
#include "feature/devices/kx204/vi794_channel_input.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"
#include "widgets/icon_names.h"
#include "widgets/remote_scene/remote_pane_canvas.h"
#include "widgets/remote_scene/remote_scene_bars.h"
#include "widgets/remote_scene/remote_scene_scaffold.h"
#include "widgets/remote_scene/remote_source_chips.h"
#include "widgets/dialog_button_row.h"
#include "widgets/field_frame.h"
#include "widgets/icon_font.h"
#include "widgets/theme.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/message_bar.h"

namespace brelo::kx204 {

namespace {

using namespace page_text;

QLabel* errorLine(const QString& text, bool compact, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  l->setFont(theme::font(compact ? theme::kLabelSmall : theme::kBodySmall));
  l->setStyleSheet(QStringLiteral("color: %1;").arg(theme::colorScheme().error.name()));
  return l;
}

}  // namespace

MainPage::MainPage(bool embedded, QWidget* parent) : Page(parent), m_embedded(embedded) {
  setObjectName(QStringLiteral("kx204MainPage"));
  messageBar()->setFloatingMargins(kSceneMessageMargins);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  connect(&m_controller, &MainPageController::changed, this, [this] {
    if (m_scaffold) m_scaffold->refresh();
  });
  // The navigator's bar shows the title; the scene's toolbar joins it there.
  m_barActions = new QWidget(this);
  setTopBarActions(m_barActions);
}

MainPage::~MainPage() = default;

void MainPage::start(const RouteArgs& args) {
  // A control-panel side panel builds the page from the route table and says so here.
  if (args.extra.value(QStringLiteral("embedded")).toBool()) m_embedded = true;
  m_controller.start(args.device, args.deviceItem);
  setWindowTitle(m_controller.title());
  m_scaffold = new RemoteSceneScaffold(
      m_controller.title(), m_embedded,
      [this](QWidget* parent, bool compact) {
        auto* more = new QToolButton(parent);
        more->setObjectName(QStringLiteral("kx204Menu"));
        const int moreIcon = compact ? 20 : 24;
        more->setIcon(glyphIcon(kIconMoreVert, theme::kOnSurface, moreIcon));
        more->setAutoRaise(true);
        more->setToolTip(QStringLiteral("More"));
        more->setIconSize(QSize(moreIcon, moreIcon));
        more->setEnabled(!m_controller.busy());
        connect(more, &QToolButton::clicked, this, [this, more] {
          QMenu* menu = buildMenu();
          menu->setAttribute(Qt::WA_DeleteOnClose);
          menu->popup(more->mapToGlobal(QPoint(0, more->height())));
        });
        return QList<QWidget*>{more};
      },
      [this](QWidget* parent, const RemoteSceneLayoutInfo& info) {
        RemoteSceneSlots s;
        if (std::optional<QString> warn = m_controller.warning(info.compact)) s.banner = errorLine(*warn, info.compact, parent);

        auto* strip = new QWidget(parent);
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, 0, 0);
        auto* picker = new QComboBox(strip);
        picker->setObjectName(QStringLiteral("kx204Preset"));
        for (const PresetEntry& e : m_controller.presetEntries()) picker->addItem(e.text, e.id);
        picker->setPlaceholderText(m_controller.presetHint());
        const int current = m_controller.selectedPresetId() ? picker->findData(*m_controller.selectedPresetId()) : -1;
        picker->setCurrentIndex(current);
        picker->setEnabled(!m_controller.busy() && !m_controller.presets().isEmpty());
        connect(picker, &QComboBox::activated, this, [this, picker](int i) { choosePreset(picker->itemData(i).toString()); });
        // The picker carries its label on its outline, as the other decoder pages' preset field.
        row->addWidget(styledField(theme::FieldStyle::outlinedDense, QString::fromUtf8(kPresetLabel), picker, strip), 1);
        s.layoutBar = strip;

        RemotePaneCanvas::Config canvas;
        for (const PaneView& p : m_controller.panes())
          canvas.panes << RemotePaneItem{p.index, p.frac.x, p.frac.y, p.frac.w, p.frac.h, p.label, QString(), p.selected, p.changed};
        canvas.aspectRatio = m_controller.aspect();
        canvas.accent = theme::colorScheme().primary;
        canvas.maxHeight = info.canvasMaxHeight();
        canvas.compact = info.compact;
        canvas.onTapPane = [this](int index) { tapPane(index); };
        s.canvas = new RemotePaneCanvas(canvas, parent);

        if (m_controller.libraryEmpty()) {
          auto* hint = new QWidget(parent);
          auto* hc = new QVBoxLayout(hint);
          // The hint and its text button stay together.
          hc->addStretch(1);
          hc->addWidget(errorLine(m_controller.emptyLibraryText(info.compact), info.compact, hint));
          if (!info.compact && !m_controller.busy() && m_controller.allows("editSources")) {
            auto* open = new QPushButton(QString::fromUtf8(kAddEditSources), hint);
            open->setObjectName(QStringLiteral("kx204EmptyAddSources"));
            open->setFlat(true);
            connect(open, &QPushButton::clicked, this, [this] { handleMenu(QStringLiteral("sources")); });
            hc->addWidget(open, 0, Qt::AlignLeft);
          }
          hc->addStretch(1);
          s.sources = hint;
        } else {
          RemoteSourceChipBar::Config chips;
          for (const ChipView& c : m_controller.chips()) chips.items << RemoteSourceChipItem{c.id, c.label, c.subtitle, c.selected};
          chips.emptyText = QString::fromUtf8(kNoVisibleSources);
          chips.onTap = [this](const QString& id) { tapChip(id); };
          s.sources = new RemoteSourceChipBar(chips, parent);
        }

        RemoteStagedApplyBar::Config bar;
        bar.pendingCount = m_controller.pendingCount();
        bar.accent = theme::colorScheme().primary;
        bar.busy = m_controller.busy();
        bar.compact = info.compact;
        bar.onApply = [this] { pressApply(false); };
        bar.onLongPressApply = [this] { pressApply(true); };
        bar.onDiscard = [this] { pressDiscard(); };
        s.stagedBar = new RemoteStagedApplyBar(bar, parent);
        return s;
      },
      this);
  if (!m_embedded) m_scaffold->useHostBar(m_barActions);
  layout()->addWidget(m_scaffold);
}

void MainPage::rebuild() {
  if (m_scaffold) m_scaffold->refresh();
}

void MainPage::showResult(const std::optional<PageMessage>& message) {
  if (!message || message->text.trimmed().isEmpty() || !isMounted()) return;
  context()->showMessage(message->text, 0, message->kind);
}

void MainPage::launch(QCoro::Task<std::optional<PageMessage>> task, const QString& what) {
  QPointer<MainPage> self(this);
  auto body = [](QPointer<MainPage> page, QCoro::Task<std::optional<PageMessage>> t) -> QCoro::Task<void> {
    std::optional<PageMessage> message;
    try {
      message = co_await std::move(t);
    } catch (const std::exception& e) {
      message = PageMessage{QString::fromUtf8(e.what()), MessageKind::failure};
    }
    if (!page) co_return;
    page->showResult(message);
    page->rebuild();
    Q_EMIT page->operationDone();
  };
  startDetached(body(self, std::move(task)), what);
}

QMenu* MainPage::buildMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("kx204MenuPopup"));
  menu->addAction(m_controller.ipInfo())->setEnabled(false);
  menu->addAction(m_controller.macInfo())->setEnabled(false);
  menu->addSeparator();
  auto entry = [&](const char* value, const char* text, const char* lock) {
    if (!m_controller.allows(lock)) return;
    QAction* a = menu->addAction(QString::fromUtf8(text));
    a->setData(QString::fromLatin1(value));
    const QString v = QString::fromLatin1(value);
    connect(a, &QAction::triggered, this, [this, v] { handleMenu(v); });
  };
  entry("sources", kAddEditSources, "editSources");
  entry("filter", kShowHideSources, "editSources");
  entry("channel", kDecoderChannel, "decoderChannel");
  entry("presets", kPresets, "managePresets");
  entry("probe", kCheckStatus, "checkStatus");
  entry("clear", kClearDisplay, "clearDisplay");
  return menu;
}

void MainPage::handleMenu(const QString& value) {
  if (value == QLatin1String("sources")) startDetached(runSources(), QStringLiteral("kx204 sources"));
  else if (value == QLatin1String("filter")) startDetached(runFilter(), QStringLiteral("kx204 filter"));
  else if (value == QLatin1String("channel")) startDetached(runChannel(), QStringLiteral("kx204 channel"));
  else if (value == QLatin1String("presets")) startDetached(runPresets(), QStringLiteral("kx204 presets"));
  else if (value == QLatin1String("probe")) launch(m_controller.probe(), QStringLiteral("kx204 probe"));
  else if (value == QLatin1String("clear")) launch(m_controller.clear(), QStringLiteral("kx204 clear"));
}

void MainPage::tapPane(int index) { m_controller.selectPane(index); }
void MainPage::tapChip(const QString& id) { launch(m_controller.tapChip(id), QStringLiteral("kx204 chip")); }
void MainPage::pressApply(bool longPress) { launch(m_controller.apply(longPress), QStringLiteral("kx204 apply")); }
void MainPage::pressDiscard() { launch(m_controller.discard(), QStringLiteral("kx204 discard")); }
void MainPage::choosePreset(const QString& id) { launch(m_controller.selectPreset(id), QStringLiteral("kx204 preset")); }

QCoro::Task<void> MainPage::runFilter() {
  QPointer<MainPage> self(this);
  QList<RemoteSourceVisibilityRow> rows;
  for (const Vi794Source& s : Vi794ScenePersistence::sourcesOfConst(m_controller.device()->item))
    rows << RemoteSourceVisibilityRow{s.id, s.label, s.visible, vi794SourceSubtitle(s)};
  QCoro::Task<std::optional<RemoteSourceVisibility>> dialog = showRemoteSourceVisibilityDialog(this, rows);
  const std::optional<RemoteSourceVisibility> picked = co_await std::move(dialog);
  if (!self || !picked) co_return;
  QMap<QString, bool> visible;
  for (const auto& [id, on] : *picked) visible.insert(id, on);
  self->launch(self->m_controller.applyVisibility(visible), QStringLiteral("kx204 visibility"));
}

QCoro::Task<void> MainPage::runSources() {
  QPointer<MainPage> self(this);
  QCoro::Task<std::optional<QList<Vi794Source>>> sheet =
      showVi794SourceEditor(this, Vi794ScenePersistence::sourcesOfConst(m_controller.device()->item), encoderScan);
  m_dialog = findChild<SourceEditorSheet*>();
  const std::optional<QList<Vi794Source>> edited = co_await std::move(sheet);
  if (!self || !edited) co_return;
  self->launch(self->m_controller.saveSources(*edited), QStringLiteral("kx204 save sources"));
}

QCoro::Task<void> MainPage::runPresets() {
  QPointer<MainPage> self(this);
  QCoro::Task<void> page = openVi794PresetsPage(this, m_controller.device());
  m_dialog = findChild<Vi794PresetsPage*>();
  co_await std::move(page);
  if (!self) co_return;
  self->m_controller.reloadPresets();
}

QCoro::Task<void> MainPage::runChannel() {
  QPointer<MainPage> self(this);
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("kx204ChannelDialog"));
  dialog->setWindowTitle(QString::fromUtf8(kDecoderChannel));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* col = new QVBoxLayout(dialog);
  auto* title = new QLabel(QString::fromUtf8(kDecoderChannel), dialog);
  title->setFont(theme::font(theme::kTitleMedium, true));
  col->addWidget(title);
  auto* field = new QLineEdit(dialog);
  field->setObjectName(QStringLiteral("kx204ChannelField"));
  field->setPlaceholderText(QString::fromUtf8(kChannelHint));
  field->setText(Vi794ChannelInput::formatChannelInput(Vi794ScenePersistence::decoderChannelOf(m_controller.device()->item)));
  attachVi794ChannelFormatter(field);
  // The application's field carrying its label; the hint shows once it floats.
  col->addWidget(styledField(theme::FieldStyle::outlined, QString::fromUtf8(kChannelField), field, dialog));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
  cancel->setObjectName(QStringLiteral("kx204ChannelCancel"));
  cancel->setAutoDefault(false);
  auto* save = new QPushButton(QStringLiteral("Save"), dialog);
  save->setObjectName(QStringLiteral("kx204ChannelSave"));
  save->setDefault(true);
  connect(save, &QPushButton::clicked, dialog, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  addDialogButtonRow(col, cancel, save);
  auto typed = std::make_shared<std::optional<QString>>();
  connect(dialog, &QDialog::accepted, dialog, [typed, field] { *typed = field->text(); });
  m_dialog = dialog;
  QCoro::Task<int> shown = showDialogAndWait(dialog);
  field->setFocus();
  co_await std::move(shown);
  if (!self || !*typed) co_return;
  self->launch(self->m_controller.setChannel(**typed), QStringLiteral("kx204 set channel"));
}

}  // namespace brelo::kx204
