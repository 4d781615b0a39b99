#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "corvel/features/auth/presentation/widgets/login_screen.h"
#include "tests/network/auth_fixture.h"
#include "tests/support/widget_driving.h"

namespace corvel {
namespace {

using testing::waitUntil;

class LoginScreenTest : public testing::AuthTest {
 protected:
  void SetUp() override {
    AuthTest::SetUp();
    useCases_ = std::make_shared<AuthUseCases>(
        makeRepository(), std::make_shared<RecentAccountsRepositoryImpl>(QStringLiteral("api.corvel.example")));
    cubit_ = std::make_unique<LoginCubit>(useCases_, std::nullopt);
    screen_ = std::make_unique<LoginScreen>(cubit_.get(), [this](const LoginSucceeded&) { ++completions_; });
    screen_->show();
  }
  void TearDown() override {
    screen_.reset();
    cubit_.reset();
    AuthTest::TearDown();
  }
  void fillAndSubmit(const QString& identifier, const QString& password) {
    testing::typeText(screen_->identifierField(), identifier);
    testing::typeText(screen_->passwordField(), password);
    QTest::mouseClick(screen_->submitButton(), Qt::LeftButton);
  }
  std::shared_ptr<AuthUseCases> useCases_;
  std::unique_ptr<LoginCubit> cubit_;
  std::unique_ptr<LoginScreen> screen_;
  int completions_ = 0;
};

TEST_F(LoginScreenTest, EmptyFieldsAreRefusedWithTheirTextsAndNothingIsSent) {
  struct Row {
    const char* identifier;
    const char* password;
    const char* identifierError;
    const char* passwordError;
  };
  for (const Row& row : {Row{"   ", "pw", "أدخل البريد أو الهاتف", ""}, Row{"a@office.test", "", "", "أدخل كلمة المرور"}}) {
    SCOPED_TRACE(row.identifier);
    screen_->identifierField()->clear();
    screen_->passwordField()->clear();
    fillAndSubmit(QString::fromUtf8(row.identifier), QString::fromUtf8(row.password));
    EXPECT_EQ(screen_->identifierError()->text(), QString::fromUtf8(row.identifierError));
    EXPECT_EQ(screen_->passwordError()->text(), QString::fromUtf8(row.passwordError));
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/login")).empty());
}

TEST_F(LoginScreenTest, ARefusedSignInShowsItsMessageAndEmptiesThePasswordEvenOfBlanks) {
  server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), 401, Json{{"message", "Unauthenticated"}});
  EXPECT_TRUE(screen_->errorBox()->isHidden());
  fillAndSubmit(QStringLiteral("a@office.test"), QStringLiteral("   "));
  EXPECT_FALSE(screen_->submitButton()->isEnabled());
  waitUntil([&] { return !screen_->errorBox()->isHidden(); });
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/login")).size(), 1u);
  EXPECT_EQ(screen_->errorText()->text(), QStringLiteral("بيانات الدخول غير صحيحة أو انتهت الجلسة"));
  EXPECT_TRUE(screen_->passwordField()->text().isEmpty());
  EXPECT_EQ(screen_->identifierField()->text(), QStringLiteral("a@office.test"));
  EXPECT_TRUE(screen_->submitButton()->isEnabled());
  EXPECT_EQ(completions_, 0);
}

}  // namespace
}  // namespace corvel
