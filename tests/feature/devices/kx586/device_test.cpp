// The KX-586 and KX-503 drivers and their pages' logic against the loopback
// matrix: defaults and the ports derived from the status, the Base64 login,
// one line per page change with the state changed at once, the EDID answer,
// port renames that follow what the device took, the presets actions and
// the loading run that replays an app preset.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "common/common_func.h"
#include "common/json.h"
#include "fakes/sx_matrix_fake.h"
#include "feature/devices/kx503/device.h"
#include "feature/devices/kx586/device.h"
#include "feature/devices/local_model/sx_binary_matrix_pages.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::sx_binary;
using namespace std::chrono_literals;
using Fake = test::SxMatrixFake;

namespace device_test {

namespace kx586_device_test {

DeviceItem record(const QString& address, const char* kxId = "586", const char* password = "admin") {
  DeviceItem item;
  item.id = 3;
  item.kxId = QString::fromLatin1(kxId);
  item.ipaddr = address;
  item.username = QStringLiteral("admin");
  item.password = QString::fromLatin1(password);
  return item;
}

template <typename D>
std::shared_ptr<D> matrix(const QString& address, const char* kxId) {
  auto d = std::make_shared<D>();
  d->item = record(address, kxId);
  d->modes() = Json::object();
  for (int n = 1; n <= kPresets; ++n) d->modes()[std::to_string(n)] = Json{{"name", "Preset" + std::to_string(n)}, {"data", Json::object()}};
  d->nameGap = 1ms;
  d->changeHold = 30ms;
  return d;
}

struct Bench {
  explicit Bench(const char* address, const char* kxId = "586") : fake(QString::fromLatin1(address), Fake::Dialect::kx586) {
    listening = fake.listen();
    if (QLatin1String(kxId) == QLatin1String("586")) device = matrix<kx586::Device>(fake.address(), kxId);
    else device = matrix<kx503::Device>(fake.address(), kxId);
    device->recordSaver = [this](DeviceItem r) -> QCoro::Task<bool> {
      saved << r;
      co_return true;
    };
    QObject::connect(&context, &PageContext::messageRequested, [this](const QString& t, int) { messages << t; });
  }
  // The one line `path` got, once it came.
  QString line(const QString& path) {
    test::waitUntil([&] { return !fake.commands[path].isEmpty(); });
    return fake.commands[path].value(0);
  }
  test::FakeAppShell shell;
  Fake fake;
  bool listening = false;
  MatrixPtr device;
  PageContext context;
  QStringList messages;
  QList<DeviceItem> saved;
};

}  // namespace kx586_device_test
using namespace kx586_device_test;

TEST(Kx586Driver, DefaultStatusAndPortsOfBothModels) {
  const std::vector<std::pair<MatrixPtr, std::vector<std::string>>> cases = {
      {std::make_shared<kx586::Device>(), {"pattern_in", "onoff_in", "power_out", "source_mx", "pattern_out", "onoff_out",
                                           "tx_hdcp", "format", "color_out", "deep_out", "rang_out", "audio_hdmi_onoff",
                                           "audio_hdmi_src", "audio_dec_onoff", "audio_dec_src"}},
      {std::make_shared<kx503::Device>(), {"onoff_in", "source_mx", "onoff_out", "audio_hdmi_onoff", "audio_dec_onoff",
                                           "audio_arc_onoff", "audio_hdmi_src", "audio_analog_src"}},
  };
  for (const auto& [d, keys] : cases) {
    SCOPED_TRACE(d->kindId().toStdString());
    const Json& s = d->settings();
    for (const std::string& key : keys) {
      ASSERT_TRUE(s.contains(key)) << key;
      ASSERT_EQ(s[key].size(), 16u) << key;
      const bool source = key == "source_mx" || key.find("src") != std::string::npos;
      const int first = key == "audio_arc_onoff" ? 0 : 1;
      EXPECT_EQ(s[key][5].get<int>(), source ? 5 : first) << key;
    }
    EXPECT_EQ(s["name"]["edids"].size(), 24u);
    EXPECT_FALSE(d->pauseTimer);
    EXPECT_FALSE(d->delayTimer);
    EXPECT_TRUE(d->deniedInput().contains(QStringLiteral("#"))) << "names travel inside # lines";
    // A status with its own routing and padded names.
    Json status = d->settings();
    status["source_mx"][0] = 15;
    status["name"]["outputs"][0] = "  Projector ";
    status["name"]["inputs"][15] = " Cam ";
    const Json p = d->parsePorts(status);
    EXPECT_EQ(p["outputs"]["1"]["in"], "16");
    EXPECT_EQ(p["outputs"]["1"]["name"], "Projector");
    EXPECT_EQ(p["inputs"]["1"]["out"], "15");
    EXPECT_EQ(p["inputs"]["16"]["name"], "Cam");
    EXPECT_EQ(p["outputs"]["16"]["in"], "16");
  }
}

TEST(Kx586Driver, ASourceSlotThatNamesNoInputKeepsItsOutputsRoute) {
  kx586::Device d;
  Json status = d.settings();
  // Too large, negative, wider than an int, one past the last input; then input 4.
  status["source_mx"] = Json::array({2147483647, -1, 4294967297LL, 16, 3});
  const Json p = d.parsePorts(status);
  for (int n = 1; n <= 4; ++n) {
    const std::string key = std::to_string(n);
    EXPECT_EQ(p["outputs"][key]["in"], key) << "output " << n << " keeps the route it had";
    EXPECT_EQ(p["inputs"][key]["out"], std::to_string(n - 1)) << "input " << n;
  }
  EXPECT_EQ(p["outputs"]["5"]["in"], "4");
  EXPECT_EQ(p["inputs"]["5"]["out"], "3");
}

TEST(Kx586Driver, ARefusedAndAnAcceptedBase64Login) {
  Fake fake(QStringLiteral("127.0.231.1"), Fake::Dialect::kx586);
  ASSERT_TRUE(fake.listen());
  kx586::Device d;
  EXPECT_EQ(test::run(d.login(record(fake.address(), "586", "nope"))), ConnResult::nameOrPassError);
  EXPECT_TRUE(d.cookie.isEmpty());
  EXPECT_EQ(test::run(d.login(record(fake.address()))), ConnResult::success);
  EXPECT_EQ(d.cookie, QStringLiteral("sx_login_name=") + base64UrlEncode("admin") + "; sx_login_pwd=" + base64UrlEncode("admin"));
  EXPECT_EQ(fake.logins, 2);
}

TEST(Kx586Driver, EachPageChangeIsMadeAtOnceAndSentAsOneLine) {
  struct Case {
    const char* name;
    const char* model;
    std::function<void(const MatrixPtr&)> act;
    const char* path;
    const char* line;
    std::function<bool(const SxBinaryMatrix&)> state;
  };
  auto at = [](const SxBinaryMatrix& d, const char* key, int i) { return d.settings()[key][i].get<int>(); };
  const std::vector<Case> cases = {
      {"one output's source also sets its status entry", "586", [](const MatrixPtr& d) { chooseOutputSource(d, 0, 1); },
       "video_set", "video_d out0 source=0",
       [&](const SxBinaryMatrix& d) { return d.ports()["outputs"]["1"]["in"] == "1" && at(d, "source_mx", 0) == 0; }},
      {"every output's source", "586", [](const MatrixPtr& d) { chooseOutputSource(d, kAllRows, 16); }, "video_set",
       "video_d out255 source=15",
       [&](const SxBinaryMatrix& d) {
         return d.ports()["outputs"]["7"]["in"] == "16" && at(d, "source_mx", 0) == 15 && at(d, "source_mx", 15) == 15;
       }},
      {"an output off", "503", [](const MatrixPtr& d) { switchOutput(d, 2, false); }, "output.set", "video_d out2 onoff=0",
       [&](const SxBinaryMatrix& d) { return at(d, "onoff_out", 2) == 0 && at(d, "onoff_out", 1) == 1; }},
      {"an input off", "586", [](const MatrixPtr& d) { switchInput(d, 15, false); }, "video.set", "video_d in15 onoff=0",
       [&](const SxBinaryMatrix& d) { return at(d, "onoff_in", 15) == 0; }},
      {"every input on", "503", [](const MatrixPtr& d) { switchInput(d, kAllRows, true); }, "video.set",
       "video_d in255 onoff=1", [&](const SxBinaryMatrix& d) { return at(d, "onoff_in", 9) == 1; }},
      {"KX-586 HDMI audio", "586", [](const MatrixPtr& d) { setAudio(d, AudioColumn::hdmi, 0, 0); }, "output.set",
       "audio_d out0 hdmi_onoff=0", [&](const SxBinaryMatrix& d) { return at(d, "audio_hdmi_onoff", 0) == 0; }},
      {"KX-586 Auto source", "586", [](const MatrixPtr& d) { setAudio(d, AudioColumn::source, 4, 16); }, "output.set",
       "audio_d out4 dec_source=16", [&](const SxBinaryMatrix& d) { return at(d, "audio_dec_src", 4) == 16; }},
      {"KX-503 ARC on turns Dec off", "503", [](const MatrixPtr& d) { setAudio(d, AudioColumn::arc, 2, 1); }, "output.set",
       "audio_d out2 onoff_arc=1",
       [&](const SxBinaryMatrix& d) { return at(d, "audio_arc_onoff", 2) == 1 && at(d, "audio_dec_onoff", 2) == 0; }},
      {"KX-503 every Dec on turns every ARC off", "503", [](const MatrixPtr& d) {
         setAudio(d, AudioColumn::arc, 3, 1);
         setAudio(d, AudioColumn::dec, kAllRows, 1);
       },
       "output.set", "audio_d out3 onoff_arc=1",
       [&](const SxBinaryMatrix& d) { return at(d, "audio_arc_onoff", 3) == 0 && at(d, "audio_dec_onoff", 3) == 1; }},
      {"KX-503 source by input", "503", [](const MatrixPtr& d) { setAudio(d, AudioColumn::source, kAllRows, 2); },
       "output.set", "audio_d out255 source_analog=2",
       [&](const SxBinaryMatrix& d) { return at(d, "audio_analog_src", 15) == 2; }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string address = "127.0.231." + std::to_string(10 + n++);
    Bench b(address.c_str(), c.model);
    ASSERT_TRUE(b.listening);
    c.act(b.device);
    EXPECT_TRUE(b.device->pauseTimer) << "the poll waits";
    EXPECT_TRUE(c.state(*b.device)) << "changed before the device answers";
    EXPECT_EQ(b.line(QLatin1String(c.path)), QLatin1String(c.line));
    EXPECT_TRUE(test::waitUntil([&] { return !b.device->pauseTimer; })) << "the hold ends";
  }
}

TEST(Kx586Driver, APageChangeHoldsThePollForASecondSharedByQuickChanges) {
  auto d = std::make_shared<kx586::Device>();
  d->item.ipaddr = QStringLiteral("999.999.999.999");
  ASSERT_GE(d->changeHold, 1000ms);
  QElapsedTimer clock;
  clock.start();
  switchOutput(d, 0, false);
  switchOutput(d, 1, false);
  ASSERT_TRUE(test::waitUntil([&] { return !d->pauseTimer; }, 3s));
  EXPECT_GE(clock.elapsed(), 1000);
  EXPECT_LT(clock.elapsed(), 1900) << "the first change's reset ends the shared pause";
}

TEST(Kx586Driver, AnEdidChoiceWaitsForItsPostAndSaysHowItWent) {
  for (const int status : {200, 500}) {
    SCOPED_TRACE(status);
    Bench b(status == 200 ? "127.0.231.30" : "127.0.231.31");
    ASSERT_TRUE(b.listening);
    b.fake.commandStatus = status;
    b.device->settings()["name"]["edids"][8] = "4K HDR";
    EXPECT_EQ(test::run(chooseEdid(b.device, 0, 8, &b.context)), status == 200);
    EXPECT_EQ(b.fake.commands["input.set"].value(0), status == 200 ? QStringLiteral("edid_d in0 source=8") : QString());
    EXPECT_EQ(b.fake.bodies["input.set"].value(0), QByteArray("#edid_d in0 source=8"));
    EXPECT_EQ(currentEdid(*b.device, 0), QStringLiteral("4K HDR"));
    EXPECT_EQ(b.messages, QStringList{status == 200 ? QStringLiteral("Command sent") : QStringLiteral("Command failed")});
  }
  Bench all("127.0.231.32");
  ASSERT_TRUE(all.listening);
  test::run(chooseEdid(all.device, kAllRows, 0, &all.context));
  EXPECT_EQ(all.fake.commands["input.set"].value(0), QStringLiteral("edid_d in255 source=0"));
  EXPECT_EQ(currentEdid(*all.device, 15), QStringLiteral("EDID1"));
  EXPECT_EQ(edidLabel(*all.device, 0), QStringLiteral("Default 1:\nEDID1"));
  EXPECT_EQ(edidLabel(*all.device, 7), QStringLiteral("User 4:\nEDID8"));
  EXPECT_EQ(edidLabel(*all.device, 23), QStringLiteral("Output 16:\nEDID24"));
}

// Before the status holds a list of current EDIDs (or when it holds a short
// one), a choice for one input names that input only; the others keep what
// they showed.
TEST(Kx586Driver, AnEdidChoiceBeforeTheCurrentListIsReadNamesOnlyItsInput) {
  struct Case {
    const char* what;
    Json current;  // null: no list at all
    std::vector<QString> before;
  };
  const Case cases[] = {
      {"no list", Json(), {}},
      {"not a list", Json("EDID1"), {}},
      {"a short list", Json::array({"Panel A", "Panel B"}), {"Panel A", "Panel B"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bench b(QStringLiteral("127.0.231.%1").arg(33 + n++).toLatin1().constData());
    ASSERT_TRUE(b.listening);
    Json& names = b.device->settings()["name"];
    names["edids"][8] = "4K HDR";
    if (c.current.is_null()) names.erase("currentEdid");
    else names["currentEdid"] = c.current;
    EXPECT_TRUE(test::run(chooseEdid(b.device, 5, 8, &b.context)));
    EXPECT_EQ(b.fake.commands["input.set"].value(0), QStringLiteral("edid_d in5 source=8"));
    for (int i = 0; i < kPorts; ++i) {
      const QString shown = i == 5 ? QStringLiteral("4K HDR") : (static_cast<size_t>(i) < c.before.size() ? c.before[i] : QString());
      EXPECT_EQ(currentEdid(*b.device, i), shown) << "input " << i;
    }
  }
}

TEST(Kx586Driver, PortRenamesSendOnlyChangedNamesAndFollowWhatTheDeviceTook) {
  Bench b("127.0.231.40");
  ASSERT_TRUE(b.listening);
  Json edited = b.device->ports();
  edited["inputs"]["2"]["name"] = "Stage";
  edited["outputs"]["16"]["name"] = "Proj";
  b.fake.commandStatus = 500;
  EXPECT_FALSE(test::run(b.device->remoteSetPortNames(edited, &b.context)));
  EXPECT_EQ(b.messages.value(0), QStringLiteral("Command failed"));
  b.fake.commandStatus = 200;
  EXPECT_TRUE(test::run(b.device->remoteSetPortNames(edited, &b.context))) << "a refused rename is sent again";
  EXPECT_EQ(b.fake.commands["input.set"], (QStringList{"name input1 str=Stage", "name output15 str=Proj"}));
  EXPECT_EQ(b.fake.inputNames[1], QStringLiteral("Stage"));
  EXPECT_EQ(b.messages.value(1), QStringLiteral("Command sent"));
  EXPECT_TRUE(test::run(b.device->remoteSetPortNames(edited, &b.context)));
  EXPECT_EQ(b.fake.commands["input.set"].size(), 2) << "names the device took are not sent again";
  EXPECT_EQ(b.device->parsePorts(b.device->settings())["inputs"]["2"]["name"], "Stage") << "the next poll keeps them";
}

TEST(Kx586Driver, DevicePresetsAreDrivenByLinesAndRenamesSayWhenRefused) {
  Bench b("127.0.231.50");
  ASSERT_TRUE(b.listening);
  b.device->refresh.setValue(5);
  EXPECT_EQ(test::run(onPressedAction("load", &b.context, b.device, 0)), PresetOutcome::closed);
  EXPECT_EQ(b.messages.value(0), QStringLiteral("Preset 0 load: Preset1"));
  EXPECT_EQ(b.fake.commands["preset.set"], QStringList{"preset scene0 exe=2"});
  EXPECT_EQ(b.device->refresh.value(), 0) << "the page waits for fresh data";
  test::run(onPressedAction("save", &b.context, b.device, 3));
  test::run(onPressedAction("clear", &b.context, b.device, 3));
  EXPECT_EQ(b.fake.commands["preset.set"].mid(1), (QStringList{"preset scene3 exe=1", "preset scene3 exe=0"}));

  EXPECT_TRUE(test::run(updatePresetName(b.device, 7, "Night", &b.context)));
  EXPECT_EQ(b.fake.commands["input.set"], QStringList{"name scene7 str=Night"});
  EXPECT_EQ(b.fake.presetNames[7], QStringLiteral("Night"));
  ASSERT_EQ(b.saved.size(), 1);
  EXPECT_EQ(jsonDecode(b.saved[0].modenamelist)["8"]["name"], "Night");
  EXPECT_FALSE(test::run(updatePresetName(b.device, 7, "Night", &b.context))) << "unchanged";
  EXPECT_FALSE(test::run(updatePresetName(b.device, 7, "", &b.context))) << "empty";
  EXPECT_EQ(b.saved.size(), 1);
  b.fake.commandStatus = 500;
  b.messages.clear();
  EXPECT_FALSE(test::run(updatePresetName(b.device, 1, "Day", &b.context)));
  EXPECT_EQ(b.messages, QStringList{"Command failed"});
}

TEST(Kx586Driver, AppPresetsKeepSnapshotsOfTheStatusInTheRecord) {
  Bench b("127.0.231.60");
  ASSERT_TRUE(b.listening);
  EXPECT_EQ(test::run(onPressedAction("load", &b.context, b.device, 8)), PresetOutcome::stays) << "never saved";
  EXPECT_EQ(b.messages.value(0), QStringLiteral("Manual preset triggered"));
  EXPECT_FALSE(b.device->pauseTimer);
  chooseOutputSource(b.device, kAllRows, 3);
  EXPECT_EQ(test::run(onPressedAction("save", &b.context, b.device, 8)), PresetOutcome::stays);
  const Json stored = jsonDecode(b.device->item.modenamelist);
  ASSERT_TRUE(stored["9"]["data"].is_string());
  EXPECT_EQ(jsonDecode(QString::fromStdString(stored["9"]["data"].get<std::string>()))["source_mx"][4], 2);
  EXPECT_EQ(b.saved.size(), 1);
  chooseOutputSource(b.device, kAllRows, 1);
  EXPECT_EQ(test::run(onPressedAction("load", &b.context, b.device, 8)), PresetOutcome::loaded);
  EXPECT_EQ(b.device->settings()["source_mx"][4], 2);
  EXPECT_EQ(b.device->ports()["outputs"]["5"]["in"], "3") << "the ports follow the snapshot";
  EXPECT_EQ(test::run(onPressedAction("clear", &b.context, b.device, 8)), PresetOutcome::stays);
  EXPECT_EQ(test::run(onPressedAction("load", &b.context, b.device, 8)), PresetOutcome::stays) << "cleared";
  b.device->modes()["10"]["data"] = "{broken";
  EXPECT_EQ(test::run(onPressedAction("load", &b.context, b.device, 9)), PresetOutcome::stays);
  EXPECT_EQ(b.device->settings()["source_mx"][4], 2) << "a snapshot that does not decode changes nothing";
  EXPECT_FALSE(b.device->pauseTimer);
  EXPECT_TRUE(b.fake.commands["preset.set"].isEmpty()) << "app presets never reach the device";
}

TEST(Kx586Driver, TheLoadingRunSendsEachOutputOnceInOrderAndCountsFailures) {
  for (const int status : {200, 500}) {
    SCOPED_TRACE(status);
    Bench b(status == 200 ? "127.0.231.70" : "127.0.231.71");
    ASSERT_TRUE(b.listening);
    b.fake.commandStatus = status;
    for (int k = 0; k < kPorts; ++k) b.device->settings()["source_mx"][k] = (k * 5) % 16;
    LoadingRun run(b.device, &b.context, 5ms);
    QStringList closes;
    QObject::connect(&run, &LoadingRun::closeRequested, [&] { closes << "closed"; });
    run.start();
    EXPECT_TRUE(b.device->pauseTimer);
    ASSERT_TRUE(test::waitUntil([&] { return !closes.isEmpty(); }));
    const QList<QByteArray> sent = b.fake.bodies["video_set"];
    ASSERT_EQ(sent.size(), 16);
    for (int k = 0; k < kPorts; ++k) EXPECT_EQ(sent[k], QStringLiteral("#video_d out%1 source=%2").arg(k).arg((k * 5) % 16).toUtf8());
    EXPECT_EQ(run.failed(), status == 200 ? 0 : 16);
    EXPECT_EQ(b.messages, status == 200 ? QStringList{} : QStringList{"Command failed"});
    EXPECT_EQ(b.device->refresh.value(), 1);
    EXPECT_FALSE(b.device->pauseTimer);
    EXPECT_FALSE(run.running());
  }
}

TEST(Kx586Driver, ACancelEndsTheRunAtItsNextTick) {
  Bench b("127.0.231.80");
  ASSERT_TRUE(b.listening);
  LoadingRun run(b.device, &b.context, 40ms);
  bool closed = false;
  QObject::connect(&run, &LoadingRun::closeRequested, [&] { closed = true; });
  run.start();
  ASSERT_TRUE(test::waitUntil([&] { return run.count() >= 3; }));
  run.cancel();
  const int sent = run.count();
  EXPECT_FALSE(b.device->pauseTimer);
  ASSERT_TRUE(test::waitUntil([&] { return closed; }));
  EXPECT_LE(b.fake.bodies["video_set"].size(), sent + 1) << "at most the send under way";
  EXPECT_FALSE(b.device->delayTimer);
  EXPECT_EQ(b.device->refresh.value(), 1);
}

TEST(Kx586Driver, TheLoadingRunWaitsTwoSecondsBeforeTheFirstOutput) {
  Bench b("127.0.231.81");
  ASSERT_TRUE(b.listening);
  LoadingRun run(b.device, &b.context);
  QElapsedTimer clock;
  clock.start();
  run.start();
  ASSERT_TRUE(test::waitUntil([&] { return !b.fake.bodies["video_set"].isEmpty(); }, 4s));
  EXPECT_GE(clock.elapsed(), 2000);
  run.cancel();
}

}  // namespace device_test
