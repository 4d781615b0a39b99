/*
 * Builds a sheet of paper as a widget and paints the sheet itself beneath its children. The
 * constructor lays everything out once: with the sidebar flag set, it puts a letterhead and a rule
 * above the caller's body and a subject column beside it, otherwise the body stands alone.
 * Building the letterhead fills the logo label with an icon circle and may start an image load,
 * whose result replaces the circle later. A load that brings no picture leaves the finished sheet
 * as it was.
 */
#include "corvel/features/legal_templates_writing/presentation/widgets/legal_paper.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/painting.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/workspace_host.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

const QColor kSheet(0xFF, 0xFF, 0xFF);
const QColor kInk(0x21, 0x21, 0x21);
const QColor kGrey(0x75, 0x75, 0x75);
const QColor kLightGrey(0xE0, 0xE0, 0xE0);
const QColor kColumn(0xFA, 0xFA, 0xFA);
const QColor kDarkGrey(0x61, 0x61, 0x61);

// Text from the server is never read as markup.
QLabel* paperLabel(const QString& text, int pixels, bool bold, const QColor& color, Qt::Alignment align,
                   const char* name = nullptr, bool underline = false) {
  auto* label = desktop_workspace::plainTextLabel(text);
  label->setWordWrap(true);
  // Callers pass only the horizontal part of the alignment.
  label->setAlignment(align | Qt::AlignVCenter);
  QFont font = dw::textFont(pixels, bold ? QFont::Bold : QFont::Normal);
  font.setUnderline(underline);
  label->setFont(font);
  // Size, weight and underline are given again here because a style sheet takes precedence over
  // setFont; with the font alone, a sheet set higher up could override them.
  label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3; text-decoration: %4;")
                           .arg(color.name())
                           .arg(pixels)
                           .arg(bold ? 700 : 400)
                           .arg(underline ? QStringLiteral("underline") : QStringLiteral("none")));
  if (name) label->setObjectName(QString::fromLatin1(name));
  return label;
}

// Fixes only the thickness; the layout sets the length, so a vertical rule follows the height of
// its row and a horizontal one the width of its column.
QFrame* rule(bool vertical, int thickness) {
  auto* line = new QFrame;
  line->setAutoFillBackground(true);
  line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(kLightGrey.name()));
  if (vertical) line->setFixedWidth(thickness);
  else line->setFixedHeight(thickness);
  return line;
}

// The constructor turns this shadow into layout margins and paintEvent into the inset of the
// sheet. Both must read it from here, or the content and the white area would drift apart.
dw::SoftShadow paperShadow(const dw::Metrics& metrics) {
  return dw::SoftShadow{QColor(0, 0, 0, 46), QPointF(0, metrics.px(6)), qreal(metrics.px(18))};
}

// Makes a missing value and a blank one look the same, so callers need only test isEmpty().
QString trimmedOf(const std::optional<QString>& value) { return value ? value->trimmed() : QString(); }

QPixmap iconCircle(int side, int iconSide) {
  QPixmap pixmap(side, side);
  // A new pixmap has undefined contents, so without this the corners outside the circle could show
  // noise.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xEE, 0xEE, 0xEE));
  painter.drawEllipse(QRectF(0, 0, side, side));
  const QPixmap icon = dw::iconPixmap(dw::icons::accountBalance, kGrey, iconSide);
  // Centres the icon: with a side of 64 and an icon 28 wide, it starts at (64 - 28) / 2 = 18.
  painter.drawPixmap((side - icon.width()) / 2, (side - icon.height()) / 2, icon);
  return pixmap;
}

// Scales the picture until it covers the square, then clips it to a circle. A 200 by 100 image
// with a side of 64 becomes 128 by 64 and is drawn at x = -32, which cuts the same amount from its
// left and right.
QPixmap circled(const QImage& image, int side) {
  const QImage covered = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addEllipse(QRectF(0, 0, side, side));
  painter.setClipPath(clip);
  painter.drawImage(QPointF((side - covered.width()) / 2.0, (side - covered.height()) / 2.0), covered);
  return pixmap;
}

}  // namespace

LegalPaper::LegalPaper(QWidget* body, const QString& subject, const std::optional<OfficeDataModel>& officeData,
                       bool subjectSidebar, const dw::Metrics& metrics, QWidget* parent)
    : QWidget(parent), metrics_(metrics) {
  setObjectName(QStringLiteral("legal-paper"));
  setMinimumHeight(metrics_.px(420));
  const QMargins shadow = paperShadow(metrics_).margins();
  auto* column = new QVBoxLayout(this);
  // The shadow's margins come first and the paper's own padding is added to them, so the content
  // starts inside the painted sheet and not on its shadow.
  column->setContentsMargins(shadow.left() + metrics_.px(24), shadow.top() + metrics_.px(24),
                             shadow.right() + metrics_.px(24), shadow.bottom() + metrics_.px(24));
  column->setSpacing(metrics_.px(12));
  if (subjectSidebar) {
    column->addWidget(letterhead(officeData));
    // qMax keeps the rule visible when a small scale would round its thickness down to zero.
    column->addWidget(rule(false, qMax(1, metrics_.px(1.5))));
  }
  auto* row = new QHBoxLayout;
  row->setSpacing(metrics_.px(16));
  // The row has no parent widget until it joins the column below, so the body is handed to the
  // sheet here.
  body->setParent(this);
  row->addWidget(body, 1);
  if (subjectSidebar) {
    row->addWidget(rule(true, qMax(1, metrics_.px(1))));
    row->addWidget(subjectColumn(subject, officeData));
  }
  // The row takes the spare height, so the letterhead keeps its natural size and the body grows.
  column->addLayout(row, 1);
}

// The comparison is case-sensitive and does not trim, so an address starting with a space or with
// capital letters is refused, as is a missing one.
bool LegalPaper::loadsLogo(const std::optional<QString>& logo) {
  return logo && logo->startsWith(QStringLiteral("https://"));
}

// Becomes true only in loadLogo's finished handler, so it is still false while a picture is
// loading.
bool LegalPaper::showsLogoImage() const { return logoImage_; }

QWidget* LegalPaper::letterhead(const std::optional<OfficeDataModel>& office) {
  auto* head = new QWidget;
  head->setObjectName(QStringLiteral("paper-letterhead"));
  auto* row = new QHBoxLayout(head);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(metrics_.px(12));

  auto* first = new QVBoxLayout;
  first->setSpacing(metrics_.px(4));
  // Leading and trailing follow the layout direction: in a right-to-left layout this first column
  // stands on the right.
  first->addWidget(paperLabel(QStringLiteral("مجموعة الأساتذة"), metrics_.fontPixels(13), true, kInk, Qt::AlignLeading,
                              "paper-group", true));
  const QString assistants = office ? trimmedOf(office->assistantLawyers) : QString();
  if (!assistants.isEmpty())
    first->addWidget(paperLabel(assistants, metrics_.fontPixels(11), false, kGrey, Qt::AlignLeading, "paper-assistants"));
  first->addStretch();
  row->addLayout(first, 1);

  const int side = metrics_.px(64);
  logo_ = desktop_workspace::plainTextLabel();
  logo_->setObjectName(QStringLiteral("paper-logo"));
  logo_->setFixedSize(side, side);
  // The circle is in place before any load begins, because loadLogo writes to this label and
  // leaves it alone on failure.
  logo_->setPixmap(iconCircle(side, metrics_.px(28)));
  row->addWidget(logo_, 0, Qt::AlignTop);
  if (office && loadsLogo(office->logo)) loadLogo(*office->logo);

  auto* last = new QVBoxLayout;
  last->setSpacing(metrics_.px(4));
  const QString name = office ? office->name : QStringLiteral("المحاماة");
  last->addWidget(paperLabel(QStringLiteral("مكتب ") + name, metrics_.fontPixels(14), true, kInk, Qt::AlignTrailing,
                             "paper-office"));
  if (office) {
    // The mobile number stands in only when the phone is absent.
    const QString phone = trimmedOf(office->phone ? office->phone : office->mobile);
    // The prefix is joined only to a number that isn't empty; otherwise the loop below would see
    // text and draw a line holding the prefix alone.
    const std::pair<QString, const char*> lines[] = {
        {trimmedOf(office->firmName), "paper-firm"},
        {trimmedOf(office->address), "paper-address"},
        {phone.isEmpty() ? QString() : QStringLiteral("ت: ") + phone, "paper-phone"},
    };
    for (const auto& [text, key] : lines)
      if (!text.isEmpty()) last->addWidget(paperLabel(text, metrics_.fontPixels(11), false, kGrey, Qt::AlignTrailing, key));
  }
  last->addStretch();
  row->addLayout(last, 1);
  return head;
}

QWidget* LegalPaper::subjectColumn(const QString& subject, const std::optional<OfficeDataModel>& office) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("paper-subject-column"));
  box->setFixedWidth(metrics_.px(140));
  // The box is coloured through its palette, since a plain style sheet on it would also reach the
  // labels inside.
  box->setAutoFillBackground(true);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Window, kColumn);
  box->setPalette(palette);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(metrics_.px(8), metrics_.px(10), metrics_.px(8), metrics_.px(10));
  column->setSpacing(metrics_.px(6));
  column->addWidget(paperLabel(QStringLiteral("الموضوع"), metrics_.fontPixels(12), true, kInk, Qt::AlignHCenter));
  auto* underline = new QFrame;
  underline->setFixedHeight(1);
  underline->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(kDarkGrey.name()));
  column->addWidget(underline);
  column->addWidget(paperLabel(subject, metrics_.fontPixels(12), true, kInk, Qt::AlignHCenter, "paper-subject"));
  column->addWidget(rule(false, 1));
  column->addWidget(paperLabel(office ? office->name : QString(), metrics_.fontPixels(12), true, kInk, Qt::AlignHCenter,
                               "paper-lawyer"));
  column->addWidget(paperLabel(QStringLiteral("المحامي"), metrics_.fontPixels(11), false, kInk, Qt::AlignHCenter));
  // The trimmed text only decides whether the line appears; the number is shown as stored.
  if (office && !trimmedOf(office->poaNumber).isEmpty())
    column->addWidget(paperLabel(QStringLiteral("بالتوكيل رقم: ") + *office->poaNumber, metrics_.fontPixels(10), false,
                                 kInk, Qt::AlignHCenter, "paper-poa"));
  column->addStretch();
  return box;
}

void LegalPaper::loadLogo(const QString& address) {
  const dw::ImageLoader& loader = dw::imageLoader();
  // With no loader installed the icon circle simply stays.
  if (!loader) return;
  QFuture<QImage> future = loader(QUrl(address), metrics_.px(64) * 2);
  // The sheet owns the watcher, so destroying the sheet during a load also ends the handler.
  auto* watcher = new QFutureWatcher<QImage>(this);
  const QPointer<LegalPaper> self(this);
  connect(watcher, &QFutureWatcher<QImage>::finished, this, [self, watcher] {
    watcher->deleteLater();
    if (!self || !self->logo_) return;
    const QFuture<QImage> done = watcher->future();
    // A cancelled or empty future has no value to read.
    if (done.isCanceled() || done.resultCount() == 0) return;
    QImage image;
    try {
      image = done.result();
    } catch (...) {
      return;  // a failed load keeps the icon circle
    }
    if (image.isNull()) return;
    self->logo_->setPixmap(circled(image, self->logo_->width()));
    self->logoImage_ = true;
  });
  // The future is set after connecting, so a load that has already finished still reaches the
  // handler.
  watcher->setFuture(future);
}

void LegalPaper::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const dw::SoftShadow shadow = paperShadow(metrics_);
  // A parent is painted before its children, so the sheet ends up under the labels and the body.
  // The shadow goes first because the white sheet must cover its middle.
  const QRectF sheet = QRectF(rect()).marginsRemoved(QMarginsF(shadow.margins()));
  const qreal radius = metrics_.px(4);
  dw::paintSoftShadow(painter, sheet, radius, shadow);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kSheet);
  painter.drawRoundedRect(sheet, radius, radius);
}

}  // namespace corvel
