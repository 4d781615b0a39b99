/*
 * Draws the cooperation screen by rebuilding its widgets from a few fields: view_, form_,
 * openRequestId_ and the states of three holders. User actions change those fields and call redraw
 * or redrawContent directly, while a holder's stateChanged goes through queueRedraw, which gathers
 * changes into one later pass. An open form takes the whole page; otherwise a summary, a row of
 * chips and one content widget are stacked in root_. The join chat and the child picker are
 * coroutines that wait for a dialog and then lead into a form. formDone is the way back from a
 * form: to the created request, the services or the chat.
 */
#include "corvel/features/delegation_note/presentation/pages/cooperation_page.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QLinearGradient>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <chrono>
#include <cmath>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/delegation/request_status_ui.h"
#include "corvel/features/delegation_note/presentation/cubit/join_chat_cubit.h"
#include "corvel/features/delegation_note/presentation/pages/cooperation_lists.h"
#include "corvel/features/delegation_note/presentation/pages/join_chat_dialog.h"
#include "corvel/features/delegation_note/presentation/pages/request_detail_panel.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/images.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel {

namespace dw = desktop_workspace;
using async::runDetached;

namespace {

const QColor kPageGold = QColor::fromRgb(0xA7, 0x7D, 0x3B);
const QColor kPageNavy = QColor::fromRgb(0x34, 0x4D, 0x70);
const QColor kPageGrey = QColor::fromRgb(0x67, 0x75, 0x87);
constexpr char kCommunityAsset[] = ":/desktop_workspace/assets/community-resources.png";
// Compared with the page's width after metrics_.designWidth has converted it, not with raw pixels.
// At 859 the two service cards are stacked, at 860 they stand side by side.
constexpr double kSideBySideWidth = 860;

// One large card of the services view: the picture under a navy wash, the icon tile, the badge
// and the texts at the bottom. The whole card is one button.
class BigServiceCard : public QAbstractButton {
 public:
  BigServiceCard(const char* asset, dw::MaterialIcon icon, QString title, QString description, QString action,
                 std::optional<QString> badge, bool highlighted, const dw::Metrics& metrics, QWidget* parent = nullptr)
      : QAbstractButton(parent),
        asset_(asset),
        icon_(icon),
        title_(std::move(title)),
        description_(std::move(description)),
        action_(std::move(action)),
        badge_(std::move(badge)),
        highlighted_(highlighted),
        metrics_(metrics) {
    setCursor(Qt::PointingHandCursor);
    // paintEvent draws title_ itself and never asks the style to draw the button. The base class
    // still gets the text for code that reads a button's text, such as accessibility.
    setText(title_);
    setMinimumHeight(metrics_.px(260));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

  std::optional<QString> badge() const { return badge_; }
  bool highlighted() const { return highlighted_; }
  QSize sizeHint() const override { return {metrics_.px(420), metrics_.px(260)}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel border on whole pixels. For a card 420 wide the
    // box runs from 0.5 to 419.5, and its stroke covers 0 to 1 and 419 to 420, with nothing cut
    // off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = metrics_.px(18);
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    // The rounded clip is meant for the picture and the wash only. It is restored before the
    // border is drawn, because the clip follows the same path and would cut away the outer half of
    // the stroke.
    p.save();
    p.setClipPath(clip);
    const QPixmap& picture = dw::assetPixmap(asset_);
    if (picture.isNull()) {
      p.fillRect(box, kPageNavy);
    } else {
      // Cover: fill the card, keep the picture's proportions, cut what overflows.
      const QSizeF scaled = QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
      // Centring the scaled picture shares the overflow equally between opposite sides. A square
      // 100 by 100 picture in a 400 by 200 box scales to 400 by 400 and starts 100 above the box;
      // the clip drops the 100 above and the 100 below.
      const QRectF target(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
      p.drawPixmap(target, picture, picture.rect());
    }
    // The wash is clear at the top and nearly opaque at the bottom, where the white texts are
    // drawn, which keeps them readable over a bright picture.
    QLinearGradient wash(box.topLeft(), box.bottomLeft());
    wash.setColorAt(0.0, QColor(0x1B, 0x2A, 0x41, 0));
    wash.setColorAt(0.35, QColor(0x1B, 0x2A, 0x41, 60));
    wash.setColorAt(1.0, QColor(0x14, 0x20, 0x33, 240));
    p.fillRect(box, wash);
    p.restore();
    // The border is brighter under the pointer. enterEvent and leaveEvent call update for this
    // line; without them the change would wait for some other repaint.
    p.setPen(QPen(QColor(255, 255, 255, underMouse() ? 120 : 50), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, radius, radius);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int pad = metrics_.px(20);
    // Icon tile in the start corner.
    const int tile = metrics_.px(48);
    // The painter works in plain left-to-right coordinates, and each box is therefore mirrored by
    // hand for a right-to-left layout. The tile takes the start corner and the badge the opposite
    // one; a new element here needs both cases too.
    const QRectF tileBox(rtl ? box.right() - pad - tile : box.left() + pad, box.top() + pad, tile, tile);
    QLinearGradient gold(tileBox.topLeft(), tileBox.bottomRight());
    gold.setColorAt(0, QColor(0xD4, 0xAA, 0x62));
    gold.setColorAt(1, kPageGold);
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawRoundedRect(tileBox, metrics_.px(12), metrics_.px(12));
    dw::paintIcon(p, tileBox.adjusted(tile * 0.24, tile * 0.24, -tile * 0.24, -tile * 0.24), icon_, Qt::white);

    if (badge_) {
      QFont font = this->font();
      font.setPixelSize(qRound(metrics_.fontPx(12)));
      font.setWeight(QFont::Bold);
      p.setFont(font);
      const QFontMetricsF fm(font);
      const qreal w = fm.horizontalAdvance(*badge_) + metrics_.px(24);
      const qreal h = metrics_.px(28);
      // The pill is as wide as its text plus 24 and is centred on the icon tile's height. At a
      // scale of one the tile is 48 and the pill 28 high, so the pill starts 10 below the tile's
      // top.
      const QRectF pill(rtl ? box.left() + pad : box.right() - pad - w, box.top() + pad + (tile - h) / 2, w, h);
      p.setBrush(QColor(0x14, 0x20, 0x33, 170));
      p.setPen(QPen(kPageGold, 1.2));
      p.drawRoundedRect(pill, h / 2, h / 2);
      p.setPen(QColor(0xF3, 0xE3, 0xC3));
      p.drawText(pill, Qt::AlignCenter, *badge_);
    }

    // Texts from the bottom up: action pill, description (two lines at most), title.
    QFont actionFont = font();
    actionFont.setPixelSize(qRound(metrics_.fontPx(13)));
    actionFont.setWeight(QFont::Bold);
    const QFontMetricsF afm(actionFont);
    const qreal arrow = metrics_.px(16);
    // The 40 added to the text and the arrow is the 16 that labelBox takes off at each end plus a
    // gap of 8 between text and arrow. A change to the inset of labelBox has to be made here as
    // well, or the arrow runs into the text.
    const qreal pillW = afm.horizontalAdvance(action_) + arrow + metrics_.px(40);
    const qreal pillH = metrics_.px(36);
    const QRectF actionPill(rtl ? box.right() - pad - pillW : box.left() + pad, box.bottom() - pad - pillH, pillW, pillH);
    if (highlighted_) {
      p.setPen(Qt::NoPen);
      p.setBrush(kPageGold);
    } else {
      p.setPen(QPen(kPageGold, 1.4));
      p.setBrush(Qt::NoBrush);
    }
    p.drawRoundedRect(actionPill, pillH / 2, pillH / 2);
    const QColor actionColor = highlighted_ ? QColor(0x1B, 0x2A, 0x41) : kPageGold;
    p.setFont(actionFont);
    p.setPen(actionColor);
    const QRectF labelBox = actionPill.adjusted(metrics_.px(16), 0, -metrics_.px(16), 0);
    p.drawText(labelBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), action_);
    const QRectF arrowBox(rtl ? labelBox.left() : labelBox.right() - arrow, labelBox.center().y() - arrow / 2, arrow, arrow);
    dw::paintIcon(p, arrowBox, rtl ? dw::icons::chevronLeft : dw::icons::arrowForward, actionColor);

    QFont descFont = font();
    descFont.setPixelSize(qRound(metrics_.fontPx(13.5)));
    const QFontMetricsF dfm(descFont);
    const qreal textW = box.width() - 2 * pad;
    const qreal lineH = dfm.lineSpacing();
    // Two lines are reserved whatever the description's length, and a shorter text is aligned to
    // the bottom of the box. The title is placed from descBox.top(), so its height on the card
    // does not depend on how long the description is.
    const QRectF descBox(box.left() + pad, actionPill.top() - metrics_.px(14) - 2 * lineH, textW, 2 * lineH);
    p.setFont(descFont);
    p.setPen(QColor(255, 255, 255, 215));
    p.drawText(descBox, Qt::TextWordWrap | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom,
               elidedTwoLines(description_, dfm, textW));

    QFont titleFont = font();
    titleFont.setPixelSize(qRound(metrics_.fontPx(22)));
    titleFont.setWeight(QFont::Bold);
    p.setFont(titleFont);
    p.setPen(Qt::white);
    const qreal titleH = QFontMetricsF(titleFont).lineSpacing();
    p.drawText(QRectF(box.left() + pad, descBox.top() - metrics_.px(6) - titleH, textW, titleH),
               Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), title_);
  }

  void enterEvent(QEnterEvent* event) override {
    update();
    QAbstractButton::enterEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    update();
    QAbstractButton::leaveEvent(event);
  }

 private:
  // The text cut so that it fills at most two lines of the width, with an ellipsis when cut.
  static QString elidedTwoLines(const QString& text, const QFontMetricsF& fm, qreal width) {
    // The extra pixel of height tolerates rounding in the measured text; a third line is far
    // taller than that and still fails the test.
    const QRectF two(0, 0, width, fm.lineSpacing() * 2 + 1);
    const auto fits = [&](const QString& t) {
      return fm.boundingRect(two, Qt::TextWordWrap, t).height() <= two.height();
    };
    // Text that fits is returned unchanged. Otherwise one character at a time is dropped from the
    // end, and the ellipsis is measured along with the rest because it can itself force a wrap.
    // The loop ends at an empty string at the latest, which leaves the ellipsis alone.
    if (fits(text)) return text;
    QString cut = text;
    while (!cut.isEmpty() && !fits(cut + QStringLiteral("…"))) cut.chop(1);
    // Trimming removes a space left at the cut: "one two " becomes "one two…" with no gap before
    // the ellipsis.
    return cut.trimmed() + QStringLiteral("…");
  }

  // The pointer is kept and the characters are not copied. The path must outlive the card, as the
  // constants passed by buildServices do.
  const char* asset_;
  dw::MaterialIcon icon_;
  QString title_;
  QString description_;
  QString action_;
  std::optional<QString> badge_;
  bool highlighted_;
  dw::Metrics metrics_;
};

// Makes a chip whose selection is fixed from the page's state at the moment of building. A
// checkable button also flips itself on a click, and the icon's colour is chosen once here, so the
// callers rely on a rebuild to show the new choice correctly.
QPushButton* chip(const QString& key, const QString& label, std::optional<dw::MaterialIcon> icon, bool selected,
                  const dw::Metrics& metrics, QWidget* parent) {
  auto* button = new QPushButton(label, parent);
  button->setObjectName(key);
  button->setCheckable(true);
  button->setChecked(selected);
  button->setCursor(Qt::PointingHandCursor);
  button->setProperty("choiceChip", true);
  if (icon) {
    button->setIcon(dw::iconOf(*icon, selected ? Qt::white : kPageNavy, metrics.px(16)));
    button->setIconSize(QSize(metrics.px(16), metrics.px(16)));
  }
  const int r = metrics.px(16);
  // The sheet writes kPageNavy out as #344D70; if that constant changes, these places must follow.
  // The markers are filled in order: corner radius, vertical padding, horizontal padding.
  button->setStyleSheet(QStringLiteral("QPushButton{border:1px solid #CBD3DE;border-radius:%1px;padding:%2px %3px;"
                                       "background:#FFFFFF;color:#344D70;font-weight:600;}"
                                       "QPushButton:checked{background:#344D70;color:#FFFFFF;border-color:#344D70;}")
                            .arg(r)
                            .arg(metrics.px(6))
                            .arg(metrics.px(14)));
  return button;
}

// The widget is made without a parent. The caller must hand it to a layout or a wrapper that takes
// it over.
QWidget* progressArea(const dw::Metrics& metrics, int height) {
  auto* area = new QWidget;
  area->setObjectName(QStringLiteral("cooperation-progress"));
  area->setMinimumHeight(metrics.px(height));
  auto* layout = new QVBoxLayout(area);
  layout->addWidget(new dw::Spinner(kPageNavy, 32, metrics), 0, Qt::AlignCenter);
  return area;
}

QWidget* carded(QWidget* child, const dw::Metrics& metrics) { return new dw::Surface(child, std::nullopt, std::nullopt, metrics); }

}  // namespace

QString CooperationPage::snackText() { return QStringLiteral("هذه الخدمة ستتاح قريباً"); }

CooperationPage::CooperationPage(CooperationView view, std::optional<CooperationForm> form, di::Registry& registry,
                                 const dw::Metrics& metrics, QWidget* parent)
    : QWidget(parent), registry_(registry), metrics_(metrics), view_(view), form_(std::move(form)) {
  setObjectName(QStringLiteral("cooperation-page"));
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  root_->setSpacing(metrics_.px(14));
  // Drawing is also what starts the loading: the summary and the content ask for their holders,
  // and each is made on that first ask. When the page opens on a form, redraw builds the form
  // alone and asks for none of the three.
  redraw();
}

// The holders are closed here, before their unique_ptrs delete them. Members are destroyed before
// the QWidget base deletes the child widgets, so a child must not use a holder from its own
// destructor.
CooperationPage::~CooperationPage() {
  if (chat_) chat_->close();
  if (dashboard_) dashboard_->close();
  if (requests_) requests_->close();
  if (notifications_) notifications_->close();
}

DelegationDashboardCubit* CooperationPage::dashboard() {
  // The holder is stored and connected before load starts. A state published during the load
  // therefore reaches the page, and a nested call of dashboard() returns this same holder instead
  // of making a second one.
  if (!dashboard_) {
    dashboard_ = registry_.create<DelegationDashboardCubit>();
    // Whether the content needs redrawing is decided when the signal arrives, from the view shown
    // then. The summary is always asked for; redrawSummary returns at once while a form has taken
    // its place.
    connect(dashboard_.get(), &StateHolder::stateChanged, this, [this] {
      queueRedraw(true, !form_ && view_ == CooperationView::services);
    });
    runDetached(dashboard_->load());
  }
  return dashboard_.get();
}

MyRequestsCubit* CooperationPage::requests() {
  if (!requests_) {
    requests_ = registry_.create<MyRequestsCubit>();
    connect(requests_.get(), &StateHolder::stateChanged, this, [this] {
      // With a request's detail open, a change of the list does not redraw the content. Otherwise
      // the reload that the detail panel itself asks for would replace the panel while the user is
      // working in it.
      queueRedraw(false, !form_ && view_ == CooperationView::requests && !openRequestId_);
    });
    runDetached(requests_->load());
  }
  return requests_.get();
}

DelegationNotificationsCubit* CooperationPage::notifications() {
  if (!notifications_) {
    notifications_ = registry_.create<DelegationNotificationsCubit>();
    connect(notifications_.get(), &StateHolder::stateChanged, this, [this] {
      queueRedraw(false, !form_ && view_ == CooperationView::notifications);
    });
    runDetached(notifications_->load());
  }
  return notifications_.get();
}

// A holder publishes its first state while the page is still drawing the piece that made it:
// the redraw waits for the event loop, so no piece is built twice.
void CooperationPage::queueRedraw(bool summary, bool content) {
  // Requests add up until the timer fires: a call with (true, false) followed by one with (false,
  // true) leaves one timer that draws both parts. The content drawn is that of view_ at the time
  // of firing, not at the time of queuing.
  summaryQueued_ |= summary;
  contentQueued_ |= content;
  if (redrawQueued_) return;
  redrawQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    // The flags are cleared before drawing, not after. A holder made during the drawing can
    // publish a state at once, and that change must be able to queue another pass instead of being
    // lost.
    redrawQueued_ = false;
    const bool drawSummary = std::exchange(summaryQueued_, false);
    const bool drawContent = std::exchange(contentQueued_, false);
    if (drawSummary) redrawSummary();
    if (drawContent) redrawContent();
  });
}

void CooperationPage::redraw() {
  // Old pieces may be what was just pressed: they go after the event that asked for the redraw.
  for (QWidget* old : {summary_, chips_, content_}) {
    if (!old) continue;
    // deleteLater leaves the widget in the layout until the event loop runs. Hiding it stops it
    // from taking space beside its replacement in the meantime.
    old->hide();
    old->deleteLater();
  }
  // These pointers must not outlast the pieces just scheduled for deletion. redrawSummary,
  // redrawContent and arrangeCards all take null to mean that there is nothing to draw or arrange,
  // which is also how they stay idle under a form.
  summary_ = chips_ = content_ = nullptr;
  cardsLayout_ = nullptr;
  cardsHost_ = nullptr;
  if (form_) {
    content_ = buildForm();
    root_->addWidget(content_, 1);
    return;
  }
  summary_ = new QWidget(this);
  root_->addWidget(summary_);
  redrawSummary();

  chips_ = new QWidget(this);
  auto* chipRow = new QHBoxLayout(chips_);
  chipRow->setContentsMargins(0, 0, 0, 0);
  chipRow->setSpacing(metrics_.px(8));
  struct ViewChip {
    CooperationView view;
    const char* name;
    QString label;
    dw::MaterialIcon icon;
  };
  const ViewChip viewChips[] = {
      {CooperationView::services, "services", QStringLiteral("الخدمات"), dw::icons::home},
      {CooperationView::requests, "requests", QStringLiteral("طلباتي"), dw::icons::checklist},
      {CooperationView::notifications, "notifications", QStringLiteral("الإشعارات"), dw::icons::notifications},
  };
  for (const ViewChip& entry : viewChips) {
    QPushButton* button = chip(QStringLiteral("cooperation-") + QLatin1String(entry.name), entry.label, entry.icon,
                               view_ == entry.view, metrics_, chips_);
    // The lambda takes a copy because entry refers to a local array that is gone when the button
    // is clicked.
    const CooperationView target = entry.view;
    connect(button, &QPushButton::clicked, this, [this, target] { chooseView(target); });
    chipRow->addWidget(button);
  }
  chipRow->addStretch(1);
  root_->addWidget(chips_);
  redrawContent();
}

void CooperationPage::redrawSummary() {
  if (!summary_) return;
  // A widget holds one layout at a time, so the old one must go before a new one is set at the
  // end. Deleting a layout does not delete the widgets it arranged; the next line schedules those.
  // On the first call there is no layout, and deleting null does nothing.
  delete summary_->layout();
  for (QWidget* child : summary_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->deleteLater();
  auto* inner = new QWidget;
  auto* row = new QHBoxLayout(inner);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(metrics_.px(14));
  row->addWidget(new dw::Glyph(dw::icons::handshake, kPageGold, 44, metrics_));
  auto* texts = new QVBoxLayout;
  auto* heading = desktop_workspace::plainTextLabel(QStringLiteral("منصة التعاون"));
  heading->setObjectName(QStringLiteral("cooperation-heading"));
  QFont headingFont = heading->font();
  headingFont.setPixelSize(qRound(metrics_.fontPx(20)));
  headingFont.setWeight(QFont::Bold);
  heading->setFont(headingFont);
  auto* subtitle = desktop_workspace::plainTextLabel(QStringLiteral("إنابة حضور الجلسات وخدمات مصر الرقمية والنيابة"));
  subtitle->setProperty("muted", true);
  texts->addWidget(heading);
  texts->addWidget(subtitle);
  row->addLayout(texts, 1);
  // This is the first ask for the dashboard holder in a normal drawing, whichever view is shown.
  // The two counts appear only once it has loaded; while loading or after an error the heading
  // stands alone.
  if (const auto* loaded = std::get_if<DelegationDashboardLoaded>(&dashboard()->state())) {
    auto* active = new dw::Tag(QStringLiteral("نشطة: ") + QString::number(loaded->summary.active), kPageNavy, std::nullopt, metrics_);
    auto* done = new dw::Tag(QStringLiteral("مكتملة: ") + QString::number(loaded->summary.completed), kPageNavy,
                             std::nullopt, metrics_);
    active->setObjectName(QStringLiteral("cooperation-active"));
    done->setObjectName(QStringLiteral("cooperation-completed"));
    row->addWidget(active);
    row->addWidget(done);
  }
  auto* layout = new QVBoxLayout(summary_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(carded(inner, metrics_));
}

void CooperationPage::redrawContent() {
  if (form_ || !chips_) return;
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  // The cards belong to the content being replaced. Only buildServices sets these again, and only
  // when the dashboard has loaded.
  cardsLayout_ = nullptr;
  cardsHost_ = nullptr;
  switch (view_) {
    case CooperationView::services:
      content_ = buildServices();
      break;
    case CooperationView::requests:
      content_ = buildRequests();
      break;
    case CooperationView::notifications:
      content_ = buildNotifications();
      break;
  }
  root_->addWidget(content_, 1);
  // New cards start stacked, and a rebuild does not by itself bring a resize event, so the
  // direction is chosen here for the present width.
  arrangeCards();
}

QWidget* CooperationPage::buildServices() {
  const DelegationDashboardState& state = dashboard()->state();
  if (const auto* error = std::get_if<DelegationDashboardError>(&state)) {
    auto* panel = new dw::StatePanel(QStringLiteral("تعذّر فتح منصة التعاون"), error->message, {}, dw::icons::cloudOff, metrics_);
    panel->setObjectName(QStringLiteral("cooperation-services-error"));
    panel->setRefused(error->refused);
    return carded(panel, metrics_);
  }
  const auto* loaded = std::get_if<DelegationDashboardLoaded>(&state);
  if (!loaded) return progressArea(metrics_, 240);

  // Holds a copy of the first service of type session. The click handler keeps it, while the
  // holder's state it came from may be replaced before the user clicks.
  std::optional<DelegationServiceModel> session;
  for (const DelegationServiceModel& service : loaded->summary.services) {
    if (service.type == u"session") {
      session = service;
      break;
    }
  }
  // A missing or coming-soon session service gets the "soon" badge, a positive price is shown
  // rounded to a whole number, and a price of zero gives no badge. Halves round up: 249.5 becomes
  // 250 and 249.4 becomes 249. The "from" prefix is added when priceFrom is set.
  std::optional<QString> badge;
  if (!session || session->comingSoon) {
    badge = QStringLiteral("قريباً");
  } else if (session->price > 0) {
    badge = (session->priceFrom ? QStringLiteral("يبدأ من ") : QString()) +
            QString::number(static_cast<qint64>(std::floor(session->price + 0.5))) + QStringLiteral(" ج.م");
  }
  cardsHost_ = new QWidget;
  cardsHost_->setObjectName(QStringLiteral("cooperation-cards"));
  cardsLayout_ = new QBoxLayout(QBoxLayout::TopToBottom, cardsHost_);
  cardsLayout_->setContentsMargins(0, 0, 0, 0);
  cardsLayout_->setSpacing(metrics_.px(16));
  auto* sessionCard = new BigServiceCard(
      dw::kHeroAsset, dw::icons::gavel, QStringLiteral("اطلب حضور جلسة"),
      QStringLiteral("محامي من شبكة كورفيل يحضر جلستك في المحكمة والدائرة اللي تختارها وينفذ المطلوب."),
      QStringLiteral("اطلب الآن"), badge, true, metrics_);
  sessionCard->setObjectName(QStringLiteral("service-session"));
  sessionCard->setProperty("badge", badge.value_or(QString()));
  connect(sessionCard, &QAbstractButton::clicked, this, [this, session] {
    if (!session) {
      snack();
      return;
    }
    openService(*session);
  });
  auto* joinCard = new BigServiceCard(
      kCommunityAsset, dw::icons::handshake, QStringLiteral("تعاون معانا"),
      QStringLiteral("اعرف إحنا مين، أو قدّم طلب انضمام لفريق المحامين اللي بيحضروا الجلسات في محافظتك."),
      QStringLiteral("ابدأ المحادثة"), std::nullopt, false, metrics_);
  joinCard->setObjectName(QStringLiteral("cooperation-join"));
  // Copied for the same reason as the session: loaded points into the holder's state, which a
  // reload can replace while the card is still on screen.
  const QList<DelegationServiceModel> services = loaded->summary.services;
  connect(joinCard, &QAbstractButton::clicked, this, [this, services] { runDetached(join(services)); });
  cardsLayout_->addWidget(sessionCard);
  cardsLayout_->addWidget(joinCard);
  auto* column = new QWidget;
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  columnLayout->addWidget(cardsHost_);
  columnLayout->addStretch(1);
  return column;
}

void CooperationPage::arrangeCards() {
  // There is nothing to arrange outside the services view, or while that view shows its spinner or
  // its error. Resize events arrive in those cases too.
  if (!cardsLayout_) return;
  // The width of the view is the page's width: the cards' column takes all of it.
  const bool wide = metrics_.designWidth(width()) >= kSideBySideWidth;
  // Side by side, the session card stands first in reading order: at the start side.
  cardsLayout_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  cardsHost_->setProperty("sideBySide", wide);
}

void CooperationPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrangeCards();
}

QWidget* CooperationPage::buildRequests() {
  if (openRequestId_) {
    const qint64 id = *openRequestId_;
    // The panel calls the first function to go back to the list. redrawContent only schedules the
    // panel's deletion, so the panel is still alive when the call returns to it. The second
    // function refreshes the holders and leaves the panel in place.
    auto* panel = new RequestDetailPanel(
        id, registry_, [this] {
          openRequestId_.reset();
          redrawContent();
        },
        [this] { reload(); }, metrics_);
    panel->setObjectName(QStringLiteral("request-%1").arg(id));
    return panel;
  }
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(12));
  const MyRequestsState& state = requests()->state();
  const auto* loaded = std::get_if<MyRequestsLoaded>(&state);
  auto* filterRow = new QHBoxLayout;
  filterRow->setSpacing(metrics_.px(8));
  const std::pair<const char*, QString> filters[] = {
      {"active", QStringLiteral("النشطة")}, {"completed", QStringLiteral("المكتملة")}, {"all", QStringLiteral("الكل")}};
  for (const auto& [key, label] : filters) {
    const QString filter = QString::fromLatin1(key);
    // A filter is marked from the loaded state, not from the last click. While the list is loading
    // or has failed, no filter is marked.
    QPushButton* button = chip(QStringLiteral("requests-filter-") + filter, label, std::nullopt,
                               loaded && loaded->status == filter, metrics_, body);
    connect(button, &QPushButton::clicked, this, [this, filter] { runDetached(requests()->load(filter)); });
    filterRow->addWidget(button);
  }
  filterRow->addStretch(1);
  column->addLayout(filterRow);
  if (loaded && loaded->requests.isEmpty()) {
    column->addWidget(new dw::StatePanel(QStringLiteral("لا طلبات"), QStringLiteral("اطلب خدمة من «الخدمات» لتظهر هنا."), {},
                                         dw::icons::inbox, metrics_));
  } else if (loaded) {
    auto* list = new CooperationListView(metrics_);
    list->setObjectName(QStringLiteral("cooperation-requests-list"));
    list->setModel(requestRowsModel(loaded->requests, list));
    // The click is resolved against the rows this list was built from. The holder may already have
    // newer ones, since the redraw waits for the event loop, and the same index could then mean
    // another request. This relies on the model keeping the order of the requests.
    const QList<ServiceRequestModel> rows = loaded->requests;
    connect(list, &QListView::clicked, this, [this, rows](const QModelIndex& index) {
      if (index.row() < 0 || index.row() >= rows.size()) return;
      openRequestId_ = rows[index.row()].id;
      redrawContent();
    });
    column->addWidget(list, 1);
  } else if (const auto* error = std::get_if<MyRequestsError>(&state)) {
    auto* panel = new dw::StatePanel(QStringLiteral("تعذّر التحميل"), error->message, {}, dw::icons::errorOutline, metrics_);
    panel->setRefused(error->refused);
    column->addWidget(panel);
  } else {
    column->addWidget(progressArea(metrics_, 160));
  }
  return carded(body, metrics_);
}

QWidget* CooperationPage::buildNotifications() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(10));
  const DelegationNotificationsState& state = notifications()->state();
  if (const auto* loaded = std::get_if<DelegationNotificationsLoaded>(&state)) {
    // Marking all as read is offered only when at least one notification is unread; for an empty
    // list any_of is false and there is no button.
    const bool anyUnread = std::any_of(loaded->notifications.begin(), loaded->notifications.end(),
                                       [](const DelegationNotificationModel& n) { return !n.isRead; });
    if (anyUnread) {
      auto* markAll = new QPushButton(dw::iconOf(dw::icons::check, kPageNavy, metrics_.px(16)), QStringLiteral("تعليم الكل كمقروء"));
      markAll->setObjectName(QStringLiteral("notifications-mark-all"));
      markAll->setFlat(true);
      markAll->setCursor(Qt::PointingHandCursor);
      connect(markAll, &QPushButton::clicked, this, [this] { runDetached(notifications()->markAllRead()); });
      auto* row = new QHBoxLayout;
      row->addStretch(1);
      row->addWidget(markAll);
      column->addLayout(row);
    }
    if (loaded->notifications.isEmpty()) {
      column->addWidget(new dw::StatePanel(QStringLiteral("لا إشعارات"), QStringLiteral("تصلك هنا تحديثات طلباتك."), {},
                                           dw::icons::notificationsNone, metrics_));
    } else {
      auto* list = new CooperationListView(metrics_);
      list->setObjectName(QStringLiteral("cooperation-notifications-list"));
      list->setModel(notificationRowsModel(loaded->notifications, list));
      const QList<DelegationNotificationModel> rows = loaded->notifications;
      connect(list, &QListView::clicked, this, [this, rows](const QModelIndex& index) {
        if (index.row() >= 0 && index.row() < rows.size()) notificationTapped(rows[index.row()]);
      });
      column->addWidget(list, 1);
    }
  } else if (const auto* error = std::get_if<DelegationNotificationsError>(&state)) {
    auto* panel = new dw::StatePanel(QStringLiteral("تعذّر تحميل الإشعارات"), error->message, {}, dw::icons::errorOutline, metrics_);
    panel->setRefused(error->refused);
    column->addWidget(panel);
  } else {
    column->addWidget(progressArea(metrics_, 160));
  }
  return carded(body, metrics_);
}

void CooperationPage::notificationTapped(const DelegationNotificationModel& notification) {
  // An unread notification is marked read even when it leads nowhere. If it names a request, the
  // page moves to that request's detail, and the full redraw is needed because the marked chip
  // changes too; without a request the view stays.
  if (!notification.isRead) runDetached(notifications()->markRead(notification.id));
  if (const std::optional<qint64> requestId = notification.requestId()) {
    view_ = CooperationView::requests;
    openRequestId_ = *requestId;
    redraw();
  }
}

QWidget* CooperationPage::buildForm() {
  // The label must match what formDone does when it gets no id: it returns to the chat if the form
  // was opened from there, and to the lists otherwise.
  const QString backLabel = formFromChat_ ? QStringLiteral("رجوع إلى المحادثة") : QStringLiteral("رجوع إلى الخدمات");
  return makeCooperationFormPage(*form_, [this](std::optional<qint64> id) { formDone(id); }, backLabel, registry_, this,
                                 metrics_);
}

void CooperationPage::chooseView(CooperationView view) {
  view_ = view;
  // Dropping the open request lets a press on the requests chip lead from a detail back to the
  // list.
  openRequestId_.reset();
  redraw();
}

void CooperationPage::snack() { dw::showTransientNote(this, snackText(), std::chrono::seconds(3)); }

void CooperationPage::openService(const DelegationServiceModel& service) {
  // Tested before the type, so a coming-soon service opens neither a form nor a picker. A type
  // that none of the branches below knows ends in the same note.
  if (service.comingSoon) {
    snack();
    return;
  }
  std::optional<CooperationForm> form;
  if (service.type == u"session") form = CooperationForm::Session;
  else if (service.type == u"signature_lawsuit") form = CooperationForm::Signature;
  else if (service.type == u"civil_lawsuit") form = CooperationForm::Civil;
  if (form) {
    form_ = form;
    redraw();
    return;
  }
  if (service.type == u"digital_egypt" || service.type == u"prosecution_request") {
    runDetached(pickChild(service));
    return;
  }
  snack();
}

// The service is taken by value because the coroutine goes on after its caller has returned, when
// a reference could point to something already gone.
QCoro::Task<void> CooperationPage::pickChild(DelegationServiceModel service) {
  const OwnerGuard owner(this);
  const bool prosecution = service.type == u"prosecution_request";
  QList<ChildOption> options;
  if (prosecution) {
    for (const ProsecutionSubtypeOption& subtype : service.subtypes) options.append({subtype.key, subtype.label, subtype.comingSoon});
  } else {
    for (const DelegationServiceModel& child : service.children) options.append({child.type, child.label, child.comingSoon});
  }
  const std::optional<QString> key = co_await showChildPicker(this, service.label, options, metrics_);
  // The page may have been destroyed while the picker was open. The guard is tested before any
  // member is touched; a dismissed picker gives no key and changes nothing.
  if (!owner || !key) co_return;
  if (prosecution) {
    form_ = CooperationForm::prosecution(*key);
  } else if (*key == u"signature_lawsuit") {
    form_ = CooperationForm::Signature;
  } else if (*key == u"civil_lawsuit") {
    form_ = CooperationForm::Civil;
  }
  // For a child key other than the two lawsuits nothing above sets form_, so with no form open the
  // choice ends in the note.
  if (form_) {
    redraw();
    co_return;
  }
  snack();
}

QCoro::Task<void> CooperationPage::join(QList<DelegationServiceModel> services) {
  const OwnerGuard owner(this);
  // An existing conversation is reused and not started again. This is how the chat continues when
  // formDone calls join after the user backs out of the form.
  if (!chat_) {
    chat_ = registry_.create<JoinChatCubit>();
    runDetached(chat_->start());
  }
  chatServices_ = services;
  JoinChatCubit* chat = chat_.get();
  const std::optional<QString> result = co_await showJoinChat(this, chat, metrics_);
  if (!owner) co_return;
  // The result "order" means the user goes from the chat to the session form, and chat_ stays
  // alive for a return. Any other result, a dismissed dialog included, falls through to closeChat,
  // and the next join starts a new conversation.
  if (result && *result == u"order") {
    const auto session = std::find_if(services.begin(), services.end(),
                                      [](const DelegationServiceModel& s) { return s.type == u"session"; });
    if (session == services.end()) {
      snack();
      if (chat_) chat_->resumeAfterOrder();
      co_return;
    }
    // Set before openService, because that call redraws at once and buildForm reads the flag for
    // its back label.
    formFromChat_ = true;
    openService(*session);
    co_return;
  }
  closeChat();
}

void CooperationPage::closeChat() {
  if (chat_) {
    chat_->close();
    // release empties chat_ immediately, so the next join makes a new chat, while deleteLater
    // keeps the object alive for calls still on the stack.
    chat_.release()->deleteLater();
  }
  formFromChat_ = false;
}

void CooperationPage::formDone(std::optional<qint64> createdId) {
  // Worked out first, because the steps below change what it depends on. Only backing out of a
  // form that the chat opened leads back to the chat; a created request closes the conversation.
  const bool backToChat = formFromChat_ && !createdId && chat_;
  if (createdId) closeChat();
  form_.reset();
  if (createdId) {
    view_ = CooperationView::requests;
    // A request made without an id has no detail to show: the list shows it after the reload.
    openRequestId_ = *createdId > 0 ? std::optional<qint64>(*createdId) : std::nullopt;
  }
  redraw();
  // The counts and the list were loaded before the new request existed. form_ is already empty
  // here, so the states that arrive can redraw the summary.
  if (createdId) reload();
  if (backToChat) {
    formFromChat_ = false;
    chat_->resumeAfterOrder();
    QPointer<CooperationPage> self(this);
    // The form page is still running its callback at this point. Waiting for the event loop lets
    // that call finish before the dialog opens again, with the services kept from the first
    // opening.
    QTimer::singleShot(0, this, [self] {
      if (self) runDetached(self->join(self->chatServices_));
    });
  }
}

// Refreshes the counts and the requests but not the notifications. The new states reach the screen
// through stateChanged, so callers need no redraw of their own for them.
void CooperationPage::reload() {
  runDetached(dashboard()->load());
  runDetached(requests()->load());
}

}  // namespace corvel
