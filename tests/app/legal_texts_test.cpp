#include <gtest/gtest.h>

#include <QStringList>

#include "corvel/app/legal_texts.h"

namespace corvel {
namespace {

QStringList titlesOf(const LegalText& text) {
  QStringList titles;
  for (const LegalSection& section : text.sections) titles << section.title;
  return titles;
}

// The numbers are part of the titles and must run 1, 2, 3... in the listed order.
void expectNumberedInOrder(const LegalText& text) {
  for (qsizetype i = 0; i < text.sections.size(); ++i) {
    const LegalSection& section = text.sections[i];
    EXPECT_TRUE(section.title.startsWith(QString::number(i + 1) + QStringLiteral(". "))) << section.title.toStdString();
    EXPECT_FALSE(section.body.trimmed().isEmpty()) << section.title.toStdString();
  }
}

TEST(LegalTexts, PrivacyPolicyHasItsThirtyTwoSectionsInOrder) {
  const LegalText policy = legalText(LegalDocument::privacyPolicy);
  ASSERT_EQ(policy.sections.size(), 32);
  expectNumberedInOrder(policy);
  const QStringList titles = titlesOf(policy);
  // Spot checks of the order of subjects: the AI notice follows the AI services, deletion
  // follows retention, and the policy ends with how to reach the operator.
  EXPECT_TRUE(titles[12].contains(QStringLiteral("الذكاء الاصطناعي")));
  EXPECT_TRUE(titles[13].contains(QStringLiteral("تنبيه")));
  EXPECT_TRUE(titles[14].contains(QStringLiteral("الدفع")));
  EXPECT_TRUE(titles[21].contains(QStringLiteral("حذف الحساب")));
  EXPECT_TRUE(titles[31].contains(QStringLiteral("التواصل")));
}

TEST(LegalTexts, TermsOfUseHaveTheirSixSectionsInOrder) {
  const LegalText terms = legalText(LegalDocument::termsOfUse);
  ASSERT_EQ(terms.sections.size(), 6);
  expectNumberedInOrder(terms);
  EXPECT_TRUE(terms.sections[0].title.contains(QStringLiteral("قبول")));
  EXPECT_TRUE(terms.sections[5].title.contains(QStringLiteral("التعديلات")));
  // Bullet lines and line breaks survive the round trip through the resource.
  EXPECT_TRUE(terms.sections[1].body.contains(QStringLiteral("\n• ")));
}

TEST(LegalTexts, FilesOfAnotherShapeAreRefused) {
  for (const char* bad : {"", "[]", R"({"intro": []})", R"({"sections": [{"title": "1. أ"}]})",
                          R"({"intro": "x", "sections": []})", R"({"sections": [{"title": 1, "body": "x"}]})"}) {
    EXPECT_FALSE(parseLegalText(QByteArray(bad)).has_value()) << bad;
  }
  const auto text = parseLegalText(R"({"intro": ["مقدمة", "فقرة"], "sections": [{"title": "1. أ", "body": "نص"}]})");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->intro, (QStringList{"مقدمة", "فقرة"}));
  EXPECT_EQ(text->sections, (QList<LegalSection>{{"1. أ", "نص"}}));
}

}  // namespace
}  // namespace corvel
