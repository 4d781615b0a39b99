// Pages whose data the server refuses (403) to the signed-in account say so inside the page, in
// place of whatever they showed before: no error toast, no endless spinner, nothing stale.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLabel>

#include "corvel/features/legal_studio/data/repositories/legal_studio_repository.h"
#include "corvel/features/workspace/presentation/workspace_screen.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"
#include "desktop_workspace/src/workspace/desktop_workspace_app.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "tests/app/owner_workspace.h"
#include "tests/app/seeded_office.h"
#include "tests/support/screen_walk.h"

namespace corvel::testing {
namespace {

namespace dw = desktop_workspace;

struct RefusedCase {
  const char* screen;
  const char* account;  // "Owner", "LawyerEmployee" with full access, "AdminEmployee" with no rights
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.screen << " as " << c.account; }

class RefusedPagesTest : public OwnerWorkspaceTest, public ::testing::WithParamInterface<RefusedCase> {
 protected:
  void SetUp() override {
    OwnerWorkspaceTest::SetUp();
    serveSeededOffice(server_);
    const auto seeded = server_.handler;
    server_.handler = [this, seeded](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      if (refusing_) return CannedAnswer::json(403, Json{{"message", "This action is unauthorized."}});
      return seeded(request);
    };
    // The cooperation service and the legal studio answer from the same server.
    ApiHelper::setNetworkManagerForTesting(&loopback_);
    studio::StudioClientSettings studio;
    studio.baseUrl = [base = server_.baseUrl() + QStringLiteral("/api")] { return base; };
    studio::LegalStudioRepository::setSettingsForTesting(studio);
  }
  void TearDown() override {
    studio::LegalStudioRepository::setSettingsForTesting(std::nullopt);
    OwnerWorkspaceTest::TearDown();
  }

  // The frame of the case's account, signed in over the seeded office.
  dw::DesktopWorkspace* signIn(const QString& type) {
    WorkspaceScreen* screen = signInOwner();
    if (type != QLatin1String("Owner")) screen = signInEmployee(type);
    return screen ? screen->root()->frame() : nullptr;
  }

  static bool showsText(const QWidget* root, const QString& text) {
    for (const QLabel* label : root->findChildren<QLabel*>())
      if (label->isVisible() && label->text() == text) return true;
    return false;
  }
  // What of the office the page still shows: seeded names in its labels, rows in its lists.
  static QStringList officeShown(const QWidget* page) {
    QStringList shown;
    for (const QLabel* label : page->findChildren<QLabel*>())
      for (const QString& name : seeded_office::names())
        if (label->isVisible() && label->text().contains(name)) shown << name;
    for (const QAbstractItemView* list : page->findChildren<QAbstractItemView*>())
      if (list->isVisible() && list->model() && list->model()->rowCount() > 0)
        shown << QString::fromLatin1(list->metaObject()->className()) + QLatin1Char('#') + list->objectName();
    return shown;
  }

  bool refusing_ = false;
  LoopbackManager loopback_{server_.port()};
};

TEST_P(RefusedPagesTest, ThePageSaysTheSectionIsNotForThisAccountAndShowsNothingStale) {
  const QString screen = QString::fromLatin1(GetParam().screen);
  dw::DesktopWorkspace* frame = signIn(QString::fromLatin1(GetParam().account));
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(frame->config().connection.allowedScreens.contains(screen)) << "the sidebar offers it";
  // First as the office had it (stored copies are made), then refused from now on.
  ASSERT_NO_THROW(openScreen(frame, screen));
  refusing_ = true;
  frame->refresh();
  settleLayouts();
  try {
    waitUntil([&] { return showsText(frame->currentPageWidget(), dw::sectionRefusedText()); }, 20000);
  } catch (...) {
    QStringList texts;
    for (const QLabel* label : frame->currentPageWidget()->findChildren<QLabel*>())
      if (label->isVisible()) texts << label->text();
    ADD_FAILURE() << "no refusal shown in the page " << frame->navigator().currentPage().toStdString() << ": "
                  << texts.join(QStringLiteral(" | ")).toStdString();
  }
  // Each part of a page takes its refusal as its own request is answered: the stored copy a part
  // shows meanwhile, and its spinner, must be gone once the page has settled.
  try {
    waitUntil([&] {
      return officeShown(frame->currentPageWidget()).isEmpty() && !showsWorkInProgress(frame->currentPageWidget());
    }, 5000);
  } catch (...) {
    // said by the check below
  }
  EXPECT_FALSE(showsWorkInProgress(frame->currentPageWidget())) << "nothing left loading";
  EXPECT_EQ(officeShown(frame->currentPageWidget()), QStringList()) << "nothing stale";
  for (const QLabel* note : app_->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName)))
    EXPECT_FALSE(note->isVisible()) << "a toast: " << note->text().toStdString();
}

// Every page of the screen table that reads the office's data when it opens. Entry forms, whose
// lists only feed their pickers, open as forms.
INSTANTIATE_TEST_SUITE_P(
    DataPages, RefusedPagesTest,
    ::testing::Values(RefusedCase{"home", "Owner"}, RefusedCase{"agenda", "Owner"}, RefusedCase{"worksheet", "Owner"},
                      RefusedCase{"worksheetSetup", "Owner"}, RefusedCase{"library", "Owner"},
                      RefusedCase{"news", "Owner"}, RefusedCase{"clients", "Owner"},
                      RefusedCase{"clientAccount", "Owner"}, RefusedCase{"opponents", "Owner"},
                      RefusedCase{"cases", "Owner"}, RefusedCase{"sessions", "Owner"}, RefusedCase{"tasks", "Owner"},
                      RefusedCase{"reports", "Owner"}, RefusedCase{"employees", "Owner"},
                      RefusedCase{"permissions", "Owner"}, RefusedCase{"employeeFinance", "Owner"},
                      RefusedCase{"staffAccounts", "Owner"}, RefusedCase{"templates", "Owner"},
                      RefusedCase{"judicial", "Owner"}, RefusedCase{"judicialAgendas", "Owner"},
                      RefusedCase{"cooperation", "Owner"}, RefusedCase{"cooperationRequests", "Owner"},
                      RefusedCase{"digitalEgypt", "Owner"}, RefusedCase{"prosecution", "Owner"},
                      RefusedCase{"cooperationPayment", "Owner"}, RefusedCase{"assistant", "Owner"},
                      RefusedCase{"legalAssistant", "Owner"}, RefusedCase{"analysis", "Owner"},
                      RefusedCase{"caseAnalysis", "Owner"}, RefusedCase{"contractAnalysis", "Owner"},
                      RefusedCase{"contractWriting", "Owner"}, RefusedCase{"reminders", "Owner"},
                      RefusedCase{"notifications", "Owner"}, RefusedCase{"activity", "Owner"},
                      RefusedCase{"officeProfile", "Owner"}, RefusedCase{"notificationSettings", "Owner"},
                      RefusedCase{"myFinance", "LawyerEmployee"}, RefusedCase{"activity", "AdminEmployee"}),
    [](const auto& info) { return std::string(info.param.screen) + "_" + info.param.account; });

}  // namespace
}  // namespace corvel::testing
