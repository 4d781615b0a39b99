/*
 * Builds the workspace's top row once and refills it from the frame whenever refresh() runs. The
 * home page shows today's counts and the two status actions; other pages show an elided title in
 * the same place. refresh() presents values to the chips and actions first, then asks their
 * container to choose which labels fit, because the widths depend on those values. Clicks go back
 * to the frame, which navigates, reloads or opens its drawer.
 */
#include "desktop_workspace/src/workspace/workspace_header.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVariantAnimation>

#include "desktop_workspace/src/design/images.h"
#include "desktop_workspace/src/design/kind_style.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"

namespace desktop_workspace {

// A title on one line, ended with an ellipsis when it does not fit.
class ElidedTitle : public QWidget {
 public:
  ElidedTitle() {
    setObjectName(QStringLiteral("header-title"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }
  // The metrics are kept because minimumSizeHint() needs them later, when the layout asks.
  void setTitle(const QString& text, const Metrics& metrics) {
    text_ = text;
    metrics_ = metrics;
    setAccessibleName(text);
    setMinimumHeight(metrics.px(30));
    update();
  }
  const QString& title() const { return text_; }
  // Worked out from the current width at each paint, so a resized title is shortened anew while
  // text_ keeps the full wording.
  QString shownText() const {
    return elidedLine(QFontMetrics(font()), text_, width());
  }
  // A minimum width of zero lets the layout squeeze the title instead of the buttons beside it.
  QSize minimumSizeHint() const override { return QSize(0, metrics_.px(30)); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(rgba(tokensFor(this).onSurface));
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, shownText());
  }
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) update();
    QWidget::changeEvent(event);
  }

 private:
  QString text_;
  Metrics metrics_;
};

// Today's count of one kind: the kind's icon and the count in its colour, on a faint ground of it,
// with the short label unless compact (the label is in the tooltip either way).
class TodayCountChip : public QAbstractButton {
 public:
  explicit TodayCountChip(TaskKind kind) : kind_(kind) {
    setObjectName(QStringLiteral("header-count-") + taskKindName(kind));
    setToolTip(shortLabel(kind) + QStringLiteral(" اليوم"));
  }

  static QString shortLabel(TaskKind kind) {
    switch (kind) {
      case TaskKind::session: return QStringLiteral("جلسات");
      case TaskKind::expertSession: return QStringLiteral("جلسات خبراء");
      case TaskKind::administrative: return QStringLiteral("أعمال إدارية");
      case TaskKind::report: return QStringLiteral("محضرين");
      case TaskKind::reminder: return QStringLiteral("تذكيرات");
    }
    return {};
  }

  // Count and metrics are stored before showCompact(), which measures with both. The current
  // compact or labelled form is kept until the container decides otherwise.
  void present(const QString& count, bool tappable, const Metrics& metrics) {
    count_ = count;
    metrics_ = metrics;
    setEnabled(tappable);
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    showCompact(compact_);
  }
  void showCompact(bool compact) {
    compact_ = compact;
    setText(textFor(compact));
    setFixedSize(sizeHint());
    update();
  }
  const QString& count() const { return count_; }
  bool compact() const { return compact_; }

  // Measures either form without switching to it, so the container can compare layouts first. If
  // px() left its numbers unchanged, a compact chip with a 10 pixel count would be 12 + 18 + 6 +
  // 10 + 12 = 58 wide. The font must match the one in paintEvent().
  int widthFor(bool compact) const {
    const QFontMetrics fm(textFont(metrics_.fontPixels(13), QFont::Bold));
    return metrics_.px(12) + metrics_.px(18) + metrics_.px(6) + fm.horizontalAdvance(textFor(compact)) +
           metrics_.px(12);
  }
  QSize sizeHint() const override { return QSize(widthFor(compact_), metrics_.px(38)); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = taskColor(kind_);
    // The half pixel inset keeps the one pixel border inside the widget instead of cutting it at
    // the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(withOpacity(color, 0.22), 1));
    painter.setBrush(withOpacity(color, 0.09));
    painter.drawRoundedRect(box, metrics_.px(12), metrics_.px(12));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int iconSide = metrics_.px(18);
    const int pad = metrics_.px(12);
    // Painting is mirrored by hand. In a chip 100 wide with padding 12 and icon 18, the icon
    // starts at 70 from right to left and at 12 otherwise.
    const QRect iconBox(rtl ? width() - pad - iconSide : pad, (height() - iconSide) / 2, iconSide, iconSide);
    paintIcon(painter, iconBox, taskIcon(kind_), color);
    const int textStart = pad + iconSide + metrics_.px(6);
    painter.setFont(textFont(metrics_.fontPixels(13), QFont::Bold));
    painter.setPen(color);
    // The text gets what the icon leaves: in that same chip 0 to 64 from right to left, or 36 to
    // 100 otherwise.
    painter.drawText(rtl ? QRect(0, 0, width() - textStart, height()) : QRect(textStart, 0, width() - textStart, height()),
                     Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, text());
  }

 private:
  QString textFor(bool compact) const { return compact ? count_ : count_ + QLatin1Char(' ') + shortLabel(kind_); }

  TaskKind kind_;
  QString count_;
  bool compact_ = false;
  Metrics metrics_;
};

// The notifications or activity action: navy with white text, or lit (light gold ground, dark
// text, gold border and glow, an amber dot); the change fades over 220 ms. Without room for its
// label it shows its icon alone, the label in its tooltip.
class StatusAction : public QAbstractButton {
 public:
  StatusAction(const QString& id, const QString& label, MaterialIcon icon) : icon_(icon) {
    setObjectName(QStringLiteral("header-") + id);
    setText(label);
    animation_.setDuration(220);
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    // glow_ is the single value that paintEvent() reads for the fade: 0 is plain, 1 is fully lit.
    QObject::connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
      glow_ = value.toDouble();
      update();
    });
  }

  void present(bool lit, bool tappable, const Metrics& metrics) {
    metrics_ = metrics;
    setEnabled(tappable);
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setProperty("lit", lit);
    // Presenting the same state again leaves a running fade alone. A change starts from the
    // current glow_, so an action switched off at 0.4 fades from 0.4 to 0 without a jump.
    if (lit != lit_) {
      lit_ = lit;
      animation_.stop();
      animation_.setStartValue(glow_);
      animation_.setEndValue(lit ? 1.0 : 0.0);
      // A hidden action takes its final look at once, so it does not fade late when shown.
      if (isVisible())
        animation_.start();
      else
        glow_ = lit ? 1.0 : 0.0;
    }
    // Done on every call, since new metrics change the size even when the lit state does not.
    setFixedSize(sizeHint());
    update();
  }
  bool lit() const { return lit_; }
  void showLabel(bool labelled) {
    labelled_ = labelled;
    // The tooltip is needed only while the label is not drawn.
    setToolTip(labelled ? QString() : text());
    setFixedSize(sizeHint());
    update();
  }

  // With px() leaving numbers unchanged, the icon alone takes 14 + 18 + 14 = 46, and a 50 pixel
  // label makes it 14 + 18 + 8 + 50 + 16 = 106. As with the chips, the container calls this for
  // forms not currently shown.
  int widthFor(bool labelled) const {
    if (!labelled) return metrics_.px(14) + metrics_.px(18) + metrics_.px(14);
    const QFontMetrics fm(textFont(metrics_.fontPixels(13), QFont::DemiBold));
    return metrics_.px(14) + metrics_.px(18) + metrics_.px(8) + fm.horizontalAdvance(text()) + metrics_.px(16);
  }
  QSize sizeHint() const override { return QSize(widthFor(labelled_), metrics_.px(38)); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The wider inset leaves a margin around the box for the glow stroke drawn outside it.
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // Ground and ink are mixed by the same fraction, so they change in step.
    const QColor ground = mixToward(rgba(tokens::statusNavy), rgba(tokens::statusLit), glow_);
    const QColor ink = mixToward(rgba(tokens::white), rgba(tokens::statusLitText), glow_);
    if (glow_ > 0) {
      painter.setPen(QPen(withOpacity(tokens::gold, 0.25 * glow_), 3));
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(box.adjusted(-1, -1, 1, 1), metrics_.px(12), metrics_.px(12));
    }
    painter.setPen(glow_ > 0 ? QPen(withOpacity(tokens::gold, glow_), 1) : Qt::NoPen);
    painter.setBrush(ground);
    painter.drawRoundedRect(box, metrics_.px(12), metrics_.px(12));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int iconSide = metrics_.px(18);
    const int pad = metrics_.px(14);
    const QRect iconBox(rtl ? width() - pad - iconSide : pad, (height() - iconSide) / 2, iconSide, iconSide);
    paintIcon(painter, iconBox, icon_, ink);
    if (glow_ > 0) {
      const qreal dot = metrics_.px(7);
      // The dot is centred on the upper icon corner that faces the label, which is the left one
      // from right to left.
      const QPointF corner(rtl ? iconBox.left() : iconBox.right(), iconBox.top());
      painter.setPen(Qt::NoPen);
      painter.setBrush(withOpacity(tokens::amberDot, glow_));
      painter.drawEllipse(QRectF(corner.x() - dot / 2, corner.y() - dot / 2, dot, dot));
    }
    if (!labelled_) return;
    const int textStart = pad + iconSide + metrics_.px(8);
    painter.setFont(textFont(metrics_.fontPixels(13), QFont::DemiBold));
    painter.setPen(ink);
    // For a width of 106 from right to left, the text spans 8 to 66 and the icon starts at 74,
    // which leaves the gap of 8 between them.
    painter.drawText(rtl ? QRect(metrics_.px(8), 0, width() - textStart - metrics_.px(8), height())
                         : QRect(textStart, 0, width() - textStart, height()),
                     Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, text());
  }

 private:
  MaterialIcon icon_;
  bool lit_ = false;
  bool labelled_ = true;
  double glow_ = 0;
  QVariantAnimation animation_;
  Metrics metrics_;
};

// Today's counts, then the two status actions, in one row that never scrolls: it shows the fullest
// form that the room the header leaves it holds. Where the frame allows the chips' labels they go
// first, then the actions' labels; every label dropped stays in its tooltip.
class HeaderChips : public QWidget {
 public:
  // Adding the widgets to the row makes them children of this one. The final stretch takes spare
  // room, so the items stay together at the leading edge.
  HeaderChips(const QList<TodayCountChip*>& chips, const QList<StatusAction*>& statuses)
      : chips_(chips), statuses_(statuses), row_(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("header-chips-area"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row_->setContentsMargins(0, 0, 0, 0);
    for (TodayCountChip* chip : chips_) row_->addWidget(chip);
    for (StatusAction* status : statuses_) row_->addWidget(status);
    row_->addStretch(1);
  }

  // After the chips and actions were presented: `chipLabels` is whether the frame's width allows
  // the chips' labels at all.
  void fit(bool chipLabels, const Metrics& metrics) {
    chipLabels_ = chipLabels;
    metrics_ = metrics;
    row_->setSpacing(gap());
    setFixedHeight(metrics.px(38));
    // The size hints depend on the counts and metrics just presented, so the parent layout has to
    // ask for them again.
    updateGeometry();
    // Needed even without a resize, because a longer count can make the labels stop fitting at the
    // same width.
    arrange();
  }

  QSize sizeHint() const override { return QSize(widthOf(chipLabels_, true), metrics_.px(38)); }
  // With every label dropped, this is the narrowest the row can become, so the layout is told to
  // keep at least that much.
  QSize minimumSizeHint() const override { return QSize(widthOf(false, false), metrics_.px(38)); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    arrange();
  }

 private:
  int widthOf(bool chipLabels, bool actionLabels) const {
    // There is one gap fewer than there are items: four chips and two actions have five gaps, or
    // 40 pixels at a gap of 8.
    int width = gap() * int(chips_.size() + statuses_.size() - 1);
    for (const TodayCountChip* chip : chips_) width += chip->widthFor(!chipLabels);
    for (const StatusAction* status : statuses_) width += status->widthFor(actionLabels);
    return width;
  }

  int gap() const { return metrics_.px(8); }

  void arrange() {
    // Suppose the full form needs 700, the form with compact chips 500, and chip labels are
    // allowed. A room of 600 drops only the chips' labels, and 450 drops the actions' labels too.
    // The widths are computed rather than read from the widgets, so the current form does not
    // influence the choice.
    const bool chipLabels = chipLabels_ && widthOf(true, true) <= width();
    const bool actionLabels = widthOf(chipLabels, true) <= width();
    for (TodayCountChip* chip : chips_) chip->showCompact(!chipLabels);
    for (StatusAction* status : statuses_) status->showLabel(actionLabels);
  }

  QList<TodayCountChip*> chips_;
  QList<StatusAction*> statuses_;
  QHBoxLayout* row_;
  bool chipLabels_ = true;
  Metrics metrics_;
};

namespace {

// refresh() pairs this array with chips_ by index, so the order here fixes both the order on
// screen and the kind each chip counts.
constexpr TaskKind kChipKinds[] = {TaskKind::session, TaskKind::administrative, TaskKind::report, TaskKind::reminder};

// Draws in device pixels: side 42 at ratio 1.5 gives a 63 pixel square with a corner radius of
// about 15. A missing asset gives a transparent picture.
QPixmap roundedLogo(int side, qreal ratio) {
  const QPixmap& source = assetPixmap(kLogoAsset);
  QPixmap result(qCeil(side * ratio), qCeil(side * ratio));
  result.fill(Qt::transparent);
  if (source.isNull()) return result;
  QPainter painter(&result);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(0, 0, result.width(), result.height()), result.width() * 0.24, result.width() * 0.24);
  painter.setClipPath(clip);
  painter.drawPixmap(result.rect(), source);
  painter.end();
  // Set only after painting, because a ratio set earlier would scale the painter's coordinates a
  // second time.
  result.setDevicePixelRatio(ratio);
  return result;
}

class VerticalRule : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), rgba(tokensFor(this).divider)); }
};

}  // namespace

// Creates the controls in row order and connects them, leaving sizes, icons, visibility and values
// to refresh(). The layout takes each control as a child of this widget.
WorkspaceHeader::WorkspaceHeader(DesktopWorkspace* frame, QWidget* parent)
    : QWidget(parent), frame_(frame), row_(new QHBoxLayout(this)) {
  setObjectName(QStringLiteral("workspace-header"));
  row_->setSpacing(10);

  menu_ = new QToolButton;
  menu_->setObjectName(QStringLiteral("header-menu"));
  menu_->setToolTip(QStringLiteral("القائمة"));
  menu_->setCursor(Qt::PointingHandCursor);
  connect(menu_, &QToolButton::clicked, this, [this] { frame_->openDrawer(); });
  row_->addWidget(menu_);

  for (TaskKind kind : kChipKinds) chips_.append(new TodayCountChip(kind));
  const std::pair<const char*, std::pair<const char16_t*, MaterialIcon>> statuses[] = {
      {"notifications", {u"الإشعارات", icons::notifications}},
      {"activity", {u"سجل النشاط", icons::history}},
  };
  // The id serves both as part of the object name and as the screen whose action is requested.
  for (const auto& [id, look] : statuses) {
    auto* status = new StatusAction(QString::fromLatin1(id), QString::fromUtf16(look.first), look.second);
    const QString screen = QString::fromLatin1(id);
    connect(status, &QAbstractButton::clicked, this, [this, screen] {
      // The action is looked up at click time, so it follows the frame's current state; an empty
      // one does nothing.
      if (auto action = frame_->action(screen)) action();
    });
    statuses_.append(status);
  }
  // Must follow both loops, because the container takes the lists as they are now.
  chipsArea_ = new HeaderChips(chips_, statuses_);
  row_->addWidget(chipsArea_, 1);

  title_ = new ElidedTitle;
  // Title and chips have the same stretch and refresh() shows only one of them, so either fills
  // the middle of the row.
  row_->addWidget(title_, 1);

  back_ = new QPushButton(QStringLiteral("رجوع"));
  back_->setObjectName(QStringLiteral("header-back"));
  back_->setCursor(Qt::PointingHandCursor);
  connect(back_, &QPushButton::clicked, this, [this] { frame_->navigator().back(); });
  row_->addWidget(back_);

  refresh_ = new QPushButton(QStringLiteral("تحديث"));
  refresh_->setObjectName(QStringLiteral("header-refresh"));
  refresh_->setProperty("variant", QStringLiteral("outlined"));
  refresh_->setCursor(Qt::PointingHandCursor);
  connect(refresh_, &QPushButton::clicked, this, [this] { frame_->refresh(); });
  row_->addWidget(refresh_);

  logoDivider_ = new VerticalRule;
  logoDivider_->setObjectName(QStringLiteral("header-logo-divider"));
  row_->addWidget(logoDivider_);
  logo_ = plainTextLabel();
  logo_->setObjectName(QStringLiteral("header-logo"));
  logo_->setToolTip(QStringLiteral("كورفيل"));
  logo_->setAccessibleName(QStringLiteral("شعار كورفيل"));
  row_->addWidget(logo_);
}

// The two fixed ids are answered before the catalog is asked, and an id unknown to both gets the
// application name.
QString WorkspaceHeader::titleFor(const QString& screenId) {
  if (screenId == QLatin1String("library")) return QStringLiteral("المكتبة القانونية");
  if (screenId == QLatin1String("news")) return QStringLiteral("النشرة القانونية");
  if (const ScreenSpec* spec = screenById(screenId)) return spec->title.toString();
  return QStringLiteral("كورفيل");
}

// Brings every control in line with the frame's metrics, width, current page and data. It can be
// run repeatedly, since it sets state on existing widgets and replaces the chip connections.
void WorkspaceHeader::refresh() {
  const Metrics& m = frame_->metrics();
  const double width = frame_->logicalWidth();
  const bool narrow = frame_->narrow();
  const WorkspaceNavigator& nav = frame_->navigator();
  const bool home = nav.currentPage() == QLatin1String("home");

  setFixedHeight(m.px(designHeight));
  const int pad = m.px(width >= DesktopWorkspace::narrowBelow ? 26 : 14);
  // The bottom margin matches the line drawn in paintEvent(), at least one pixel, so the controls
  // do not cover it.
  row_->setContentsMargins(pad, 0, pad, qMax(1, m.px(1)));
  row_->setSpacing(m.px(10));

  menu_->setVisible(narrow);
  menu_->setIcon(iconOf(icons::menu, rgba(tokensFor(this).onSurface), m.px(24)));
  menu_->setIconSize(QSize(m.px(24), m.px(24)));

  chipsArea_->setVisible(home);
  title_->setVisible(!home);
  if (home) {
    const std::optional<DaySnapshot>& today = frame_->today();
    for (qsizetype i = 0; i < chips_.size(); ++i) {
      TodayCountChip* chip = chips_[i];
      const TaskKind kind = kChipKinds[i];
      // Without a snapshot there is no count, and the chip shows a dash, which keeps unknown apart
      // from a real zero.
      const std::optional<qint64> count = today ? today->counts[kind] : std::nullopt;
      // The chip's target: the kind's own list filtered to today, else the agenda.
      std::function<void()> target;
      // Reminders have no screen name here, which sends them to the separate branch below.
      const char* screen = kind == TaskKind::session          ? "sessions"
                           : kind == TaskKind::administrative ? "tasks"
                           : kind == TaskKind::report         ? "reports"
                                                              : nullptr;
      // If the sessions action exists, that chip opens sessions filtered to today. If it does not,
      // neither branch sets a target and the agenda is tried.
      if (screen && frame_->action(QString::fromLatin1(screen))) {
        target = [frame = QPointer<DesktopWorkspace>(frame_), id = QString::fromLatin1(screen)] {
          if (frame) frame->navigator().navigateFiltered(id, QStringLiteral("today"));
        };
      } else if (!screen) {
        target = frame_->action(QStringLiteral("reminders"));
      }
      if (!target) target = frame_->action(QStringLiteral("agenda"));
      // Removes the connection from the previous refresh; otherwise one click would run a target
      // for every refresh so far.
      chip->disconnect(this);
      if (target) connect(chip, &QAbstractButton::clicked, this, [target] { target(); });
      // With no target, not even the agenda, the chip still shows its count but is disabled.
      chip->present(count ? QString::number(*count) : QStringLiteral("—"), bool(target), m);
    }
    // Index 0 is notifications and 1 is activity, following the order of the table in the
    // constructor.
    statuses_[0]->present(frame_->config().hasUnreadNotifications, bool(frame_->action(QStringLiteral("notifications"))), m);
    statuses_[1]->present(frame_->config().hasNewActivity, bool(frame_->action(QStringLiteral("activity"))), m);
    // Comes after every present() call, since the fit is measured from the new counts and metrics.
    chipsArea_->fit(width >= DesktopWorkspace::chipLabelsFrom, m);
  } else {
    QFont font = textFont(m.fontPixels(18), QFont::Bold);
    // The title is shortened using the widget's own font, so the scaled font has to be set on it.
    title_->setFont(font);
    title_->setTitle(titleFor(nav.currentPage()), m);
  }

  // Back appears only while there is history to return to.
  back_->setVisible(!nav.history().isEmpty());
  back_->setIcon(iconOf(icons::arrowForward, rgba(tokens::white), m.px(18)));
  // The padding is written into the style sheet in scaled pixels, so the sheet is rebuilt on each
  // refresh to follow the metrics.
  back_->setStyleSheet(QStringLiteral("QPushButton#header-back { background-color: %1; color: %2; border: none; "
                                      "padding: %3px %4px; }")
                           .arg(rgba(tokens::gold).name(), rgba(tokens::white).name())
                           .arg(m.px(9))
                           .arg(m.px(16)));
  refresh_->setIcon(iconOf(icons::refresh, rgba(tokensFor(this).outlinedButtonText), m.px(18)));
  refresh_->setStyleSheet(QStringLiteral("QPushButton#header-refresh { padding: %1px %2px; }").arg(m.px(9)).arg(m.px(16)));

  // The comparison is strict: a width exactly at the limit shows no logo.
  const bool showLogo = width > DesktopWorkspace::logoAbove;
  logoDivider_->setVisible(showLogo);
  logoDivider_->setFixedSize(qMax(1, m.px(1)), m.px(34));
  logo_->setVisible(showLogo);
  if (showLogo) {
    logo_->setFixedSize(m.px(42), m.px(42));
    // Redrawn for the current device pixel ratio, so the next refresh after a move to another
    // screen gives a sharp logo there.
    logo_->setPixmap(roundedLogo(m.px(42), devicePixelRatioF()));
  }
}

// The line is painted after the ground, over its lowest pixels, in the strip that the row's bottom
// margin keeps free.
void WorkspaceHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const DesignTokens& t = tokensFor(this);
  painter.fillRect(rect(), rgba(t.surface));
  const int line = qMax(1, frame_->metrics().px(1));
  painter.fillRect(QRect(0, height() - line, width(), line), rgba(t.divider));
}

}  // namespace desktop_workspace
