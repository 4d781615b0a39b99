#include "desktop_workspace/src/news_panel/news_bulletin_page.h"

#include <QVBoxLayout>

#include "desktop_workspace/src/design/elements.h"

namespace desktop_workspace {

NewsBulletinPage::NewsBulletinPage(std::shared_ptr<DesktopRepository> content, QWidget* parent)
    : QWidget(parent), content_(std::move(content)) {
  setObjectName(QStringLiteral("news-page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(26, 22, 26, 22);
  column->setSpacing(18);
  column->addWidget(new PageHero(QStringLiteral("النشرة القانونية"),
                                 QStringLiteral("آخر الأخبار والتعديلات التشريعية."),
                                 QStringLiteral("مجتمع المحامين")));
  column->addStretch(1);
}

}  // namespace desktop_workspace
