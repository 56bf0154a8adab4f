// Samples of the shell's look: message bars, dialogs, small controls, the
// PDF viewer, About, the network tips and the permission dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/app_paths.h"
#include "common/device_driver.h"
#include "feature/home_list/home_constants.h"
#include "gallery/gallery.h"
#include "ui_pages/about/about.h"
#include "ui_pages/pdf_view/my_pdf_view.h"
#include "ui_pages/permission/permission_prompts.h"
#include "ui_pages/tip_network/tip_network_page.h"
#include "widgets/custom_card.h"
#include "widgets/page_controls/port_name_change.h"
#include "widgets/pending_refresh_indicator.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/message_bar.h"
#include "widgets/shell/page.h"
#include "widgets/theme.h"

namespace brelo::test::gallery {
namespace gallery_look {

namespace {

class LookSampleDriver : public DeviceDriver {
 public:
  QString kindId() const override { return QStringLiteral("519"); }
  QCoro::Task<ConnResult> login(DeviceItem) override { co_return ConnResult::success; }
};

// A page with some content for the bars to sit on.
QWidget* lookSamplePage() {
  auto* page = new Page;
  page->setAutoFillBackground(true);
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(24, 24, 24, 24);
  auto* title = new QLabel(QStringLiteral("Meeting Room 2"));
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  for (const char* row : {"Input 1  \u2192  Output 3", "Input 2  \u2192  Output 1", "Input 4  \u2192  Output 2"}) {
    auto* l = new QLabel(QString::fromUtf8(row));
    l->setFont(theme::font(theme::kBodyLarge));
    col->addWidget(l);
  }
  auto* button = new QPushButton(QStringLiteral("Recall Mode 1"));
  col->addWidget(button, 0, Qt::AlignLeft);
  auto* chips = new QHBoxLayout;
  for (const char* c : {"HDMI 1", "HDMI 2", "HDMI 3"}) {
    auto* chip = new QPushButton(QString::fromLatin1(c));
    chip->setProperty("chip", true);
    chip->setCheckable(true);
    chip->setChecked(c[5] == '2');
    chips->addWidget(chip);
  }
  chips->addStretch();
  col->addLayout(chips);
  col->addStretch();
  return page;
}

Registrar lookPageBar({"bar_page", QSize(400, 300), [] {
  QWidget* page = lookSamplePage();
  showNSnackbar(static_cast<Page*>(page)->context(), QString::fromLatin1(PortNameTexts::kSaved));
  return page;
}, {}});

Registrar lookGlobalBar({"bar_global", QSize(400, 300), [] {
  QWidget* page = lookSamplePage();
  auto* bar = new GlobalMessageBar(page);
  AppShell::GlobalBar b;
  b.text = QString::fromLatin1(home_text::kLocalNetworkConnected);
  b.durationMs = 10000;
  bar->showBar(b);
  return page;
}, {}});

// The bar blurs what is behind it, so it is shown once the page is.
Registrar lookPermissionBar({"bar_permission", QSize(600, 300), [] {
  QWidget* page = lookSamplePage();
  new GlobalMessageBar(page);
  return page;
}, [](QWidget* w) {
  auto* bar = w->findChild<GlobalMessageBar*>();
  if (!bar->showing()) {
    AppShell::GlobalBar b;
    b.title = QString::fromLatin1(permission_text::kBarTitle);
    b.text = QString::fromLatin1(permission_text::kCallerMessage);
    b.actionText = QString::fromLatin1(permission_text::kLearnMore);
    b.icon = QString::fromLatin1(kBarIconWifiOff);
    b.durationMs = 10000;
    bar->showBar(b);
  }
  return bar->geometry().bottom() == w->rect().bottom();
}});

// The overlay blurs what is on screen, so it is shown once the page is.
Registrar lookLoadingOverlay({"bar_loading_overlay", QSize(400, 300), [] {
  QWidget* page = lookSamplePage();
  new GlobalMessageBar(page);
  return page;
}, [](QWidget* w) {
  auto* bar = w->findChild<GlobalMessageBar*>();
  if (!bar->showing()) {
    AppShell::GlobalBar b;
    b.loadingOverlay = true;
    b.text = QString::fromLatin1(home_text::kConnecting);
    b.durationMs = 10000;
    bar->showBar(b);
  }
  return bar->overlayShown();
}});

Registrar lookConfirmShort({"dialog_confirmation", QSize(400, 180), [] {
  return new ConfirmationDialog(QStringLiteral("Delete the device \u201cMeeting Room 2\u201d?"));
}, {}});

Registrar lookConfirmLong({"dialog_confirmation_long", QSize(400, 420), [] {
  return new ConfirmationDialog(QString(QStringLiteral(
      "Saving overwrites the preset on the device and every control panel that recalls it. ")).repeated(12));
}, {}});

Registrar lookRefreshIndicator({"control_pending_refresh", QSize(180, 120), [] {
  auto* box = new QWidget;
  box->setAutoFillBackground(true);
  auto* driver = new LookSampleDriver;
  driver->setParent(box);
  driver->refresh.setValue(0);
  auto* col = new QVBoxLayout(box);
  col->addWidget(new PendingRefreshIndicator(driver, box));
  auto* caption = new QLabel(QStringLiteral("waiting for data"));
  caption->setAlignment(Qt::AlignCenter);
  col->addWidget(caption);
  return box;
}, {}});

Registrar lookCard({"control_custom_card", QSize(420, 260), [] {
  auto* box = new QWidget;
  box->setAutoFillBackground(true);
  auto* col = new QVBoxLayout(box);
  CategoryItem category;
  category.title = QStringLiteral("AV Network Switches");
  category.image = QStringLiteral("source/images/tipnetwork.jpeg");
  category.description = QStringLiteral("Managed network switches that carry and route AV-over-IP video.");
  col->addWidget(new CustomCard(category, [] {}), 0, Qt::AlignCenter);
  return box;
}, {}});

Registrar lookPdfCatalogue({"page_pdf_catalogue", QSize(480, 640), [] {
  return inNavigator(new MyPDFView(Assets::path(QStringLiteral("source/pdf/catalog.pdf")), QStringLiteral("Brelo Catalog")));
}, [](QWidget* w) {
  auto* view = w->findChild<MyPDFView*>();
  return view->controller()->pageCount() > 0;
}});

Registrar lookPdfError({"page_pdf_error", QSize(480, 640), [] {
  return inNavigator(new MyPDFView(QStringLiteral("/nonexistent/manuals/KX-000.pdf"), QStringLiteral("KX-000 Manual")));
}, [](QWidget* w) { return w->findChild<MyPDFView*>()->shownView() == QLatin1String("error"); }});

Registrar lookAbout({"dialog_about", QSize(360, 0), [] { return new About; },
                 [](QWidget* w) { return static_cast<About*>(w)->hasContent(); }});

Registrar lookTipNetwork({"page_tip_network", QSize(420, 760), [] { return new TipNetworkPage; }, {}});

Registrar lookPermissionDialog({"dialog_permission", QSize(400, 520), [] { return new PermissionDialog; }, {}});

Registrar lookDecoratedForm({"form_generic_input", QSize(360, 240), [] {
  auto* box = new QWidget;
  box->setAutoFillBackground(true);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(24, 24, 24, 24);
  col->setSpacing(16);
  auto* vlan = new QLineEdit(QStringLiteral("100"));
  col->addWidget(theme::decoratedField(theme::getGenericInputDecoration(QStringLiteral("VLAN ID")), vlan));
  auto* name = new QLineEdit(QStringLiteral("Lobby screens"));
  col->addWidget(theme::decoratedField(theme::getGenericInputDecoration(QStringLiteral("VLAN Name")), name));
  auto* off = new QLineEdit(QStringLiteral("1-24"));
  off->setEnabled(false);
  col->addWidget(theme::decoratedField(theme::getGenericInputDecoration(QStringLiteral("Member ports")), off));
  col->addStretch();
  name->setFocus();
  return box;
}, {}});

Registrar lookStockControls({"theme_controls", QSize(420, 580), [] {
  auto* box = new QWidget;
  box->setAutoFillBackground(true);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 16);
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("appBar"));
  bar->setAttribute(Qt::WA_StyledBackground);
  auto* barRow = new QHBoxLayout(bar);
  auto* title = new QLabel(QStringLiteral("Settings"));
  title->setObjectName(QStringLiteral("appBarTitle"));
  title->setAlignment(Qt::AlignCenter);
  barRow->addWidget(title);
  col->addWidget(bar);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(20, 8, 20, 0);
  body->setSpacing(12);
  auto* field = new QLineEdit;
  field->setPlaceholderText(QStringLiteral("IP address"));
  body->addWidget(field);
  auto* focused = new QLineEdit(QStringLiteral("192.168.1.20"));
  body->addWidget(focused);
  auto* combo = new QComboBox;
  combo->addItems({QStringLiteral("Mode 1"), QStringLiteral("Mode 2")});
  body->addWidget(combo);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new QPushButton(QStringLiteral("Save")));
  auto* flat = new QPushButton(QStringLiteral("Cancel"));
  flat->setFlat(true);
  buttons->addWidget(flat);
  auto* disabled = new QPushButton(QStringLiteral("Reboot"));
  disabled->setEnabled(false);
  buttons->addWidget(disabled);
  buttons->addStretch();
  body->addLayout(buttons);
  auto* chips = new QHBoxLayout;
  for (const char* c : {"All", "Inputs", "Outputs"}) {
    auto* chip = new QPushButton(QString::fromLatin1(c));
    chip->setProperty("chip", true);
    chip->setCheckable(true);
    chip->setChecked(c[0] == 'I');
    chips->addWidget(chip);
  }
  chips->addStretch();
  body->addLayout(chips);
  auto* check = new QCheckBox(QStringLiteral("Refresh automatically"));
  check->setChecked(true);
  body->addWidget(check);
  body->addWidget(new QRadioButton(QStringLiteral("Show active ports")));
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setRange(1, 12);
  slider->setValue(7);
  body->addWidget(slider);
  auto* notes = new QPlainTextEdit(QString(QStringLiteral("Rack B, shelf 3\n")).repeated(12));
  notes->setFixedHeight(90);
  body->addWidget(notes);
  col->addLayout(body);
  col->addStretch();
  focused->setFocus();
  return box;
}, {}});

}  // namespace
}  // namespace gallery_look
}  // namespace brelo::test::gallery
