#pragma once
// Local-day tests assume Cairo time (set by CTest and by the suite's main).

#include <QTimeZone>
#include <gtest/gtest.h>

#define ASSERT_CAIRO_TIME() \
  ASSERT_EQ(QTimeZone::systemTimeZoneId(), QByteArray("Africa/Cairo")) << "run with TZ=Africa/Cairo"
