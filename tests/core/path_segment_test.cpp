#include <gtest/gtest.h>

#include "corvel/core/utils/path_segment.h"

namespace {

struct SegmentCase {
  const char* id;
  const char* segment;  // nullptr: refused
};

class ServerPathSegment : public testing::TestWithParam<SegmentCase> {};

TEST_P(ServerPathSegment, EncodesOneSegmentOrRefuses) {
  const auto segment = corvel::serverPathSegment(QString::fromUtf8(GetParam().id));
  if (!GetParam().segment) {
    EXPECT_FALSE(segment.has_value()) << segment.value_or(QString()).toStdString();
  } else {
    ASSERT_TRUE(segment.has_value());
    EXPECT_EQ(segment->toStdString(), GetParam().segment);
  }
}

INSTANTIATE_TEST_SUITE_P(Ids, ServerPathSegment,
                         testing::Values(SegmentCase{"77", "77"}, SegmentCase{"7/x", "7%2Fx"},
                                         SegmentCase{"7?y=1", "7%3Fy%3D1"}, SegmentCase{"a%b", "a%25b"},
                                         SegmentCase{"12#x", "12%23x"}, SegmentCase{"a-b.c_d~e", "a-b.c_d~e"},
                                         SegmentCase{" 5", "%205"}, SegmentCase{"ق", "%D9%82"},
                                         SegmentCase{"...", "..."}, SegmentCase{"", nullptr},
                                         SegmentCase{".", nullptr}, SegmentCase{"..", nullptr},
                                         SegmentCase{"tmp_1_2", nullptr}));

}  // namespace
