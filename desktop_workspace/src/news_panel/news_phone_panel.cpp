/*
 * Shows the first few bulletin stories as full-width pages in a sideways scroll area, with arrows
 * and dots beneath. Each answer of the load goes through redraw(), which replaces the body with a
 * state panel or a new pager, while the header, the navigation row and the animation are built
 * once. page_ is the shared position: goToPage() sets it and moves the scroll bar, and
 * followScroll() derives it from the bar when something else moves it. animating_ keeps the two
 * from working against each other during a slide.
 */
#include "desktop_workspace/src/news_panel/news_phone_panel.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/news_panel/news_widgets.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/repository/saved_then_live.h"

namespace desktop_workspace {

namespace {

// Limits the stories kept and also fixes the number of dots, which are created once;
// updateNavigation() relies on both being the same.
constexpr int kKept = 6;

// One dot of the panel's row: the current one wide and gold.
class PanelDot : public QWidget {
 public:
  explicit PanelDot(QWidget* parent = nullptr) : QWidget(parent) { setFixedHeight(7); }
  // The width changes with the state, so the row shifts its dots to make room; update() repaints
  // the colour.
  void setCurrent(bool current) {
    current_ = current;
    setFixedWidth(current ? 18 : 7);
    setProperty("current", current);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(current_ ? newsGold : rgba(tokensFor(this).divider));
    painter.drawRoundedRect(rect(), 3.5, 3.5);
  }

 private:
  bool current_ = false;
};

}  // namespace

// Everything redraw() touches, from the placeholder body_ to the dots and the animation, has to
// exist before the reload() at the end.
NewsPhonePanel::NewsPhonePanel(std::shared_ptr<DesktopRepository> content, std::function<void()> openAll, int height,
                               QWidget* parent)
    : QWidget(parent), content_(std::move(content)), openAll_(std::move(openAll)) {
  setObjectName(QStringLiteral("news-phone-panel"));
  setFixedHeight(height);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 10, 12, 12);
  column->setSpacing(0);
  auto* handle = new QFrame;
  handle->setFixedSize(54, 5);
  handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;")
                            .arg(QColor::fromRgba(tokensFor(this).divider).name()));
  column->addWidget(handle, 0, Qt::AlignHCenter);
  column->addSpacing(10);
  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  header->addWidget(new Glyph(icons::newspaper, QColor(0x34, 0x4D, 0x70), 30));
  auto* title = plainTextLabel(QStringLiteral("النشرة القانونية"));
  title->setStyleSheet(QStringLiteral("font-weight: 800;"));
  header->addWidget(title, 1);
  all_ = new QPushButton(QStringLiteral("عرض الكل"));
  all_->setObjectName(QStringLiteral("all-news"));
  all_->setProperty("variant", QStringLiteral("text"));
  all_->setStyleSheet(QStringLiteral("font-size: 11pt;"));
  connect(all_, &QPushButton::clicked, this, [this] {
    // Calling an empty std::function would throw, so a panel made without a target does nothing
    // here.
    if (openAll_) openAll_();
  });
  header->addWidget(all_);
  column->addLayout(header);
  column->addSpacing(10);
  bodyColumn_ = new QVBoxLayout;
  bodyColumn_->setContentsMargins(0, 0, 0, 0);
  body_ = new QWidget;
  bodyColumn_->addWidget(body_);
  column->addLayout(bodyColumn_, 1);

  nav_ = new QWidget;
  auto* nav = new QHBoxLayout(nav_);
  nav->setContentsMargins(0, 10, 0, 0);
  previous_ = new QToolButton;
  previous_->setObjectName(QStringLiteral("news-previous"));
  previous_->setIcon(iconOf(newsIcons::chevronRight, rgba(tokensFor(this).primary), 18));
  previous_->setToolTip(QStringLiteral("الخبر السابق"));
  connect(previous_, &QToolButton::clicked, this, [this] { goToPage(page_ - 1); });
  next_ = new QToolButton;
  next_->setObjectName(QStringLiteral("news-next"));
  next_->setIcon(iconOf(icons::chevronLeft, rgba(tokensFor(this).primary), 18));
  next_->setToolTip(QStringLiteral("الخبر التالي"));
  connect(next_, &QToolButton::clicked, this, [this] { goToPage(page_ + 1); });
  nav->addWidget(previous_);
  nav->addStretch(1);
  for (int i = 0; i < kKept; ++i) {
    auto* dot = new PanelDot;
    dot->setObjectName(QStringLiteral("news-dot-") + QString::number(i));
    nav->addWidget(dot);
    dots_.push_back(dot);
  }
  nav->addStretch(1);
  nav->addWidget(next_);
  column->addWidget(nav_);

  animation_ = new QPropertyAnimation(this);
  // The animation drives the value of a scroll bar. Its target is set in redraw(), because each
  // new pager brings its own bar.
  animation_->setPropertyName("value");
  animation_->setDuration(280);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  // Runs only when a slide reaches its end. Stopping one early does not emit finished, so the code
  // that calls stop() sets animating_ itself.
  connect(animation_, &QPropertyAnimation::finished, this, [this] { animating_ = false; });
  reload();
}

void NewsPhonePanel::reload() {
  // Ends the tie to an earlier load before a new one begins; the pointer is null the first time.
  delete stream_;
  stream_ = new QObject(this);
  failed_ = false;
  redraw();
  ContentLoad<std::vector<LegalNewsEntry>> load = [](DesktopRepository& repository) { return repository.news(); };
  savedThenLive<std::vector<LegalNewsEntry>>(content_, load, stream_,
                                             {[this](const std::vector<LegalNewsEntry>& list) {
                                                list_ = list;
                                                failed_ = false;
                                                redraw();
                                              },
                                              [this](std::exception_ptr error) {
                                                // A refusal takes the shown bulletin away too.
                                                refused_ = refusesSection(error);
                                                // The list must be dropped before the check below,
                                                // which leaves a shown list in place after other
                                                // errors.
                                                if (refused_) list_.reset();
                                                if (list_) return;
                                                failed_ = true;
                                                redraw();
                                              },
                                              {}});
}

// The width of one scroll step. It is never below 1, because followScroll() divides by it.
int NewsPhonePanel::pageWidth() const {
  if (!pager_ || pages_.empty()) return 1;
  return qMax(1, pages_.front()->width());
}

// Copies up to six stories into kept_, clears the state of the old pager, builds the new body and
// then restores the page.
void NewsPhonePanel::redraw() {
  kept_.clear();
  if (list_)
    kept_.assign(list_->begin(), list_->begin() + std::min<size_t>(list_->size(), kKept));
  all_->setEnabled(list_ && !list_->empty() && openAll_);
  // With pager_ null, resizing and paging do nothing until a new pager has been built; the old one
  // is about to go.
  pager_ = nullptr;
  pages_.clear();
  // The slide is stopped before its target is cleared, since the target of a running animation
  // cannot be changed. The old scroll bar is deleted with the old body.
  animation_->stop();
  animation_->setTargetObject(nullptr);
  animating_ = false;

  QWidget* body = nullptr;
  if (failed_ && !list_ && refused_) {
    body = sectionRefusedPanel();
  } else if (failed_ && !list_) {
    auto* panel = new StatePanel(QStringLiteral("تعذّر تحميل النشرة"), QStringLiteral("جرّب إعادة التحميل."),
                                 [this] { reload(); }, newsIcons::searchOff);
    panel->setObjectName(QStringLiteral("news-panel-failed"));
    body = panel;
  } else if (!list_) {
    body = new QWidget;
    auto* centre = new QVBoxLayout(body);
    auto* busy = new Spinner;
    busy->setObjectName(QStringLiteral("news-panel-loading"));
    centre->addWidget(busy, 0, Qt::AlignCenter);
  } else if (kept_.empty()) {
    auto* panel = new StatePanel(QStringLiteral("لا توجد أخبار متاحة"), QStringLiteral("ستظهر الأخبار المنشورة هنا."), {},
                                 icons::newspaper);
    panel->setObjectName(QStringLiteral("news-panel-empty"));
    body = panel;
  } else {
    pager_ = new QScrollArea;
    pager_->setObjectName(QStringLiteral("news-pager"));
    pager_->setFrameShape(QFrame::NoFrame);
    pager_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pager_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Its pages come in sideways by the arrows and dots, never by a scroll bar.
    pager_->setProperty("pagedAcross", true);
    pager_->setWidgetResizable(false);
    pager_->setProperty("pagesSideways", true);  // one story per page, turned sideways
    pagerCanvas_ = new QWidget;
    auto* row = new QHBoxLayout(pagerCanvas_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Each page is a scroll area of its own, so a story taller than the panel can be scrolled up
    // and down without moving the pager.
    for (const LegalNewsEntry& item : kept_) {
      auto* page = new QScrollArea;
      page->setObjectName(QStringLiteral("news-page-") + QString::number(item.id));
      page->setFrameShape(QFrame::NoFrame);
      page->setWidgetResizable(true);
      page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      page->setWidget(newsCard(this, item));
      row->addWidget(page);
      pages_.push_back(page);
    }
    pager_->setWidget(pagerCanvas_);
    connect(pager_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &NewsPhonePanel::followScroll);
    connect(pager_->horizontalScrollBar(), &QScrollBar::sliderReleased, this, &NewsPhonePanel::snap);
    animation_->setTargetObject(pager_->horizontalScrollBar());
    pager_->viewport()->installEventFilter(this);
    body = pager_;
  }
  delete bodyColumn_->replaceWidget(body_, body);
  body_->hide();
  // The retry button inside the old body may have led here, so the body has to outlive its click
  // handler.
  body_->deleteLater();
  body_ = body;
  // Keeps the reader's page where possible: page 5 becomes 2 when the new list has three stories,
  // and an empty list gives 0.
  page_ = std::clamp(page_, 0, qMax(0, int(kept_.size()) - 1));
  if (pager_) {
    // The pages need their size first, because goToPage() computes its target from their width.
    // The jump is not animated, so new data does not set the pages sliding.
    resizeEvent(nullptr);
    goToPage(page_, false);
  }
  updateNavigation();
}

// Also called with null to lay the pages out again without a real resize; the base class handler
// is then skipped. Until the viewport has a usable size, the panel's width less its two margins of
// 12 and a height of 400 stand in.
void NewsPhonePanel::resizeEvent(QResizeEvent* event) {
  if (event) QWidget::resizeEvent(event);
  if (!pager_) return;
  const int width = qMax(1, pager_->viewport()->width() > 1 ? pager_->viewport()->width() : this->width() - 24);
  const int height = qMax(1, pager_->viewport()->height() > 1 ? pager_->viewport()->height() : 400);
  for (QWidget* page : pages_) page->setFixedSize(width, height);
  // The canvas is widened before the bar is moved, as its range follows the canvas. With four
  // pages of 300 it is 1200 wide, and page 2 sits at 600.
  pagerCanvas_->setFixedSize(width * int(pages_.size()), height);
  pager_->horizontalScrollBar()->setValue(page_ * width);
}

bool NewsPhonePanel::eventFilter(QObject* watched, QEvent* event) {
  // Pages are as wide as the pager's viewport, which settles after the panel's own size.
  if (pager_ && watched == pager_->viewport() && event->type() == QEvent::Resize) resizeEvent(nullptr);
  return QWidget::eventFilter(watched, event);
}

// Clamps instead of wrapping, so a step back from page 0 stays there. The arrows and dots are
// updated before the slide and show the goal at once.
void NewsPhonePanel::goToPage(int page, bool animated) {
  if (!pager_ || kept_.empty()) return;
  page_ = std::clamp(page, 0, int(kept_.size()) - 1);
  updateNavigation();
  const int target = page_ * pageWidth();
  animation_->stop();
  if (animated) {
    // While this is set, followScroll() ignores the values passed on the way; sliding from page 0
    // to 2 would otherwise set page_ to 1 in between.
    animating_ = true;
    animation_->setStartValue(pager_->horizontalScrollBar()->value());
    animation_->setEndValue(target);
    animation_->start();
  } else {
    animating_ = false;
    pager_->horizontalScrollBar()->setValue(target);
  }
}

// Takes the nearest page for a scroll value that did not come from a slide: with pages 300 wide,
// 440 gives page 1 and 460 gives page 2.
void NewsPhonePanel::followScroll(int value) {
  if (animating_) return;
  const int page = std::clamp(int(std::lround(double(value) / pageWidth())), 0, qMax(0, int(kept_.size()) - 1));
  if (page == page_) return;
  page_ = page;
  updateNavigation();
}

// Called when the scroll bar is let go. followScroll() has already chosen the nearest page, so
// this only lines it up: a bar left at 460 goes to 600.
void NewsPhonePanel::snap() { goToPage(page_); }

// The row is hidden when there is nothing to turn to, including the state panels, where kept_ is
// empty. With three stories the first three dots are visible and the rest hidden.
void NewsPhonePanel::updateNavigation() {
  const int count = int(kept_.size());
  nav_->setVisible(count >= 2);
  previous_->setEnabled(page_ > 0);
  next_->setEnabled(page_ < count - 1);
  for (int i = 0; i < kKept; ++i) {
    // The cast holds because the constructor puts nothing but PanelDot objects into dots_.
    auto* dot = static_cast<PanelDot*>(dots_[size_t(i)]);
    dot->setVisible(i < count);
    dot->setCurrent(i == page_);
  }
}

void NewsPhonePanel::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The inset of 0.75 is half the pen width of 1.5, so the whole outline falls inside the widget
  // and is not clipped at its edges.
  const QRectF frame = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
  QPainterPath outline;
  outline.addRoundedRect(frame, 32, 32);
  painter.fillPath(outline, rgba(theme.surface));
  painter.setPen(QPen(rgba(theme.divider), 1.5));
  painter.drawPath(outline);
}

}  // namespace desktop_workspace
