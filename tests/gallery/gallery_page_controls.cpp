// Samples of the shared device-page controls: chip matrices, port filter,
// switch chips and link graphic, IP helper, name editors, preset dialogs.
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "feature/devices/kx702/device.h"
#include "gallery/gallery.h"
#include "widgets/page_controls/controls_fixture.h"
#include "widgets/page_controls/generic_chip.h"
#include "widgets/page_controls/generic_filter_dialog.h"
#include "widgets/page_controls/ip_addr_helper.h"
#include "widgets/page_controls/mode_name_change_modal.h"
#include "widgets/page_controls/name_field.h"
#include "widgets/page_controls/port_name_change_modal.h"
#include "widgets/page_controls/preset_modal.h"
#include "widgets/page_controls/control_style.h"
#include "widgets/switch/custom_chip.h"
#include "widgets/switch/link_graphic.h"
#include "widgets/theme.h"

namespace brelo::test::gallery {
namespace gallery_page_controls {

namespace {

// An 8x8 matrix with real names, input 2 routed to outputs 3 and 5, and a
// selection of input 2 with outputs 3 and 5.
std::shared_ptr<ControlsTestDriver> galleryMatrixDriver() {
  auto d = makeControlsDriver(8, 8, 8);
  const char* inputs[] = {"Blu-ray", "Lectern PC", "Camera 1", "Camera 2", "Media player", "Laptop HDMI", "Satellite", "Signage"};
  const char* outputs[] = {"Main projector", "Confidence", "Lobby TV", "Bar TV", "Stage left", "Stage right", "Recorder", "Overflow room"};
  Json& p = d->ports();
  for (int k = 1; k <= 8; ++k) {
    p["inputs"][std::to_string(k)]["name"] = inputs[k - 1];
    p["outputs"][std::to_string(k)]["name"] = outputs[k - 1];
  }
  d->choiceChipListInput = {"2"};
  d->choiceChipListOutput = {"3", "5"};
  cleanupChips(*d);
  p["outputs"]["8"]["in"] = "";
  return d;
}

QWidget* controlsPanel(QWidget* w) {
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, theme::kSurface);
  w->setPalette(pal);
  return w;
}

QLabel* controlsHeading(const QString& text) {
  auto* l = new QLabel(text);
  l->setFont(theme::font(theme::kTitleSmall, true));
  return l;
}

Registrar controlsChipMatrices({"controls_chip_matrices", QSize(900, 560), [] {
  auto d = galleryMatrixDriver();
  auto* w = controlsPanel(new QWidget);
  w->resize(900, 560);
  auto* col = new QVBoxLayout(w);
  col->addWidget(controlsHeading(QStringLiteral("Inputs")));
  col->addWidget(new InputChipMatrix(d, w));
  col->addWidget(controlsHeading(QStringLiteral("Outputs")));
  col->addWidget(new OutputChipMatrix(d, w));
  col->addStretch();
  return w;
}, {}});

Registrar controlsFilterDialog({"controls_filter_dialog", QSize(620, 460), [] {
  auto d = galleryMatrixDriver();
  addOrUpdateShowProperty(d->ports());
  d->ports()["inputs"]["7"]["show"] = false;
  d->ports()["outputs"]["4"]["show"] = false;
  d->ports()["outputs"]["6"]["name"] = "";
  return new FilterDialog(d, "name", "name", nullptr, QSize(640, 600));
}, {}});
// A window under 450 wide: the columns stacked, a rule between them.
Registrar controlsFilterDialogNarrow({"controls_filter_dialog_narrow", QSize(400, 520), [] {
  auto d = galleryMatrixDriver();
  addOrUpdateShowProperty(d->ports());
  d->ports()["inputs"]["7"]["show"] = false;
  return new FilterDialog(d, "name", "name", nullptr, QSize(420, 760));
}, {}});

Registrar controlsSwitchChips({"controls_switch_chips", QSize(560, 150), [] {
  auto* w = controlsPanel(new QWidget);
  auto* row = new QHBoxLayout(w);
  const QIcon tv = QIcon::fromTheme(QStringLiteral("video-display"));
  row->addWidget(new SwitchChip(0, QIcon(), controls::kInputOrange, "Uplink", "", false, {}, SwitchChipTexts::kInPort, nullptr));
  row->addWidget(new SwitchChip(3, tv, controls::kOutputBlue, "", "[1, 2]", true, {}, SwitchChipTexts::kOutPort, nullptr));
  row->addWidget(new SwitchChip(5, tv, controls::kOutputBlue, "Enc 6", "[3]", false, {}, SwitchChipTexts::kOutPort, nullptr));
  // A name and links longer than the chip are cut with an ellipsis.
  row->addWidget(new SwitchChip(7, tv, controls::kOutputBlue, "Conference room display", "[Lectern PC, Blu-ray]", false, {},
                                SwitchChipTexts::kOutPort, nullptr));
  return w;
}, {}});

Registrar controlsLinkGraphic({"controls_link_graphic_24", QSize(520, 120), [] {
  QList<bool> links(24, false);
  for (int i : {0, 1, 4, 7, 8, 13, 20, 23}) links[i] = true;
  auto* w = controlsPanel(new QWidget);
  auto* col = new QVBoxLayout(w);
  col->addWidget(new SwitchLinkGraphic(links, Json::object()));
  return w;
}, {}});

Registrar controlsIpHelper({"controls_ip_helper", QSize(360, 120), [] {
  auto* w = controlsPanel(new QWidget);
  auto* col = new QVBoxLayout(w);
  auto* field = new QLineEdit(QStringLiteral("10.0.0.5"));
  field->setPlaceholderText(QStringLiteral("IP address"));
  col->addWidget(field);
  col->addWidget(new IpAddrHelper(field));
  col->addStretch();
  return w;
}, {}});

// Flags one field of an open name editor as it would after typing.
template <typename Modal>
void controlsTypeInto(Modal* m, int index, const QString& text) {
  m->fields()[index]->edit()->setText(text);
  Q_EMIT m->fields()[index]->edit()->textEdited(text);
}

Registrar controlsPortNamesPortrait({"controls_port_names_portrait", QSize(400, 640), [] {
  auto d = galleryMatrixDriver();
  d->denied = {"#", "&"};
  auto* m = new PortNameChangeModal(d, nullptr, nullptr, QSize(400, 760));
  controlsTypeInto(m, 1, QStringLiteral("Confidence #2"));
  // A name too long for one line takes the field's second line.
  controlsTypeInto(m, 2, QStringLiteral("Lobby TV beside the north entrance doors"));
  return m;
}, {}});

Registrar controlsPortNamesLandscape({"controls_port_names_landscape", QSize(900, 0), [] {
  auto d = galleryMatrixDriver();
  auto* m = new PortNameChangeModal(d, nullptr, nullptr, QSize(1000, 640));
  controlsTypeInto(m, 9, QString::fromUtf8("Cam\u00e9ra 1"));
  controlsTypeInto(m, 2, QStringLiteral("Lobby TV beside the north entrance doors"));
  return m;
}, {}});

Registrar controlsPresetNames({"controls_preset_names", QSize(440, 360), [] {
  auto d = galleryMatrixDriver();
  auto* m = new ModeNameChangeModal(d, nullptr, nullptr, QSize(1100, 700));
  controlsTypeInto(m, 2, QStringLiteral("Scene 1"));
  return m;
}, {}});

Registrar controlsLoadPreset({"controls_load_preset", QSize(360, 480), [] {
  auto d = galleryMatrixDriver();
  // As the KX-702 page opens it, with its own command and title.
  namespace t = kx702::texts;
  auto* m = new LoadModeModal(d, {kx702::paths::kRouting, t::kPresetPrefix, t::kLoadSuffix}, {}, std::nullopt,
                              QLatin1String(t::kLoadTitle));
  return m;
}, {}});

// A narrow window: the long title ends in an ellipsis and the button is below the rows.
Registrar controlsLoadPresetNarrow({"controls_load_preset_narrow", QSize(260, 420), [] {
  auto d = galleryMatrixDriver();
  auto* m = new LoadModeModal(d, {"video_set", "#preset:", "exe=0"}, {}, std::nullopt,
                              "Load the stored routing of the auditorium");
  return m;
}, {}});

Registrar controlsSavePreset({"controls_save_preset", QSize(360, 480), [] {
  auto d = galleryMatrixDriver();
  auto* m = new SaveModeModal(d, {"video_set", "#preset:", "exe=1"});
  return m;
}, {}});

}  // namespace
}  // namespace gallery_page_controls
}  // namespace brelo::test::gallery
