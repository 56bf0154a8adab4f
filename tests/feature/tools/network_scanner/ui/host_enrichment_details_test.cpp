#include "feature/tools/network_scanner/ui/host_enrichment_details.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "common/device_driver.h"
#include "feature/tools/network_scanner/ui/scanned_host_browser.h"
#include "widgets/field_frame.h"
#include "widgets/scanner_form_fields.h"

namespace brelo::network_scanner {
namespace host_enrichment_details_test {

namespace {

QStringList buttonTexts(const HostEnrichmentDetails& view) {
  QStringList out;
  for (const QAbstractButton* b : view.webButtons()) out << b->text();
  return out;
}

class HostEnrichmentDetailsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScannedHostBrowser::setLauncher([this](const QUrl& url) {
      launched << url.toString();
      return launchAnswer;
    });
    QObject::connect(&context, &PageContext::messageRequested, [this](const QString& text, int) { messages << text; });
  }
  void TearDown() override { ScannedHostBrowser::resetLauncher(); }

  PageContext context;
  QStringList launched;
  QStringList messages;
  bool launchAnswer = true;
};

TEST_F(HostEnrichmentDetailsTest, ListsThePresentItemsInOrderThenTheWebButtons) {
  ScannedHost host(QStringLiteral("127.0.0.9"));
  host.reverseHostname = QStringLiteral("rack-a.local");
  host.openPorts = {80, 443};
  host.httpTitle = QStringLiteral("Switch & Co");
  HostEnrichmentDetails view(host, &context);
  EXPECT_FALSE(view.showsProgress());
  EXPECT_EQ(view.lines(), (QStringList{QStringLiteral("Hostname: rack-a.local"),
                                       QStringLiteral("Ports: 80, 443 (") + host.openPortsSummary() + QStringLiteral(")"),
                                       QStringLiteral("Web title: Switch & Co")}));
  EXPECT_EQ(buttonTexts(view), (QStringList{QStringLiteral("Open https://127.0.0.9"), QStringLiteral("http://127.0.0.9")}));
  QTest::mouseClick(view.webButtons()[1], Qt::LeftButton);
  QTest::mouseClick(view.webButtons()[0], Qt::LeftButton);
  EXPECT_EQ(launched, (QStringList{QStringLiteral("http://127.0.0.9"), QStringLiteral("https://127.0.0.9")}));
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HostEnrichmentDetailsTest, AllEightLinesInTheirOrder) {
  ScannedHost host(QStringLiteral("127.0.0.9"));
  host.tlsSubject = QStringLiteral("CN=sw");
  host.sshBanner = QStringLiteral("SSH-2.0-x");
  host.telnetBanner = QStringLiteral("login:");
  host.httpServer = QStringLiteral("lighttpd");
  host.httpTitle = QStringLiteral("T");
  host.openPorts = {22};
  host.macAddress = QStringLiteral("aa:bb:cc:dd:ee:ff");
  host.reverseHostname = QStringLiteral("h");
  HostEnrichmentDetails view(host, &context);
  QStringList labels;
  for (const QString& line : view.lines()) labels << line.section(QStringLiteral(": "), 0, 0);
  EXPECT_EQ(labels, (QStringList{"Hostname", "MAC", "Ports", "Web title", "Server", "Telnet", "SSH", "TLS cert"}));
}

TEST_F(HostEnrichmentDetailsTest, OneAddressReadsOpenInBrowserAndAFailedLaunchShowsTheBar) {
  ScannedHost host(QStringLiteral("127.0.0.4"));
  host.openPorts = {8080};
  HostEnrichmentDetails view(host, &context);
  ASSERT_EQ(buttonTexts(view), QStringList{QStringLiteral("Open in browser")});
  launchAnswer = false;
  QTest::mouseClick(view.webButtons()[0], Qt::LeftButton);
  EXPECT_EQ(messages, QStringList{QStringLiteral("Could not open http://127.0.0.4:8080")});
  context.setMounted(false);
  QTest::mouseClick(view.webButtons()[0], Qt::LeftButton);
  EXPECT_EQ(messages.size(), 1);
}

TEST_F(HostEnrichmentDetailsTest, ProgressEmptyAndMatchFaces) {
  const struct {
    const char* name;
    bool enriching;
    bool match;
    bool progress;
    bool empty;
  } cases[] = {
      {"enriching with nothing yet", true, false, true, false},
      {"enriching with a catalogue match", true, true, false, false},
      {"nothing learned", false, false, false, true},
      {"match only", false, true, false, false},
  };
  for (const auto& c : cases) {
    ScannedHost host(QStringLiteral("127.0.0.3"));
    host.enriching = c.enriching;
    if (c.match) host.catalogMatches = {QStringLiteral("Matrix switch")};
    HostEnrichmentDetails view(host, &context);
    EXPECT_EQ(view.showsProgress(), c.progress) << c.name;
    EXPECT_EQ(view.maximumSize().isEmpty(), c.empty) << c.name;
    EXPECT_EQ(view.matchChips(), c.match ? QStringList{QStringLiteral("Matrix switch")} : QStringList()) << c.name;
    EXPECT_TRUE(view.webButtons().isEmpty()) << c.name;
    const QStringList texts = [&] {
      QStringList t;
      for (const QLabel* l : view.findChildren<QLabel*>()) t << l->text();
      return t;
    }();
    EXPECT_EQ(texts.contains(QStringLiteral("Fetching ports and service details…")), c.progress) << c.name;
  }
}

TEST(ScannerFormFieldsTest, DecorationCarriesLabelHintAndDenseOutline) {
  const ScannerFieldDecoration d = ScannerFormFields::decoration(QStringLiteral("Target"), QStringLiteral("Custom"));
  EXPECT_EQ(d.contentPadding, QMargins(10, 8, 10, 8));
  EXPECT_EQ(d.borderRadius, 4);
  EXPECT_TRUE(d.dense);
  EXPECT_DOUBLE_EQ(ScannerFormFields::fieldTextStyle().lineHeight, 1.2);
  auto* combo = new QComboBox;
  std::unique_ptr<QWidget> box(d.wrap(combo));
  EXPECT_EQ(combo->placeholderText(), QStringLiteral("Custom"));
  // The label stands on the dense outline, not above the field.
  auto* frame = qobject_cast<FieldFrame*>(box.get());
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->fieldStyle(), theme::FieldStyle::outlinedDense);
  EXPECT_EQ(frame->label(), QStringLiteral("Target"));
  EXPECT_TRUE(frame->labelFloats());
  auto* field = new QLineEdit;
  std::unique_ptr<QWidget> plain(ScannerFormFields::decoration(QStringLiteral("Start IP")).wrap(field));
  EXPECT_TRUE(field->placeholderText().isEmpty());
  ASSERT_TRUE(qobject_cast<FieldFrame*>(plain.get()));
  EXPECT_EQ(static_cast<FieldFrame*>(plain.get())->label(), QStringLiteral("Start IP"));
  EXPECT_EQ(field->font().pointSize(), ScannerFormFields::fieldTextStyle().font.pointSize());
}

}  // namespace
}  // namespace host_enrichment_details_test
}  // namespace brelo::network_scanner
