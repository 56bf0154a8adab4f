// The source editor's working copy: encoder and stream rules, encoders found
// on the LAN, the filter and visibility.
#include <gtest/gtest.h>

#include "feature/devices/kx204/kx204_fixture.h"
#include "feature/devices/kx204/source_editor_model.h"

namespace brelo::kx204 {
namespace source_editor_test {

namespace {

using namespace kx204_test;

TEST(Kx204SourceEditor, EncodersNeedAnAddressAndAChannelOfTheirOwn) {
  SourceEditorModel m({tx("one", QStringLiteral("10.0.0.1"), QStringLiteral("020000000001")),
                       stream("cam", QStringLiteral("rtsp://10.0.0.9/live"), QStringLiteral("02-00-00-00-00-02-00-01"))});
  m.clockMicros = [] { return qint64(1734170000123456); };
  EXPECT_EQ(m.saveTx({QString(), QString(), QStringLiteral("aa")}, std::nullopt), QStringLiteral("IP and MAC are required"));
  EXPECT_EQ(m.saveTx({QString(), QStringLiteral("10.0.0.5"), QStringLiteral("02:00:00:00:00:01")}, std::nullopt),
            QStringLiteral("Encoder channel already in library"));
  // A stream holding the same channel never blocks an encoder.
  EXPECT_EQ(m.saveTx({QString(), QStringLiteral("192.168.1.23"), QStringLiteral("020000000002")}, std::nullopt), std::nullopt);
  const Vi794Source added = m.sources().last();
  EXPECT_EQ(added.id, QStringLiteral("tx_1734170000123456_1"));
  EXPECT_EQ(added.label, QStringLiteral("TX 23"));
  EXPECT_EQ(added.encoderChannel, QStringLiteral("02-00-00-00-00-02-00-01"));
  EXPECT_EQ(added.rtspUrl, QStringLiteral("rtsp://192.168.1.23:554/chn0/main"));

  // Editing keeps its own channel and rebuilds the URL from the address.
  Vi794Source first = m.sources().first();
  first.rtspUrl = QStringLiteral("rtsp://elsewhere/x");
  EXPECT_EQ(m.saveTx({QStringLiteral("Desk"), QStringLiteral("10.0.0.7"), QStringLiteral("02-00-00-00-00-01-00-01")}, first),
            std::nullopt);
  EXPECT_EQ(m.sources().first().id, QStringLiteral("one"));
  EXPECT_EQ(m.sources().first().rtspUrl, QStringLiteral("rtsp://10.0.0.7:554/chn0/main"));
  EXPECT_EQ(m.sources().size(), 3);
}

TEST(Kx204SourceEditor, StreamsKeepTheirIdOnlyWhileTheUrlStays) {
  SourceEditorModel m({});
  EXPECT_EQ(m.saveStream({QString(), QString()}, std::nullopt), QStringLiteral("RTSP URL is required"));
  EXPECT_EQ(m.saveStream({QString(), QStringLiteral("rtsp:///x")}, std::nullopt), QStringLiteral("Could not parse host from URL"));
  ASSERT_EQ(m.saveStream({QString(), QStringLiteral("rtsp://10.0.0.9/live")}, std::nullopt), std::nullopt);
  const Vi794Source cam = m.sources().first();
  EXPECT_EQ(cam.label, QStringLiteral("10.0.0.9"));
  EXPECT_EQ(cam.encoderChannel, QStringLiteral("eb-51-ed-81-ee-93-49-02"));
  ASSERT_EQ(m.saveStream({QStringLiteral("Cam"), QStringLiteral("rtsp://10.0.0.9/live")}, cam), std::nullopt);
  EXPECT_EQ(m.sources().first().encoderChannel, cam.encoderChannel);
  ASSERT_EQ(m.saveStream({QStringLiteral("Cam"), QStringLiteral("rtsp://10.0.0.9/other")}, m.sources().first()), std::nullopt);
  EXPECT_NE(m.sources().first().encoderChannel, cam.encoderChannel);
  m.remove(cam.id);
  EXPECT_TRUE(m.done().isEmpty());
}

TEST(Kx204SourceEditor, FoundEncodersAddOnlyNewPickedChannelsInScanOrder) {
  SourceEditorModel m({tx("known", QStringLiteral("10.0.0.1"), QStringLiteral("021122334401"))});
  const QList<Vi794FoundEncoder> found{
      {QStringLiteral("02-11-22-33-44-01-00-01"), QStringLiteral("10.0.0.1"), std::nullopt, std::nullopt},
      {QStringLiteral("02-11-22-33-44-02-00-01"), QStringLiteral("10.0.0.2"), QStringLiteral("Lectern"), std::nullopt},
      {QStringLiteral("02-11-22-33-44-03-00-01"), QStringLiteral("10.0.0.3"), std::nullopt, QStringLiteral("VI794TX")},
      {QStringLiteral("02-11-22-33-44-04-00-01"), QStringLiteral("10.0.0.4"), std::nullopt, std::nullopt}};
  QSet<QString> picked;
  for (int i = 0; i < 3; ++i) picked.insert(found[i].channelId);
  EXPECT_EQ(m.addFound(found, picked), QStringLiteral("Added 2 encoder(s)"));
  ASSERT_EQ(m.sources().size(), 3);
  EXPECT_EQ(m.sources()[1].label, QStringLiteral("Lectern"));
  EXPECT_EQ(m.sources()[2].label, QStringLiteral("VI794TX"));
  EXPECT_EQ(m.addFound(found, picked), QStringLiteral("Selected encoder already in library"));

  m.setQuery(QStringLiteral("  LECT "));
  ASSERT_EQ(m.listed().size(), 1);
  m.setQuery(QStringLiteral("44-03"));
  ASSERT_EQ(m.listed().size(), 1);
  m.setQuery(QString());
  m.applyVisibility({{QStringLiteral("known"), false}});
  EXPECT_EQ(m.listed().size(), 2);
  EXPECT_EQ(m.done().size(), 3);  // hidden sources stay in the library
}

}  // namespace
}  // namespace source_editor_test
}  // namespace brelo::kx204
