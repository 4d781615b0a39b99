/*
 * Checks the account settings use cases against the fixture's test server, from the call down to
 * the bytes of the request. A test typically sets canned answers by method and path, runs a use
 * case to its end with runSync, then looks at both the result and the requests the server
 * recorded. Failures are compared by the message a user would read, and input turned down locally
 * is told apart from a server's refusal by its missing status code. Tests that need a signed-in
 * lawyer start a session in AuthStorageService first, and the use cases read and update that
 * stored user. The last test needs no server, as it covers plain text splitting and joining.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "corvel/core/network/failure_messages.h"
#include "corvel/features/settings/domain/settings_use_cases.h"
#include "tests/network/form_parts.h"
#include "tests/network/network_fixture.h"

namespace corvel {
namespace {

using testing::CannedAnswer;
using testing::NetworkTest;
using testing::RecordedRequest;
using testing::runSync;

using testing::FormPart;
using testing::formParts;

// Folds a result into one string, so a single EXPECT_EQ covers success and failure alike. The
// bracketed placeholders keep a success and a failure without a user message distinct from each
// other and from real texts.
QString messageOf(const ApiResult<void>& result) {
  if (result.isSuccess()) return QStringLiteral("<success>");
  return userMessageFor(result.failure()).value_or(QStringLiteral("<none>"));
}

// A local refusal is a ServerFailure that carries no status code, whereas an answered error such
// as a 500 has one. A success or another kind of failure leaves the pointer null and gives false.
bool isRefusal(const ApiResult<void>& result) {
  const auto* server = result.isFailure() ? result.failure()->as<ServerFailure>() : nullptr;
  return server && !server->statusCode();
}

// Only the name varies between tests; the fixed email lets a test show that a rename leaves the
// other stored fields alone.
UserModel lawyer(const char* name) {
  return UserModel::fromJson(Json{{"id", 9},
                                  {"name", name},
                                  {"email", "ahmed@office.test"},
                                  {"created_at", "2024-01-01T10:00:00Z"},
                                  {"updated_at", "2024-02-01T10:00:00Z"},
                                  {"user_type", "Owner"}});
}

class AccountSettingsTest : public NetworkTest {
 protected:
  // Returns the full path of a real file, since the use cases take paths and read the bytes
  // themselves. The QFile closes on return, which flushes the bytes before an upload opens the
  // file. Reusing a name overwrites the earlier content.
  QString image(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // The answer of a route from now on (the test server would give queued answers in turn).
  void reply(const QString& method, const QString& path, int status, const Json& body) {
    // The key looks like "POST /api/feedbacks", so a second reply for the same route replaces the
    // first while other routes keep theirs.
    replies_[method + QLatin1Char(' ') + path] = CannedAnswer::json(status, body);
    // The handler looks the table up when a request arrives, so setting it again on each call
    // changes nothing for routes already entered. A route missing from the table gives nullopt,
    // not an answer.
    server_.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      const auto it = replies_.find(request.method + QLatin1Char(' ') + request.path);
      if (it == replies_.end()) return std::nullopt;
      return *it;
    };
  }
  QHash<QString, CannedAnswer> replies_;
  // Removed with its images when the fixture object is destroyed; GoogleTest builds a new fixture
  // for each test, so no file carries over.
  QTemporaryDir dir_;
  SettingsUseCases settings_{std::make_shared<const AccountSettingsRepository>()};
};

TEST_F(AccountSettingsTest, TheOfficeProfileIsTheDataObjectAndA404MeansNoneYet) {
  reply("GET", "/api/office_data", 200, {{"data", {{"name", "مكتب سالم"}, {"logo", nullptr}}}});
  auto profile = runSync(settings_.officeProfile());
  ASSERT_TRUE(profile.isSuccess());
  ASSERT_TRUE(profile.data().has_value());
  EXPECT_EQ((*profile.data())["name"], "مكتب سالم");

  // An empty array under "data" also counts as no profile, even though the status is 200.
  reply("GET", "/api/office_data", 200, {{"data", Json::array()}});
  EXPECT_FALSE(runSync(settings_.officeProfile()).data().has_value());

  // No profile yet: the logo cannot be changed, and the profile page adds one.
  reply("GET", "/api/office_data", 404, {{"message", "not found"}});
  // The 404 becomes a success holding no value, which lets callers tell "none yet" from a request
  // that went wrong.
  profile = runSync(settings_.officeProfile());
  ASSERT_TRUE(profile.isSuccess());
  EXPECT_FALSE(profile.data().has_value());
  // Changing the logo reads the stored profile first. The 404 is still the answer for that route,
  // so the call stops there and nothing reaches the update route.
  const auto logo = runSync(settings_.changeOfficeLogo(image("logo.png", "PNG")));
  EXPECT_EQ(messageOf(logo), QStringLiteral("أضف بيانات المكتب أولاً من «بيانات المكتب»"));
  EXPECT_TRUE(isRefusal(logo));
  EXPECT_TRUE(server_.requestsTo("/api/office_data/update").empty());

  reply("POST", "/api/office_data/add", 200, {{"success", true}});
  OfficeProfileDraft draft;
  draft.fields.insert("name", "مكتب جديد");
  // The flag says whether a profile already exists: false posts to the add route, true to the
  // update route.
  EXPECT_TRUE(runSync(settings_.saveOffice(draft, false)).isSuccess());
  EXPECT_EQ(server_.requestsTo("/api/office_data/add").size(), 1u);
}

TEST_F(AccountSettingsTest, AServerErrorOnTheProfileIsAFailureNotAnEmptyProfile) {
  reply("GET", "/api/office_data", 500, {{"message", "boom"}});
  const auto profile = runSync(settings_.officeProfile());
  ASSERT_TRUE(profile.isFailure());
  const auto* failure = profile.failure()->as<ServerFailure>();
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->statusCode(), 500);
  // The user reads a general text for the 500; the server's own "boom" is not passed on.
  EXPECT_EQ(userMessageFor(profile.failure()), QStringLiteral("الخادم غير متاح مؤقتًا؛ أعد المحاولة لاحقًا"));
}

TEST_F(AccountSettingsTest, AnOfficeSaveSendsTheTwelveTextsInOrderThenTheChosenImages) {
  reply("POST", "/api/office_data/update", 200, {{"status", 200}});
  OfficeProfileDraft draft;
  // Inserted before the name on purpose: it must still come out last, at index 11, because the
  // order follows textKeys() and not the order of insertion. The blanks around both values must be
  // gone as well.
  draft.fields.insert("whatsapp_url", " https://wa.me/2010 ");
  draft.fields.insert("name", "  مكتب سالم  ");
  draft.fields.insert("assistant_lawyers", "منى\nعلي");
  draft.files.insert("tax_card", image("tax.jpg", "JPEG-BYTES"));
  draft.files.insert("logo", image("شعار.png", "PNG-BYTES"));
  ASSERT_TRUE(runSync(settings_.saveOffice(draft, true)).isSuccess());

  const auto updates = server_.requestsTo("/api/office_data/update");
  ASSERT_EQ(updates.size(), 1u);
  const RecordedRequest& request = updates.at(0);
  EXPECT_TRUE(request.header("Content-Type").startsWith("multipart/form-data"));
  const QList<FormPart> parts = formParts(request);
  // Twelve texts plus two images; a text left out of the draft still takes its place as an empty
  // part.
  ASSERT_EQ(parts.size(), 14);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(parts[i].name, OfficeProfileDraft::textKeys()[i]);
    EXPECT_FALSE(parts[i].fileName);
  }
  EXPECT_EQ(parts[0].bytes, QStringLiteral("مكتب سالم").toUtf8());
  EXPECT_EQ(parts[1].bytes, "");  // absent texts are sent empty
  EXPECT_EQ(parts[7].bytes, QStringLiteral("منى\nعلي").toUtf8());
  EXPECT_EQ(parts[11].bytes, "https://wa.me/2010");
  // The images are looked up by name because their order among themselves is not part of what is
  // checked, only that they follow the texts.
  QHash<QString, FormPart> files;
  for (int i = 12; i < 14; ++i) files.insert(parts[i].name, parts[i]);
  ASSERT_TRUE(files.contains("logo") && files.contains("tax_card"));
  EXPECT_EQ(files["logo"].fileName, QStringLiteral("شعار.png"));
  EXPECT_EQ(files["logo"].bytes, "PNG-BYTES");
  EXPECT_EQ(files["tax_card"].fileName, QStringLiteral("tax.jpg"));
  EXPECT_EQ(files["tax_card"].bytes, "JPEG-BYTES");
}

TEST_F(AccountSettingsTest, OnlyAnExplicitSuccessOrTheNumber200SavesTheOffice) {
  struct Row {
    Json answer;
    bool saved;
  };
  OfficeProfileDraft draft;
  draft.fields.insert("name", "مكتب");
  // The flag must be the boolean true or the status the number 200. The strings "true" and "200"
  // fail, as do 201 and an array that holds neither field.
  for (const Row& row : {Row{{{"success", true}}, true}, Row{{{"status", 200}}, true},
                         Row{{{"status", "200"}}, false}, Row{{{"success", false}, {"status", 201}}, false},
                         Row{Json::array(), false}, Row{{{"success", "true"}}, false}}) {
    SCOPED_TRACE(json::dump(row.answer).toStdString());
    reply("POST", "/api/office_data/update", 200, row.answer);
    const auto result = runSync(settings_.saveOffice(draft, true));
    EXPECT_EQ(messageOf(result), row.saved ? QStringLiteral("<success>") : QStringLiteral("تعذّر حفظ بيانات المكتب"));
  }
}

TEST_F(AccountSettingsTest, AnOfficeWithoutANameOrWithAVanishedImageIsRefusedBeforeAnyRequest) {
  OfficeProfileDraft draft;
  draft.fields.insert("name", "   ");
  auto result = runSync(settings_.saveOffice(draft, true));
  EXPECT_EQ(messageOf(result), QStringLiteral("اكتب اسم المكتب"));
  EXPECT_TRUE(isRefusal(result));

  draft.fields.insert("name", "مكتب");
  draft.files.insert("logo", image("gone.png", "x"));
  // The image exists when its path enters the draft and is gone by the time of saving, so the
  // check has to happen at the save. The message names the file without its folder.
  ASSERT_TRUE(QFile::remove(dir_.filePath("gone.png")));
  result = runSync(settings_.saveOffice(draft, true));
  EXPECT_EQ(messageOf(result), QStringLiteral("الملف المختار غير موجود: gone.png"));
  EXPECT_TRUE(isRefusal(result));
  // Covers both saves above: neither the blank name nor the missing image let a request out.
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(AccountSettingsTest, ChangingTheLogoSendsTheStoredTextsBackWithTheNewImage) {
  reply("GET", "/api/office_data", 200,
                 {{"data",
                   {{"name", " مكتب سالم "},
                    {"phone", 225551234},
                    {"email", nullptr},
                    {"logo", "https://api.corvel.example/uploads/old.png"},
                    {"address", "القاهرة"}}}});
  reply("POST", "/api/office_data/update", 200, {{"success", true}});
  ASSERT_TRUE(runSync(settings_.changeOfficeLogo(image("new.png", "NEW-LOGO"))).isSuccess());
  const QList<FormPart> parts = formParts(server_.requestsTo("/api/office_data/update").at(0));
  // Twelve texts and the new image. The stored logo address is not sent back as a text, or there
  // would be fourteen parts.
  ASSERT_EQ(parts.size(), 13);
  EXPECT_EQ(parts[0].bytes, QStringLiteral("مكتب سالم").toUtf8());
  EXPECT_EQ(parts[2].bytes, "");  // null
  // The phone is stored as a JSON number and has to be turned into text, not dropped as a
  // non-string.
  EXPECT_EQ(parts[3].bytes, "225551234");
  EXPECT_EQ(parts[6].bytes, QStringLiteral("القاهرة").toUtf8());
  EXPECT_EQ(parts[12].name, "logo");
  EXPECT_EQ(parts[12].fileName, QStringLiteral("new.png"));
  EXPECT_EQ(parts[12].bytes, "NEW-LOGO");

  // A stored profile without a name cannot be saved again.
  server_.clearRequests();
  reply("GET", "/api/office_data", 200, {{"data", {{"logo", "x"}}}});
  EXPECT_EQ(messageOf(runSync(settings_.changeOfficeLogo(image("new.png", "NEW-LOGO")))),
            QStringLiteral("اكتب اسم المكتب"));
  EXPECT_TRUE(server_.requestsTo("/api/office_data/update").empty());
}

TEST_F(AccountSettingsTest, TheLawyerNameIsAcceptedOnlyOnATrueFlagAndThenStored) {
  runSync(AuthStorageService::startSession(lawyer("أحمد"), QStringLiteral("tok"), false));
  EXPECT_EQ(messageOf(runSync(settings_.saveLawyerName("   "))), QStringLiteral("اكتب اسم المحامي"));
  EXPECT_TRUE(server_.requests().empty());

  // The number 200 is enough to save an office but not a name: here the status has to be the
  // boolean true.
  reply("POST", "/api/user/profile", 200, {{"status", 200}});
  EXPECT_EQ(messageOf(runSync(settings_.saveLawyerName("أحمد سالم"))), QStringLiteral("تعذّر تحديث اسم المحامي"));
  // The refused change must leave the stored name as it was; storage is updated after the server
  // accepts, not before.
  EXPECT_EQ(AuthStorageService::getUserData()->name, QStringLiteral("أحمد"));

  reply("POST", "/api/user/profile", 200, {{"status", true}});
  EXPECT_TRUE(runSync(settings_.saveLawyerName("  أحمد سالم ")).isSuccess());
  // The refused attempt also reached this route, so the accepted request is the last one, not the
  // first.
  EXPECT_EQ(server_.requestsTo("/api/user/profile").back().json(), (Json{{"name", "أحمد سالم"}}));
  EXPECT_EQ(AuthStorageService::getUserData()->name, QStringLiteral("أحمد سالم"));
  const auto signedIn = runSync(settings_.signedInLawyer());
  EXPECT_EQ(signedIn.data().name, QStringLiteral("أحمد سالم"));
  EXPECT_EQ(signedIn.data().email, QStringLiteral("ahmed@office.test"));
}

TEST_F(AccountSettingsTest, PasswordInputIsCheckedInOrderWithoutARequest) {
  struct Row {
    const char* current;
    const char* password;
    const char* confirmation;
    const char* refusal;
  };
  // Missing fields are reported first, then length, then a mismatch. "abc" with an empty
  // confirmation breaks all three rules yet gets the missing-field text. "abcde" has five
  // characters, one too few, and "abcdef " differs from "abcdef" by its blank because passwords
  // are compared untrimmed.
  for (const Row& row : {Row{"   ", "secret1", "secret1", "يرجى ملء جميع الحقول"},
                         Row{"old", "", "", "يرجى ملء جميع الحقول"},
                         Row{"old", "abc", "", "يرجى ملء جميع الحقول"},
                         Row{"old", "abcde", "abcde", "كلمة المرور يجب ألا تقل عن 6 أحرف"},
                         Row{"old", "abcdef", "abcdeg", "تأكيد كلمة المرور غير مطابق"},
                         Row{"old", "abcdef", "abcdef ", "تأكيد كلمة المرور غير مطابق"}}) {
    SCOPED_TRACE(row.refusal);
    const auto result = runSync(settings_.changePassword(row.current, row.password, row.confirmation));
    EXPECT_EQ(messageOf(result), QString::fromUtf8(row.refusal));
    EXPECT_TRUE(isRefusal(result));
  }
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(AccountSettingsTest, PasswordsAreSentAsTyped) {
  // Registered directly because reply() always builds a JSON body, and this answer is a 204 with
  // an empty one, which must count as success.
  server_.on("POST", "/api/user/change-password", CannedAnswer{204, {}});
  // Five letters and a blank make six characters; the current password keeps its blanks too.
  ASSERT_TRUE(runSync(settings_.changePassword(" old pass ", "abcde ", "abcde ")).isSuccess());
  EXPECT_EQ(server_.requests().at(0).json(), (Json{{"current_password", " old pass "},
                                                   {"new_password", "abcde "},
                                                   {"new_password_confirmation", "abcde "}}));
}

TEST_F(AccountSettingsTest, ARefusalInsideASuccessfulAnswerIsAFailure) {
  struct Row {
    Json answer;
    const char* message;
  };
  // A 200 is still a failure when its body says false or "error". The server's message is shown if
  // there is one, otherwise a general text. A body without any flag, such as the plain string
  // "OK", passes.
  const std::vector<Row> rows{
      {{{"success", false}, {"message", "كلمة المرور الحالية غير صحيحة"}}, "كلمة المرور الحالية غير صحيحة"},
      {{{"status", false}}, "تعذّر تنفيذ الطلب"},
      {{{"status", "error"}, {"message", "لا يمكن حذف الحساب الآن"}}, "لا يمكن حذف الحساب الآن"},
      {{{"success", true}, {"message", "تم"}}, "<success>"},
      {"OK", "<success>"},
  };
  runSync(AuthStorageService::startSession(lawyer("أحمد"), QStringLiteral("tok"), false));
  for (const Row& row : rows) {
    SCOPED_TRACE(json::dump(row.answer).toStdString());
    reply("POST", "/api/user/change-password", 200, row.answer);
    reply("DELETE", "/api/users", 200, row.answer);
    reply("POST", "/api/feedbacks", 200, row.answer);
    const QString expected = QString::fromUtf8(row.message);
    // The three calls must read the same body in the same way, so each row is checked against all
    // of them.
    EXPECT_EQ(messageOf(runSync(settings_.changePassword("old", "abcdef", "abcdef"))), expected);
    EXPECT_EQ(messageOf(runSync(settings_.deleteAccount("", ""))), expected);
    EXPECT_EQ(messageOf(runSync(settings_.sendFeedback("idea", "فكرة"))), expected);
  }
}

TEST_F(AccountSettingsTest, DeletionAndFeedbackSendTrimmedTextsAndTheStoredName) {
  reply("DELETE", "/api/users", 200, {{"success", true}});
  reply("POST", "/api/feedbacks", 200, {{"success", true}});
  ASSERT_TRUE(runSync(settings_.deleteAccount("  لا أحتاجه ", " ")).isSuccess());
  // A blank recommendation is sent as an empty string, not left out, and does not stop the
  // deletion.
  EXPECT_EQ(server_.requestsTo("/api/users").at(0).json(), (Json{{"leave_reason", "لا أحتاجه"}, {"recommendation", ""}}));

  EXPECT_EQ(messageOf(runSync(settings_.sendFeedback("problem", " \n "))), QStringLiteral("يرجى كتابة الرسالة أولاً"));
  EXPECT_TRUE(server_.requestsTo("/api/feedbacks").empty());
  // Without a stored account only the type and the content go.
  ASSERT_TRUE(runSync(settings_.sendFeedback("problem", "  الشاشة لا تفتح ")).isSuccess());
  EXPECT_EQ(server_.requestsTo("/api/feedbacks").at(0).json(), (Json{{"type", "problem"}, {"content", "الشاشة لا تفتح"}}));
  runSync(AuthStorageService::startSession(lawyer("أحمد"), QStringLiteral("tok"), false));
  ASSERT_TRUE(runSync(settings_.sendFeedback("idea", "تقويم أكبر")).isSuccess());
  // Index 1 because the feedback sent without an account was the first; the blank message before
  // it never reached the server. The name now comes from the session just started.
  EXPECT_EQ(server_.requestsTo("/api/feedbacks").at(1).json(),
            (Json{{"type", "idea"}, {"content", "تقويم أكبر"}, {"user_name", "أحمد"}}));
}

TEST(OfficeProfileDraftTest, AssistantsAreSplitAtLineBreaksAndCommasAndJoinedOneALine) {
  // Line breaks, the Latin comma and the Arabic comma all separate names. Each piece is trimmed
  // and empty ones are dropped, so the trailing line breaks add nothing.
  const QStringList names = OfficeProfileDraft::splitAssistants(QStringLiteral(" منى ،علي , سارة\n\n"));
  EXPECT_EQ(names, (QStringList{"منى", "علي", "سارة"}));
  // A Windows line ending must leave neither a stray carriage return on the first name nor an
  // empty entry between the two.
  EXPECT_EQ(OfficeProfileDraft::splitAssistants(QStringLiteral("أ\r\nب")), (QStringList{"أ", "ب"}));
  EXPECT_TRUE(OfficeProfileDraft::splitAssistants(QStringLiteral(" ، ,\n")).isEmpty());
  // Joining trims and drops blanks too, so its output splits back into the same three names.
  EXPECT_EQ(OfficeProfileDraft::joinAssistants({" منى", "", "علي ", "سارة"}), QStringLiteral("منى\nعلي\nسارة"));
  EXPECT_EQ(OfficeProfileDraft::joinAssistants({" ", ""}), QString());
}

}  // namespace
}  // namespace corvel
