#include <gtest/gtest.h>

#include <QFile>

#include "common/app_paths.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "support/test_support.h"

using namespace brelo;

namespace common_func_test {

TEST(CommonFunc, CheckIp) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"1.0.0.0", true},          {"255.255.255.255", true}, {"192.168.1.10", true},  {"0.1.2.3", false},
      {"01.2.3.4", false},        {"256.1.1.1", false},      {"1.2.3", false},        {"999.999.999.999", false},
      {"000.000.000.000", false}, {"1.2.3.4 ", false},       {" 1.2.3.4", false},     {"1.2.3.04", false},
      {"1.2.3.4.5", false},       {"", false},               {"\u0661.2.3.4", false},
  };
  for (const auto& c : cases) EXPECT_EQ(checkIp(QString::fromUtf8(c.text)), c.ok) << c.text;
}

TEST(CommonFunc, AddressConversions) {
  EXPECT_EQ(getIPList("10.0.0.1.99"), (QList<int>{10, 0, 0, 1}));
  EXPECT_THROW(getIPList("10.0.1"), std::invalid_argument);
  EXPECT_THROW(getIPList("10.0.x.1"), std::invalid_argument);
  EXPECT_EQ(ipToHex("10.0.0.1"), "0a000001");
  EXPECT_EQ(ipToHex("192.168.1.10"), "c0a8010a");
  EXPECT_EQ(ipToHex(""), "");
  EXPECT_THROW(ipToHex("10.a.0.1"), std::invalid_argument);
  EXPECT_EQ(intToIp(0xC0A8010A), "192.168.1.10");
  EXPECT_EQ(intToIp(0), "0.0.0.0");
}

TEST(CommonFunc, TextEncodings) {
  EXPECT_EQ(base64UrlEncode("abc"), "YWJj");
  EXPECT_EQ(base64UrlEncode("a"), "YQ%3D%3D");
  // "+" and "/" of the Base64 alphabet are escaped as well.
  EXPECT_EQ(base64UrlEncode(QString::fromUtf8("\xfb\xff")), QString::fromLatin1(QUrl::toPercentEncoding(
                                                                   QString::fromUtf8("\xfb\xff").toUtf8().toBase64())));
  EXPECT_FALSE(base64UrlEncode("?\x3f>").contains('+'));
  EXPECT_EQ(utf8Encode(QString::fromUtf8("é")), QByteArray("\xc3\xa9"));
  EXPECT_EQ(removeNullCharacters(QString::fromLatin1("a\0b\0", 4)), "ab");
  EXPECT_EQ(removeNullCharacters(""), "");
}

TEST(CommonFunc, FilterAsciiAndSymbols) {
  const QString blob = QString::fromLatin1("In1\0\0In2\tx", 10);
  EXPECT_EQ(filterAsciiAndSymbols(blob), (QStringList{"In1", "In2", "x"}));
  EXPECT_EQ(filterAsciiAndSymbols("a%%%b"), (QStringList{"a", "b"}));
  EXPECT_TRUE(filterAsciiAndSymbols(QString::fromLatin1("\0\x01", 2)).isEmpty());
}

TEST(CommonFunc, ExtractKeyValuePairs) {
  const Json pairs = extractKeyValuePairs(R"({"status":"1","n":5,"o":{"a":"x"},"status":"2","e":""})");
  EXPECT_EQ(pairs, Json::parse(R"({"status":"2","a":"x","e":""})"));
  EXPECT_TRUE(extractKeyValuePairs(R"({"a" : "b"})").empty());  // no blanks around the colon
}

TEST(CommonFunc, ParseCcToTc) {
  EXPECT_EQ(parseCcToTc("inputName"), "Input Name");
  EXPECT_EQ(parseCcToTc("HDMIPort"), "Hdmiport");
  EXPECT_EQ(parseCcToTc("HDMI"), "HDMI");
  EXPECT_EQ(parseCcToTc("port2Name_x"), "Port Name X");
  EXPECT_EQ(parseCcToTc(""), "");
}

TEST(CommonFunc, ListsPlaceholdersNumbers) {
  const QList<int> ten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(getBytesFromByteArray(ten, 2, 4), (QList<int>{2, 3, 4}));
  EXPECT_EQ(getBytesFromByteArray(ten, 2, 10).size(), 8);
  EXPECT_EQ(getBytesFromByteArray(ten, 2).size(), 8);
  EXPECT_TRUE(getBytesFromByteArray(ten, 12).isEmpty());
  EXPECT_EQ(replacePlaceholder("%(a) and %(b)", {"7"}), "7 and %(b)");
  EXPECT_EQ(replacePlaceholder("x%(a)y%(a)z", {"1", "2", "3"}), "x1y2z");
  EXPECT_EQ(replacePlaceholder("%() stays", {"1"}), "%() stays");
  EXPECT_EQ(addLeadingZeros(5), "05");
  EXPECT_EQ(addLeadingZeros(12), "12");
  EXPECT_EQ(addLeadingZeros(123), "123");
  EXPECT_TRUE(defaultInputRegex().match(QString::fromUtf8("Café")).hasMatch());
  EXPECT_TRUE(defaultInputRegex().match("a\tb").hasMatch());
  EXPECT_FALSE(defaultInputRegex().match("Input 1 ~!").hasMatch());
}

TEST(CommonFunc, Landscape) {
  DebugLog::clearRecent();
  EXPECT_TRUE(landscapeCheck(500));
  EXPECT_TRUE(DebugLog::contains("Orientation: landscape"));
  EXPECT_FALSE(landscapeCheck(499.5));
  EXPECT_TRUE(DebugLog::contains("Orientation: portrait"));
}

class CommonFuncAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    m_assets.reset(new QTemporaryDir);
    QDir(m_assets->path()).mkpath("source/pdf");
    QDir(m_assets->path()).mkpath("source/html/config");
    QFile f(m_assets->path() + "/source/pdf/519.pdf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 manual");
    f.close();
    QFile h(m_assets->path() + "/source/html/config/defaultConfigPage.html");
    ASSERT_TRUE(h.open(QIODevice::WriteOnly));
    h.write("<html>cfg</html>");
    h.close();
    m_oldRoot = Assets::root();
    Assets::setRoot(m_assets->path());
  }
  void TearDown() override { Assets::setRoot(m_oldRoot); }
  test::TempAppDirs m_dirs;
  std::unique_ptr<QTemporaryDir> m_assets;
  QString m_oldRoot;
};

TEST_F(CommonFuncAssets, FromAssetCopiesAndRefusesEscapes) {
  const auto path = test::run(fromAsset("source/pdf/519.pdf", "519.pdf"));
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, AppPaths::documentsDir() + "/519.pdf");
  QFile f(*path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 manual"));

  DebugLog::clearRecent();
  EXPECT_FALSE(test::run(fromAsset("source/pdf/missing.pdf", "missing.pdf")).has_value());
  EXPECT_TRUE(DebugLog::contains("fromAsset error: "));
  EXPECT_FALSE(test::run(fromAsset("source/pdf/519.pdf", "../escape.pdf")).has_value());
  EXPECT_FALSE(test::run(fromAsset("source/../../etc/passwd", "x.pdf")).has_value());
  EXPECT_FALSE(QFile::exists(AppPaths::documentsDir() + "/../escape.pdf"));
}

TEST_F(CommonFuncAssets, ManualAndTemplate) {
  std::optional<PdfManual> shown;
  const auto manual = test::run(getPdf("519", [&](const PdfManual& m) { shown = m; }));
  ASSERT_TRUE(manual.has_value());
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->title, "KX-519 Manual");
  EXPECT_TRUE(shown->path.endsWith("/519.pdf"));
  bool opened = false;
  EXPECT_FALSE(test::run(getPdf("-2", [&](const PdfManual&) { opened = true; })).has_value());
  EXPECT_FALSE(test::run(getPdf("../../x", [&](const PdfManual&) { opened = true; })).has_value());
  // Only a run of digits names a manual file.
  for (const char* id : {"", " 519", "519 ", "+519", "519.pdf", "5/19", "519\\", "x519", "\xd9\xa5\xd9\xa1\xd9\xa9"}) {
    DebugLog::clearRecent();
    EXPECT_FALSE(test::run(getPdf(QString::fromUtf8(id), [&](const PdfManual&) { opened = true; })).has_value()) << id;
    EXPECT_TRUE(DebugLog::contains("getPdf: no manual for model id")) << id;
  }
  EXPECT_FALSE(opened);
  EXPECT_EQ(test::run(loadHtmlAsset()), "<html>cfg</html>");
}

namespace {
class FakePrompt : public ConfirmationPrompt {
 public:
  explicit FakePrompt(bool answer) : m_answer(answer) {}
  QCoro::Task<bool> ask(const QString& message) override {
    asked = message;
    co_return m_answer;
  }
  QString asked;

 private:
  bool m_answer;
};
}  // namespace

TEST(CommonFunc, ConfirmationModal) {
  for (bool answer : {true, false}) {
    FakePrompt prompt(answer);
    int runs = 0;
    const bool result = test::run(showConfirmationModal(prompt, "Delete?", [&]() -> QCoro::Task<void> {
      ++runs;
      co_return;
    }));
    EXPECT_EQ(result, answer);
    EXPECT_EQ(runs, answer ? 1 : 0);
    EXPECT_EQ(prompt.asked, "Delete?");
  }
}

}  // namespace common_func_test
