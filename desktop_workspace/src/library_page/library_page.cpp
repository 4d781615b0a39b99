#include "desktop_workspace/src/library_page/library_page.h"

#include <QVBoxLayout>

#include "desktop_workspace/src/design/elements.h"

namespace desktop_workspace {

LibraryPage::LibraryPage(std::shared_ptr<DesktopRepository> content,
                         std::function<QFuture<void>(const QString&)> openLink, QWidget* parent)
    : QWidget(parent), content_(std::move(content)), openLink_(std::move(openLink)) {
  setObjectName(QStringLiteral("library-page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(26, 22, 26, 22);
  column->setSpacing(18);
  column->addWidget(new PageHero(QStringLiteral("المكتبة القانونية"),
                                 QStringLiteral("القوانين والأحكام والمواعيد الإجرائية في مكان واحد."),
                                 QStringLiteral("مرجعك القانوني")));
  column->addStretch(1);
}

}  // namespace desktop_workspace
