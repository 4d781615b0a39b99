// The bounded driver of the model fuzzer: the stored corpus (seeds and every crash input found by
// the libFuzzer build), each value of each seed swapped for every kind of JSON value, and seeded
// random mutations. Seconds, not minutes; the long runs are scripts/fuzz-models.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <random>

#include "corvel/core/utils/json_kit.h"
#include "tests/support/console_capture.h"
#include "tests/support/model_fuzz.h"

namespace corvel {
namespace {

std::optional<std::string> check(const QByteArray& bytes) {
  return fuzz::checkModels(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

// The corpus lives in the source tree; the build folders sit inside it, so it is found by walking
// up from the test binary (or from the working folder).
QDir corpusDir() {
  for (QString start : {QCoreApplication::applicationDirPath(), QDir::currentPath()}) {
    for (QDir dir(start);; ) {
      if (dir.exists(QStringLiteral("tests/fuzz/corpus"))) return QDir(dir.filePath(QStringLiteral("tests/fuzz/corpus")));
      if (!dir.cdUp()) break;
    }
  }
  return QDir();
}

QList<QByteArray> corpus() {
  QList<QByteArray> files;
  const QDir dir = corpusDir();
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::ReadOnly)) files << file.readAll();
  }
  return files;
}

// One value of every kind, and the numbers that sit on the edges of the rules.
const std::vector<Json>& replacements() {
  static const std::vector<Json> values = [] {
    std::vector<Json> v;
    for (const char* text :
         {"null", "true", "false", "0", "1", "-1", "2", "1.0", "0.5", "-0.0", "1e300", "-1e300", "18446744073709551615",
          "9223372036854775807", "-9223372036854775808", "9223372036854775808", "\"\"", "\"x\"", "\"1\"", "\"0\"",
          "\"true\"", "\"TRUE\"", "\"null\"", "\"12\"", "\"tmp_1700000000000000_1\"", "\"2024-03-01\"",
          "\"2024-03-01T10:15:00Z\"", "\"2024-03-01 10:15:00+02:00\"", "\"+275760-09-13T00:00:00Z\"", "\"2024-02-30\"",
          "\"[]\"", "\"{}\"", "\"[{\\\"a\\\":1}]\"", "[]", "{}", "[1,\"a\",null]", "[{\"id\":1}]", "{\"a\":{\"b\":[1]}}"})
      v.push_back(Json::parse(text));
    return v;
  }();
  return values;
}

// Every place in a value where another value can be put: object members and list items, two
// levels down.
void paths(const Json& value, std::vector<Json::json_pointer>& out, const Json::json_pointer& at, int depth) {
  if (depth > 2) return;
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      out.push_back(at / it.key());
      paths(it.value(), out, at / it.key(), depth + 1);
    }
  } else if (value.is_array()) {
    for (size_t i = 0; i < value.size(); ++i) {
      out.push_back(at / i);
      paths(value[i], out, at / i, depth + 1);
    }
  }
}

class ModelFuzz : public ::testing::Test {
 protected:
  testing::ConsoleCapture quiet_;  // the bundle reader prints a line and a stack for each refusal
};

TEST_F(ModelFuzz, CorpusReadsOnlyWithFormatErrorsAndStaysStable) {
  const auto files = corpus();
  ASSERT_GE(files.size(), 10);
  for (const QByteArray& bytes : files) {
    auto failure = check(bytes);
    EXPECT_FALSE(failure) << *failure << "\ninput: " << bytes.left(400).toStdString();
  }
}

TEST_F(ModelFuzz, EveryValueOfEverySeedSwappedForEveryKind) {
  const auto files = corpus();
  ASSERT_FALSE(files.isEmpty());
  for (const QByteArray& bytes : files) {
    auto seed = json::parse(bytes);
    if (!seed) continue;
    std::vector<Json::json_pointer> places;
    paths(*seed, places, Json::json_pointer(), 0);
    // Each place takes a rotating quarter of the kinds, so every kind still reaches every seed's
    // neighbouring places while the run stays in seconds in an unoptimised build; the libFuzzer
    // build explores the rest.
    const auto& kinds = replacements();
    for (size_t p = 0; p < places.size(); ++p) {
      for (size_t k = (p % 4); k < kinds.size(); k += 4) {
        const auto& place = places[p];
        const Json& replacement = kinds[k];
        Json mutated = *seed;
        mutated[place] = replacement;
        const QByteArray text = json::dump(mutated).toUtf8();
        auto failure = check(text);
        ASSERT_FALSE(failure) << *failure << "\ninput: " << text.toStdString();
      }
    }
  }
}

TEST_F(ModelFuzz, RandomMutationsOfSeeds) {
  std::mt19937 random(20261214);
  std::vector<Json> seeds;
  for (const QByteArray& bytes : corpus())
    if (auto seed = json::parse(bytes)) seeds.push_back(*seed);
  ASSERT_FALSE(seeds.empty());
  for (int i = 0; i < 3000; ++i) {
    Json value = seeds[random() % seeds.size()];
    const int changes = 1 + int(random() % 4);
    for (int c = 0; c < changes; ++c) {
      std::vector<Json::json_pointer> places;
      paths(value, places, Json::json_pointer(), 0);
      if (places.empty()) break;
      const auto& place = places[random() % places.size()];
      if (random() % 5 == 0 && !place.empty() && value[place.parent_pointer()].is_object())
        value[place.parent_pointer()].erase(place.back());
      else
        value[place] = replacements()[random() % replacements().size()];
    }
    const QByteArray text = json::dump(value).toUtf8();
    auto failure = check(text);
    ASSERT_FALSE(failure) << *failure << "\ninput: " << text.toStdString();
  }
}

TEST_F(ModelFuzz, DeepNestingAndHugeNumbersAreRefusedWithoutACrash) {
  const QByteArray deepList = QByteArray(100000, '[') + QByteArray(100000, ']');
  const QByteArray deepObject = QByteArray("{\"info\":").repeated(50000) + "1" + QByteArray(50000, '}');
  for (const QByteArray& bytes : {deepList, deepObject}) {
    EXPECT_FALSE(json::parse(bytes).has_value());
    EXPECT_FALSE(check(bytes));
  }
  for (const char* text : {"{\"id\": 1e400}", "{\"total_cases\": -1e999}", "{\"id\": 184467440737095516150}"})
    EXPECT_FALSE(check(QByteArray(text)));
}

}  // namespace
}  // namespace corvel
