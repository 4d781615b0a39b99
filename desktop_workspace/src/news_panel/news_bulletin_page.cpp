/*
 * Shows the legal bulletin as one body widget that is thrown away and rebuilt whenever the data,
 * the search, a chip, the current story or the page width changes. reload() starts a load whose
 * answers end up in list_, failed_ and refused_; redraw() reads these with the chip and search
 * choices and picks a state panel, the carousel or the headlines. Both story views and moveTo()
 * index into shown_, the filtered and ordered copy, so redraw() fills it before it builds them.
 * The search field lives outside this cycle and is moved from each old body into the new one,
 * which keeps its text.
 */
#include "desktop_workspace/src/news_panel/news_bulletin_page.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/news_panel/news_rules.h"
#include "desktop_workspace/src/news_panel/news_widgets.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/repository/saved_then_live.h"

namespace desktop_workspace {

namespace {

// A dot of the carousel's row; the current one is wide and gold.
class BulletinDot : public QAbstractButton {
 public:
  // The width is settled here for good: a dot never changes state, because moving to another story
  // rebuilds the whole row with new dots.
  BulletinDot(bool current, QWidget* parent = nullptr) : QAbstractButton(parent), current_(current) {
    setFixedSize(current ? 22 : 8, 8);
    setCursor(Qt::PointingHandCursor);
  }
  bool current() const { return current_; }

 protected:
  // QAbstractButton leaves painting to its subclasses, so this override is required. The radius of
  // 4 is half the height of 8, which makes the small dot a circle and the wide one a pill.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(current_ ? newsGold : rgba(tokensFor(this).divider));
    painter.drawRoundedRect(rect(), 4, 4);
  }

 private:
  bool current_;
};

// A story's excerpt: it fills what the card leaves and fades out where it runs over.
class FadingExcerpt : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  // Draws the text first and then, only if it needs more height than the label has, a strip over
  // its lower edge. A label 100 high gets the strip from y 64 to 100; one lower than 36 is covered
  // over its full height.
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    if (heightForWidth(width()) <= height()) return;
    QPainter painter(this);
    const int fade = qMin(height(), 36);
    QLinearGradient ground(0, height() - fade, 0, height());
    // Both stops use the card's surface colour and differ only in alpha, from 0 at the top of the
    // strip to 255 at the bottom, so the last line melts into the card.
    QColor surface = rgba(tokensFor(this).surface);
    surface.setAlpha(0);
    ground.setColorAt(0, surface);
    surface.setAlpha(255);
    ground.setColorAt(1, surface);
    painter.fillRect(QRect(0, height() - fade, width(), fade), ground);
  }
};

// Without a colour argument the default QColor is invalid and the style sheet names no colour, so
// the label keeps the one it would have anyway. Wrapping is on by default; callers that need a
// single line turn it off afterwards.
QLabel* bulletinText(const QString& text, int pixelSize, int weight, const QColor& color = {}) {
  auto* label = plainTextLabel(text);
  label->setWordWrap(true);
  QString css = QStringLiteral("font-size: %1px; font-weight: %2;").arg(pixelSize).arg(weight);
  if (color.isValid()) css += QStringLiteral(" color: %1;").arg(color.name(QColor::HexArgb));
  label->setStyleSheet(css);
  return label;
}

}  // namespace

// The order matters: column_, the placeholder body_ and search_ must all exist before reload(),
// because it calls redraw() at once, which replaces body_ and touches the search field. The hero
// stands outside body_ and so survives the rebuilds.
NewsBulletinPage::NewsBulletinPage(std::shared_ptr<DesktopRepository> content, QWidget* parent)
    : QWidget(parent), content_(std::move(content)) {
  setObjectName(QStringLiteral("news-page"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);
  auto* canvas = new QWidget;
  column_ = new QVBoxLayout(canvas);
  column_->setContentsMargins(26, 26, 26, 26);
  column_->setSpacing(18);
  column_->addWidget(new PageHero(QStringLiteral("النشرة القانونية"),
                                  QStringLiteral("آخر التطورات التشريعية والقضائية، والقرارات التي تمسّ عملك، في مكان واحد."),
                                  QStringLiteral("مستجدات وتحليلات")));
  body_ = new QWidget;
  column_->addWidget(body_);
  column_->addStretch(1);
  scroll->setWidget(canvas);
  // A changed search starts again at the first match, since the old index pointed into a
  // differently filtered list.
  search_ = new ListSearchField(QString(), QStringLiteral("ابحث في عناوين النشرة..."),
                                [this] {
                                  index_ = 0;
                                  redraw();
                                },
                                false, Metrics{}, canvas);
  search_->setObjectName(QStringLiteral("news-search"));
  search_->hide();
  reload();
}

// Used for the first load and again by the retry button of the failure panel. The redraw before
// the load swaps that panel for the spinner straight away. refused_ may keep its old value here,
// because it is read only together with failed_, and the error handler renews it before setting
// failed_.
void NewsBulletinPage::reload() {
  // stream_ is the object the load is tied to, so the previous one is deleted before a new load
  // starts. On the first call it is null and the delete does nothing.
  delete stream_;
  stream_ = new QObject(this);
  failed_ = false;
  redraw();
  ContentLoad<std::vector<LegalNewsEntry>> load = [](DesktopRepository& repository) { return repository.news(); };
  savedThenLive<std::vector<LegalNewsEntry>>(content_, load, stream_,
                                             {[this](const std::vector<LegalNewsEntry>& list) {
                                                // A later answer replaces the list but leaves the
                                                // chip, the search text and index_ alone, so the
                                                // reader keeps their place as far as the new list
                                                // allows.
                                                list_ = list;
                                                failed_ = false;
                                                redraw();
                                              },
                                              [this](std::exception_ptr error) {
                                                // A refusal takes the shown bulletin away too.
                                                refused_ = refusesSection(error);
                                                if (refused_) list_.reset();
                                                // After a refusal list_ is already empty here, so
                                                // the code goes on to the refusal panel. With any
                                                // other error a list that is already shown stays on
                                                // screen and failed_ stays false.
                                                if (list_) return;
                                                failed_ = true;
                                                redraw();
                                              },
                                              {}});
}

// Card sizes are computed from the width, so a new width needs a rebuild, while a change of height
// alone is ignored. The rebuild waits for the next turn of the event loop, when the resize has
// been handled, and is dropped if the page is destroyed first.
void NewsBulletinPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (width() == lastWidth_) return;
  lastWidth_ = width();
  QTimer::singleShot(0, this, [this] { redraw(); });
}

void NewsBulletinPage::moveTo(int index) {
  // Callers may pass a position just outside the list, such as -1 from the first story; wrapIndex
  // has to turn it into a valid index.
  index_ = wrapIndex(index, int(shown_.size()));
  redraw();
}

// Builds the new body completely, then puts it in the place of the old one. The branches run from
// the most specific state to the least: refused, failed, still loading, empty, and finally a list
// to show.
void NewsBulletinPage::redraw() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  // Takes the search field out of the old body, which would otherwise delete it as its child. It
  // stays hidden on the canvas unless the list branch below adds it to the new body and shows it.
  search_->setParent(column_->parentWidget());
  search_->hide();
  shown_.clear();
  if (failed_ && !list_ && refused_) {
    column->addWidget(sectionRefusedPanel());
  } else if (failed_ && !list_) {
    auto* panel = new StatePanel(QStringLiteral("تعذّر تحميل النشرة"), QStringLiteral("جرّب إعادة التحميل."),
                                 [this] { reload(); }, newsIcons::searchOff);
    panel->setObjectName(QStringLiteral("news-failed"));
    column->addWidget(panel);
  } else if (!list_) {
    auto* busy = new Spinner;
    busy->setObjectName(QStringLiteral("news-loading"));
    column->addSpacing(60);
    column->addWidget(busy, 0, Qt::AlignCenter);
    column->addSpacing(60);
  } else if (list_->empty()) {
    auto* panel = new StatePanel(QStringLiteral("لا توجد أخبار متاحة"), QStringLiteral("ستظهر الأخبار المنشورة هنا فور توافرها."),
                                 {}, icons::newspaper);
    panel->setObjectName(QStringLiteral("news-empty"));
    column->addWidget(panel);
  } else {
    // The chips come from the whole list and not from the filtered one, so choosing a category
    // does not make the other categories disappear.
    const QStringList categories = newsCategories(*list_);
    const std::vector<LegalNewsEntry> filtered = filterBulletin(*list_, category_, search_->text());
    // The condition is latest_ or allList_ taken together: both give newest first, while the plain
    // and category views keep the order that the filter returns.
    shown_ = latest_ || allList_ ? newestFirst(filtered) : filtered;
    // index_ is the story asked for and position_ the one that can be shown. If index_ is 7 and a
    // new list has 4 stories, position_ becomes 3 while index_ stays 7.
    position_ = shown_.empty() ? 0 : std::clamp(index_, 0, int(shown_.size()) - 1);
    column->addWidget(search_);
    search_->show();
    if (!categories.isEmpty()) column->addWidget(chipRow(categories));
    if (shown_.empty()) {
      auto* panel = new StatePanel(QStringLiteral("لا توجد نتائج مطابقة"), QStringLiteral("جرّب كلمة بحث أو تصنيفًا آخر."), {},
                                   newsIcons::searchOff);
      panel->setObjectName(QStringLiteral("news-no-results"));
      column->addWidget(panel);
    } else {
      column->addWidget(allList_ ? headlines() : carousel());
    }
  }
  // replaceWidget() hands back the old layout item, which the caller must delete; the old widget
  // itself is not deleted with it.
  delete column_->replaceWidget(body_, body);
  body_->hide();
  // The redraw may have been started by a click on a chip, dot or card inside this old body, so
  // deletion waits until that widget's signal handler has returned.
  body_->deleteLater();
  body_ = body;
}

// The chips act as one exclusive choice: each handler sets its own field and clears the others, so
// at most one of category_, latest_ and allList_ is in force, and none of them means the first
// chip.
QWidget* NewsBulletinPage::chipRow(const QStringList& categories) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("news-chips"));
  auto* flow = new FlowLayout(8, 8, row);
  flow->setContentsMargins(0, 0, 0, 0);
  auto addChip = [&](const QString& text, const QString& name, bool selected, std::function<void()> choose) {
    auto* chip = new BoardChip(text, Metrics{});
    chip->setObjectName(name);
    chip->setCheckable(true);
    // The checked state is taken from the page's fields on each rebuild. Clicking the chosen chip
    // again would uncheck it, but the redraw that follows brings it back checked.
    chip->setChecked(selected);
    // The choice is moved into the handler because the click comes long after this function has
    // returned. It must run before redraw(), which reads the fields it sets.
    connect(chip, &BoardChip::clicked, this, [this, choose = std::move(choose)] {
      choose();
      index_ = 0;
      redraw();
    });
    flow->addWidget(chip);
  };
  addChip(QStringLiteral("الكل"), QStringLiteral("news-every"), !category_ && !latest_ && !allList_, [this] {
    category_.reset();
    latest_ = allList_ = false;
  });
  addChip(QStringLiteral("الأحدث"), QStringLiteral("news-latest"), latest_, [this] {
    category_.reset();
    latest_ = true;
    allList_ = false;
  });
  // The only choice that changes the layout: redraw() then builds the headline rows instead of the
  // carousel.
  addChip(QStringLiteral("كل الأخبار"), QStringLiteral("news-all-list"), allList_, [this] {
    category_.reset();
    latest_ = false;
    allList_ = true;
  });
  for (const QString& category : categories)
    addChip(category, QStringLiteral("news-category-") + category, category_ == category, [this, category] {
      category_ = category;
      latest_ = allList_ = false;
    });
  return row;
}

// Builds a card of fixed size; the picture, title and footer take their share and the excerpt gets
// what is left. The click handler holds its own copy of the story, since shown_ is cleared on
// every redraw.
QWidget* NewsBulletinPage::storyCard(const LegalNewsEntry& item, double width, double height, bool current) {
  auto* card = new TapCard([this, item] { openNewsArticle(this, item); });
  card->setObjectName(QStringLiteral("news-card-") + QString::number(item.id));
  card->setFixedSize(qRound(width), qRound(height));
  QColor border = current ? newsGold : rgba(tokensFor(this).divider);
  if (current) border.setAlphaF(0.6);
  // The selector uses the object name set above, so that the border and background apply to the
  // card and not to the labels inside it, which are frames too. HexArgb is needed to carry the
  // border's 0.6 alpha.
  card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 22px; }")
                          .arg(card->objectName(), QColor::fromRgba(tokensFor(this).surface).name(),
                               border.name(QColor::HexArgb)));
  auto* column = new QVBoxLayout(card);
  // One pixel on each side keeps the picture from covering the border.
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);
  auto* picture = new NewsImage(item.imageUrl.value_or(QString()), item.title, NewsImage::Style::story);
  picture->setFixedHeight(qRound(height * 0.44));
  if (item.category) {
    auto* over = new QHBoxLayout(picture);
    over->setContentsMargins(12, 12, 12, 12);
    over->addWidget(new Tag(*item.category, newsGold), 0, Qt::AlignTop | Qt::AlignRight);
    over->addStretch(1);
  }
  column->addWidget(picture);
  auto* inner = new QVBoxLayout;
  inner->setContentsMargins(18, 14, 18, 12);
  inner->setSpacing(8);
  QLabel* title = bulletinText(item.title, 16, 800);
  title->setObjectName(QStringLiteral("news-story-title"));
  // Room for three lines and a little slack: with a line spacing of 20 that is 66 pixels. The font
  // must match the size and weight given to bulletinText() above, or the limit would cut through a
  // line.
  title->setMaximumHeight(QFontMetrics(textFont(16, 800)).lineSpacing() * 3 + 6);
  inner->addWidget(title);
  auto* excerpt = new FadingExcerpt(storyExcerpt(item));
  // This label is created directly, so plain text must be set here; a QLabel would otherwise guess
  // the format and could read a story's text as markup.
  excerpt->setTextFormat(Qt::PlainText);
  excerpt->setWordWrap(true);
  excerpt->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(rgba(tokensFor(this).smallText).name()));
  excerpt->setObjectName(QStringLiteral("news-story-excerpt"));
  excerpt->setAlignment(Qt::AlignTop | Qt::AlignRight);
  // Ignoring the height hint lets the layout make the excerpt lower than its text. That is the
  // case in which the fade is painted.
  excerpt->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  inner->addWidget(excerpt, 1);
  auto* divider = ruleLine();
  inner->addWidget(divider);
  auto* footer = new QHBoxLayout;
  if (item.date) {
    auto* icon = plainTextLabel();
    icon->setPixmap(iconPixmap(newsIcons::calendar, rgba(tokensFor(this).smallText), 14));
    footer->addWidget(icon);
    QLabel* date = bulletinText(*item.date, 12, 400, rgba(tokensFor(this).smallText));
    date->setWordWrap(false);
    footer->addWidget(date);
  }
  footer->addStretch(1);
  footer->addWidget(bulletinText(QStringLiteral("قراءة الخبر"), 12, 700, newsGold));
  auto* arrow = plainTextLabel();
  arrow->setPixmap(iconPixmap(newsIcons::arrowBack, newsGold, 16));
  footer->addWidget(arrow);
  inner->addLayout(footer);
  column->addLayout(inner, 1);
  // Lets clicks on the picture and labels reach the card. It must come after the inner layout has
  // been added, because only then are its widgets children of the card and found here.
  for (QWidget* child : card->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
  return card;
}

// Needs at least one story in shown_ and a position_ inside it. The sizes follow from the canvas
// width less 52, the two side margins of 26: a canvas of 1000 leaves 948, and 200 is the least
// that is used.
QWidget* NewsBulletinPage::carousel() {
  const int count = int(shown_.size());
  const double available = qMax(200, (column_->parentWidget()->width() > 0 ? column_->parentWidget()->width() : width()) - 52);
  const bool wide = carouselWide(available, count);
  const double cardWidth = carouselCardWidth(available, count);
  const double cardHeight = carouselCardHeight(cardWidth);
  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("news-carousel"));
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  auto* row = new QHBoxLayout;
  row->setSpacing(26);
  row->addStretch(1);
  // Wraps a neighbouring story so that a click brings it to the middle instead of opening it. The
  // inner card would open the article, so it is made transparent to the mouse and the wrapper gets
  // the click.
  auto side = [&](int position) {
    auto* wrapper = new TapCard([this, position] { moveTo(position); });
    wrapper->setObjectName(QStringLiteral("news-phone-") + QString::number(position));
    auto* inner = new QVBoxLayout(wrapper);
    inner->setContentsMargins(0, 0, 0, 0);
    QWidget* card = storyCard(shown_[size_t(position)], cardWidth, cardHeight, false);
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(card);
    auto* fade = new QGraphicsOpacityEffect(wrapper);
    fade->setOpacity(0.55);
    wrapper->setGraphicsEffect(fade);
    row->addWidget(wrapper);
  };
  // Right to left: the first widget stands at the right, so the previous story is on the right.
  if (wide && count > 2) side(wrapIndex(position_ - 1, count));
  row->addWidget(storyCard(shown_[size_t(position_)], cardWidth, cardHeight, true));
  // With two stories this is the only neighbour drawn: from position 0 both directions lead to
  // story 1, which would otherwise appear twice.
  if (wide) side(wrapIndex(position_ + 1, count));
  row->addStretch(1);
  column->addLayout(row);
  if (count > 1) {
    auto* nav = new QHBoxLayout;
    nav->setSpacing(8);
    nav->addStretch(1);
    auto* previous = new QPushButton;
    previous->setObjectName(QStringLiteral("bulletin-previous"));
    previous->setProperty("variant", QStringLiteral("outlined"));
    previous->setIcon(iconOf(newsIcons::chevronRight, rgba(tokensFor(this).primary), 18));
    previous->setToolTip(QStringLiteral("الخبر السابق"));
    previous->setFixedSize(44, 36);
    // The step starts from position_, the story really shown, and not from index_, which may lie
    // beyond the end of a shortened list.
    connect(previous, &QPushButton::clicked, this, [this] { moveTo(position_ - 1); });
    nav->addWidget(previous);
    for (int i = 0; i < count; ++i) {
      auto* dot = new BulletinDot(i == position_);
      dot->setObjectName(QStringLiteral("bulletin-dot-") + QString::number(i));
      connect(dot, &QAbstractButton::clicked, this, [this, i] { moveTo(i); });
      nav->addWidget(dot, 0, Qt::AlignVCenter);
    }
    auto* next = new QPushButton;
    next->setObjectName(QStringLiteral("bulletin-next"));
    next->setProperty("variant", QStringLiteral("outlined"));
    next->setIcon(iconOf(icons::chevronLeft, rgba(tokensFor(this).primary), 18));
    next->setToolTip(QStringLiteral("الخبر التالي"));
    next->setFixedSize(44, 36);
    connect(next, &QPushButton::clicked, this, [this] { moveTo(position_ + 1); });
    nav->addWidget(next);
    nav->addStretch(1);
    column->addLayout(nav);
  }
  return holder;
}

// Builds one row per story in shown_, with a rule between rows but none above the first. A missing
// category or date simply leaves its cell out.
QWidget* NewsBulletinPage::headlines() {
  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  for (size_t i = 0; i < shown_.size(); ++i) {
    const LegalNewsEntry& item = shown_[i];
    if (i > 0) {
      auto* line = ruleLine();
      rows->addWidget(line);
    }
    auto* row = new TapCard([this, item] { openNewsArticle(this, item); });
    row->setObjectName(QStringLiteral("news-headline-") + QString::number(item.id));
    auto* cells = new QHBoxLayout(row);
    cells->setContentsMargins(14, 12, 14, 12);
    cells->setSpacing(10);
    QLabel* title = bulletinText(item.title, 14, 700);
    title->setWordWrap(false);
    // A long headline must not widen the row, so its width hint is ignored and it takes only the
    // space that the tag, date and arrow leave.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cells->addWidget(title, 1);
    if (item.category) cells->addWidget(new Tag(*item.category, newsGold));
    if (item.date) cells->addWidget(bulletinText(*item.date, 12, 400, rgba(tokensFor(this).smallText)));
    auto* arrow = plainTextLabel();
    arrow->setPixmap(iconPixmap(newsIcons::arrowBack, newsGold, 16));
    cells->addWidget(arrow);
    for (QWidget* child : row->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    rows->addWidget(row);
  }
  auto* surface = new Surface(list, QMargins(0, 6, 0, 6));
  surface->setObjectName(QStringLiteral("news-headlines"));
  return surface;
}

}  // namespace desktop_workspace
