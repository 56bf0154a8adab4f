#include <gtest/gtest.h>

#include "feature/devices/kx7/pages/stored_layout_guard.h"

namespace brelo::kx7 {
namespace stored_layout_guard_test {

namespace {

TEST(StoredLayoutGuardTest, AnUnreadableStoredLayoutIsNeverWrittenOverUntilTheUserDecides) {
  struct Case {
    const char* name;
    const char* stored;
    bool substitute;
  } cases[] = {
      {"nothing stored", "", false},
      {"a readable layout", R"({"version":"1.0.0","pages":[{"id":"p","name":"P","components":[]}]})", false},
      {"not JSON", "{\"version\": ", true},
      {"JSON without any page to recover", "[1, 2, 3]", true},
  };
  for (const auto& c : cases) {
    StoredLayoutGuard guard;
    guard.loaded(loadLayoutOutcomeFromText(QString::fromUtf8(c.stored)));
    EXPECT_EQ(guard.isSubstitute(), c.substitute) << c.name;
    EXPECT_EQ(guard.mayWriteAutomatically(), !c.substitute) << c.name;
    EXPECT_EQ(guard.shouldPersistRuntimeState(true, false, false), !c.substitute) << c.name;
  }
  StoredLayoutGuard saved;
  saved.loaded(loadLayoutOutcomeFromText(QStringLiteral("not json")));
  saved.userSaved();
  EXPECT_TRUE(saved.mayWriteAutomatically());
  StoredLayoutGuard repaired;
  repaired.loaded(loadLayoutOutcomeFromText(QStringLiteral("not json")));
  repaired.recoveryApplied();
  EXPECT_TRUE(repaired.mayWriteAutomatically());
}

TEST(StoredLayoutGuardTest, RunTimeValuesAreSavedOnlyWithoutUnsavedEditsAndOutsideEditMode) {
  StoredLayoutGuard guard;
  struct Case {
    bool loaded, dirty, edit, persist;
  } cases[] = {{true, false, false, true}, {false, false, false, false}, {true, true, false, false}, {true, false, true, false}};
  for (const auto& c : cases)
    EXPECT_EQ(guard.shouldPersistRuntimeState(c.loaded, c.dirty, c.edit), c.persist)
        << c.loaded << c.dirty << c.edit;
}

}  // namespace
}  // namespace stored_layout_guard_test
}  // namespace brelo::kx7
