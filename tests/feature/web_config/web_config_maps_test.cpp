// The body readers and the masking rules of the web configuration server.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/web_config/web_config_maps.h"

namespace brelo::web_config {
namespace web_config_maps_test {

namespace {

TEST(WebConfigSubmitBody, ReadsFormFieldsPlainJsonAndBareKeys) {
  struct Case {
    const char* name;
    QString body;
    bool form;
    const char* expected;
  };
  const Case cases[] = {
      {"form field with bare keys", "data=%5B%7Bid%3A1%2Ctag%3A%22x%22%7D%5D", true, R"([{"id":1,"tag":"x"}])"},
      {"form field, + is a blank", "data=[{\"tag\":\"a+b\"}]", true, R"([{"tag":"a b"}])"},
      {"form field among others", "x=1&data=[{\"tag\":\"a=b\"}]&y=2", true, R"([{"tag":"a=b"}])"},
      {"plain JSON keeps + and %", R"([{"tag":"a+b%20"}])", false, R"([{"tag":"a+b%20"}])"},
      {"plain JSON with a data= prefix is not a form", R"([{"id":2}])", false, R"([{"id":2}])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parseSubmitBody(c.body, c.form), Json::parse(c.expected));
  }
  for (const char* bad : {"{\"id\":1}", "[1]", "[[]]", "not json", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parseSubmitBody(QString::fromUtf8(bad), false), std::exception);
  }
}

TEST(WebConfigRestore, SecretsReturnOnlyToTheUnchangedDeviceOfTheirId) {
  const SecretLookup lookup{{5, {"stored-pw", "10.0.0.5", "503", R"({"pairToken":"PT","adbKey":{"k":1}})"}}};
  struct Case {
    const char* name;
    const char* submitted;
    const char* password;  // expected
    const char* data;      // expected, as JSON
  };
  const Case cases[] = {
      {"masked, unchanged", R"({"id":5,"ipaddr":"10.0.0.5","kxId":"503","password":"***","has_password":true,
         "data":"{\"pairToken\":\"***\",\"adbKey\":\"***\"}"})",
       "stored-pw", R"({"pairToken":"PT","adbKey":{"k":1}})"},
      {"a text id", R"({"id":"5","ipaddr":"10.0.0.5","kxId":"503","password":"***","has_password":true,"data":""})",
       "stored-pw", nullptr},
      {"address changed", R"({"id":5,"ipaddr":"10.0.0.6","kxId":"503","password":"***","has_password":true,
         "data":"{\"pairToken\":\"***\",\"x\":1}"})",
       "", R"({"x":1})"},
      {"model changed", R"({"id":5,"ipaddr":"10.0.0.5","kxId":"504","password":"***","has_password":true,"data":""})",
       "", nullptr},
      {"unknown id", R"({"id":9,"ipaddr":"10.0.0.5","kxId":"503","password":"***","has_password":true,"data":""})", "",
       nullptr},
      {"typed ***", R"({"id":5,"ipaddr":"10.0.0.5","kxId":"503","password":"***","has_password":false,"data":""})",
       "***", nullptr},
      {"a new password", R"({"id":5,"ipaddr":"10.0.0.5","kxId":"503","password":"new","has_password":true,"data":""})",
       "new", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json out = restoreRedactedPassword(Json::parse(c.submitted), lookup);
    EXPECT_FALSE(out.contains("has_password"));
    EXPECT_EQ(out["password"], c.password);
    if (c.data) {
      EXPECT_EQ(Json::parse(out["data"].get<std::string>()), Json::parse(c.data));
    }
  }
}

TEST(WebConfigRedact, MasksOnlyNonEmptySecrets) {
  Json map = Json::parse(R"({"id":1,"password":"","data":"{\"clientKey\":\"\",\"installer\":\"i\",\"vol\":2}"})");
  const Json out = redactDeviceMap(map);
  EXPECT_EQ(out["password"], "");
  EXPECT_EQ(out["has_password"], false);
  EXPECT_EQ(Json::parse(out["data"].get<std::string>()), Json::parse(R"({"clientKey":"","installer":"***","vol":2})"));
  const Json noPassword = redactDeviceMap(Json::parse(R"({"id":1,"data":"not json"})"));
  EXPECT_EQ(noPassword, Json::parse(R"({"id":1,"data":"not json"})"));
}

}  // namespace
}  // namespace web_config_maps_test
}  // namespace brelo::web_config
