// A coroutine of a page, a dialog or a state holder may resume after its owner was closed or freed
// (the user left the page, signed out): every one that awaits takes an OwnerGuard before its first
// co_await, and asks it before it touches its owner again. This scan of the sources finds the
// coroutines that do not, and the coroutine lambdas that hold their owner's `this`.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include "tests/support/source_tree.h"

namespace owner_guard_scan {

using corvel::testing::sourceTree;

// Where pages, dialogs and state holders live.
bool holdsOwners(const QString& relative) {
  static const QRegularExpression places(
      QStringLiteral(R"(^corvel/(app/|shared/widgets/|core/widgets/|core/forms/|core/cubits/|(core|features)/[^/]+/presentation/))"));
  return places.match(relative).hasMatch();
}

// The text of the block that opens at `open` (a "{"), braces inside strings and comments aside.
qsizetype blockEnd(const QString& text, qsizetype open) {
  int depth = 0;
  for (qsizetype i = open; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'"' || c == u'\'') {
      const QChar quote = c;
      for (++i; i < text.size() && text[i] != quote; ++i)
        if (text[i] == u'\\') ++i;
      continue;
    }
    if (c == u'/' && i + 1 < text.size() && text[i + 1] == u'/') {
      i = text.indexOf(u'\n', i);
      if (i < 0) return text.size();
      continue;
    }
    if (c == u'{') ++depth;
    if (c == u'}' && --depth == 0) return i + 1;
  }
  return text.size();
}

int lineOf(const QString& text, qsizetype at) { return int(text.left(at).count(u'\n')) + 1; }

// Member coroutines that await before, or without, taking an OwnerGuard: defined out of their class
// (Owner::method) or, in a header, inside it; `statics` names the methods the header declares static
// (they have no owner). Coroutine lambdas that capture `this`.
QStringList unguarded(const QString& text, const QString& name, const QStringList& statics) {
  QStringList found;
  static const QRegularExpression outOfClass(
      QStringLiteral(R"(^QCoro::Task<[^\n]*?>\s+(\w+)::(\w+)\()"), QRegularExpression::MultilineOption);
  static const QRegularExpression inClass(
      QStringLiteral(R"(^[ \t]+(static\s+)?QCoro::Task<[^\n]*?>\s+()(\w+)\([^;{]*\)\s*(const\s*)?\{)"),
      QRegularExpression::MultilineOption);
  for (const QRegularExpression* pattern : {&outOfClass, &inClass}) {
    for (auto it = pattern->globalMatch(text); it.hasNext();) {
      const auto match = it.next();
      const bool inside = pattern == &inClass;
      const QString method = match.captured(inside ? 3 : 2);
      if (inside ? !match.captured(1).isEmpty() : statics.contains(method)) continue;
      const qsizetype open = text.indexOf(u'{', inside ? match.capturedEnd() - 1 : match.capturedEnd());
      if (open < 0) continue;
      const QString body = text.mid(open, blockEnd(text, open) - open);
      const qsizetype firstAwait = body.indexOf(QStringLiteral("co_await"));
      if (firstAwait < 0) continue;
      const qsizetype guard = body.indexOf(QStringLiteral("OwnerGuard"));
      if (guard < 0 || guard > firstAwait)
        found << name + QLatin1Char(':') + QString::number(lineOf(text, match.capturedStart())) + QLatin1Char(' ') +
                     (inside ? method : match.captured(1) + QStringLiteral("::") + method);
    }
  }
  static const QRegularExpression lambda(QStringLiteral(R"(\[[^\]]*\bthis\b[^\]]*\]\s*(\([^)]*\))?\s*(mutable\s*)?->\s*QCoro::Task)"));
  for (auto it = lambda.globalMatch(text); it.hasNext();) {
    const auto match = it.next();
    found << name + QLatin1Char(':') + QString::number(lineOf(text, match.capturedStart())) +
                 QStringLiteral(" coroutine lambda holding this");
  }
  return found;
}

// The methods a header declares static coroutines.
QStringList staticCoroutines(const QString& header) {
  QStringList names;
  static const QRegularExpression declared(QStringLiteral(R"(\bstatic\s+QCoro::Task<[^;{]*?>\s+(\w+)\()"));
  for (auto it = declared.globalMatch(header); it.hasNext();) names << it.next().captured(1);
  return names;
}

TEST(OwnerGuardScan, ThePatternsFindUnguardedCoroutinesAndLambdasHoldingThis) {
  const QString guarded = QStringLiteral(
      "QCoro::Task<void> Page::load() {\n  const OwnerGuard owner(this);\n  co_await x;\n  if (!owner) co_return;\n}\n");
  EXPECT_TRUE(unguarded(guarded, QStringLiteral("a"), {}).isEmpty());
  const QString late = QStringLiteral("QCoro::Task<int> Page::load(int a) {\n  co_await x;\n  const OwnerGuard owner(this);\n}\n");
  EXPECT_EQ(unguarded(late, QStringLiteral("a"), {}), QStringList{QStringLiteral("a:1 Page::load")});
  const QString none = QStringLiteral("QCoro::Task<std::optional<Json>> Cubit::save() {\n  if (x) { co_await y; }\n}\n");
  EXPECT_EQ(unguarded(none, QStringLiteral("a"), {}).size(), 1);
  EXPECT_TRUE(unguarded(none, QStringLiteral("a"), {QStringLiteral("save")}).isEmpty()) << "a static member has no owner";
  const QString noAwait = QStringLiteral("QCoro::Task<void> Page::load() {\n  co_return;\n}\n");
  EXPECT_TRUE(unguarded(noAwait, QStringLiteral("a"), {}).isEmpty());
  const QString comment = QStringLiteral("QCoro::Task<void> Page::load() {\n  // a { in a comment\n  co_await x;\n}\n");
  EXPECT_EQ(unguarded(comment, QStringLiteral("a"), {}).size(), 1);
  EXPECT_EQ(unguarded(QStringLiteral("run([this]() -> QCoro::Task<void> { co_await x; });"), QStringLiteral("a"), {}).size(), 1);
  EXPECT_EQ(unguarded(QStringLiteral("run([self, this] -> QCoro::Task<void> { co_await x; });"), QStringLiteral("a"), {}).size(), 1);
  EXPECT_TRUE(unguarded(QStringLiteral("run([owner]() -> QCoro::Task<void> { co_await x; });"), QStringLiteral("a"), {}).isEmpty());
  const QString header = QStringLiteral(
      "class Cubit {\n  QCoro::Task<void> load() {\n    co_await x;\n  }\n  static QCoro::Task<int> pick(int a) {\n    co_await y;\n  }\n};\n");
  EXPECT_EQ(unguarded(header, QStringLiteral("a.h"), {}), QStringList{QStringLiteral("a.h:2 load")});
  EXPECT_EQ(staticCoroutines(QStringLiteral("  static QCoro::Task<QList<Json>> pick(QWidget* parent);")),
            QStringList{QStringLiteral("pick")});
}

TEST(OwnerGuardScan, EveryCoroutineOfAPageDialogOrHolderTakesTheGuardBeforeItAwaits) {
  const QDir root = sourceTree();
  ASSERT_TRUE(root.exists(QStringLiteral("corvel"))) << "source tree not found";
  QStringList found;
  int scanned = 0;
  QDirIterator it(root.filePath(QStringLiteral("corvel")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString relative = root.relativeFilePath(path);
    if (!holdsOwners(relative)) continue;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    QFile header(path.left(path.lastIndexOf(u'.')) + QStringLiteral(".h"));
    const QStringList statics =
        header.open(QIODevice::ReadOnly) ? staticCoroutines(QString::fromUtf8(header.readAll())) : QStringList();
    found += unguarded(QString::fromUtf8(file.readAll()), relative, statics);
    ++scanned;
  }
  EXPECT_GT(scanned, 100);
  EXPECT_TRUE(found.isEmpty()) << found.size() << " unguarded:\n" << found.join(QLatin1Char('\n')).toStdString();
}

}  // namespace owner_guard_scan
