/*
 * Asks the user to confirm deleting a case and reports how much to delete. The constructor lays
 * out the warning, the case title and, for several court degrees, one line each, then picks the
 * buttons by the same count. The delete buttons go through choose, which stores the scope and
 * accepts the dialog; cancelling stores nothing. showCaseDeleteDialog wraps this in a coroutine
 * that creates the dialog, waits for it, copies the choice out and then disposes of the dialog.
 */
#include "corvel/features/cases/presentation/widgets/case_delete_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "corvel/core/formatting/court_degree.h"
#include "corvel/core/widgets/entry_dialogs.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace {

// Danger red from the theme the dialog is shown in; filled or outlined.
void paintDanger(QPushButton* button, bool filled) {
  const QColor red = QColor::fromRgb(desktop_workspace::tokensFor(button).error);
  button->setStyleSheet(filled ? QStringLiteral("QPushButton { background-color: %1; color: white; border: none; }")
                                     .arg(red.name())
                               : QStringLiteral("QPushButton { background-color: transparent; color: %1;"
                                                " border: 1px solid %1; }")
                                     .arg(red.name()));
}

}  // namespace

// The name comes from the recognised court degree, or is a generic word when the raw type is
// unknown. The joiner appears only between two parts: date "12" and year "2023" give both with the
// joiner after the dash, a lone "2023" follows the dash by itself, and neither leaves just the
// name.
QString CaseDeleteDialog::degreeLabel(const CaseDegreeModel& degree) {
  const std::optional<CourtDegree> known = CourtDegree::fromRaw(degree.courtDegreeType);
  const QString name = known ? known->label() : QStringLiteral("درجة");
  QStringList parts;
  if (degree.date) parts << *degree.date;
  if (degree.year) parts << *degree.year;
  const QString when = parts.join(QStringLiteral(" لسنة "));
  return when.isEmpty() ? name : name + QStringLiteral(" — ") + when;
}

CaseDeleteDialog::CaseDeleteDialog(const std::optional<QString>& title, const QList<CaseDegreeModel>& degrees,
                                   QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("case-delete-dialog"));
  setWindowTitle(QStringLiteral("حذف القضية"));
  setLayoutDirection(Qt::RightToLeft);
  // A missing title and one made of spaces both end up empty here, and the bold title line is then
  // left out.
  const QString titleText = title.value_or(QString()).trimmed();
  // One flag drives both the list and the buttons, so they always agree: 0 or 1 degrees give one
  // confirm button, 2 or more give the list and two delete buttons.
  const bool severalDegrees = degrees.size() > 1;

  auto* layout = new QVBoxLayout(this);
  auto* heading = new QHBoxLayout;
  auto* warning = desktop_workspace::plainTextLabel(QStringLiteral("⚠"), this);
  warning->setStyleSheet(QStringLiteral("color: %1; font-size: 22px;")
                             .arg(QColor::fromRgb(desktop_workspace::tokensFor(this).error).name()));
  heading->addWidget(warning);
  auto* headingText = desktop_workspace::plainTextLabel(QStringLiteral("حذف القضية"), this);
  QFont headingFont = headingText->font();
  headingFont.setBold(true);
  headingFont.setPixelSize(18);
  headingText->setFont(headingFont);
  heading->addWidget(headingText, 1);
  layout->addLayout(heading);

  auto* content = new QWidget(this);
  content->setFixedWidth(440);
  auto* lines = new QVBoxLayout(content);
  lines->setContentsMargins(0, 0, 0, 0);
  if (!titleText.isEmpty()) {
    auto* bold = desktop_workspace::plainTextLabel(titleText, content);
    bold->setObjectName(QStringLiteral("case-delete-title"));
    QFont font = bold->font();
    font.setBold(true);
    bold->setFont(font);
    bold->setWordWrap(true);
    lines->addWidget(bold);
  }
  lines->addSpacing(8);
  if (severalDegrees) {
    lines->addWidget(desktop_workspace::plainTextLabel(
        QStringLiteral("لهذه القضية ") + QString::number(degrees.size()) + QStringLiteral(" درجات:"), content));
    for (const CaseDegreeModel& degree : degrees) {
      auto* line = desktop_workspace::plainTextLabel(QStringLiteral("    ↲ ") + degreeLabel(degree), content);
      line->setObjectName(QStringLiteral("case-delete-degree"));
      line->setWordWrap(true);
      lines->addWidget(line);
    }
  }
  auto* notice = desktop_workspace::plainTextLabel(QStringLiteral("تُحذف الدرجة بجلساتها ومستنداتها وأعمالها، ولا يمكن التراجع."), content);
  notice->setWordWrap(true);
  lines->addWidget(notice);
  layout->addWidget(content);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = new QPushButton(QStringLiteral("إلغاء"), this);
  cancel->setObjectName(QStringLiteral("case-delete-cancel"));
  cancel->setProperty("variant", QStringLiteral("text"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(cancel);
  if (severalDegrees) {
    auto* single = new QPushButton(QStringLiteral("حذف هذه الدرجة فقط"), this);
    single->setObjectName(QStringLiteral("case-delete-single"));
    paintDanger(single, false);
    connect(single, &QPushButton::clicked, this, [this] { choose(CaseDeleteScope::single); });
    auto* all = new QPushButton(QStringLiteral("حذف الدرجات كلها"), this);
    all->setObjectName(QStringLiteral("case-delete-all"));
    paintDanger(all, true);
    connect(all, &QPushButton::clicked, this, [this] { choose(CaseDeleteScope::all); });
    buttons->addWidget(single);
    buttons->addWidget(all);
  } else {
    auto* confirm = new QPushButton(QStringLiteral("تأكيد الحذف"), this);
    confirm->setObjectName(QStringLiteral("case-delete-confirm"));
    paintDanger(confirm, true);
    // With no chain to choose from, confirming reports the single scope, so callers see the all
    // scope only after its own button.
    connect(confirm, &QPushButton::clicked, this, [this] { choose(CaseDeleteScope::single); });
    buttons->addWidget(confirm);
  }
  layout->addLayout(buttons);
}

// The scope must be stored before accept, because accept finishes the dialog and whoever waits for
// it reads choice next.
void CaseDeleteDialog::choose(CaseDeleteScope scope) {
  choice_ = scope;
  accept();
}

// The arguments are taken by value because the coroutine can outlive the caller's statement, and
// references could dangle across the wait.
QCoro::Task<std::optional<CaseDeleteScope>> showCaseDeleteDialog(QPointer<QWidget> context, std::optional<QString> title,
                                                                 QList<CaseDegreeModel> degrees) {
  QPointer<CaseDeleteDialog> dialog = new CaseDeleteDialog(title, degrees, context.data());
  const int result = co_await awaitDialog(dialog.data());
  // If the parent is destroyed during the wait it takes the dialog with it; the guarded pointer is
  // then null and this counts as no choice.
  if (!dialog) co_return std::nullopt;
  const std::optional<CaseDeleteScope> choice = result == QDialog::Accepted ? dialog->choice() : std::nullopt;
  dialog->deleteLater();
  co_return choice;
}

}  // namespace corvel
