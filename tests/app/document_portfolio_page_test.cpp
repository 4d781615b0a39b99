// The portfolio page's two callbacks with fake services: which cases the screen gets, and what a
// generation saves, opens and uploads, and the sentence it answers.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "corvel/core/network/failure_messages.h"
#include "corvel/core/services/desktop_file_picker.h"
#include "corvel/features/document_portfolio/presentation/document_portfolio_page.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "tests/support/async_test.h"

namespace document_portfolio_page_test {

using namespace corvel;
using corvel::testing::runSync;

// Drives the portfolio page's loading and generating callbacks against in-memory services and
// checks what they asked for and answered. A Fakes object holds switches for each failure, a
// journal of calls and a separate list of uploads; its services() wraps them in the callbacks the
// page takes. Each test sets the switches, runs one callback to its end, then compares the answer
// with the journal and uploads. Small builders supply the screen's values, document rows and case
// row.
QString u(const char16_t* text) { return QString::fromUtf16(text); }

// The callbacks made here capture this object by pointer, so it must outlive every service set and
// task made from it. Switches are read when a callback runs, so they can also be changed between
// calls.
struct Fakes {
  // Holds calls in the order they happened; uploads go to their own list and never appear here.
  QStringList journal;
  bool refreshFails = false;
  bool cancel = false;
  bool writeFails = false;
  bool openFails = false;
  bool uploadFails = false;
  QTemporaryDir dir;
  QStringList uploads;

  PortfolioPageServices services() {
    PortfolioPageServices s;
    s.refreshCases = [this]() -> QCoro::Task<ApiResult<QList<Json>>> {
      journal << "refresh";
      // An offline server is a returned failure, not an exception, and is what sends the loader on
      // to the stored cases.
      if (refreshFails) co_return ResultFailure{std::make_shared<NetworkFailure>(QStringLiteral("offline"))};
      Json row = Json::object();
      row["id"] = 1;
      co_return Success<QList<Json>>{QList<Json>{row}};
    };
    s.localCases = [this] {
      journal << "local";
      Json row = Json::object();
      row["id"] = "tmp_9";
      return QList<Json>{row};
    };
    // The render entry carries the first row's count, which shows what the number from the screen
    // had become by the time it reached the renderer.
    DocumentPortfolioUseCases useCases([this](DocumentPortfolio p) -> QCoro::Task<QByteArray> {
      journal << "render:" + p.rows.value(0).count;
      co_return QByteArray("%PDF-1.4 fake");
    });
    s.build = [useCases](DocumentPortfolio p) { return useCases.build(std::move(p)); };
    s.nowMs = [this] {
      journal << "now";
      // A fixed clock makes the suggested file name predictable.
      return qint64(1734220800123);
    };
    s.save = [this](QString name, QByteArray bytes, QString extension) -> QCoro::Task<std::optional<QString>> {
      journal << "save:" + name + ":" + extension;
      // An empty result stands for the user closing the save dialog, which is different from the
      // write error thrown next.
      if (cancel) co_return std::nullopt;
      if (writeFails) throw FileWriteError(QStringLiteral("Permission denied /x"));
      const QString path = dir.filePath("saved.pdf");
      QFile file(path);
      file.open(QIODevice::WriteOnly);
      file.write(bytes);
      co_return path;
    };
    s.open = [this](QString path) -> QCoro::Task<void> {
      journal << "open";
      if (openFails) throw std::runtime_error("no viewer");
      co_return;
    };
    s.upload = [this](QString id, QString name, QString path) -> QCoro::Task<ApiResult<QList<Json>>> {
      // Only the last part of the path is kept, because the temporary folder differs on each run.
      uploads << id + "|" + name + "|" + QFileInfo(path).fileName();
      if (uploadFails) co_return ResultFailure{std::make_shared<ServerFailure>(QStringLiteral("الملف كبير"), 422)};
      co_return Success<QList<Json>>{QList<Json>{}};
    };
    return s;
  }
};

Json values() {
  Json v = Json::object();
  v["court"] = "محكمة";
  v["clientName"] = "منى";
  return v;
}

QList<Json> rows() {
  Json row = Json::object();
  row["number"] = "1";
  row["count"] = 3;  // a number where the screen sends text
  row["statement"] = "عقد";
  return {row};
}

// The id is taken as Json so that a case can carry a number, text or null.
Json caseWith(const Json& id) {
  Json row = Json::object();
  row["id"] = id;
  return row;
}

TEST(PortfolioPageLoader, ServerCasesElseStoredOnesAndNothingForOtherKinds) {
  Fakes fakes;
  auto first = runSync(DocumentPortfolioPage::loadRows(fakes.services(), QStringLiteral("cases")));
  ASSERT_EQ(first.size(), 1);
  EXPECT_EQ(first[0]["id"], 1);
  fakes.refreshFails = true;
  auto stored = runSync(DocumentPortfolioPage::loadRows(fakes.services(), QStringLiteral("cases")));
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0]["id"], "tmp_9");
  // The journal runs across both loads: one refresh that succeeded, then a refresh that failed
  // followed by the local read.
  EXPECT_EQ(fakes.journal, (QStringList{"refresh", "refresh", "local"}));
  EXPECT_TRUE(runSync(DocumentPortfolioPage::loadRows(fakes.services(), QStringLiteral("clients"))).isEmpty());
  // Still three entries, so asking for another kind touched neither source.
  EXPECT_EQ(fakes.journal.size(), 3);
}

TEST(PortfolioPageGenerate, UploadsOnlyUnderACaseTheServerKnows) {
  struct Case {
    const char* name;
    // Empty means no case was chosen at all, which is distinct from a chosen row whose id is null;
    // both end with the file on the device only.
    std::optional<Json> caseRow;
    bool uploadFails;
    QString sentence;
    QStringList uploads;
  };
  const QString device = u(u"تم إنشاء حافظة المستندات وحفظها على الجهاز");
  // Number 12 and text "12" both upload under "12", while "tmp_171_1" and null do not upload. A
  // refused upload still answers with a sentence, because the file is already saved.
  const Case cases[] = {
      {"server case", caseWith(12), false, u(u"تم إنشاء حافظة المستندات وحفظها تحت القضية"),
       {u(u"12|حافظة مستندات|saved.pdf")}},
      {"refused upload", caseWith("12"), true,
       u(u"تم إنشاء الحافظة، لكن تعذّر حفظها تحت القضية — ") + userMessageFor(ServerFailure(u(u"الملف كبير"), 422)).value(),
       {u(u"12|حافظة مستندات|saved.pdf")}},
      {"offline case", caseWith("tmp_171_1"), false, device, {}},
      {"case without id", caseWith(nullptr), false, device, {}},
      {"manual", std::nullopt, false, device, {}},
  };
  for (const auto& c : cases) {
    Fakes fakes;
    fakes.uploadFails = c.uploadFails;
    const auto sentence = runSync(DocumentPortfolioPage::generate(fakes.services(), values(), rows(), c.caseRow));
    EXPECT_EQ(sentence, c.sentence) << c.name;
    EXPECT_EQ(fakes.uploads, c.uploads) << c.name;
    // The same four steps are expected for every case, so neither the case nor the upload's
    // outcome may change how the file is made, saved and opened.
    EXPECT_EQ(fakes.journal, (QStringList{"render:3", "now", u(u"save:حافظة مستندات 1734220800123.pdf:pdf"), "open"}))
        << c.name;
  }
}

TEST(PortfolioPageGenerate, RefusalsCancelAndFailures) {
  {
    Fakes fakes;
    Json noCourt = values();
    // A single space rather than an empty text: a blank court counts as missing.
    noCourt["court"] = " ";
    try {
      runSync(DocumentPortfolioPage::generate(fakes.services(), noCourt, rows(), caseWith(1)));
      FAIL() << "a portfolio without a court was generated";
    } catch (const desktop_workspace::WorkspaceActionException& e) {
      EXPECT_EQ(e.message(), u(u"اكتب المحكمة المقدّمة إليها الحافظة"));
    }
    // The refusal has to come before rendering, so no service was called.
    EXPECT_TRUE(fakes.journal.isEmpty());
  }
  {
    Fakes fakes;
    fakes.cancel = true;
    // Cancelling answers no sentence and raises no error.
    EXPECT_EQ(runSync(DocumentPortfolioPage::generate(fakes.services(), values(), rows(), caseWith(1))), std::nullopt);
    EXPECT_FALSE(fakes.journal.contains("open"));
    EXPECT_TRUE(fakes.uploads.isEmpty());
  }
  {
    Fakes fakes;
    fakes.writeFails = true;
    try {
      runSync(DocumentPortfolioPage::generate(fakes.services(), values(), rows(), caseWith(1)));
      FAIL() << "a failed write was reported as saved";
    } catch (const desktop_workspace::WorkspaceActionException& e) {
      // The thrown text "Permission denied /x" must not reach the user; this general sentence
      // replaces it.
      EXPECT_EQ(e.message(), u(u"تعذّر حفظ الملف على الجهاز"));
    }
    EXPECT_FALSE(fakes.journal.contains("open"));
    EXPECT_TRUE(fakes.uploads.isEmpty());
  }
  {
    Fakes fakes;
    fakes.openFails = true;  // the saved file still goes under its case
    EXPECT_EQ(runSync(DocumentPortfolioPage::generate(fakes.services(), values(), rows(), caseWith(5))),
              u(u"تم إنشاء حافظة المستندات وحفظها تحت القضية"));
    EXPECT_EQ(fakes.uploads.size(), 1);
  }
}

TEST(PortfolioPageGenerate, ScreenValuesBecomeThePortfolio) {
  Json v = values();
  // A number where text is expected becomes "7", and keys absent from the screen's values, such as
  // circuit, become empty text.
  v["roll"] = 7;
  const auto p = portfolioFromScreen(v, rows());
  EXPECT_EQ(p.court, u(u"محكمة"));
  EXPECT_EQ(p.roll, QStringLiteral("7"));
  EXPECT_EQ(p.circuit, QString());
  ASSERT_EQ(p.rows.size(), 1);
  EXPECT_EQ(p.rows[0].count, QStringLiteral("3"));
  EXPECT_EQ(p.rows[0].date, QString());
}

}  // namespace document_portfolio_page_test
