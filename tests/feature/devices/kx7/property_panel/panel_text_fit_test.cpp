// Every wrapped note, heading and check box of the panel's body reads whole
// at the panel's width: each is as tall as its text needs there, and no two
// texts the user sees lie over each other.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "common/json.h"
#include "widgets/elided_label.h"
#include "feature/devices/kx7/editor/property_panel/ui/property_panel.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "support/test_support.h"
#include "widgets/theme.h"

namespace brelo::kx7 {
namespace panel_text_fit_test {

namespace {

QString named(const QWidget* w) { return w->property("text").toString().left(40); }

// What is cut or covered, one line a fault.
QStringList faults(QWidget* body) {
  QStringList out;
  std::vector<std::pair<QWidget*, QRect>> shown;  // rectangles in the body's coordinates
  for (QWidget* w : body->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(body)) continue;
    auto* label = qobject_cast<QLabel*>(w);
    auto* box = qobject_cast<QCheckBox*>(w);
    if (!box && !(label && !label->text().isEmpty()) && !qobject_cast<QAbstractButton*>(w)) continue;
    shown.emplace_back(w, QRect(w->mapTo(body, QPoint(0, 0)), w->size()));
    // A label cut to a few lines on purpose shows an ellipsis or is capped.
    const bool wraps = (label && label->wordWrap() && label->maximumHeight() == QWIDGETSIZE_MAX) || box;
    // A one-line text is cut at the right when narrower than its text (a
    // label that ends its cut text with an ellipsis is cut on purpose).
    if (label && !qobject_cast<ElidedLabel*>(label) && !label->wordWrap() && label->width() < label->sizeHint().width())
      out << QStringLiteral("\"%1\" is %2 wide, its text %3").arg(named(w)).arg(w->width()).arg(label->sizeHint().width());
    if (!wraps) continue;
    if (box && !box->hasHeightForWidth() && box->width() < box->sizeHint().width())
      out << QStringLiteral("\"%1\" is %2 wide, its text %3").arg(named(w)).arg(w->width()).arg(box->sizeHint().width());
    const int needed = w->heightForWidth(w->width());
    if (w->height() < needed)
      out << QStringLiteral("\"%1\" is %2 high at width %3, needs %4").arg(named(w)).arg(w->height()).arg(w->width()).arg(needed);
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      QWidget* a = shown[i].first;
      QWidget* b = shown[j].first;
      // A label inside a button (or the like) is part of it.
      if (a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
      if (shown[i].second.intersects(shown[j].second))
        out << QStringLiteral("\"%1\" lies over \"%2\"").arg(named(a), named(b));
    }
  return out;
}

void expectWhole(QWidget* body) {
  ASSERT_TRUE(body);
  const QStringList found = faults(body);
  EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

PropertyPanelInputs selecting(const ComponentPtr& c) {
  PropertyPanelInputs in;
  in.component = c;
  in.selectedComponents = {c};
  in.selectionCount = 1;
  in.pageComponents = {c};
  in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
  return in;
}

std::shared_ptr<SliderComponent> sliderWithMappings() {
  auto sl = std::make_shared<SliderComponent>("vol", 40, 250, 440, 56);
  sl->label = QStringLiteral("Volume");
  sl->valueMode = SliderValueMode::curved;
  sl->backgroundColor = 0xFF263238;
  sl->commandOnDragEnd = false;
  sl->customValueMappings = JsonValue(Json{{"zone", "2"}, {"level", "-20"}});
  return sl;
}

class PanelTextFit : public ::testing::TestWithParam<int> {
 protected:
  // In the application's own look: its fonts and style sheet decide the
  // widths and heights. The look of the other tests is put back afterwards.
  static void SetUpTestSuite() {
    savedPalette = QApplication::palette();
    savedFont = QApplication::font();
    savedSheet = qApp->styleSheet();
    theme::applyTheme(*qApp);
  }
  static void TearDownTestSuite() {
    qApp->setStyleSheet(savedSheet);
    QApplication::setFont(savedFont);
    QApplication::setPalette(savedPalette);
  }
  void showPanel() {
    panel.resize(PropertyPanel::kWidth, GetParam());
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  }
  static inline QPalette savedPalette;
  static inline QFont savedFont;
  static inline QString savedSheet;
  PropertyPanel panel;
};

// Tall enough for the whole body, and as short as a small window, where the
// body scrolls and the scroll bar narrows it.
TEST_P(PanelTextFit, ASliderWithValueMappingsReadsWhole) {
  showPanel();
  panel.setInputs(selecting(sliderWithMappings()));
  {
    SCOPED_TRACE("as soon as it is shown");
    expectWhole(panel.body());
  }
  QApplication::processEvents();
  {
    SCOPED_TRACE("once settled");
    expectWhole(panel.body());
  }
}

// Chosen before the panel first shows, as the editor opens with a selection.
TEST_P(PanelTextFit, ASliderSelectedBeforeThePanelShowsReadsWhole) {
  panel.setInputs(selecting(sliderWithMappings()));
  showPanel();
  QApplication::processEvents();
  expectWhole(panel.body());
}

TEST_P(PanelTextFit, EveryEditorReadsWhole) {
  showPanel();
  const std::vector<std::pair<const char*, std::function<ComponentPtr()>>> samples = {
      {"button",
       [] {
         auto b = std::make_shared<ButtonComponent>("btn_power", QStringLiteral("Power"), 40, 80, 160, 64);
         b->customValueMappings = JsonValue(Json{{"zone", "2"}});
         return b;
       }},
      {"text", [] { return std::make_shared<TextComponent>("title", QStringLiteral("Living Room"), 40, 20, 300, 40); }},
      {"page jump",
       [] { return std::make_shared<PageJumpButtonComponent>("jump", QStringLiteral("Audio"), 40, 80, 120, 48); }},
      {"stream",
       [] {
         StreamUrlTable urls;
         urls.insert(QStringLiteral("hdmi1"), QStringLiteral("rtsp://127.0.0.1/live/main"));
         return std::make_shared<RTSPComponent>("cam", 40, 80, 320, 180, urls);
       }},
      {"radio",
       [] {
         return std::make_shared<RadioGroupComponent>("src", 40, 250, 300, 48, QStringList{"TV", "Console", "Music"},
                                                      QStringLiteral("v"));
       }},
      {"toggle",
       [] {
         return std::make_shared<ToggleButtonComponent>("mute", 40, 320, 120, 48, QStringList{"Muted", "Live"},
                                                        QStringList{"0", "1"}, QList<std::optional<QString>>{});
       }},
      {"dropdown",
       [] {
         return std::make_shared<DropdownWithLabelComponent>("input", 40, 400, 260, 56, QStringLiteral("Input"),
                                                             QStringList{"hdmi1", "hdmi2"});
       }},
      {"image",
       [] {
         return std::make_shared<ImageComponent>("logo", 600, 20, 200, 100, QStringLiteral("https://127.0.0.1/logo.png"),
                                                 false);
       }},
  };
  for (const auto& [name, make] : samples) {
    SCOPED_TRACE(name);
    panel.setInputs(selecting(make()));
    QApplication::processEvents();
    expectWhole(panel.body());
  }
}

// An image's or a stream's size card: the aspect note, "Reset aspect" and
// "Original size" on one line, in that order, each whole and inside the card.
TEST_P(PanelTextFit, TheAspectNoteAndItsTwoButtonsShareOneLine) {
  showPanel();
  StreamUrlTable urls;
  urls.insert(QStringLiteral("hdmi1"), QStringLiteral("rtsp://127.0.0.1/live/main"));
  const std::vector<std::pair<const char*, ComponentPtr>> samples = {
      {"image", std::make_shared<ImageComponent>("logo", 600, 20, 200, 100, QStringLiteral("https://127.0.0.1/logo.png"),
                                                 false)},
      {"stream", std::make_shared<RTSPComponent>("cam", 40, 80, 320, 180, urls)},
  };
  for (const auto& [name, component] : samples) {
    SCOPED_TRACE(name);
    panel.setInputs(selecting(component));
    QApplication::processEvents();
    auto* note = panel.findChild<QLabel*>(QStringLiteral("aspectNote"));
    auto* reset = panel.findChild<QAbstractButton*>(QStringLiteral("Reset aspect"));
    auto* original = panel.findChild<QAbstractButton*>(QStringLiteral("Original size"));
    ASSERT_TRUE(note && reset && original);
    QWidget* card = note->parentWidget();
    const QRect room = card->contentsRect().marginsRemoved(card->layout()->contentsMargins());
    const auto box = [&](QWidget* w) { return QRect(w->mapTo(card, QPoint(0, 0)), w->size()); };
    const QRect n = box(note), r = box(reset), o = box(original);
    EXPECT_EQ(n.center().y(), r.center().y());
    EXPECT_EQ(r.center().y(), o.center().y());
    EXPECT_LE(n.right(), r.left());
    EXPECT_LE(r.right(), o.left());
    EXPECT_GE(n.left(), room.left());
    EXPECT_LE(o.right(), room.right());
    for (QWidget* w : {static_cast<QWidget*>(note), static_cast<QWidget*>(reset), static_cast<QWidget*>(original)})
      EXPECT_GE(w->width(), w->sizeHint().width()) << named(w).toStdString();
  }
}

TEST_P(PanelTextFit, AGroupReadsWhole) {
  showPanel();
  QList<ComponentPtr> page;
  for (int i = 0; i < 3; ++i)
    page.push_back(std::make_shared<ButtonComponent>(QStringLiteral("btn_%1").arg(i), QStringLiteral("Input %1").arg(i),
                                                     40.0 + 150 * i, 120, 140, 56));
  PropertyPanelInputs in;
  in.pageComponents = page;
  in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
  in.group = std::make_shared<ButtonGroup>(QStringLiteral("grp_inputs"), QStringLiteral("Inputs"),
                                           std::make_shared<QStringList>(QStringList{"btn_0", "btn_1", "btn_2"}),
                                           QString(), std::make_shared<IndexMappingList>(),
                                           std::make_shared<IndexMappingList>(), Protocol::tcp, std::nullopt);
  panel.setInputs(in);
  QApplication::processEvents();
  expectWhole(panel.body());
}

// Long discrete levels: their field shows three whole lines, descenders and
// all, and scrolls the rest.
TEST_P(PanelTextFit, TheLevelsFieldShowsThreeWholeLinesThenScrolls) {
  showPanel();
  auto sl = std::make_shared<SliderComponent>("zone", 40, 250, 440, 56);
  sl->valueMode = SliderValueMode::discrete;
  sl->levels = {"Off",  "Quiet", "Low",       "Medium low", "Medium",  "Medium high",
                "High", "Loud",  "Very loud", "Party",      "Maximum", "Stage"};
  panel.setInputs(selecting(sl));
  auto lines = [&]() -> QTextLayout* {
    auto* edit = panel.findChild<QPlainTextEdit*>(QStringLiteral("Levels (pipe-separated)"));
    return edit && edit->isVisible() ? edit->document()->firstBlock().layout() : nullptr;
  };
  ASSERT_TRUE(test::waitUntil([&] { return lines() && lines()->lineCount() > 3; }));
  auto* edit = panel.findChild<QPlainTextEdit*>(QStringLiteral("Levels (pipe-separated)"));
  const QTextLine third = lines()->lineAt(2);
  EXPECT_LE(third.y() + third.height(), edit->viewport()->height());
  const QTextLine fourth = lines()->lineAt(3);
  EXPECT_GT(fourth.y() + fourth.height(), edit->viewport()->height());
}

INSTANTIATE_TEST_SUITE_P(Heights, PanelTextFit, ::testing::Values(1900, 600));

}  // namespace

}  // namespace panel_text_fit_test
}  // namespace brelo::kx7
