/*
 * Builds the widgets that show a news story: its picture, a clickable card and the reader dialog
 * that the card opens. A NewsImage looks for its picture among the kept ones, then among the loads
 * under way, and only then starts a load; the answer sets its state and paintEvent draws whichever
 * state it is in. The two picture stores are shared by all NewsImage widgets, under a key made of
 * address and decode width. newsCard and openNewsArticle lay out the same LegalNewsEntry at two
 * levels of detail, leaving out the parts the entry lacks.
 */
#include "desktop_workspace/src/news_panel/news_widgets.h"

#include <QCache>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/news_panel/news_rules.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/workspace_host.h"

namespace desktop_workspace {

namespace {

// QCache owns the images and deletes the least recently used ones once their costs pass 49152 KiB,
// that is 48 MiB. A pointer obtained from it may be gone after the next insert, so take a copy of
// the image instead of holding the pointer.
QCache<QString, QImage>& keptPictures() {
  static QCache<QString, QImage> kept(48 * 1024);  // cost in KiB
  return kept;
}

// Loads that have not finished yet, under the same key as the kept pictures. It lets several
// widgets showing one picture wait for a single load.
QHash<QString, QFuture<QImage>>& picturesInFlight() {
  static QHash<QString, QFuture<QImage>> inFlight;
  return inFlight;
}

QLabel* newsText(const QString& text, int pixelSize, int weight, const QColor& color = {}, bool selectable = false) {
  auto* label = plainTextLabel(text);
  label->setWordWrap(true);
  QString css = QStringLiteral("font-size: %1px; font-weight: %2;").arg(pixelSize).arg(weight);
  // An invalid colour, the default, adds no colour rule, so the label keeps the text colour it
  // inherits. HexArgb carries the alpha along.
  if (color.isValid()) css += QStringLiteral(" color: %1;").arg(color.name(QColor::HexArgb));
  label->setStyleSheet(css);
  if (selectable) label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// Lines at most `lines` high, the text cut with an ellipsis.
QLabel* clampedText(const QString& text, int pixelSize, int weight, int lines, const QColor& color = {}) {
  QLabel* label = newsText(text, pixelSize, weight, color);
  // Measured with a font of the same size and weight as the style sheet asks for. With a line
  // spacing of 20, three lines allow 3 * 20 + 4 = 64 pixels.
  label->setMaximumHeight(QFontMetrics(textFont(pixelSize, weight)).lineSpacing() * lines + 4);
  label->setAlignment(Qt::AlignTop | Qt::AlignRight);
  return label;
}

}  // namespace

// ---- picture ----

NewsImage::NewsImage(const QString& address, const QString& label, Style style, QWidget* parent)
    : QWidget(parent), style_(style) {
  setObjectName(QStringLiteral("news-image"));
  setAccessibleDescription(label);
  setSizePolicy(QSizePolicy::Expanding, style == Style::story ? QSizePolicy::Expanding : QSizePolicy::Preferred);
  // A refused address ends here with the state still at its default, fallback, so the placeholder
  // is painted and nothing is loaded.
  if (!usablePictureAddress(address)) return;
  const int width = decodeWidth(style);
  // The width belongs to the key because each style decodes at its own size: the card's picture at
  // 720 must not be handed to the reader, which wants 1400.
  const QString key = address + QLatin1Char('@') + QString::number(width);
  if (QImage* kept = keptPictures().object(key)) {
    // Copying a QImage shares its pixels, so this is cheap, and the widget keeps its picture even
    // after the cache drops its own entry.
    picture_ = *kept;
    state_ = State::shown;
    return;
  }
  const ImageLoader& load = imageLoader();
  // With no image loader set the widget stays in the fallback state instead of waiting for an
  // answer that cannot come.
  if (!load) return;
  state_ = State::waiting;
  QFuture<QImage> picture;
  // Joins a load of the same key that is already running; a new one starts only when there is
  // none.
  if (auto pending = picturesInFlight().constFind(key); pending != picturesInFlight().constEnd()) {
    picture = *pending;
  } else {
    const QUrl url(address, QUrl::StrictMode);
    picture = futureOf<QImage>([&] { return load(url, width); });
    picturesInFlight().insert(key, picture);
    // Hooked up after the insert, so the entry is there whenever the removal runs. It captures
    // just the key and so does not depend on this widget living on. Once the entry is gone, a
    // picture that failed can be tried again by the next widget, since failures are never put
    // among the kept ones.
    whenFinished(picture, [key](const QFuture<QImage>&) { picturesInFlight().remove(key); });
  }
  whenAnswered(
      this, picture,
      [this, key](QImage image) {
        // A null image counts as a failure, the same as an exception.
        if (image.isNull()) {
          state_ = State::fallback;
        } else {
          // The cost is in KiB and at least 1, so a tiny picture still counts. A 720 x 405 picture
          // at four bytes a pixel costs 1139, and about 43 of them fit. Widgets that waited for
          // the same load each insert it, and the later insert replaces the earlier one.
          keptPictures().insert(key, new QImage(image), int(qMax<qsizetype>(1, image.sizeInBytes() / 1024)));
          picture_ = image;
          state_ = State::shown;
        }
        update();
      },
      [this](std::exception_ptr) {
        state_ = State::fallback;
        update();
      });
}

int NewsImage::decodeWidth(Style style) {
  switch (style) {
    case Style::card: return 720;
    case Style::large: return 1400;
    case Style::story: return 900;
  }
  return 720;
}

// Both stores are emptied, so the next widget starts a load of its own instead of joining one that
// was pending.
void NewsImage::clearKept() {
  keptPictures().clear();
  picturesInFlight().clear();
}

// Integer arithmetic: a large picture 680 wide is 340 high, a card 320 wide is 180 high.
int NewsImage::heightForWidth(int width) const { return style_ == Style::large ? width / 2 : width * 9 / 16; }

QSize NewsImage::sizeHint() const {
  const int width = style_ == Style::large ? 680 : 320;
  return QSize(width, style_ == Style::story ? 160 : heightForWidth(width));
}

// Draws one of four things: the picture, the story style's gradient, the waiting icon, or the icon
// and text of the failure. A story looks the same while waiting and after a failure, since its
// branch comes before the state is checked again.
void NewsImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF area = rect();
  if (state_ == State::shown) {
    // Painted first because a large picture is fitted, not cropped, and can leave empty bands
    // beside or above it.
    painter.fillRect(area, rgba(tokensFor(this).surface));
    QSizeF size = picture_.size();
    // Fitting puts a 1400 x 900 picture into 680 x 340 at about 529 x 340. Covering scales a 720 x
    // 720 picture for a 320 x 180 card to 320 x 320, so 70 pixels overhang at the top and at the
    // bottom; the clip below cuts them off.
    if (style_ == Style::large)
      size.scale(area.size(), Qt::KeepAspectRatio);
    else
      size.scale(area.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(),
                        size.height());
    painter.setClipRect(area);
    painter.drawImage(target, picture_);
    return;
  }
  if (style_ == Style::story) {
    QLinearGradient ground(area.topRight(), area.bottomLeft());
    ground.setColorAt(0, QColor(0x31, 0x48, 0x66));
    ground.setColorAt(1, QColor(0x1D, 0x2D, 0x47));
    painter.fillRect(area, ground);
    QColor icon(0xFF, 0xE4, 0xAF);
    icon.setAlphaF(0.53);
    paintIcon(painter, QRectF(area.center().x() - 27, area.center().y() - 27, 54, 54), icons::newspaper, icon);
    return;
  }
  painter.fillRect(area, rgba(tokensFor(this).inputFill));
  const QColor grey(0x67, 0x75, 0x87);
  if (state_ == State::waiting) {
    paintIcon(painter, QRectF(area.center().x() - 15, area.center().y() - 15, 30, 30), newsIcons::image, grey);
    return;
  }
  const QFont font = textFont(12);
  const qreal textHeight = QFontMetricsF(font).height();
  // Centres the icon, an 8 pixel gap and the text as one block. With a text height of 16 the block
  // is 54 high: around a centre of 100 it starts at 73, and the text follows at 73 + 38 = 111.
  const qreal top = area.center().y() - (30 + 8 + textHeight) / 2;
  paintIcon(painter, QRectF(area.center().x() - 15, top, 30, 30), newsIcons::hideImage, grey);
  painter.setFont(font);
  painter.setPen(rgba(tokensFor(this).smallText));
  painter.drawText(QRectF(area.left(), top + 38, area.width(), textHeight), Qt::AlignCenter,
                   QStringLiteral("الصورة غير متاحة"));
}

// ---- cards ----

TapCard::TapCard(std::function<void()> onTap, QWidget* parent) : QFrame(parent), onTap_(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
}

void TapCard::mouseReleaseEvent(QMouseEvent* event) {
  // The pointer must still be over the card on release, so pressing and then dragging away cancels
  // the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) {
    event->accept();
    // The callback may replace the card itself.
    std::function<void()> tap = onTap_;
    tap();
    return;
  }
  QFrame::mouseReleaseEvent(event);
}

QWidget* newsReaderHeader(QDialog* reader, const QString& title, MaterialIcon icon) {
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("news-reader-header"));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(20, 10, 20, 10);
  row->setSpacing(10);
  auto* mark = plainTextLabel();
  mark->setPixmap(iconPixmap(icon, newsGold, 22));
  row->addWidget(mark);
  const QFont font = textFont(16, QFont::Bold);
  QLabel* text = newsText(title, 16, 700);
  text->setObjectName(QStringLiteral("news-reader-title"));
  // Without wrapping, a long title would ask for its full width and stretch the dialog. The
  // Ignored policy drops that wish, so the title takes the space the icon and the close button
  // leave, down to 50 pixels.
  text->setWordWrap(false);
  text->setMinimumWidth(50);
  text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(text, 1);
  auto* close = new QToolButton;
  close->setObjectName(QStringLiteral("news-reader-close"));
  close->setAutoRaise(true);
  close->setIcon(iconOf(icons::close, rgba(lightTokens().smallText), 20));
  close->setToolTip(QStringLiteral("إغلاق"));
  close->setAccessibleName(QStringLiteral("إغلاق"));
  QObject::connect(close, &QToolButton::clicked, reader, &QDialog::reject);
  row->addWidget(close);
  return header;
}

// Builds the whole dialog, opens it and returns at once. The dialog deletes itself on closing, so
// the returned pointer is good only until then. Without a context it has no parent and takes a
// fixed size.
QDialog* openNewsArticle(QWidget* context, const LegalNewsEntry& item) {
  QWidget* window = context ? context->window() : nullptr;
  auto* reader = new QDialog(context ? themedTopOf(context) : nullptr);
  reader->setObjectName(QStringLiteral("news-reader"));
  reader->setAttribute(Qt::WA_DeleteOnClose);
  reader->setLayoutDirection(Qt::RightToLeft);
  if (window) {
    // Leaves at least 40 pixels of the window's width free: a window of 800 x 700 gives a reader
    // of 760 x 616, one of 1000 x 700 gives 820 x 616.
    reader->resize(qMin(820, window->width() - 40), int(window->height() * 0.88));
  } else {
    reader->resize(820, 700);
  }
  auto* column = new QVBoxLayout(reader);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(newsReaderHeader(reader, item.title, newsIcons::article));
  auto* divider = ruleLine();
  column->addWidget(divider);

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("news-reader-body"));
  // Makes the paper follow the viewport's width, so text wraps; with the horizontal scroll bar
  // off, there would be no bar to reach text running past the edge.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* paper = new QWidget;
  paper->setObjectName(QStringLiteral("news-reader-paper"));
  paper->setStyleSheet(QStringLiteral("QWidget#news-reader-paper { background: #F5F4F1; }"));
  auto* body = new QVBoxLayout(paper);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  // Added to the outer column, so the picture spans the whole paper while the text below is held
  // to 680 pixels.
  if (item.imageUrl) body->addWidget(new NewsImage(*item.imageUrl, item.title, NewsImage::Style::large));
  auto* centre = new QHBoxLayout;
  centre->setContentsMargins(24, 26, 24, 30);
  auto* text = new QWidget;
  text->setMaximumWidth(680);
  centre->addWidget(text);
  body->addLayout(centre);
  auto* lines = new QVBoxLayout(text);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(0);
  if (item.category || item.date) {
    auto* meta = new QWidget;
    auto* flow = new FlowLayout(12, 8, meta);
    flow->setContentsMargins(0, 0, 0, 0);
    if (item.category) flow->addWidget(new Tag(*item.category, newsGold));
    if (item.date) {
      auto* date = new QWidget;
      auto* row = new QHBoxLayout(date);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(4);
      auto* icon = plainTextLabel();
      icon->setPixmap(iconPixmap(newsIcons::calendar, rgba(lightTokens().smallText), 14));
      row->addWidget(icon);
      // The date appears exactly as the entry holds it. It is not parsed here, so an unreadable
      // one still shows.
      QLabel* when = newsText(*item.date, 12, 400, rgba(lightTokens().smallText));
      when->setObjectName(QStringLiteral("news-reader-date"));
      when->setWordWrap(false);
      row->addWidget(when);
      flow->addWidget(date);
    }
    lines->addWidget(meta);
  }
  lines->addSpacing(14);
  QLabel* title = newsText(item.title, 23, 800, {}, true);
  title->setObjectName(QStringLiteral("news-reader-headline"));
  lines->addWidget(title);
  if (item.subtitle) {
    lines->addSpacing(14);
    QLabel* subtitle = newsText(newsPlain(*item.subtitle), 16, 600, {}, true);
    subtitle->setObjectName(QStringLiteral("news-reader-subtitle"));
    lines->addWidget(subtitle);
  }
  lines->addSpacing(22);
  const std::vector<NewsParagraph> paragraphs = item.paragraphs();
  if (paragraphs.empty()) {
    lines->addSpacing(20);
    QLabel* none = newsText(QStringLiteral("لا يوجد نص تفصيلي متاح لهذا الخبر."), 14, 400, rgba(lightTokens().smallText));
    none->setObjectName(QStringLiteral("news-reader-empty"));
    lines->addWidget(none);
    lines->addSpacing(20);
  }
  for (const NewsParagraph& paragraph : paragraphs) {
    // A paragraph without a heading shows just its body, and one with neither part leaves only the
    // gap. The continue skips the bar and the heading, which need a heading text.
    if (!paragraph.heading) {
      if (paragraph.body) {
        QLabel* bodyText = newsText(newsPlain(*paragraph.body), 15, 400, {}, true);
        bodyText->setObjectName(QStringLiteral("news-reader-paragraph"));
        bodyText->setAlignment(Qt::AlignJustify);
        lines->addWidget(bodyText);
      }
      lines->addSpacing(22);
      continue;
    }
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("news-reader-bar"));
    bar->setFixedSize(4, 20);
    bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(newsGold.name()));
    head->addWidget(bar, 0, Qt::AlignTop);
    QLabel* heading = newsText(newsPlain(*paragraph.heading), 17, 800, {}, true);
    heading->setObjectName(QStringLiteral("news-reader-heading"));
    head->addWidget(heading, 1);
    lines->addLayout(head);
    if (paragraph.body) {
      lines->addSpacing(10);
      QLabel* bodyText = newsText(newsPlain(*paragraph.body), 15, 400, {}, true);
      bodyText->setObjectName(QStringLiteral("news-reader-paragraph"));
      bodyText->setAlignment(Qt::AlignJustify);
      // The 14 pixels are the bar's width of 4 plus the spacing of 10. They are on the right
      // because the reader runs right to left, so the body lines up with the heading and not with
      // the bar.
      bodyText->setContentsMargins(0, 0, 14, 0);
      lines->addWidget(bodyText);
    }
    lines->addSpacing(24);
  }
  body->addStretch(1);
  scroll->setWidget(paper);
  column->addWidget(scroll, 1);
  reader->setWindowModality(Qt::WindowModal);
  reader->open();
  return reader;
}

QWidget* newsCard(QWidget* context, const LegalNewsEntry& item) {
  Q_UNUSED(context);
  // The callback is needed to construct the card and so cannot capture the card itself. It
  // captures this holder, filled in right after construction, and the QPointer turns null if the
  // card is destroyed. The entry is captured by value, so the card does not depend on the caller's
  // list.
  auto holder = std::make_shared<QPointer<QWidget>>();
  auto* card = new TapCard([holder, item] {
    if (*holder) openNewsArticle(*holder, item);
  });
  *holder = card;
  // The name also serves as the style sheet's selector, which limits the border and background to
  // this frame; a plain QFrame rule would reach the frames inside the card too.
  card->setObjectName(QStringLiteral("news-") + QString::number(item.id));
  // Palette roles, so the card follows the theme of the page it lands in (Light: surface, Midlight: divider).
  card->setStyleSheet(QStringLiteral("QFrame#%1 { background: palette(light); border: 1px solid palette(midlight); "
                                     "border-radius: 15px; }")
                          .arg(card->objectName()));
  auto* column = new QVBoxLayout(card);
  // One pixel all round keeps the contents from covering the border.
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);
  if (item.imageUrl) {
    auto* picture = new NewsImage(*item.imageUrl, item.title, NewsImage::Style::card);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(picture);
  } else {
    auto* strip = new QFrame;
    strip->setFixedHeight(5);
    QColor gold = newsGold;
    gold.setAlphaF(0.5);
    strip->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(gold.name(QColor::HexArgb)));
    column->addWidget(strip);
  }
  auto* inner = new QVBoxLayout;
  inner->setContentsMargins(16, 16, 16, 16);
  inner->setSpacing(0);
  if (item.category) {
    auto* tagRow = new QHBoxLayout;
    tagRow->addWidget(new Tag(*item.category, newsGold));
    tagRow->addStretch(1);
    inner->addLayout(tagRow);
    inner->addSpacing(10);
  }
  QLabel* title = clampedText(item.title, 15, 800, 3);
  title->setObjectName(QStringLiteral("news-card-title"));
  inner->addWidget(title);
  if (item.subtitle) {
    inner->addSpacing(8);
    QLabel* subtitle = clampedText(newsPlain(*item.subtitle), 12, 400, 3, rgba(lightTokens().smallText));
    subtitle->setObjectName(QStringLiteral("news-card-subtitle"));
    inner->addWidget(subtitle);
  }
  inner->addSpacing(16);
  auto* footer = new QHBoxLayout;
  if (item.date) {
    QLabel* date = newsText(*item.date, 11, 400, rgba(lightTokens().smallText));
    date->setWordWrap(false);
    footer->addWidget(date);
  }
  footer->addStretch(1);
  footer->addWidget(newsText(QStringLiteral("قراءة الخبر"), 12, 700, newsGold));
  footer->addSpacing(6);
  auto* arrow = plainTextLabel();
  arrow->setPixmap(iconPixmap(newsIcons::arrowBack, newsGold, 16));
  footer->addWidget(arrow);
  inner->addLayout(footer);
  column->addLayout(inner);
  column->addStretch(1);
  // Lets clicks anywhere on the card reach the card itself instead of the label or picture under
  // the pointer. It must come after the inner layout has been added to the column, because the
  // widgets of a nested layout become the card's children only then, and findChildren would miss
  // them.
  for (QWidget* child : card->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
  return card;
}

}  // namespace desktop_workspace
