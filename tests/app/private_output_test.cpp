// Console and log lines never carry personal data. The whole application signs in through its
// sign-in page against a server whose every answer is full of one person's recognisable values,
// opens every screen the owner may open (each fetches and stores its records), and nothing it
// printed or logged holds any of those values. The account databases hold office data by design
// and are not read.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "corvel/app/app.h"
#include "corvel/app/startup.h"
#include "corvel/app/di/injection.h"
#include "corvel/features/auth/presentation/auth_cubit.h"
#include "corvel/features/auth/presentation/widgets/login_screen.h"
#include "corvel/features/workspace/presentation/workspace_screen.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"
#include "desktop_workspace/src/workspace/desktop_workspace_app.h"
#include "tests/network/network_fixture.h"
#include "tests/support/widget_driving.h"

namespace corvel::testing {
namespace {

const QString kName = QStringLiteral("زبيدة الفيومي");
const QString kLatinName = QStringLiteral("Zubaida Fayoumi");
const QString kPhone = QStringLiteral("01098765432");
const QString kEmail = QStringLiteral("zubaida.f@mail.test");
const QString kNationalId = QStringLiteral("29809211401234");
const QString kAddress = QStringLiteral("شارع الزمالك العلوي");
const QString kPassword = QStringLiteral("Pw-7781-secret");
const QString kToken = QStringLiteral("tok-8842-personal");

const QStringList kPersonal{kName, kLatinName, kPhone, kEmail, kNationalId, kAddress, kPassword, kToken};

Json personalRecord(int id) {
  const std::string name = kName.toStdString(), phone = kPhone.toStdString(), email = kEmail.toStdString();
  const std::string national = kNationalId.toStdString(), address = kAddress.toStdString();
  return Json{{"id", id},
              {"name", name},
              {"name_en", kLatinName.toStdString()},
              {"client_name", name},
              {"opponent_name", name},
              {"employee_name", name},
              {"title", name},
              {"session_title", name},
              {"administrative_work_name", name},
              {"case_title", name},
              {"phone", phone},
              {"mobile", phone},
              {"phones", Json::array({Json{{"number", phone}}})},
              {"email", email},
              {"national_id", national},
              {"nationalId", national},
              {"address", address},
              {"addresses", Json::array({Json{{"address", address}}})},
              {"notes", address},
              {"message", name},
              {"created_at", "2026-12-01T10:00:00Z"},
              {"updated_at", "2026-12-01T10:00:00Z"}};
}

// Every line the application printed while it lives, whatever its kind or prefix.
class EveryLine {
 public:
  EveryLine() { previous_ = qInstallMessageHandler(&EveryLine::handle); }
  ~EveryLine() { qInstallMessageHandler(previous_); }
  static QStringList& lines() {
    static QStringList collected;
    return collected;
  }

 private:
  static void handle(QtMsgType, const QMessageLogContext&, const QString& message) { lines() << message; }
  QtMessageHandler previous_ = nullptr;
};

class PrivateOutputTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    DbManager::closeUser();
    setupDependencies(registry_);
    setupDependencies(di::Registry::instance());
    server_.handler = [](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      if (request.path == QLatin1String("/api/login")) {
        Json user = personalRecord(17);
        user["user_type"] = "Owner";
        return CannedAnswer::json(200, Json{{"success", true}, {"data", {{"token", kToken.toStdString()}, {"user", user}}}});
      }
      if (request.path == QLatin1String("/api/user/info")) {
        Json office = personalRecord(17);
        office["ownerName"] = kName.toStdString();
        office["office_name"] = kName.toStdString();
        return CannedAnswer::json(200, Json{{"success", true}, {"data", {{"type", "Owner"}, {"officeData", office}}}});
      }
      if (request.method != QLatin1String("GET")) return CannedAnswer::json(200, Json{{"success", true}, {"status", true}});
      Json answer = personalRecord(1);
      answer["success"] = true;
      answer["status"] = true;
      answer["data"] = Json::array({personalRecord(5), personalRecord(6)});
      return CannedAnswer::json(200, answer);
    };
  }
  void TearDown() override {
    app_.reset();
    QCoreApplication::processEvents();
    NetworkTest::TearDown();
  }

  // Waits until the server has had no new request for a while: the screen's loads have ended.
  void waitForQuiet() {
    std::size_t seen = server_.requests().size();
    QElapsedTimer quiet;
    quiet.start();
    waitUntil([&] {
      if (server_.requests().size() != seen) {
        seen = server_.requests().size();
        quiet.restart();
      }
      return quiet.elapsed() > 300;
    });
  }

  di::Registry registry_;
  std::unique_ptr<CorvelApp> app_;
};

TEST_F(PrivateOutputTest, SignInAndAFirstVisitOfEveryScreenPrintAndLogNoPersonalValue) {
  EveryLine printed;
  auto cubit = registry_.get<AuthCubit>();
  app_ = std::make_unique<CorvelApp>(cubit.get(), Startup::defaultPages(registry_));
  app_->resize(1440, 900);
  app_->show();
  runSync(cubit->start());

  auto* login = app_->findChild<LoginScreen*>();
  ASSERT_NE(login, nullptr);
  typeText(login->identifierField(), kEmail);
  typeText(login->passwordField(), kPassword);
  QTest::mouseClick(login->submitButton(), Qt::LeftButton);
  ASSERT_NO_THROW(waitUntil([&] { return qobject_cast<WorkspaceScreen*>(app_->content()) != nullptr; }));
  auto* screen = qobject_cast<WorkspaceScreen*>(app_->content());
  waitForQuiet();

  QStringList screens = screen->root()->frame()->navigator().allowedScreens().values();
  screens.sort();
  ASSERT_GT(screens.size(), 10);
  for (const QString& id : screens) {
    screen->root()->frame()->navigator().navigate(id);
    settleLayouts();
    waitForQuiet();
  }
  ASSERT_GT(server_.requests().size(), 20u);

  const QStringList lines = EveryLine::lines();
  EXPECT_FALSE(lines.isEmpty());
  for (const QString& line : lines)
    for (const QString& value : kPersonal) EXPECT_FALSE(line.contains(value)) << line.toStdString();

  // Every file but the account databases (and their side files): logs and anything else written.
  QDirIterator files(support_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    if (path.contains(QLatin1String(".db"))) continue;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    for (const QString& value : kPersonal) EXPECT_FALSE(text.contains(value)) << path.toStdString();
  }
}

}  // namespace
}  // namespace corvel::testing
