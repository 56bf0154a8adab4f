// The scene hub page offscreen: building a scene from presets, panes and
// chips against the loopback decoder, the menu and the channel dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "feature/devices/kx204/kx204_fixture.h"
#include "feature/devices/kx204/ui/main_page.h"
#include "feature/devices/kx204/ui/presets_page.h"
#include <QMessageBox>
#include "common/async/start_detached.h"
#include "support/test_support.h"
#include "widgets/field_frame.h"
#include "widgets/remote_scene/remote_scene_scaffold.h"
#include "widgets/shell/message_bar.h"
#include "widgets/theme.h"

namespace brelo::kx204 {
namespace pages_test {

namespace {

using namespace kx204_test;
using P = Vi794ScenePersistence;

struct PageBench {
  explicit PageBench(const QString& ip = QString::fromLatin1(kDecoderIp)) {
    device = std::make_shared<Device>();
    device->timing = fastTiming(120ms);
    device->transportFactory = [] { return fastUdp(); };
    DeviceItem item = hubRecord(ip);
    item.displayName = QStringLiteral("Lobby wall");
    P::setSources(item, {tx("enc1"), tx("enc2", QString::fromLatin1(kEncoderIp), QStringLiteral("021122334466")),
                         stream("cam", QStringLiteral("rtsp://127.0.130.2:554/live"))});
    test::run(device->login(item));
    page = std::make_unique<MainPage>();
    page->resize(900, 640);
    RouteArgs args;
    args.deviceItem = device->item;
    args.device = device;
    page->start(args);
    page->show();
    QObject::connect(page.get(), &MainPage::operationDone, page.get(), [this] { ++done; });
  }
  bool runOp(const std::function<void()>& act) {
    const int before = done;
    act();
    return test::waitUntil([&] { return done > before; }, 10s);
  }
  QString message() const { return page->messageBar()->text(); }

  std::shared_ptr<Device> device;
  std::unique_ptr<MainPage> page;
  int done = 0;
};

TEST(Kx204Pages, ScenesFromPresetsPanesAndChipsReachTheDecoder) {
  LoopbackUnits units;
  ASSERT_TRUE(units.ready());
  PageBench b;
  EXPECT_EQ(b.page->windowTitle(), QStringLiteral("Lobby wall"));
  auto* picker = b.page->findChild<QComboBox*>(QStringLiteral("kx204Preset"));
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->currentText(), QStringLiteral("1×1"));

  // Full screen with encoder 1.
  ASSERT_TRUE(b.runOp([&] { b.page->tapChip(QStringLiteral("enc1")); }));
  ASSERT_TRUE(b.runOp([&] { b.page->pressApply(false); }));
  EXPECT_EQ(b.message(), QStringLiteral("Applied full · 1 window"));
  EXPECT_EQ(units.decoder.cmdIdsOn(13003), (QList<int>{55100, 56000}));
  EXPECT_EQ(units.encoder.cmdIdsOn(13000), QList<int>{56001});

  // 2x2: panes 1 and 2.
  ASSERT_TRUE(b.runOp([&] { b.page->choosePreset(QStringLiteral("builtin_2x2")); }));
  b.page->tapPane(1);
  ASSERT_TRUE(b.runOp([&] { b.page->tapChip(QStringLiteral("enc1")); }));
  b.page->tapPane(2);
  ASSERT_TRUE(b.runOp([&] { b.page->tapChip(QStringLiteral("cam")); }));
  ASSERT_TRUE(b.runOp([&] { b.page->pressApply(false); }));
  EXPECT_EQ(b.message(), QStringLiteral("Applied grid_2x2 · 2 windows"));

  // One pane changes: only its four packets.
  units.decoder.clear();
  units.encoder.clear();
  b.page->tapPane(1);
  ASSERT_TRUE(b.runOp([&] { b.page->tapChip(QStringLiteral("enc2")); }));
  ASSERT_TRUE(b.runOp([&] { b.page->pressApply(false); }));
  EXPECT_EQ(units.decoder.cmdIdsOn(13003), (QList<int>{56002, 56000}));
  EXPECT_EQ(units.encoder.cmdIdsOn(13000), (QList<int>{56003, 56001}));
  EXPECT_TRUE(units.decoder.cmdIdsOn(13000).isEmpty());

  // 3x3 with a canvas of its own, then clear.
  ASSERT_TRUE(b.runOp([&] { b.page->choosePreset(QStringLiteral("builtin_3x3")); }));
  ASSERT_TRUE(b.runOp([&] { b.page->pressApply(false); }));
  EXPECT_EQ(b.message(), QStringLiteral("Applied grid_3x3 · 0 windows"));
  ASSERT_TRUE(b.runOp([&] { b.page->handleMenu(QStringLiteral("clear")); }));
  EXPECT_EQ(b.message(), QStringLiteral("Display cleared"));
  ASSERT_TRUE(b.runOp([&] { b.page->handleMenu(QStringLiteral("probe")); }));
  EXPECT_EQ(b.message(), QStringLiteral("Decoder reachable — showing last applied"));
}

TEST(Kx204Pages, MessagesFloatAboveTheApplyBarInTheColourOfTheirOutcome) {
  LoopbackUnits units;
  ASSERT_TRUE(units.ready());
  PageBench b;
  const theme::ColorScheme& look = theme::colorScheme();
  PageMessageBar* bar = b.page->messageBar();
  const auto expectShown = [&](const QString& text, MessageKind kind, const QColor& fill) {
    EXPECT_EQ(bar->text(), text);
    EXPECT_EQ(bar->kind(), kind);
    EXPECT_EQ(bar->background(), fill);
    EXPECT_EQ(bar->x(), 12);
    EXPECT_EQ(bar->width(), b.page->width() - 24);
    EXPECT_EQ(bar->geometry().bottom(), b.page->rect().bottom() - 72);
  };
  ASSERT_TRUE(b.runOp([&] { b.page->tapChip(QStringLiteral("enc1")); }));
  ASSERT_TRUE(b.runOp([&] { b.page->pressApply(false); }));
  expectShown(QStringLiteral("Applied full · 1 window"), MessageKind::success, look.primary);
  ASSERT_TRUE(b.runOp([&] { b.page->tapChip(QStringLiteral("enc2")); }));
  ASSERT_TRUE(b.runOp([&] { b.page->pressDiscard(); }));
  expectShown(QStringLiteral("Changes discarded"), MessageKind::neutral, look.onPrimaryContainer);
  // Without a decoder channel the apply fails, in the error colour.
  P::setDecoderChannel(b.device->item, QString());
  ASSERT_TRUE(b.runOp([&] { b.page->pressApply(true); }));
  expectShown(QStringLiteral("Decoder IP or channel not set"), MessageKind::failure, look.error);
}

TEST(Kx204Pages, TheChannelDialogSavesTypedPairsAndCancelKeepsTheChannel) {
  PageBench b(QStringLiteral("999.999.999.999"));
  b.page->handleMenu(QStringLiteral("channel"));
  auto* dialog = qobject_cast<QDialog*>(b.page->openDialog());
  ASSERT_TRUE(dialog);
  auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("kx204ChannelField"));
  ASSERT_TRUE(field);
  EXPECT_EQ(field->text(), QStringLiteral("aa-bb-cc-dd-ee-ff-00-00"));
  dialog->findChild<QPushButton*>(QStringLiteral("kx204ChannelCancel"))->click();
  EXPECT_EQ(P::decoderChannelOf(b.device->item), QString::fromLatin1(kDecoderChannel));

  b.page->handleMenu(QStringLiteral("channel"));
  dialog = qobject_cast<QDialog*>(b.page->openDialog());
  ASSERT_TRUE(dialog);
  field = dialog->findChild<QLineEdit*>(QStringLiteral("kx204ChannelField"));
  field->clear();
  field->setFocus();
  for (QChar c : QStringLiteral("0211:2233zz4455")) {
    const QString next = field->text() + c;
    field->setText(next);
    Q_EMIT field->textEdited(next);
  }
  EXPECT_EQ(field->text(), QStringLiteral("02-11-22-33-44-55"));
  ASSERT_TRUE(b.runOp([&] { dialog->findChild<QPushButton*>(QStringLiteral("kx204ChannelSave"))->click(); }));
  EXPECT_EQ(P::decoderChannelOf(b.device->item), QStringLiteral("02-11-22-33-44-55-00-00"));

  // The menu shows the address and the channel, and only the unlocked entries.
  std::unique_ptr<QMenu> menu(b.page->buildMenu());
  QStringList texts;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{QStringLiteral("IP 999.999.999.999"), QStringLiteral("MAC 02-11-22-33-44-55-00-00"),
                                QStringLiteral("Add / edit sources"), QStringLiteral("Show / hide sources"), QStringLiteral("Decoder channel"),
                                QStringLiteral("Presets"), QStringLiteral("Check status"), QStringLiteral("Clear display")}));
}

TEST(Kx204Pages, TheSourceEditorAddsByHandAndByFindTxAndDoneSavesTheLibrary) {
  PageBench b(QStringLiteral("999.999.999.999"));
  b.page->encoderScan = []() -> QCoro::Task<QList<Vi794FoundEncoder>> {
    co_return QList<Vi794FoundEncoder>{{QStringLiteral("02-11-22-33-44-99-00-01"), QStringLiteral("10.0.0.99"),
                                        QStringLiteral("Lectern"), std::nullopt},
                                       {QString::fromLatin1(kTxChannel), QString::fromLatin1(kEncoderIp), std::nullopt, std::nullopt}};
  };
  b.page->handleMenu(QStringLiteral("sources"));
  SourceEditorSheet* sheet = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (sheet = b.page->findChild<SourceEditorSheet*>()) != nullptr; }));
  EXPECT_EQ(sheet->model().sources().size(), 3);
  sheet->saveTx({QString(), QStringLiteral("10.0.0.50"), QStringLiteral("0211223344aa")}, std::nullopt);
  sheet->saveStream({QStringLiteral("Lobby cam"), QStringLiteral("rtsp://x")}, std::nullopt);
  EXPECT_EQ(sheet->model().sources().size(), 5);
  // Each row names its source's kind with the badge.
  QSet<QString> kinds;
  for (Vi794SourceKindBadge* badge : sheet->findChildren<Vi794SourceKindBadge*>()) kinds.insert(badge->text());
  EXPECT_EQ(kinds, (QSet<QString>{QStringLiteral("TX"), QStringLiteral("Stream")}));
  // A stream's tag on the secondary container, an encoder's on the primary one.
  for (Vi794SourceKindBadge* badge : sheet->findChildren<Vi794SourceKindBadge*>())
    EXPECT_EQ(badge->background(), badge->text() == QLatin1String("TX") ? theme::kPrimaryContainer : theme::kSecondaryContainer);
  auto pickAll = [](QList<Vi794FoundEncoder> found) -> QCoro::Task<std::optional<QSet<QString>>> {
    QSet<QString> all;
    for (const auto& f : found) all.insert(f.channelId);
    co_return all;
  };
  test::run(sheet->findTx(pickAll));
  EXPECT_EQ(sheet->message(), QStringLiteral("Added 1 encoder(s)"));  // the second is known already
  EXPECT_EQ(sheet->model().sources().last().label, QStringLiteral("Lectern"));
  ASSERT_TRUE(b.runOp([&] { sheet->finish(); }));
  const QList<Vi794Source> stored = P::sourcesOfConst(b.device->item);
  ASSERT_EQ(stored.size(), 6);
  EXPECT_EQ(stored[3].label, QStringLiteral("TX 50"));
  EXPECT_EQ(stored[4].encoderIp, QStringLiteral("x"));
}

// The header's add menu: its entries in order, each running its way of adding.
TEST(Kx204Pages, TheSourceEditorsAddMenuOpensTheEncoderForm) {
  PageBench b(QStringLiteral("999.999.999.999"));
  b.page->handleMenu(QStringLiteral("sources"));
  SourceEditorSheet* sheet = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (sheet = b.page->findChild<SourceEditorSheet*>()) != nullptr; }));
  auto* add = sheet->findChild<QToolButton*>(QStringLiteral("kx204AddSource"));
  ASSERT_TRUE(add && add->menu());
  QStringList titles;
  for (QAction* a : add->menu()->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{QStringLiteral("Find TX"), QStringLiteral("Add encoder"), QStringLiteral("Add stream")}));
  add->menu()->actions().at(1)->trigger();
  QDialog* form = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (form = sheet->findChild<QDialog*>(QStringLiteral("kx204SourceDialog"))) != nullptr; }));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Add encoder (TX)"));
  // Its three fields are the application's outlined fields, each label on
  // its outline.
  QStringList labels;
  for (int i = 0; i < 3; ++i) {
    auto* edit = form->findChild<QLineEdit*>(QStringLiteral("kx204Field%1").arg(i));
    ASSERT_TRUE(edit) << i;
    auto* frame = qobject_cast<FieldFrame*>(edit->parentWidget());
    ASSERT_TRUE(frame) << i;
    EXPECT_EQ(frame->fieldStyle(), theme::FieldStyle::outlined);
    labels << frame->label();
  }
  EXPECT_EQ(labels, (QStringList{QStringLiteral("Label"), QStringLiteral("IP address"), QStringLiteral("MAC / channel")}));
  form->reject();
}

TEST(Kx204Pages, PresetsAreAddedEditedAndDeletedFromThePresetsPage) {
  PageBench b(QStringLiteral("999.999.999.999"));
  b.page->handleMenu(QStringLiteral("presets"));
  Vi794PresetsPage* presets = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (presets = b.page->findChild<Vi794PresetsPage*>()) != nullptr; }));
  EXPECT_EQ(presets->presets().size(), 3);

  startDetached(presets->add(), QStringLiteral("test add preset"));
  PresetEditorSheet* editor = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (editor = presets->findChild<PresetEditorSheet*>()) != nullptr; }));
  // A pane's four numbers are the theme's dense outlined fields, each label
  // on its outline, as the pane's Source is.
  const auto denseLabels = [&] {
    QStringList out;
    for (FieldFrame* f : editor->findChildren<FieldFrame*>())
      if (f->fieldStyle() == theme::FieldStyle::outlinedDense) out << f->label();
    return out;
  };
  ASSERT_TRUE(test::waitUntil([&] { return denseLabels().contains(QStringLiteral("Source")); }));
  for (const char* l : {"x", "y", "w", "h"}) EXPECT_TRUE(denseLabels().contains(QString::fromLatin1(l))) << l;
  editor->save();
  EXPECT_EQ(editor->message(), QStringLiteral("Name is required"));
  editor->model().name = QStringLiteral("Stage");
  editor->model().applyStarter(QStringLiteral("pip_ltr"));
  editor->model().setSource(1, QStringLiteral("enc1"));
  editor->save();
  ASSERT_TRUE(test::waitUntil([&] { return presets->presets().size() == 4; }));
  EXPECT_EQ(presets->presets().last().label, QStringLiteral("Stage"));
  EXPECT_EQ(P::loadPresets(b.device->item).size(), 4);

  // Delete asks first; Cancel keeps the preset.
  startDetached(presets->remove(presets->presets().first()), QStringLiteral("test delete preset"));
  QDialog* ask = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (ask = presets->findChild<QDialog*>(QStringLiteral("kx204DeletePreset"))) != nullptr; }));
  EXPECT_EQ(ask->findChild<QLabel*>(QStringLiteral("kx204DeletePresetText"))->text(),
            QStringLiteral("Delete “1×1”? This cannot be undone."));
  ask->reject();
  ASSERT_TRUE(test::waitUntil([&] { return presets->findChild<QDialog*>(QStringLiteral("kx204DeletePreset")) == nullptr; }));
  EXPECT_EQ(P::loadPresets(b.device->item).size(), 4);
  // Delete removes it.
  const QString firstId = presets->presets().first().id;
  startDetached(presets->remove(presets->presets().first()), QStringLiteral("test delete preset"));
  ASSERT_TRUE(test::waitUntil([&] { return (ask = presets->findChild<QDialog*>(QStringLiteral("kx204DeletePreset"))) != nullptr; }));
  ask->findChild<QPushButton*>(QStringLiteral("kx204DeletePresetConfirm"))->click();
  ASSERT_TRUE(test::waitUntil([&] { return presets->presets().size() == 3; }));
  for (const Vi794ScenePreset& p : P::loadPresets(b.device->item)) EXPECT_NE(p.id, firstId);

  presets->reject();
  ASSERT_TRUE(test::waitUntil([&] { return b.page->controller()->presets().size() == 3; }));
  const QString stage = P::loadPresets(b.device->item).last().id;
  ASSERT_TRUE(b.runOp([&] { b.page->choosePreset(stage); }));
  ASSERT_EQ(b.page->controller()->panes().size(), 4);
  EXPECT_EQ(b.page->controller()->panes()[0].label, QStringLiteral("enc1"));
}

// "Name" is the first item of the editor's scrolling column, above
// "Canvas", and the same field (its text and focus) across the redraw a
// canvas chip or a pane change makes.
TEST(Kx204Pages, ThePresetNameScrollsWithTheEditorsColumn) {
  PresetEditorSheet editor(Vi794Canvas::p1080, {}, std::nullopt);
  editor.resize(620, 500);
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  auto* scroll = editor.findChild<QScrollArea*>();
  QPointer<QLineEdit> name = editor.findChild<QLineEdit*>(QStringLiteral("kx204PresetName"));
  ASSERT_TRUE(scroll && name);
  QWidget* column = scroll->widget();
  EXPECT_TRUE(column->isAncestorOf(name));
  const auto canvasHeading = [&]() -> QLabel* {
    for (QLabel* l : column->findChildren<QLabel*>())
      if (l->text() == QLatin1String("Canvas")) return l;
    return nullptr;
  };
  ASSERT_TRUE(canvasHeading());
  QWidget* nameBox = name->parentWidget();  // the field's outline and label
  EXPECT_LE(nameBox->mapTo(column, QPoint(0, nameBox->height())).y(), canvasHeading()->mapTo(column, QPoint()).y());
  QTest::keyClicks(name, QStringLiteral("Stage"));
  editor.model().addPane();
  editor.rebuild();
  QCoreApplication::processEvents();
  ASSERT_TRUE(name);
  EXPECT_EQ(name->text(), QStringLiteral("Stage"));
  ASSERT_TRUE(canvasHeading());
  EXPECT_LE(nameBox->mapTo(column, QPoint(0, nameBox->height())).y(), canvasHeading()->mapTo(column, QPoint()).y());
}

// One field shape on the editor: "Name" is the dense field its "Start
// from", pane numbers and "Source" are.
TEST(Kx204Pages, ThePresetEditorsFieldsAreAllDense) {
  PresetEditorSheet editor(Vi794Canvas::p1080, {}, std::nullopt);
  const QList<FieldFrame*> frames = editor.findChildren<FieldFrame*>();
  QStringList labels;
  for (const FieldFrame* frame : frames) {
    labels << frame->label();
    EXPECT_EQ(frame->fieldStyle(), theme::FieldStyle::outlinedDense) << frame->label().toStdString();
  }
  for (const char* label : {"Name", "Start from", "x", "y", "w", "h", "Source"})
    EXPECT_TRUE(labels.contains(QLatin1String(label))) << label;
}

}  // namespace
}  // namespace pages_test
}  // namespace brelo::kx204
