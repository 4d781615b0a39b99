#include <gtest/gtest.h>

#include "corvel/core/network/api_exception.h"
#include "corvel/core/utils/path_segment.h"

namespace {

using corvel::ApiPath;

struct SegmentCase {
  const char* value;
  const char* segment;  // nullptr: refused
};

void expectSegment(const std::optional<QString>& got, const SegmentCase& row) {
  if (!row.segment) {
    EXPECT_FALSE(got.has_value()) << got.value_or(QString()).toStdString();
  } else {
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->toStdString(), row.segment);
  }
}

class ServerPathSegment : public testing::TestWithParam<SegmentCase> {};

TEST_P(ServerPathSegment, EncodesOneSegmentOrRefuses) {
  expectSegment(corvel::serverPathSegment(QString::fromUtf8(GetParam().value)), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Values, ServerPathSegment,
                         testing::Values(SegmentCase{"77", "77"}, SegmentCase{"7/x", "7%2Fx"},
                                         SegmentCase{"7?y=1", "7%3Fy%3D1"}, SegmentCase{"a%b", "a%25b"},
                                         SegmentCase{"12#x", "12%23x"}, SegmentCase{"a-b.c_d~e", "a-b.c_d~e"},
                                         SegmentCase{" 5", "%205"}, SegmentCase{"ق", "%D9%82"},
                                         SegmentCase{"...", "..."}, SegmentCase{"tmp_1_2", "tmp_1_2"},
                                         SegmentCase{"", nullptr}, SegmentCase{".", nullptr},
                                         SegmentCase{"..", nullptr}));

class ServerIdSegment : public testing::TestWithParam<SegmentCase> {};

TEST_P(ServerIdSegment, TakesOnlyDigitsAboveZero) {
  const QString id = QString::fromUtf8(GetParam().value);
  expectSegment(corvel::serverIdSegment(id), GetParam());
  EXPECT_EQ(corvel::isServerId(id), GetParam().segment != nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ids, ServerIdSegment,
                         testing::Values(SegmentCase{"12", "12"}, SegmentCase{"0012", "0012"},
                                         SegmentCase{"9223372036854775808", "9223372036854775808"},
                                         SegmentCase{"12\n", nullptr}, SegmentCase{" 12", nullptr},
                                         SegmentCase{"12 ", nullptr}, SegmentCase{"+12", nullptr},
                                         SegmentCase{"-12", nullptr}, SegmentCase{"0", nullptr},
                                         SegmentCase{"000", nullptr}, SegmentCase{".", nullptr},
                                         SegmentCase{"..", nullptr}, SegmentCase{"a/b", nullptr},
                                         SegmentCase{"1.0", nullptr}, SegmentCase{"١٢", nullptr},
                                         SegmentCase{"tmp_1_2", nullptr}, SegmentCase{"", nullptr}));

TEST(ApiPath, JoinsFixedPartsAndCheckedValues) {
  EXPECT_EQ(ApiPath(u"/clients").id(QStringLiteral("12")).then(u"deletion-impact").text(),
            QStringLiteral("/clients/12/deletion-impact"));
  EXPECT_EQ(ApiPath(u"/employee-financial-transactions/").id(7).text(), QStringLiteral("/employee-financial-transactions/7"));
  EXPECT_EQ(ApiPath(u"/otp").segment(QStringLiteral("a/b")).then(u"verify").text(), QStringLiteral("/otp/a%2Fb/verify"));
  EXPECT_EQ(ApiPath(u"/clients/update").queuedId(QStringLiteral("tmp_17_3")).text(), QStringLiteral("/clients/update/tmp_17_3"));
  EXPECT_EQ(ApiPath(u"/clients/update").queuedId(QStringLiteral("31")).text(), QStringLiteral("/clients/update/31"));
}

TEST(ApiPath, OneRefusedValueRefusesTheWholePath) {
  EXPECT_FALSE(ApiPath(u"/notifications").id(0).then(u"read").text());
  EXPECT_FALSE(ApiPath(u"/notifications").id(-3).text());
  EXPECT_FALSE(ApiPath(u"/otp").segment(QStringLiteral(".")).then(u"verify").text());
  EXPECT_FALSE(ApiPath(u"/clients/update").queuedId(QStringLiteral("tmp_")).text());
  EXPECT_FALSE(ApiPath(u"/clients/update").queuedId(QStringLiteral("tmp_1_2/..")).text());
  EXPECT_FALSE(ApiPath(u"/clients/update").queuedId(QStringLiteral("tmp_1_2\n")).text());
  try {
    (void)ApiPath(u"/opponents").id(QStringLiteral("12\n")).orRefuse(QStringLiteral("الخصم لم يُرفع إلى الخادم بعد"));
    ADD_FAILURE() << "no refusal";
  } catch (const corvel::ApiException& refused) {
    EXPECT_EQ(refused.message(), QStringLiteral("الخصم لم يُرفع إلى الخادم بعد"));
    // A refusal with a status: a write is never queued for it.
    EXPECT_EQ(refused.statusCode(), 422);
  }
}

}  // namespace
