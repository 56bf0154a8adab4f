// The KX-655 port editor against loopback switches: rows of the answered
// switches, paging, checks, and a save that sends every change, reports the
// ports a switch refused and rebuilds the table from the settings.
#include <gtest/gtest.h>

#include "feature/devices/kx655/kx655_fixture.h"
#include "feature/devices/kx655/port_editor.h"

using namespace brelo;
using namespace kx655_test;

namespace port_editor_test {

TEST(Kx655PortEditor, RowsPagesAndChecks) {
  MatrixBench bench;
  bench.start();
  kx655::PortEditor editor(bench.device);
  editor.build();
  ASSERT_EQ(editor.rows.size(), 48);
  EXPECT_EQ(editor.rows[24].title(), "S2-P1");
  EXPECT_EQ(editor.rows[24].globalPortIndex, 24);
  EXPECT_EQ(editor.rows[0].label, "Input");
  EXPECT_EQ(editor.rows[23].label, "Mgmt");
  EXPECT_EQ(editor.totalPages(), 5);
  editor.goToPage(4);
  EXPECT_EQ(editor.pageRows(), (QList<int>{40, 41, 42, 43, 44, 45, 46, 47}));
  editor.changeItemsPerPage(kx655::kPerPageAll);
  EXPECT_EQ(editor.currentPage(), 0);
  EXPECT_EQ(editor.totalPages(), 1);

  editor.rows[0].name = QString(32, 'a');
  editor.rows[1].name = "  " + QString(33, 'b') + " ";
  editor.rows[2].name = "  ";  // only spaces around nothing: unchanged
  editor.validate();
  EXPECT_FALSE(editor.rows[0].tooLong);
  EXPECT_TRUE(editor.rows[1].tooLong);
  EXPECT_FALSE(editor.rows[2].nameChanged);
  editor.changeType(3, "Output");
  EXPECT_TRUE(editor.rows[3].typeChanged);
  editor.changeType(3, "Input");
  EXPECT_FALSE(editor.rows[3].typeChanged);
}

TEST(Kx655PortEditor, SaveSendsChangesReportsRefusalsAndRebuilds) {
  MatrixBench bench;
  bench.start();
  kx655::PortEditor editor(bench.device);
  editor.afterSavePause = 1ms;
  editor.build();
  EXPECT_EQ(test::run(editor.save()).outcome, kx655::PortEditor::SaveResult::Outcome::noChanges);

  editor.rows[40].name = QString(40, 'x');
  editor.validate();
  EXPECT_EQ(test::run(editor.save()).outcome, kx655::PortEditor::SaveResult::Outcome::tooLong);
  EXPECT_TRUE(bench.fake.unit(1).writes.empty());

  editor.rows[40].name = "Projector";
  editor.rows[2].name = " Lectern ";
  editor.changeType(2, "Output");
  bench.fake.unit(1).overrides["hdmi_hdmiportEdit"] = test::HttpFakeResponse::text(500, "{}");
  const auto result = test::run(editor.save());
  EXPECT_EQ(result.outcome, kx655::PortEditor::SaveResult::Outcome::someFailed);
  ASSERT_EQ(result.failed.size(), 1);
  EXPECT_TRUE(result.failed[0].startsWith("S2-P17: "));
  EXPECT_EQ(bench.fake.unit(0).ports[2].descp, "Lectern");
  EXPECT_EQ(bench.fake.unit(0).ports[2].role, "Output");
  // The table is the driver's own again: global keys with their port records.
  EXPECT_EQ(bench.entry(2)["outPort"], 2);
  EXPECT_EQ(bench.entry(2)["descp"], "Lectern");
  EXPECT_EQ(bench.entry(2)["switchId"], 1);
  EXPECT_TRUE(bench.entry(40).contains("outPort"));
  // Saved ports are the new reference.
  EXPECT_FALSE(editor.anyChange());
}

}  // namespace port_editor_test
