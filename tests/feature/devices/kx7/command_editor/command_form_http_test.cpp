#include "common/debug_log.h"
#include "feature/devices/kx7/commands/command_form_texts.h"
#include "command_form_test_support.h"

namespace brelo::kx7 {
namespace command_form_http_test {

namespace {

using namespace cmdform_test;

class HttpImportTest : public ::testing::Test {
 protected:
  std::unique_ptr<CommandForm> form = make();

  static std::unique_ptr<CommandForm> make() {
    CommandFormArgs a;
    a.defaultTargetIp = QStringLiteral("192.0.2.1");
    auto f = std::make_unique<CommandForm>(std::move(a));
    f->setProtocol(Protocol::http);
    return f;
  }
  // Imports `request` as the advanced editor's sync does.
  void import(const QString& request) {
    form->setText(Field::httpAdvanced, request);
    form->parseAdvancedHttpRequest();
  }
  void fill(HttpMethod method, const QString& target, const QString& port, const QString& payload,
            const QString& headers = {}, const QString& cookies = {}) {
    form->setHttpMethod(method);
    form->setText(Field::target, target);
    form->setText(Field::port, port);
    form->setText(Field::payload, payload);
    form->setText(Field::httpHeaders, headers);
    form->setText(Field::httpCookies, cookies);
  }
};

TEST_F(HttpImportTest, ExportThenImportGivesTheFieldsBack) {
  for (HttpMethod m : {HttpMethod::post, HttpMethod::put, HttpMethod::patch}) {
    form = make();
    fill(m, QStringLiteral("http://192.0.2.5/api"), QString(), QStringLiteral("{\"a\":\"b\\\\\"}\\nend"),
         QStringLiteral("Content-Type: application/json\nX-Key: 1"), QStringLiteral("s=1"));
    const QString payload = form->text(Field::payload);
    form->constructAdvancedHttpRequest();
    form->setText(Field::payload, QStringLiteral("changed"));
    form->setText(Field::httpHeaders, QString());
    form->parseAdvancedHttpRequest();
    EXPECT_EQ(form->httpMethod(), m);
    EXPECT_EQ(form->text(Field::httpHeaders), QStringLiteral("Content-Type: application/json\nX-Key: 1"));
    EXPECT_EQ(form->text(Field::httpCookies), QStringLiteral("s=1"));
    EXPECT_EQ(form->text(Field::payload), payload);
    EXPECT_EQ(form->text(Field::target), QStringLiteral("http://192.0.2.5/api"));
  }
}

TEST_F(HttpImportTest, ExportUrlAndBody) {
  fill(HttpMethod::get, QString(), QStringLiteral("8080"), QStringLiteral("api/run"));
  form->constructAdvancedHttpRequest();
  EXPECT_EQ(form->text(Field::httpAdvanced),
            QStringLiteral("fetch(\"http://192.0.2.1:8080/api/run\", {\n  method: \"GET\",\n  headers: {}\n})"));
  // A method with a body sends the payload as the body only, not also as the path.
  fill(HttpMethod::post, QStringLiteral("192.0.2.9"), QStringLiteral("x"), QStringLiteral("on"),
       QStringLiteral("A: 1\nA: 2\nB: 3"), QStringLiteral("k=v"));
  form->constructAdvancedHttpRequest();
  EXPECT_EQ(form->text(Field::httpAdvanced),
            QStringLiteral("fetch(\"http://192.0.2.9:80\", {\n  method: \"POST\",\n  headers: {\n    \"A\": \"2\",\n"
                           "    \"B\": \"3\",\n    \"Cookie\": \"k=v\"\n  },\n  body: \"on\"\n})"));
}

TEST_F(HttpImportTest, FetchTexts) {
  struct Case {
    const char* request;
    const char* target;
    const char* port;
    HttpMethod method;
    const char* payload;
  };
  const Case cases[] = {
      {"fetch('http://192.0.2.5/a', {method: 'post', body: 'x=1'})", "http://192.0.2.5/a", "", HttpMethod::post, "x=1"},
      {"fetch(\"http://192.0.2.5/a\")", "http://192.0.2.5/a", "", HttpMethod::get, ""},
      {"fetch(\"ws://192.0.2.5:9000/x\", {\"method\": \"PUT\", \"body\": null})", "192.0.2.5", "9000", HttpMethod::put, ""},
      {"fetch('/relative/path', {method: 'DELETE'})", "/relative/path", "77", HttpMethod::delete_, ""},
      {"fetch(\"http://h/\", {body: \"line\\nnext \\\"q\\\"\"})", "http://h/", "", HttpMethod::get, "line\\nnext \"q\""},
  };
  for (const Case& c : cases) {
    form = make();
    form->setText(Field::port, QStringLiteral("77"));
    form->setText(Field::payload, QStringLiteral("before"));
    import(QString::fromUtf8(c.request));
    EXPECT_EQ(form->text(Field::target), QString::fromUtf8(c.target)) << c.request;
    EXPECT_EQ(form->text(Field::port), QString::fromUtf8(c.port)) << c.request;
    EXPECT_EQ(form->httpMethod(), c.method) << c.request;
    EXPECT_EQ(form->text(Field::payload), QString::fromUtf8(c.payload)) << c.request;
    EXPECT_EQ(form->payloadFormat(), PayloadFormat::string);
  }
}

TEST_F(HttpImportTest, FetchHeadersBlock) {
  form->setText(Field::httpCookies, QStringLiteral("old=1"));
  import(QStringLiteral(R"(fetch("http://h/", {headers: {"Accept": "a", 'Cookie': 'a=1', "X-Q": "say \"hi\""},
                           referrer: "http://h/home"}))"));
  EXPECT_EQ(form->text(Field::httpHeaders), QStringLiteral("Accept: a\nX-Q: say \"hi\"\nReferer: http://h/home"));
  EXPECT_EQ(form->text(Field::httpCookies), QStringLiteral("a=1"));

  form->setText(Field::httpCookies, QStringLiteral("keep=1"));
  import(QStringLiteral("fetch(\"http://h/\", {headers: {Accept: \"a\", X: \"b\"}})"));
  EXPECT_EQ(form->text(Field::httpHeaders), QString());  // unquoted names are not read
  import(QStringLiteral("fetch(\"http://h/\", {headers: {\"Accept\": \"a\", \"x\": {\"y\": 1}"));
  EXPECT_EQ(form->text(Field::httpHeaders), QString());  // unbalanced
}

TEST_F(HttpImportTest, ComputedFetchBodyIsNotImported) {
  form->setText(Field::payload, QStringLiteral("kept"));
  DebugLog::clearRecent();
  import(QStringLiteral(R"(fetch("http://h/x", {method: "POST", body: JSON.stringify({"a": 1})}))"));
  EXPECT_EQ(form->text(Field::payload), QStringLiteral("kept"));
  EXPECT_EQ(form->httpMethod(), HttpMethod::post);
  EXPECT_TRUE(DebugLog::contains(QString::fromUtf8(cmdform_texts::kLogAdvancedHttpError)));
}

TEST_F(HttpImportTest, CurlTexts) {
  import(QStringLiteral("curl -X post 'https://192.0.2.5:443/x' -H 'Cookie: s=1' -H 'Accept: a' --data 'on'"));
  EXPECT_EQ(form->text(Field::target), QStringLiteral("https://192.0.2.5:443/x"));
  EXPECT_EQ(form->text(Field::port), QString());
  EXPECT_EQ(form->text(Field::httpCookies), QStringLiteral("s=1"));
  EXPECT_EQ(form->text(Field::httpHeaders), QStringLiteral("Accept: a"));
  EXPECT_EQ(form->httpMethod(), HttpMethod::post);
  EXPECT_EQ(form->text(Field::payload), QStringLiteral("on"));
  import(QStringLiteral("curl https://192.0.2.5:8443/x"));
  EXPECT_EQ(form->text(Field::port), QStringLiteral("8443"));
  EXPECT_EQ(form->text(Field::httpCookies), QStringLiteral("s=1"));  // no cookie header: kept
  EXPECT_EQ(form->httpMethod(), HttpMethod::get);
}

TEST_F(HttpImportTest, BadInputChangesNothing) {
  form->setText(Field::target, QStringLiteral("http://keep/"));
  form->setText(Field::payload, QStringLiteral("keep"));
  DebugLog::clearRecent();
  import(QStringLiteral("curl -X POST -H 'A: b'"));
  EXPECT_TRUE(DebugLog::contains(QString::fromUtf8(cmdform_texts::kLogFailedCurl)));

  CommandFormArgs a;
  CommandForm small(std::move(a), CommandForm::Options{.maxRequestTextLength = 1000});
  small.setText(Field::payload, QStringLiteral("keep"));
  small.setText(Field::httpAdvanced, QStringLiteral("fetch(\"http://h/\", {body: \"") + QString(5000, QLatin1Char('x')) +
                                         QStringLiteral("\"})"));
  DebugLog::clearRecent();
  small.parseAdvancedHttpRequest();
  EXPECT_TRUE(DebugLog::contains(QString::fromUtf8(cmdform_texts::kLogAdvancedHttpError)));
  EXPECT_EQ(small.text(Field::payload), QStringLiteral("keep"));

  for (const char* garbage : {"fetch(", "fetch(\"", "{{{{", "body: ", "headers: {\"a\":", "method:"}) {
    import(QString::fromUtf8(garbage));
  }
  EXPECT_EQ(form->text(Field::target), QStringLiteral("http://keep/"));
}

TEST_F(HttpImportTest, DefaultPorts) {
  struct Case {
    std::optional<Protocol> protocol;
    const char* hint;
  };
  for (const Case& c : {Case{Protocol::udp, "Default: 5000"}, Case{Protocol::remote, "Default: 0"},
                        Case{Protocol::tcp, "Default: 23"}, Case{Protocol::http, "Default: 80"},
                        Case{std::nullopt, "Default: 80"}}) {
    form->setProtocol(c.protocol);
    EXPECT_EQ(form->defaultPortHint(), QString::fromUtf8(c.hint));
  }
  form->setText(Field::port, QStringLiteral("abc"));
  EXPECT_EQ(form->port(), std::nullopt);
}

}  // namespace
}  // namespace command_form_http_test
}  // namespace brelo::kx7
