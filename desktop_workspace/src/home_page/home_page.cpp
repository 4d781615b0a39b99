#include "desktop_workspace/src/home_page/home_page.h"

#include <QVBoxLayout>

#include "desktop_workspace/src/design/dates.h"
#include "desktop_workspace/src/design/elements.h"

namespace desktop_workspace {

HomePage::HomePage(HomePageConfig config, QWidget* parent) : QWidget(parent), config_(std::move(config)) {
  date_ = config_.initialDate.value_or(QDate::currentDate());
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(26, 22, 26, 22);
  column->setSpacing(18);
  const QString title = config_.servesAgenda ? QStringLiteral("أجندة المكتب") : QStringLiteral("الرئيسية");
  column->addWidget(new PageHero(title, fullDate(date_), QStringLiteral("مساحة عملك القانونية")));
  if (config_.initialSheet) {
    showSheet(*config_.initialSheet == QLatin1String("prepare"));
  } else {
    column->addWidget(new Surface(new StatePanel(QStringLiteral("أجندة اليوم"),
                                                 QStringLiteral("تظهر هنا مواعيد اليوم والأعمال المتأخرة."), {},
                                                 icons::eventNote)));
  }
  column->addStretch(1);
  if (config_.revision) {
    connect(config_.revision, &RevisionCounter::changed, this, [this] { ++reloads_; });
  }
}

void HomePage::showSheet(bool preparing) {
  if (!config_.worksheetSheet) return;
  auto* column = static_cast<QVBoxLayout*>(layout());
  QWidget* next = config_.worksheetSheet(
      date_,
      [self = QPointer<HomePage>(this)](bool toPreparing) {
        if (self) self->showSheet(toPreparing);
      },
      preparing);
  if (sheet_) {
    column->replaceWidget(sheet_, next);
    sheet_->deleteLater();
  } else {
    column->addWidget(next);
  }
  sheet_ = next;
}

}  // namespace desktop_workspace
