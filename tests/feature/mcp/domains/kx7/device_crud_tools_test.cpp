#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/mcp/domains/kx7/support/devices_tools_fixture.h"

namespace brelo::test {
namespace device_crud_tools_test {

namespace device_crud_tools_test {

constexpr const char* kSecret = "s3cret-Pa55";
constexpr const char* kUser = "installer-login";

std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

ProductItem product(int id, const char* kxId, const char* kxIdAlt, const char* displayName, const char* mainActivity) {
  ProductItem p;
  p.id = id;
  p.modelName = QStringLiteral("Model %1").arg(id);
  p.kxId = kxId;
  p.kxIdAlt = kxIdAlt;
  p.displayName = displayName;
  p.category = "test";
  p.mainActivity = mainActivity;
  return p;
}

// The catalogue of the frame plus a premade page product without an
// alternative id, one with neither type name nor page, and a remote.
void addCatalogue() {
  ProductData::allProducts().push_back(product(51, "K51", "", "Projector", "MainPageKX51"));
  ProductData::allProducts().push_back(product(52, "K52", "", "", ""));
  ProductData::allProducts().push_back(product(60, "-5", "", "TV remote", "MainPageRemoteTV"));
}

// Without a device store: every insert, update and delete is refused.
class DeviceCrudNoStore : public devices_support::DevicesToolsTest {};

// With the device store on disk, as adding and editing devices need it.
class DeviceCrud : public devices_support::DevicesToolsTest {
 protected:
  void SetUp() override {
    DevicesToolsTest::SetUp();
    DeviceData::allDevices().clear();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
    addCatalogue();
    DebugLog::clearRecent();
  }

  // Adds a device and answers its id text.
  QString add(const Json& args) {
    const Kx7Call c = callThroughMetaTools("kx7_add_device", args);
    EXPECT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
    return QString::fromStdString(c.value["device"].value("id", std::string()));
  }

  const DeviceItem* record(const QString& id) {
    for (const DeviceItem& d : DeviceData::allDevices())
      if (QString::number(d.id) == id) return &d;
    return nullptr;
  }

  std::string recordText(const QString& id) {
    const DeviceItem* d = record(id);
    return d ? d->toMap().dump() : std::string("none");
  }

  // No answer text and no log line carries the credentials.
  void expectNoCredentials(const Kx7Call& c) {
    EXPECT_FALSE(c.rpc.dump().find(kSecret) != std::string::npos) << c.rpc.dump();
    EXPECT_FALSE(c.rpc.dump().find(kUser) != std::string::npos) << c.rpc.dump();
    EXPECT_FALSE(DebugLog::contains(QString::fromLatin1(kSecret)));
    EXPECT_FALSE(DebugLog::contains(QString::fromLatin1(kUser)));
  }
};

TEST_F(DeviceCrud, ListsProductsInCatalogueOrder) {
  const Kx7Call c = callThroughMetaTools("kx7_list_products", Json{{"ignored", true}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  ASSERT_EQ(c.value.size(), 4u);
  EXPECT_EQ(c.rpc["result"]["structuredContent"]["result"], (Json{{"items", c.value}}));
  EXPECT_EQ(keysOf(c.value[0]), (std::vector<std::string>{"modelId", "modelName", "kxId", "kxIdAlt", "displayName",
                                                          "category", "haspass", "mainActivity", "layoutMode",
                                                          "isKx7LayoutSurface"}));
  const std::vector<std::pair<std::string, std::string>> modes = {
      {"-2", "kx-7"}, {"K51", "premade"}, {"K52", "premade"}, {"-5", "other"}};
  for (std::size_t i = 0; i < modes.size(); ++i) {
    EXPECT_EQ(c.value[i]["kxId"], modes[i].first);
    EXPECT_EQ(c.value[i]["layoutMode"], modes[i].second);
    EXPECT_EQ(c.value[i]["isKx7LayoutSurface"], modes[i].second == "kx-7");
  }
}

TEST_F(DeviceCrud, AddsDevicesFromTheCatalogue) {
  struct AddCase {
    const char* what;
    Json args;
    int modelId;
    const char* tag;
    const char* warning;  // nullptr: a layout surface, no warning
  };
  const std::vector<AddCase> cases = {
      {"by the alternative id, tag from the name",
       Json{{"product_kx_id", "kx7"}, {"name", "Lobby wall"}, {"ip", "127.0.0.9"}},
       40,
       "Lobby wall",
       nullptr},
      {"model id fallback, a whole number written as a real",
       Json{{"product_kx_id", "nomatch"}, {"product_model_id", 51.0}, {"name", "Beamer"}, {"ip", "127.0.0.10"}},
       51,
       "Beamer",
       "Product is not a kx-7 layout surface (layoutMode=premade). The app opens MainPageKX51 and ignores kx-7 "
       "layoutData. Use product_kx_id=\"-2\" for layout authoring, or kx7_update_device to rebind later."},
      {"a matching kxId wins over the model id",
       Json{{"product_kx_id", "K52"}, {"product_model_id", 51}, {"name", "Rack"}, {"ip", "127.0.0.13"}},
       52,
       "Rack",
       "Product is not a kx-7 layout surface (layoutMode=premade). The app opens a dedicated page and ignores kx-7 "
       "layoutData. Use product_kx_id=\"-2\" for layout authoring, or kx7_update_device to rebind later."},
      {"no main page, empty tag kept",
       Json{{"product_kx_id", "K52"}, {"name", "Box"}, {"ip", "127.0.0.11"}, {"tag", ""}},
       52,
       "",
       "Product is not a kx-7 layout surface (layoutMode=premade). The app opens a dedicated page and ignores kx-7 "
       "layoutData. Use product_kx_id=\"-2\" for layout authoring, or kx7_update_device to rebind later."},
      {"remote, explicit tag, a hostile name stays plain data",
       Json{{"product_kx_id", "-5"}, {"name", "x'); DROP TABLE devices;--"}, {"ip", "127.0.0.12"}, {"tag", "TV %1 %2"}},
       60,
       "TV %1 %2",
       "Product is not a kx-7 layout surface (layoutMode=other). The app opens MainPageRemoteTV and ignores kx-7 "
       "layoutData. Use product_kx_id=\"-2\" for layout authoring, or kx7_update_device to rebind later."},
  };
  for (const AddCase& ac : cases) {
    SCOPED_TRACE(ac.what);
    Json args = ac.args;
    args["username"] = kUser;
    args["password"] = kSecret;
    const Kx7Call c = callThroughMetaTools("kx7_add_device", args);
    ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
    expectNoCredentials(c);
    const Json& device = c.value["device"];
    EXPECT_EQ(device["modelid"], ac.modelId);
    EXPECT_EQ(device["tag"], ac.tag);
    EXPECT_EQ(device["host"], args["ip"]);
    EXPECT_TRUE(device.contains("ports"));
    if (ac.warning) {
      EXPECT_EQ(keysOf(c.value),
                (std::vector<std::string>{"created", "device", "warning", "isKx7LayoutSurface", "layoutMode"}));
      EXPECT_EQ(c.value["warning"], ac.warning);
      EXPECT_EQ(c.value["isKx7LayoutSurface"], false);
      EXPECT_EQ(c.value["layoutMode"], device["layoutMode"]);
    } else {
      EXPECT_EQ(keysOf(c.value), (std::vector<std::string>{"created", "device"}));
      EXPECT_EQ(device["isKx7LayoutSurface"], true);
    }
    EXPECT_EQ(c.value["created"], true);
    // The credentials reach the record, and the id reaches the device elsewhere.
    const QString id = QString::fromStdString(device["id"].get<std::string>());
    const DeviceItem* stored = record(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->password, kSecret);
    EXPECT_EQ(stored->username, kUser);
    const Kx7Call got = callThroughMetaTools("kx7_get_device", Json{{"device_id", id.toStdString()}});
    EXPECT_EQ(got.value, device);
  }
  EXPECT_EQ(DeviceData::allDevices().size(), cases.size());
}

TEST_F(DeviceCrud, AddRefusalsStoreNothing) {
  struct Refusal {
    Json args;
    std::string message;
  };
  const Json base = {{"product_kx_id", "K51"}, {"name", "N"}, {"ip", "127.0.0.20"}};
  auto with = [&](const char* key, const Json& value) {
    Json a = base;
    if (value.is_discarded())
      a.erase(key);
    else
      a[key] = value;
    return a;
  };
  const Json gone = Json(Json::value_t::discarded);
  const std::vector<Refusal> cases = {
      {with("product_kx_id", gone), "Missing or invalid required parameter: product_kx_id"},
      {with("product_kx_id", -2), "Missing or invalid required parameter: product_kx_id"},
      {with("name", ""), "Missing or invalid required parameter: name"},
      {with("ip", gone), "Missing or invalid required parameter: ip"},
      {with("ip", Json::array({"127.0.0.1"})), "Missing or invalid required parameter: ip"},
      {with("product_kx_id", "nomatch"), "Unknown product kxId \"nomatch\" — check list_products"},
      // A model id given as text (or as another value that is no number) counts
      // as not given; a fraction is refused, never cut to another model's id.
      {Json{{"product_kx_id", "nomatch"}, {"product_model_id", "51"}, {"name", "N"}, {"ip", "127.0.0.20"}},
       "Unknown product kxId \"nomatch\" — check list_products"},
      {Json{{"product_kx_id", "nomatch"}, {"product_model_id", 51.9}, {"name", "N"}, {"ip", "127.0.0.20"}},
       "kx7_add_device: \"product_model_id\" must be an integer (got: number)"},
      {Json{{"product_kx_id", "nomatch"}, {"product_model_id", 1e30}, {"name", "N"}, {"ip", "127.0.0.20"}},
       "kx7_add_device: \"product_model_id\" is out of range (got: 1e+30)"},
      {Json{{"product_kx_id", "nomatch"}, {"product_model_id", true}, {"name", "N"}, {"ip", "127.0.0.20"}},
       "Unknown product kxId \"nomatch\" — check list_products"},
  };
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.args.dump());
    Json args = r.args;
    args["password"] = kSecret;
    const Kx7Call c = callThroughMetaTools("kx7_add_device", args);
    EXPECT_FALSE(c.rpcError);
    EXPECT_TRUE(c.isError);
    EXPECT_EQ(c.text.toStdString(), r.message);
    expectNoCredentials(c);
  }
  // Credentials or a tag of the wrong type are refused naming the argument,
  // without echoing them.
  for (const char* key : {"password", "username", "tag"}) {
    SCOPED_TRACE(key);
    Json args = base;
    args[key] = Json{{"value", kSecret}};
    const Kx7Call c = callThroughMetaTools("kx7_add_device", args);
    EXPECT_FALSE(c.rpcError);
    EXPECT_TRUE(c.isError);
    EXPECT_EQ(c.value, Json({{"error", "add_device: \"" + std::string(key) + "\" must be a string (got: object)"},
                             {"code", "bad_args"}}));
    expectNoCredentials(c);
  }
  EXPECT_TRUE(DeviceData::allDevices().isEmpty());
}

TEST_F(DeviceCrud, UpdatesOnlyThePatchedColumns) {
  const QString id = add(Json{{"product_kx_id", "-2"}, {"name", "Wall"}, {"ip", "127.0.0.30"}});
  ASSERT_FALSE(id.isEmpty());

  // display_name is the tag under another name; an empty ip empties the address.
  Kx7Call c = callThroughMetaTools("kx7_update_device",
                     Json{{"device_id", id.toStdString()}, {"patch", {{"display_name", "Foyer"}, {"ip", ""}}}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  EXPECT_EQ(keysOf(c.value), (std::vector<std::string>{"device_id", "updated", "device", "ignoredKeys", "previousKxId",
                                                       "kxId", "layoutMode", "isKx7LayoutSurface"}));
  EXPECT_EQ(c.value["updated"].dump(), R"(["ip","tag"])");
  EXPECT_EQ(c.value["ignoredKeys"].dump(),
            R"([{"key":"display_name","reason":"aliased to tag — displayName is the catalog product type (not editable); use tag for the user-facing label"}])");
  EXPECT_EQ(c.value["device"]["tag"], "Foyer");
  EXPECT_EQ(c.value["device"]["host"], "");
  EXPECT_EQ(c.value["device"]["displayName"], "Control panel");
  EXPECT_EQ(c.value["previousKxId"], "-2");
  EXPECT_EQ(c.value["layoutMode"], "kx-7");
  EXPECT_FALSE(c.value.contains("hint"));  // the mode did not change

  // The later of two keys for the tag wins, and "tag" is named once.
  c = callThroughMetaTools("kx7_update_device",
             Json{{"device_id", id.toStdString()}, {"patch", {{"tag", "First"}, {"display_name", "Second"}}}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  EXPECT_EQ(c.value["updated"].dump(), R"(["tag"])");
  EXPECT_EQ(c.value["device"]["tag"], "Second");
  EXPECT_EQ(record(id)->tag, "Second");

  // Credentials are written and named, never shown.
  c = callThroughMetaTools("kx7_update_device",
             Json{{"device_id", id.toStdString()}, {"patch", {{"password", kSecret}, {"username", kUser}, {"tag", "T"}}}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  EXPECT_EQ(c.value["updated"].dump(), R"(["password","tag","username"])");
  expectNoCredentials(c);
  EXPECT_EQ(record(id)->password, kSecret);
  EXPECT_EQ(record(id)->username, kUser);

  // Rebinding to a product without an alternative id or type name keeps the
  // record's own; the later of kx_id and product_kx_id wins.
  c = callThroughMetaTools("kx7_update_device",
             Json{{"device_id", id.toStdString()}, {"patch", {{"kx_id", "K51"}, {"product_kx_id", "K52"}}}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  EXPECT_EQ(c.value["updated"].dump(), R"(["kx_id","product_kx_id"])");
  EXPECT_EQ(c.value["device"]["kxId"], "K52");
  EXPECT_EQ(c.value["device"]["kxIdAlt"], "kx7");
  EXPECT_EQ(c.value["device"]["displayName"], "Control panel");
  EXPECT_EQ(c.value["device"]["modelid"], 52);
  EXPECT_EQ(c.value["previousKxId"], "-2");
  EXPECT_EQ(c.value["kxId"], "K52");
  EXPECT_EQ(c.value["layoutMode"], "premade");
  EXPECT_EQ(c.value["isKx7LayoutSurface"], false);
  EXPECT_EQ(c.value["hint"],
            "Device now opens a premade surface; kx-7 layoutData will be ignored by the UI until rebound to "
            "product_kx_id=\"-2\".");
  EXPECT_EQ(record(id)->password, kSecret);  // untouched by a rebind

  // Back to the control panel: the editor hint.
  c = callThroughMetaTools("kx7_update_device", Json{{"device_id", id.toStdString()}, {"patch", {{"product_kx_id", "-2"}}}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  EXPECT_EQ(c.value["previousKxId"], "K52");
  EXPECT_EQ(c.value["layoutMode"], "kx-7");
  EXPECT_EQ(c.value["isKx7LayoutSurface"], true);
  EXPECT_EQ(c.value["hint"], "Device now opens the kx-7 layout editor; existing layoutData will be visible there.");
  EXPECT_EQ(c.value["device"]["modelid"], 40);
  EXPECT_EQ(c.value["device"]["kxIdAlt"], "kx7");
}

TEST_F(DeviceCrud, UpdateRefusalsChangeNothing) {
  const QString id = add(Json{{"product_kx_id", "K51"}, {"name", "Beamer"}, {"ip", "127.0.0.31"}, {"password", kSecret}});
  ASSERT_FALSE(id.isEmpty());
  const std::string before = recordText(id);
  const std::string idText = id.toStdString();
  Json deep = "x";
  for (int i = 0; i < 200; ++i) deep = Json::array({deep});
  struct Refusal {
    Json args;
    std::string message;
    const char* code;  // nullptr: none
  };
  const std::vector<Refusal> cases = {
      {Json{{"patch", {{"tag", "x"}}}}, "Missing or invalid required parameter: device_id", nullptr},
      {Json{{"device_id", 7.5}, {"patch", {{"tag", "x"}}}}, "Missing or invalid required parameter: device_id", nullptr},
      {Json{{"device_id", idText}}, "update_device: \"patch\" must be a non-empty object", nullptr},
      {Json{{"device_id", idText}, {"patch", Json::object()}}, "update_device: \"patch\" must be a non-empty object",
       nullptr},
      {Json{{"device_id", idText}, {"patch", Json::array({Json{{"tag", "x"}}})}},
       "update_device: \"patch\" must be a non-empty object", nullptr},
      {Json{{"device_id", idText}, {"patch", "{\"tag\": \"x\"}"}}, "update_device: \"patch\" must be a non-empty object",
       nullptr},
      {Json{{"device_id", "abc"}, {"patch", {{"tag", "x"}}}}, "device_id must be numeric (got: abc)", nullptr},
      {Json{{"device_id", "424242"}, {"patch", {{"tag", "x"}}}}, "Unknown device: 424242", nullptr},
      {Json{{"device_id", idText}, {"patch", {{"tag", 5}}}}, "update_device: \"tag\" must be a string", nullptr},
      {Json{{"device_id", idText}, {"patch", {{"password", nullptr}}}}, "update_device: \"password\" must be a string",
       nullptr},
      {Json{{"device_id", idText}, {"patch", {{"ip", deep}}}}, "update_device: \"ip\" must be a string", nullptr},
      {Json{{"device_id", idText}, {"patch", {{"kx_id", ""}}}}, "update_device: \"kx_id\" must be a non-empty string",
       nullptr},
      {Json{{"device_id", idText}, {"patch", {{"product_kx_id", -2}}}},
       "update_device: \"product_kx_id\" must be a non-empty string", nullptr},
      // A good key before a bad one is not written either.
      {Json{{"device_id", idText}, {"patch", {{"tag", "ok"}, {"displayName", "x"}}}},
       "update_device: unknown patch key \"displayName\" (want: tag, display_name→tag, ip, username, password, "
       "product_kx_id, kx_id)",
       nullptr},
      {Json{{"device_id", idText}, {"patch", {{"id", "1"}}}},
       "update_device: unknown patch key \"id\" (want: tag, display_name→tag, ip, username, password, product_kx_id, "
       "kx_id)",
       nullptr},
      {Json{{"device_id", idText}, {"patch", {{"password", "new"}, {"kx_id", "nope"}}}},
       "Unknown product_kx_id \"nope\" — check list_products", "unknown_product"},
  };
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.args.dump().substr(0, 120));
    const Kx7Call c = callThroughMetaTools("kx7_update_device", r.args);
    EXPECT_FALSE(c.rpcError) << c.text.toStdString();
    EXPECT_TRUE(c.isError);
    if (r.code) {
      EXPECT_EQ(c.value["error"], r.message);
      EXPECT_EQ(c.value["code"], r.code);
      EXPECT_EQ(c.value["product_kx_id"], "nope");
    } else {
      EXPECT_EQ(c.text.toStdString(), r.message);
    }
    EXPECT_EQ(recordText(id), before);
    expectNoCredentials(c);
  }
}

TEST_F(DeviceCrud, DeletesADeviceOnce) {
  const QString id = add(Json{{"product_kx_id", "-2"}, {"name", "Gone"}, {"ip", "127.0.0.40"}});
  ASSERT_FALSE(id.isEmpty());
  const std::string idText = id.toStdString();
  Kx7Call c = callThroughMetaTools("kx7_delete_device", Json{{"device_id", idText}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  EXPECT_EQ(c.value.dump(), "{\"device_id\":\"" + idText + "\",\"deleted\":true}");
  EXPECT_EQ(record(id), nullptr);
  c = callThroughMetaTools("kx7_delete_device", Json{{"device_id", idText}});
  EXPECT_TRUE(c.isError);
  EXPECT_EQ(c.text.toStdString(), "Unknown device: " + idText);

  const QString kept = add(Json{{"product_kx_id", "-2"}, {"name", "Kept"}, {"ip", "127.0.0.41"}});
  for (const Json& args : {Json::object(), Json{{"device_id", 1.5}}, Json{{"device_id", ""}}}) {
    c = callThroughMetaTools("kx7_delete_device", args);
    EXPECT_EQ(c.text, "Missing or invalid required parameter: device_id");
  }
  c = callThroughMetaTools("kx7_delete_device", Json{{"device_id", "1 OR 1=1"}});
  EXPECT_EQ(c.text, "device_id must be numeric (got: 1 OR 1=1)");
  EXPECT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_NE(record(kept), nullptr);
}

// A registry without its store refuses every write; the tools say so.
TEST_F(DeviceCrudNoStore, StoreRefusalsAreFailures) {
  const std::string before = DeviceData::allDevices().front().toMap().dump();
  Kx7Call c = callThroughMetaTools("kx7_add_device",
                     Json{{"product_kx_id", "-2"}, {"name", "New"}, {"ip", "127.0.0.5"}, {"password", kSecret}});
  EXPECT_TRUE(c.isError);
  EXPECT_EQ(c.text, "Failed to insert device \"New\" (127.0.0.5)");
  EXPECT_EQ(c.rpc.dump().find(kSecret), std::string::npos);
  c = callThroughMetaTools("kx7_update_device", Json{{"device_id", "7"}, {"patch", {{"tag", "x"}}}});
  EXPECT_TRUE(c.isError);
  EXPECT_EQ(c.text, "Failed to update device 7");
  c = callThroughMetaTools("kx7_delete_device", Json{{"device_id", "7"}});
  EXPECT_TRUE(c.isError);
  EXPECT_EQ(c.text, "Failed to delete device 7");
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_EQ(DeviceData::allDevices().front().toMap().dump(), before);
}

}  // namespace device_crud_tools_test
}  // namespace device_crud_tools_test
}  // namespace brelo::test
