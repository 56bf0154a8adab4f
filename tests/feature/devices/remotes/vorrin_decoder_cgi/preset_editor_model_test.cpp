// The preset editor's logic: slot entries with their defaults, the layout
// choice that keeps every slot, the source choices (hidden sources left out,
// a URI no longer offered kept as its short label) and Save.
#include <gtest/gtest.h>

#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_preset_editor_model.h"

namespace brelo::remotes {
namespace preset_editor_model_test {

namespace {

TEST(VorrinPresetEditor, SlotEntriesFallBackToTheirDefaultsBothWays) {
  EXPECT_EQ(VorrinSlotDraft::fromUri({QStringLiteral("rtsp://a"), QString(), std::nullopt, QStringLiteral("07")}),
            (VorrinSlotDraft{"rtsp://a", "500", "0", "07"}));
  EXPECT_EQ(VorrinSlotDraft({" rtsp://a ", " ", "", "07"}).toUri(),
            (VorrinPlaylistUri{"rtsp://a", "500", "0", "07"}));
}

TEST(VorrinPresetEditor, ALayoutChangeKeepsEverySlotAndSaveStoresFour) {
  QList<VorrinWindowGeom> three = VorrinLayoutPreset::builtin2x2().windows();
  three[3].show = 0;
  const VorrinLayoutPreset custom(QStringLiteral("custom_9"), QStringLiteral("Three"), 3, three, false,
                                  QList<VorrinPlaylistUri>{{QStringLiteral("rtsp://a"), {}, {}, {}},
                                                           {QStringLiteral("rtsp://b"), {}, {}, {}},
                                                           {QStringLiteral("rtsp://c"), {}, {}, {}}});
  VorrinPresetEditorModel m(custom);
  EXPECT_EQ(m.wndnum, 3);
  EXPECT_EQ(m.selectedLayout().id(), "builtin_1x1");  // no built-in has three windows
  m.setLayout(VorrinLayoutPreset::builtin2x2());
  EXPECT_EQ(m.wndnum, 4);
  EXPECT_EQ(m.slotDrafts[2].uri, "rtsp://c");
  m.setLayout(VorrinLayoutPreset::builtin1x1());
  const std::optional<VorrinLayoutPreset> saved = m.save();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->id(), "custom_9");
  EXPECT_EQ(saved->wndnum(), 1);
  EXPECT_EQ(saved->windows(), VorrinLayoutPreset::builtin1x1().windows());
  ASSERT_EQ(saved->playlist()->size(), 4);
  EXPECT_EQ((*saved->playlist())[2].uri, "rtsp://c");
  m.label = QStringLiteral("  ");
  EXPECT_FALSE(m.save().has_value());

  // A preset without a playlist starts from the stock slots.
  const VorrinPresetEditorModel stock(VorrinLayoutPreset(QStringLiteral("c"), QStringLiteral("C"), 9, {}, false, std::nullopt));
  EXPECT_EQ(stock.wndnum, 4);
  EXPECT_EQ(stock.slotDrafts[0], (VorrinSlotDraft{"", "500", "1", "0"}));
  EXPECT_EQ(stock.slotDrafts[1], (VorrinSlotDraft{"", "500", "0", "0"}));
}

TEST(VorrinPresetEditor, ChoicesOfferVisibleSourcesAndKeepAUriNoLongerOffered) {
  const QList<VorrinSourceDraft> all{
      VorrinSourceDraft(QStringLiteral("s0"), QStringLiteral("rtsp://10.0.0.5/a"), QStringLiteral("Cam A"), true),
      VorrinSourceDraft(QStringLiteral("s1"), QStringLiteral("rtsp://10.0.0.6/b"), QStringLiteral("Hidden B"), false),
      VorrinSourceDraft(QStringLiteral("s2"), QStringLiteral("  "), QStringLiteral("Blank"), true)};
  const QList<VorrinSourceDraft> library = VorrinPresetEditorModel::library(all);
  ASSERT_EQ(library.size(), 1);
  VorrinPresetEditorModel m(VorrinLayoutPreset::fromVopos(QStringLiteral("c"), QStringLiteral("C"),
                                                          {{QStringLiteral("rtsp://10.0.0.5/a"), {}, {}, {}},
                                                           {QStringLiteral("rtsp://10.0.0.6/b"), {}, {}, {}}},
                                                          VorrinVopos{}));
  auto texts = [&](int w) {
    QStringList out;
    for (const VorrinSourceChoice& c : m.choices(w, library)) out << c.text + QLatin1Char('=') + c.value;
    return out;
  };
  EXPECT_EQ(texts(0), (QStringList{"(empty)=", "Cam A=rtsp://10.0.0.5/a"}));
  // The hidden source's URI stays, as its short label, not its alias.
  EXPECT_EQ(texts(1), (QStringList{"(empty)=", "Cam A=rtsp://10.0.0.5/a", "10.0.0.6/b=rtsp://10.0.0.6/b"}));
  EXPECT_EQ(vorrinPresetSubtitle(VorrinLayoutPreset::builtin1x1()), "Built-in · 1 pane");
  EXPECT_EQ(vorrinPresetSubtitle(VorrinLayoutPreset(QStringLiteral("c"), QStringLiteral("C"), 2, {}, false, std::nullopt)),
            "Custom · 2 panes");
}

}  // namespace
}  // namespace preset_editor_model_test
}  // namespace brelo::remotes
