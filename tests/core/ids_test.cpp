#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "corvel/core/utils/ids.h"

TEST(Ids, NewUuidV4HasTheVersionAndVariantAndDoesNotRepeat) {
  const QRegularExpression shape(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
  QSet<QString> seen;
  QSet<QChar> variants;
  for (int i = 0; i < 2000; ++i) {
    const QString id = corvel::newUuidV4();
    ASSERT_EQ(id.size(), 36);
    ASSERT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(id.at(14), QLatin1Char('4'));
    variants.insert(id.at(19));
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 2000);
  // All four variant digits occur: the random bits around the fixed ones are really drawn.
  EXPECT_EQ(variants.size(), 4);
}
