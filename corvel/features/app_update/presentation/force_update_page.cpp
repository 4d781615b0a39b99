/*
 * Builds the screen that takes over the window when an update is mandatory. ForceUpdateApp sets
 * title, locale, direction and theme on itself and holds one ForceUpdatePage, which turns an
 * UpdateInfo into a centred card inside a scroll area. The tree is built once, in the
 * constructors, from the values held at that moment. An empty title gets a fallback text, an empty
 * version or description leaves its row out, and a missing store address swaps the download button
 * for a support notice.
 */
#include "corvel/features/app_update/presentation/force_update_page.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/utils/external_links.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {
constexpr dw::MaterialIcon kSystemUpdateIcon{0xe62a};
constexpr dw::MaterialIcon kDownloadIcon{0xe2c4};
constexpr int kCardWidth = 460;

// Word wrap lets a long text grow downwards instead of pushing the card wider.
QLabel* centredLabel(const QString& text, const QString& objectName, QWidget* parent) {
  auto* label = desktop_workspace::plainTextLabel(text, parent);
  label->setObjectName(objectName);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  return label;
}
}  // namespace

// The info parameter is moved from before the body runs, so everything below must read info_
// instead.
ForceUpdatePage::ForceUpdatePage(UpdateInfo info, QWidget* parent, const dw::Metrics& metrics)
    : QScrollArea(parent), info_(std::move(info)) {
  setObjectName(QStringLiteral("force-update-page"));
  // Makes the canvas follow the viewport's size. Without it the canvas would keep its own size and
  // the stretches below would have no spare room to centre the card in.
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);

  auto* canvas = new QWidget(this);
  auto* outer = new QVBoxLayout(canvas);
  outer->setContentsMargins(metrics.px(24), metrics.px(24), metrics.px(24), metrics.px(24));

  auto* content = new QWidget(canvas);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics.px(14));

  column->addWidget(new dw::Glyph(kSystemUpdateIcon, dw::rgba(dw::lightTokens().primary), 72, metrics, content), 0,
                    Qt::AlignHCenter);

  auto* heading = centredLabel(info_.title.isEmpty() ? QStringLiteral("يلزم تحديث البرنامج") : info_.title,
                               QStringLiteral("force-update-title"), content);
  heading->setProperty("textStyle", QStringLiteral("largeTitle"));
  column->addWidget(heading);

  if (!info_.latestVersion.isEmpty())
    column->addWidget(centredLabel(QStringLiteral("الإصدار ") + info_.latestVersion,
                                   QStringLiteral("force-update-version"), content));
  if (!info_.description.isEmpty())
    column->addWidget(centredLabel(info_.description, QStringLiteral("force-update-description"), content));

  if (info_.storeUrl) {
    download_ = new QPushButton(QStringLiteral("تنزيل التحديث"), content);
    download_->setObjectName(QStringLiteral("force-update-download"));
    download_->setIcon(dw::iconOf(kDownloadIcon, dw::rgba(dw::lightTokens().onPrimary), metrics.px(18)));
    download_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Copied out so that the click handler holds its own text and does not reach into info_.
    const QString address = *info_.storeUrl;
    // The page stays: the user comes back to it until the new version is installed.
    connect(download_, &QPushButton::clicked, this, [address] { async::runDetached(openExternalLink(address)); });
    column->addWidget(download_);
  } else {
    auto* support = centredLabel(QStringLiteral("تواصل مع الدعم للحصول على الإصدار الجديد."),
                                 QStringLiteral("force-update-support"), content);
    support->setProperty("textStyle", QStringLiteral("smallBody"));
    column->addWidget(support);
  }

  auto* card = new dw::Surface(content, std::nullopt, std::nullopt, metrics, canvas);
  card->setObjectName(QStringLiteral("force-update-card"));
  card->setMaximumWidth(metrics.px(kCardWidth));
  // Maximum keeps the card at the height its content asks for, so spare height goes to the
  // stretches above and below it.
  card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
  // The card takes the width up to its limit; the spacers share what is left, which centres it.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  // The weight of 100 against 1 and 1 gives the card nearly all the width until its limit applies.
  // With a limit of 460, a row of 408 gives it about 400, while in a row of 510 its share of 500
  // is cut to 460 and each side gets 25.
  row->addWidget(card, 100);
  row->addStretch(1);
  outer->addStretch(1);
  outer->addLayout(row);
  outer->addStretch(1);
  // Called last because a scroll area expects the widget to have its layout already; it also takes
  // ownership of the canvas.
  setWidget(canvas);
}

ForceUpdateApp::ForceUpdateApp(UpdateInfo info, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("force-update-app"));
  setWindowTitle(QStringLiteral("كورفيل"));
  // Child widgets inherit the direction, so the page sets none itself.
  setLayoutDirection(Qt::RightToLeft);
  setLocale(QLocale(QLocale::Arabic));
  dw::applyTheme(this, dw::workspaceTheme());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  page_ = new ForceUpdatePage(std::move(info), this);
  layout->addWidget(page_);
}

}  // namespace corvel
