// A coroutine's wait for a signal that also ends when the sender or the owner goes first.

#include <gtest/gtest.h>

#include <QObject>
#include <memory>

#include "corvel/core/async/signal_wait.h"
#include "tests/support/async_test.h"

namespace corvel {
namespace signal_wait_test {

using testing::launch;
using testing::waitUntil;

class Speaker : public QObject {
  Q_OBJECT
 public:
  int listeners() const { return receivers(SIGNAL(said(QString))); }
 signals:
  void said(const QString& words);
};

QCoro::Task<bool> heard(Speaker* speaker, QObject* owner) {
  const bool emitted = co_await async::signalOrGone(speaker, &Speaker::said, owner);
  co_return emitted;
}

enum class End { Said, SpeakerGone, OwnerGone, SpeakerGoneBefore };

struct EndCase {
  End end;
  bool emitted;
};

class SignalOrGone : public ::testing::TestWithParam<EndCase> {};

TEST_P(SignalOrGone, EndsOnceWhicheverComesFirst) {
  const EndCase c = GetParam();
  auto speaker = std::make_unique<Speaker>();
  auto owner = std::make_unique<QObject>();
  if (c.end == End::SpeakerGoneBefore) speaker.reset();
  const auto wait = launch(heard(speaker.get(), owner.get()));
  if (c.end != End::SpeakerGoneBefore) {
    EXPECT_FALSE(wait->done);
    EXPECT_EQ(speaker->listeners(), 1);
  }
  switch (c.end) {
    case End::Said:
      emit speaker->said(QStringLiteral("x"));
      break;
    case End::SpeakerGone:
      speaker.reset();
      break;
    case End::OwnerGone:
      owner.reset();
      break;
    case End::SpeakerGoneBefore:
      break;
  }
  ASSERT_TRUE(wait->done);
  EXPECT_EQ(wait->value, c.emitted);
  if (speaker) {
    // Nothing listens any more: a later signal resumes nothing.
    EXPECT_EQ(speaker->listeners(), 0);
    emit speaker->said(QStringLiteral("again"));
  }
}

INSTANTIATE_TEST_SUITE_P(SignalWait, SignalOrGone,
                         ::testing::Values(EndCase{End::Said, true}, EndCase{End::SpeakerGone, false},
                                           EndCase{End::OwnerGone, false}, EndCase{End::SpeakerGoneBefore, false}));

// A private signal is awaited without reading its arguments (the sanitizer build reads a null
// reference where a wait takes them).
TEST(SignalWait, APrivateSignalEndsTheWait) {
  QObject renamed;
  const auto wait = launch([](QObject* object) -> QCoro::Task<bool> {
    co_return co_await async::signalOrGone(object, &QObject::objectNameChanged);
  }(&renamed));
  EXPECT_FALSE(wait->done);
  renamed.setObjectName(QStringLiteral("x"));
  ASSERT_TRUE(wait->done);
  EXPECT_EQ(wait->value, true);
}

}  // namespace signal_wait_test
}  // namespace corvel

#include "signal_wait_test.moc"
