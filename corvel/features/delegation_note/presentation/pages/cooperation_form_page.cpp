#include "corvel/features/delegation_note/presentation/pages/cooperation_form_page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop_workspace/src/design/icons.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

QString formTitle(const CooperationForm& form) {
  switch (form.kind) {
    case CooperationForm::Kind::session:
      return QStringLiteral("طلب حضور جلسة");
    case CooperationForm::Kind::signature:
      return QStringLiteral("دعوى صحة توقيع");
    case CooperationForm::Kind::civil:
      return QStringLiteral("دعوى مدنية");
    case CooperationForm::Kind::prosecution:
      return QStringLiteral("طلب نيابة");
  }
  return {};
}

}  // namespace

QWidget* makeCooperationFormPage(const CooperationForm& form, std::function<void(std::optional<qint64>)> done,
                                 const QString& backLabel, di::Registry&, CooperationPage*, const dw::Metrics& metrics) {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("cooperation-form"));
  page->setProperty("formKind", static_cast<int>(form.kind));
  page->setProperty("subtypeKey", form.subtypeKey);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  // Only the session form is told where back leads; the others always lead to the services.
  const QString label = form.kind == CooperationForm::Kind::session ? backLabel : QStringLiteral("رجوع إلى الخدمات");
  auto* back = new QPushButton(dw::iconOf(dw::icons::arrowForward, QColor(0x34, 0x4D, 0x70), metrics.px(18)), label);
  back->setObjectName(QStringLiteral("cooperation-form-back"));
  back->setFlat(true);
  QObject::connect(back, &QPushButton::clicked, page, [done] { done(std::nullopt); });
  auto* row = new QHBoxLayout;
  row->addWidget(back);
  row->addStretch(1);
  column->addLayout(row);
  auto* title = new QLabel(formTitle(form));
  title->setObjectName(QStringLiteral("cooperation-form-title"));
  column->addWidget(title);
  column->addStretch(1);
  return page;
}

}  // namespace corvel
