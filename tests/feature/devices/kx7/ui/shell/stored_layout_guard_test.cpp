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
      // Read bounded: writing it unasked would replace the stored values.
      {"a page beyond the geometry bounds",
       R"({"version":"1.0.0","pages":[{"id":"p","name":"P","canvasWidth":1e308,"components":[]}]})", true},
      {"a component beyond the geometry bounds",
       R"({"version":"1.0.0","pages":[{"id":"p","name":"P","components":[
         {"type":"button","id":"b","text":"B","x":0,"y":1e9,"width":10,"height":10}]}]})", true},
      {"geometry at the bounds",
       R"({"version":"1.0.0","canvasWidth":100000,"pages":[{"id":"p","name":"P","canvasWidth":100000,"components":[
         {"type":"button","id":"b","text":"B","x":-100000,"y":100000,"width":100000,"height":0.5}]}]})", false},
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
