/*
 * Moves the dark mode flag and the text scale between the key-value storage and a
 * DisplaySettingsUseCases object, in both directions. One test writes raw JSON and loads it; the
 * other changes the settings and inspects the JSON left behind. Both work on the same storage key,
 * so the fixture opens the global database before anything is stored.
 */
#include <gtest/gtest.h>

#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/features/settings/domain/display_settings_use_cases.h"
#include "tests/database/database_fixture.h"

namespace corvel {
namespace {

using testing::DatabaseTest;

class DisplayPreferencesTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    DbManager::initGlobal();
  }
  static Json stored() { return LocalKeyValueStorage::get(DisplayPreferencesRepository::kKey); }
  static void store(const Json& value) { LocalKeyValueStorage::save(DisplayPreferencesRepository::kKey, value); }
  DisplaySettingsUseCases display_;
};

TEST_F(DisplayPreferencesTest, StoredValuesAreReadByTypeAndTheScaleIsClamped) {
  struct Row {
    Json stored;
    bool darkMode;
    double textScale;
  };
  // The scale is held between 0.85 and 1.25, so 2 loads as 1.25 and 0.5 as 0.85. A value of the
  // wrong type, such as the text "1.1" or the number 1 for the flag, gives way to the default, and
  // so does an array in place of the object.
  const std::vector<Row> rows{
      {Json(), false, 1.0},
      {{{"dark_mode", true}, {"text_scale", 1.1}}, true, 1.1},
      {{{"text_scale", 2}}, false, 1.25},
      {{{"text_scale", 0.5}}, false, 0.85},
      {{{"text_scale", "1.1"}, {"dark_mode", 1}}, false, 1.0},
      {Json::array({true, 1.1}), false, 1.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(json::dump(row.stored).toStdString());
    // A previous load must not leak into the next one.
    display_.setDarkMode(!row.darkMode);
    if (row.stored.is_null())
      LocalKeyValueStorage::remove(DisplayPreferencesRepository::kKey);
    else
      store(row.stored);
    display_.load();
    EXPECT_EQ(display_.darkMode(), row.darkMode);
    EXPECT_DOUBLE_EQ(display_.textScale(), row.textScale);
  }
}

TEST_F(DisplayPreferencesTest, AChangeSavesBothValuesAndNoChangeSavesNothing) {
  store({{"text_scale", 2}});
  display_.load();
  display_.setTextScale(1.4);  // clamped to the 1.25 already held
  EXPECT_EQ(stored(), (Json{{"text_scale", 2}}));

  display_.setTextScale(0.9);
  EXPECT_EQ(json::dump(stored()), QStringLiteral(R"({"dark_mode":false,"text_scale":0.9})"));

  display_.setDarkMode(true);
  EXPECT_EQ(json::dump(stored()), QStringLiteral(R"({"dark_mode":true,"text_scale":0.9})"));
  // A save would replace this marker, so finding it afterwards proves that setting values already
  // held writes nothing.
  store("marker");
  display_.setDarkMode(true);
  display_.setTextScale(0.9);
  EXPECT_EQ(stored(), Json("marker"));

  // What was saved is what the next start loads.
  display_.setTextScale(0.1);
  DisplaySettingsUseCases next;
  next.load();
  EXPECT_TRUE(next.darkMode());
  EXPECT_DOUBLE_EQ(next.textScale(), 0.85);
}

}  // namespace
}  // namespace corvel
