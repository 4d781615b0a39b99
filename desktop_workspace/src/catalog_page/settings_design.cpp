/*
 * Draws the settings page as a hub of section tiles, or as the detail pane of one open section in
 * the same place. The free functions work out the sections, badge, initial and account line from
 * plain data, and SettingsDesign turns them into widgets. redraw discards the whole content and
 * builds it again from inputs_, open_ and the current width, so a change sets its state first and
 * calls redraw after. Actions leave the page through the callbacks in inputs_, which may be empty
 * and are tested before each call. While the page is shown it also holds a back step that closes
 * the open section.
 */
#include "desktop_workspace/src/catalog_page/settings_design.h"

#if !defined(CORVEL_SOCIAL_FACEBOOK_URL) || !defined(CORVEL_SOCIAL_WHATSAPP_URL) ||            \
    !defined(CORVEL_SOCIAL_TELEGRAM_URL) || !defined(CORVEL_SOCIAL_YOUTUBE_URL) ||             \
    !defined(CORVEL_SOCIAL_INSTAGRAM_URL) || !defined(CORVEL_SOCIAL_TIKTOK_URL) ||             \
    !defined(CORVEL_ANDROID_STORE_URL) || !defined(CORVEL_IPHONE_STORE_URL)
#error "The social and store addresses must come from the build"
#endif

#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QVBoxLayout>

#include "desktop_workspace/src/catalog_page/catalog_icons.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/design/column_grid.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/page_back.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {

namespace {

// Sets no font or colour itself: the style name goes into the textStyle property. It is read as
// Latin-1, so it must be plain ASCII.
QLabel* settingsLabel(const QString& text, const char* style, bool wrap = false) {
  auto* label = plainTextLabel(text);
  label->setProperty("textStyle", QString::fromLatin1(style));
  label->setWordWrap(wrap);
  return label;
}

// The side is in design units and m.px scales it. The icon takes half of it, so a side of 54 gives
// an icon of 27, while the corner radius stays 12 for each size.
QWidget* goldSquare(MaterialIcon icon, int side, const Metrics& m) {
  auto* square = plainTextLabel();
  square->setFixedSize(m.px(side), m.px(side));
  square->setAlignment(Qt::AlignCenter);
  square->setPixmap(iconPixmap(icon, rgba(tokens::white), m.px(side * 0.5)));
  square->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;").arg(rgba(tokens::gold).name()).arg(m.px(12)));
  return square;
}

// A widget that runs its action on a click anywhere on it.
class TappableCard : public QWidget {
 public:
  // The action may be empty, for a card wanted only for its frame. The hand cursor is set even
  // then, so such callers put the arrow cursor back themselves.
  explicit TappableCard(std::function<void()> tap) : tap_(std::move(tap)) { setCursor(Qt::PointingHandCursor); }

 protected:
  // Qt sends the release to the widget that took the press, even when the pointer has left it. The
  // rect test therefore lets a user drop a click by dragging off the card before letting go.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && tap_) tap_();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& theme = tokensFor(this);
    painter.setPen(QPen(rgba(theme.divider), 1));
    painter.setBrush(rgba(theme.surface));
    // The half pixel inset centres the one pixel pen on whole pixels; on the bare rect half of the
    // line would fall outside the widget and be cut.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
  }

  std::function<void()> tap_;
};

// A section tile: the gold bar and faint icon painted behind its texts.
class SectionTile : public TappableCard {
 public:
  SectionTile(MaterialIcon icon, std::function<void()> tap) : TappableCard(std::move(tap)), icon_(icon) {}

 protected:
  // The base paints the surface and border first, as it would cover the bar and icon if it came
  // later. Its painter has ended on return, which matters because a widget takes one active
  // painter at a time.
  void paintEvent(QPaintEvent* event) override {
    TappableCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 16, 16);
    // The bar and the icon reach past the rounded corners, so they are clipped to the card's own
    // radius of 16.
    painter.setClipPath(clip);
    painter.fillRect(QRect(0, 0, width(), 4), rgba(tokens::gold));
    // Compares the real height in pixels, not design units: a tile over 300 pixels high gets the
    // large icon.
    const int faint = height() > 300 ? 280 : 130;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Puts the icon in the bottom corner at the end of the reading direction, with a quarter of it
    // cut off both sideways and below. For a size of 130, x is -32.5 in a right-to-left layout and
    // width - 97.5 otherwise, and y is height - 97.5.
    const QRectF box(rtl ? -faint * 0.25 : width() - faint * 0.75, height() - faint * 0.75, faint, faint);
    paintIcon(painter, box, icon_, withOpacity(tokens::gold, 0.08));
  }

 private:
  MaterialIcon icon_;
};

// The colours are fixed rather than taken from the theme, so each swatch shows its own mode
// whichever one is active. The current mode has a 2 pixel gold border, the other a 1 pixel grey
// one.
QWidget* modeSwatch(bool dark, bool current) {
  auto* swatch = new QFrame;
  swatch->setFixedSize(28, 20);
  swatch->setObjectName(dark ? QStringLiteral("settings-swatch-dark") : QStringLiteral("settings-swatch-light"));
  swatch->setProperty("current", current);
  swatch->setStyleSheet(QStringLiteral("QFrame { background: %1; border: %2px solid %3; border-radius: 6px; }")
                            .arg(dark ? QStringLiteral("#1C2D48") : QStringLiteral("#FFFFFF"))
                            .arg(current ? 2 : 1)
                            .arg(current ? rgba(tokens::gold).name() : QStringLiteral("#C9CED6")));
  return swatch;
}

}  // namespace

// Returns the sections in page order with the items the user may open. Sections themselves are not
// removed, even when all their items are, so callers must cope with an empty item list.
std::vector<SettingsSection> visibleSettingsSections(const std::function<bool(const QString&)>& canOpen) {
  // A null target becomes nullopt, which marks an item that leads to no screen of the host.
  const auto item = [](const char16_t* target, const char16_t* title, const char16_t* subtitle, MaterialIcon icon) {
    return SettingsItem{target ? std::optional<QString>(QString::fromUtf16(target)) : std::nullopt,
                        QString::fromUtf16(title), QString::fromUtf16(subtitle), icon};
  };
  std::vector<SettingsSection> sections{
      {QStringLiteral("account"), QStringLiteral("الحساب والمكتب"), QStringLiteral("بيانات المكتب وكلمة المرور"),
       catalog_icons::business,
       {item(u"officeProfile", u"بيانات المكتب", u"تعديل بيانات السجل والهوية", catalog_icons::business),
        item(u"password", u"تغيير كلمة المرور", u"تحديث كلمة مرور حسابك", catalog_icons::lock),
        item(u"myFinance", u"عهدتي", u"العهد والمصروفات المسجّلة لك", catalog_icons::wallet)},
       std::nullopt},
      {QStringLiteral("appearance"), QStringLiteral("المظهر واللغة"), QStringLiteral("الوضع الليلي وطريقة عرض التطبيق واللغة"),
       catalog_icons::palette,
       {item(u"preferences", u"المظهر واللغة", u"طريقة عرض التطبيق واللغة", catalog_icons::palette)},
       QStringLiteral("الوضع الليلي")},
      {QStringLiteral("about"), QStringLiteral("عن التطبيق"), QStringLiteral("الخصوصية والمشاركة والتواصل"), catalog_icons::info,
       {item(nullptr, u"تابعنا على وسائل التواصل", u"حسابات كورفيل الرسمية", catalog_icons::thumbUp),
        item(nullptr, u"مشاركة التطبيق", u"شارك التطبيق مع زملائك", catalog_icons::share),
        item(u"privacy", u"سياسة الخصوصية", u"كيف نحمي بياناتك ومعلوماتك", catalog_icons::privacy),
        item(u"terms", u"شروط الاستخدام", u"ما تتفق عليه مع كورفيل عند استخدامه", catalog_icons::gavel)},
       std::nullopt},
  };
  for (SettingsSection& section : sections) {
    // Items without a target are not put to canOpen and stay. An empty canOpen refuses each
    // target: account and appearance are then left with no items and about with its two untargeted
    // ones.
    std::erase_if(section.items, [&](const SettingsItem& it) { return it.target && !(canOpen && canOpen(*it.target)); });
  }
  return sections;
}

// The count is taken after filtering, so an account section with one of its three items refused
// reads 2. A section's own badge text wins over the count.
QString settingsBadge(const SettingsSection& section) {
  return section.badge ? *section.badge : QString::number(section.items.size()) + QStringLiteral(" عناصر");
}

// Takes the first grapheme rather than the first QChar, so a letter keeps its combining marks and
// a surrogate pair is not split. A blank name gives a fixed letter, so the avatar is not left
// empty.
QString settingsInitial(const QString& displayName) {
  const QString name = displayName.trimmed();
  if (name.isEmpty()) return QStringLiteral("م");
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
  const qsizetype end = graphemes.toNextBoundary();
  // toNextBoundary gives -1 when it finds no boundary; one QChar is taken then.
  return name.left(end > 0 ? end : 1);
}

// The first text that is present wins: the degree, then the team name, then a fixed notice. A text
// of spaces counts as absent, but a present one is returned untrimmed.
QString settingsAccountLine(const WorkspaceIdentity& identity) {
  const auto present = [](const std::optional<QString>& text) { return text && !text->trimmed().isEmpty(); };
  if (present(identity.degreeOfRestriction)) return *identity.degreeOfRestriction;
  if (present(identity.teamName)) return *identity.teamName;
  return QStringLiteral("بيانات القيد غير مضافة");
}

// QStringLiteral accepts only string literals, so the build must define the store addresses with
// their quotes. The same holds for the links in socialAccounts.
QString settingsInvitation() {
  return QStringLiteral("حمّل تطبيق كورفيل الآن لإدارة مكتبك القانوني باحترافية:\nأندرويد: ") +
         QStringLiteral(CORVEL_ANDROID_STORE_URL) + QStringLiteral("\nآيفون: ") + QStringLiteral(CORVEL_IPHONE_STORE_URL);
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The order here is the order of the rows in the dialog.
const std::vector<SocialAccount>& socialAccounts() {
  static const std::vector<SocialAccount> accounts{
      {QStringLiteral("فيسبوك"), QStringLiteral("تابع آخر الأخبار على صفحتنا"), QStringLiteral(CORVEL_SOCIAL_FACEBOOK_URL),
       catalog_icons::thumbUp},
      {QStringLiteral("واتساب"), QStringLiteral("تواصل معنا مباشرة عبر واتساب"), QStringLiteral(CORVEL_SOCIAL_WHATSAPP_URL),
       catalog_icons::chat},
      {QStringLiteral("تليجرام"), QStringLiteral("انضم لقناتنا على تليجرام"), QStringLiteral(CORVEL_SOCIAL_TELEGRAM_URL),
       catalog_icons::send},
      {QStringLiteral("يوتيوب"), QStringLiteral("شاهد شروحات التطبيق"), QStringLiteral(CORVEL_SOCIAL_YOUTUBE_URL),
       catalog_icons::playCircle},
      {QStringLiteral("انستجرام"), QStringLiteral("تابعنا على انستجرام"), QStringLiteral(CORVEL_SOCIAL_INSTAGRAM_URL),
       catalog_icons::camera},
      {QStringLiteral("تيك توك"), QStringLiteral("تابعنا على تيك توك"), QStringLiteral(CORVEL_SOCIAL_TIKTOK_URL),
       catalog_icons::musicNote},
  };
  return accounts;
}

// --- The page ---------------------------------------------------------------------------------------

SettingsDesign::SettingsDesign(SettingsInputs inputs, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), metrics_(metrics) {
  setObjectName(QStringLiteral("settings-design"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  // The page has not been laid out yet, so this first drawing uses a provisional width.
  // resizeEvent draws again if the real width falls in another bucket.
  redraw();
}

// The registered step calls into this object, so it must not outlive it.
SettingsDesign::~SettingsDesign() { releaseBack(); }

// Rebuilds everything from the new values. open_ is left alone, so a user inside a section stays
// there when the host hands over new inputs.
void SettingsDesign::setInputs(SettingsInputs inputs) {
  inputs_ = std::move(inputs);
  redraw();
}

// The back scope is looked up at each show and the former step released first, so a repeated show
// does not leave a step behind in an earlier scope.
void SettingsDesign::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  releaseBack();
  back_ = PageBackScope::maybeOf(this);
  // The step answers true only if it closed a section. On the hub it answers false, as the page
  // has nothing to go back from.
  if (back_) back_->registerStep(this, [this] { return closeOpenSection(); });
}

void SettingsDesign::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  releaseBack();
}

void SettingsDesign::releaseBack() {
  // Only while the step is still ours: the handler ignores a release by another owner.
  if (back_) back_->release(this);
  // Cleared so that a hide followed by the destructor releases only once.
  back_ = nullptr;
}

void SettingsDesign::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = int(metrics_.designWidth(width()));
  // Packs the width limits used by the layouts into one number: 1000 and 600 set the hub's
  // columns, 700 the detail's, and 560 the footer's direction. A width of 650 gives 2 + 1 = 3 and
  // 720 gives 4 + 2 + 1 = 7. Resizing within a bucket rebuilds nothing. redraw must compute the
  // same expression, and a new limit in a layout has to be added to both.
  const int bucket = (w >= 1000) * 8 + (w >= 700) * 4 + (w >= 600) * 2 + (w >= 560);
  if (bucket != drawnWidth_) redraw();
}

// Shared by the back step and the detail's own button. The result tells whether there was a
// section to close.
bool SettingsDesign::closeOpenSection() {
  if (!open_) return false;
  open_.reset();
  redraw();
  return true;
}

// A section left with a single targeted item skips its detail pane and opens that target directly.
// With only password allowed, for example, a tap on account goes straight to it. The about section
// keeps at least two items, so it does open its pane.
void SettingsDesign::tapSection(const QString& id) {
  for (const SettingsSection& section : visibleSettingsSections(inputs_.canOpen)) {
    if (section.id != id) continue;
    if (section.items.size() == 1 && section.items.front().target) {
      if (inputs_.open) inputs_.open(*section.items.front().target);
      return;
    }
    // Only the id is kept, not the section: the list is computed anew at each redraw, so the pane
    // follows the current permissions.
    open_ = id;
    redraw();
    return;
  }
}

// Builds either the hub or the open section's pane from the current state and puts it in place of
// the old content. Nothing is updated in place, so widgets inside content_ must not be kept across
// a call.
void SettingsDesign::redraw() {
  const int w = int(metrics_.designWidth(width()));
  drawnWidth_ = (w >= 1000) * 8 + (w >= 700) * 4 + (w >= 600) * 2 + (w >= 560);
  if (content_) {
    layout_->removeWidget(content_);
    // Deletion waits for the event loop, so the old content is hidden now or it would still show
    // beside the new one.
    content_->hide();
    // A redraw often starts in a click handler of a widget inside this very content, such as a
    // tile or the back button. Deleting it at once would destroy the widget, and the id its
    // handler holds, while still in use.
    content_->deleteLater();
  }
  content_ = nullptr;
  if (open_) {
    for (const SettingsSection& section : visibleSettingsSections(inputs_.canOpen))
      if (section.id == *open_) content_ = detail(section);
  }
  // Reached when no section is open, or when no section has the open id.
  if (!content_) content_ = hub();
  layout_->addWidget(content_);
}

QWidget* SettingsDesign::hub() {
  const Metrics& m = metrics_;
  const int w = int(metrics_.designWidth(width()));
  auto* hub = new QWidget;
  hub->setObjectName(QStringLiteral("settings-hub"));
  auto* column = new QVBoxLayout(hub);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(m.px(16));
  // Only the 110 for the texts grows with the text scale; the other 80 is fixed. Scale 1 gives 190
  // design units and scale 1.5 gives 245.
  const int tileHeight = m.px(110 * metrics_.textScale + 80);
  column->addWidget(accountCard(tileHeight));
  // These limits are also bits of the width bucket. One missing there would leave the old column
  // count standing after a resize.
  const int perRow = w >= 1000 ? 3 : w >= 600 ? 2 : 1;
  auto* tiles = new QWidget;
  auto* grid = new ColumnGridLayout([perRow](int) { return perRow; }, m.px(16), m.px(16), tiles);
  for (const SettingsSection& section : visibleSettingsSections(inputs_.canOpen)) {
    // The id is copied into the action because the section belongs to a temporary list that ends
    // with this loop.
    auto* tile = new SectionTile(section.icon, [this, id = section.id] { tapSection(id); });
    tile->setObjectName(QStringLiteral("settings-section-") + section.id);
    tile->setFixedHeight(tileHeight);
    auto* inner = new QVBoxLayout(tile);
    inner->setContentsMargins(m.px(18), m.px(18), m.px(18), m.px(14));
    auto* top = new QHBoxLayout;
    // Both sides of the test are scaled, so the text scale decides: 110 * 2 + 80 is exactly 300,
    // and the larger square appears only at scales above about 2.
    top->addWidget(goldSquare(section.icon, tileHeight > m.px(300) ? 72 : 54, m));
    top->addStretch(1);
    // The appearance tile shows the two mode swatches where the others have a badge. They only
    // display the mode; a tap on them counts as a tap on the tile.
    if (section.id == QLatin1String("appearance")) {
      top->addWidget(modeSwatch(false, !inputs_.darkMode));
      top->addWidget(modeSwatch(true, inputs_.darkMode));
    } else {
      auto* badge = new Tag(settingsBadge(section), rgba(tokens::gold), std::nullopt, m);
      badge->setObjectName(QStringLiteral("settings-badge-") + section.id);
      top->addWidget(badge);
    }
    inner->addLayout(top);
    inner->addStretch(1);
    auto* title = settingsLabel(section.title, "mediumTitle");
    inner->addWidget(title);
    inner->addWidget(settingsLabel(section.subtitle, "muted"));
    auto* open = new QHBoxLayout;
    auto* openText = settingsLabel(QStringLiteral("فتح"), "strong");
    openText->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(tokens::gold).name()));
    auto* arrow = plainTextLabel();
    arrow->setPixmap(iconPixmap(catalog_icons::arrowBack, rgba(tokens::gold), m.px(16)));
    open->addWidget(openText);
    open->addWidget(arrow);
    open->addStretch(1);
    inner->addLayout(open);
    grid->addWidget(tile);
  }
  column->addWidget(tiles);
  // The column already puts 16 between its widgets, so the spacer adds only the 6 that bring the
  // gap above the footer to 22.
  column->addSpacing(m.px(22) - m.px(16));
  column->addWidget(footer());
  return hub;
}

QWidget* SettingsDesign::accountCard(int height) {
  const Metrics& m = metrics_;
  // Used for its painted frame only: the action is empty, and the cursor is set back so the card
  // does not look clickable.
  auto* card = new TappableCard({});
  card->setObjectName(QStringLiteral("settings-account-card"));
  card->setCursor(Qt::ArrowCursor);
  card->setMinimumHeight(height);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(m.px(20), m.px(16), m.px(20), m.px(16));
  row->setSpacing(m.px(16));
  const int side = m.px(74);
  auto* avatar = plainTextLabel(settingsInitial(inputs_.identity.displayName));
  avatar->setObjectName(QStringLiteral("settings-avatar"));
  avatar->setFixedSize(side, side);
  avatar->setAlignment(Qt::AlignCenter);
  // A radius of half the side makes the square label a circle, the same shape the photo is cut to
  // below.
  avatar->setStyleSheet(QStringLiteral("QLabel { border: 3px solid %1; border-radius: %2px; font-size: %3px; font-weight: bold; }")
                            .arg(rgba(tokens::gold).name())
                            .arg(side / 2)
                            .arg(m.fontPixels(28)));
  const QString photo = inputs_.identity.photo.value_or(QString()).trimmed();
  // The initial is drawn first and a photo only replaces it later. A blank address or an absent
  // loader leaves it in place.
  if (!photo.isEmpty() && imageLoader()) {
    // A redraw can delete this avatar before the image arrives; the pointer is null then and the
    // answer is dropped. A failed load is ignored as well.
    const QPointer<QLabel> target(avatar);
    whenAnswered(
        avatar, futureOf<QImage>([&] { return imageLoader()(QUrl(photo), side * 2); }),
        [target, side](QImage image) {
          if (!target || image.isNull()) return;  // the initial stays
          QPixmap round(side, side);
          round.fill(Qt::transparent);
          QPainter painter(&round);
          painter.setRenderHint(QPainter::Antialiasing);
          QPainterPath circle;
          circle.addEllipse(QRectF(0, 0, side, side));
          painter.setClipPath(circle);
          // Scales until the shorter side fills the circle, then centres the rest. With a side of
          // 74, a 300 by 200 image becomes 111 by 74 and is drawn at x = (74 - 111) / 2 = -18, so
          // the overhang is cut on both sides.
          const QImage cover = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
          painter.drawImage(QPoint((side - cover.width()) / 2, (side - cover.height()) / 2), cover);
          target->setText(QString());
          target->setPixmap(round);
        },
        [](std::exception_ptr) {});
  }
  row->addWidget(avatar);
  auto* texts = new QVBoxLayout;
  auto* name = settingsLabel(inputs_.identity.displayName, "mediumTitle", true);
  name->setObjectName(QStringLiteral("settings-name"));
  texts->addWidget(name);
  auto* line = settingsLabel(settingsAccountLine(inputs_.identity), "muted", true);
  line->setObjectName(QStringLiteral("settings-account-line"));
  texts->addWidget(line);
  texts->addWidget(new Tag(QStringLiteral("الحساب النشط"), rgba(tokens::doneGreen), std::nullopt, m), 0, Qt::AlignLeading);
  row->addLayout(texts, 1);
  auto* switchAccount = new QPushButton(QStringLiteral("تبديل الحساب النشط"));
  switchAccount->setObjectName(QStringLiteral("settings-switch-account"));
  switchAccount->setProperty("variant", QStringLiteral("outlined"));
  switchAccount->setIcon(iconOf(catalog_icons::swapHoriz, rgba(tokens::navy), m.px(18)));
  // Switching accounts is a logout with other wording; the dialog ends in the same callback.
  connect(switchAccount, &QPushButton::clicked, this, [this] { confirmLogout(true); });
  row->addWidget(switchAccount, 0, Qt::AlignVCenter);
  return card;
}

QWidget* SettingsDesign::footer() {
  const Metrics& m = metrics_;
  const QColor danger = rgba(tokensFor(this).error);
  auto* footer = new QWidget;
  // The lowest limit of the width bucket: below 560 the two buttons stand one above the other.
  const bool sideBySide = metrics_.designWidth(width()) >= 560;
  QBoxLayout* row = sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout(footer)) : new QVBoxLayout(footer);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(m.px(12));
  auto* logout = new QPushButton(QStringLiteral("تسجيل الخروج"));
  logout->setObjectName(QStringLiteral("settings-logout"));
  logout->setFixedHeight(m.px(48));
  logout->setIcon(iconOf(catalog_icons::logout, rgba(tokens::white), m.px(18)));
  // The fixed height is the button's whole box: the kit's vertical padding would leave the text
  // less than a line. A button as wide as half the footer draws its label itself (text-align):
  // the common style would put a right-to-left text at the far end, away from its icon.
  logout->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; padding-top: 0px; padding-bottom: 0px; "
                                       "text-align: center; }")
                            .arg(danger.name()));
  connect(logout, &QPushButton::clicked, this, [this] { confirmLogout(false); });
  auto* remove = new QPushButton(QStringLiteral("حذف الحساب نهائيًا"));
  remove->setObjectName(QStringLiteral("settings-delete-account"));
  remove->setFixedHeight(m.px(48));
  remove->setProperty("variant", QStringLiteral("outlined"));
  remove->setIcon(iconOf(catalog_icons::deleteOutline, danger, m.px(18)));
  remove->setStyleSheet(QStringLiteral("QPushButton { color: %1; border-color: %1; padding-top: 0px; padding-bottom: 0px; "
                                       "text-align: center; }")
                            .arg(danger.name()));
  // Only asks the host to open its screen for this target. Nothing is deleted or confirmed here,
  // and canOpen is not consulted.
  connect(remove, &QPushButton::clicked, this, [this] {
    if (inputs_.open) inputs_.open(QStringLiteral("deleteAccount"));
  });
  row->addWidget(logout, 1);
  row->addWidget(remove, 1);
  return footer;
}

// Builds a header with a way back, then the section's items in a grid of one or two columns. The
// section is only borrowed, so whatever a handler needs later must be copied.
QWidget* SettingsDesign::detail(const SettingsSection& section) {
  const Metrics& m = metrics_;
  auto* pane = new QWidget;
  pane->setObjectName(QStringLiteral("settings-detail-") + section.id);
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(m.px(16));
  auto* header = new QHBoxLayout;
  header->addWidget(goldSquare(section.icon, 62, m));
  auto* texts = new QVBoxLayout;
  texts->addWidget(settingsLabel(section.title, "mediumTitle"));
  texts->addWidget(settingsLabel(section.subtitle, "muted"));
  header->addLayout(texts, 1);
  auto* back = new QPushButton(QStringLiteral("رجوع للإعدادات"));
  back->setObjectName(QStringLiteral("settings-back"));
  back->setProperty("variant", QStringLiteral("outlined"));
  connect(back, &QPushButton::clicked, this, [this] { closeOpenSection(); });
  header->addWidget(back);
  column->addLayout(header);
  // The dark mode card is not one of the section's items, so it appears even when filtering has
  // left none.
  if (section.id == QLatin1String("appearance")) {
    auto* card = new TappableCard({});
    card->setCursor(Qt::ArrowCursor);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(m.px(18), m.px(14), m.px(18), m.px(14));
    auto* icon = plainTextLabel();
    icon->setPixmap(iconPixmap(catalog_icons::darkMode, rgba(tokens::gold), m.px(24)));
    row->addWidget(icon);
    auto* labels = new QVBoxLayout;
    labels->addWidget(settingsLabel(QStringLiteral("الوضع الليلي"), "strong"));
    auto* state = settingsLabel(inputs_.darkMode ? QStringLiteral("مفعّل") : QStringLiteral("معطّل"), "muted");
    state->setObjectName(QStringLiteral("settings-dark-state"));
    labels->addWidget(state);
    row->addLayout(labels, 1);
    auto* toggle = new QCheckBox;
    toggle->setObjectName(QStringLiteral("settings-dark-mode"));
    toggle->setChecked(inputs_.darkMode);
    // clicked rather than toggled, as it reports a user's click and not a change made by
    // setChecked.
    connect(toggle, &QCheckBox::clicked, this, [this, toggle](bool on) {
      // The switch shows the host's value: it changes when the host hands a new one.
      const QSignalBlocker block(toggle);
      // The box has already flipped when clicked arrives, so it is put back before the host is
      // asked. With dark mode off, a click passes true, the box returns to unchecked, and it is
      // drawn checked once setInputs brings darkMode as true.
      toggle->setChecked(inputs_.darkMode);
      if (inputs_.setDarkMode) inputs_.setDarkMode(on);
    });
    row->addWidget(toggle);
    column->addWidget(card);
  }
  auto* items = new QWidget;
  const int perRow = metrics_.designWidth(width()) >= 700 ? 2 : 1;
  auto* grid = new ColumnGridLayout([perRow](int) { return perRow; }, m.px(16), m.px(16), items);
  for (const SettingsItem& item : section.items) grid->addWidget(itemCard(item));
  column->addWidget(items);
  // Takes up the spare height, so the cards stay at the top instead of spreading down the pane.
  column->addStretch(1);
  return pane;
}

QWidget* SettingsDesign::itemCard(const SettingsItem& item) {
  const Metrics& m = metrics_;
  // The item is copied, since the list it comes from is gone by the time the card is tapped.
  auto* card = new TappableCard([this, item] { tapItem(item); });
  card->setObjectName(QStringLiteral("settings-item-") + item.title);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(m.px(16), m.px(14), m.px(16), m.px(14));
  auto* icon = plainTextLabel();
  icon->setPixmap(iconPixmap(item.icon, rgba(tokens::navy), m.px(24)));
  row->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->addWidget(settingsLabel(item.title, "strong"));
  texts->addWidget(settingsLabel(item.subtitle, "muted"));
  row->addLayout(texts, 1);
  auto* arrow = plainTextLabel();
  arrow->setPixmap(iconPixmap(catalog_icons::arrowBack, rgba(tokens::gold), m.px(18)));
  row->addWidget(arrow);
  return card;
}

void SettingsDesign::tapItem(const SettingsItem& item) {
  if (item.title == QLatin1String("تابعنا على وسائل التواصل")) {
    showSocialDialog();
  } else if (item.title == QLatin1String("مشاركة التطبيق")) {
    shareApp();
  } else if (!item.target) {
    showTransientNote(this, item.title + QStringLiteral(" — يُفعّل من التطبيق المضيف عند الربط."), std::chrono::seconds(4));
  } else if (inputs_.open) {
    // The host does the navigation; without an open callback the tap has no effect.
    inputs_.open(*item.target);
  }
}

// Hands the invitation to the host's share function, and falls back to the clipboard when there is
// none or when its future fails. A successful share shows no note of its own.
void SettingsDesign::shareApp() {
  const QString message = settingsInvitation();
  const QPointer<SettingsDesign> self(this);
  // Holds the message by value and the page by a guarded pointer, because a failure may be
  // reported later. The text is copied in any case, but the note appears only on a page that still
  // exists and is visible.
  const auto copy = [self, message] {
    QGuiApplication::clipboard()->setText(message);
    if (self && self->isVisible())
      showTransientNote(self, QStringLiteral("تم نسخ رسالة المشاركة — الصقها لزملائك"), std::chrono::seconds(4));
  };
  if (!inputs_.shareText) {
    copy();
    return;
  }
  whenAnswered(
      this, futureOf<void>([&] { return inputs_.shareText(message); }), [] {}, [copy](std::exception_ptr) { copy(); });
}

// Takes over a finished dialog: it deletes itself on closing, so callers must not delete it. open
// returns at once instead of waiting for an answer, so results come through signals and have to be
// connected before this call.
void SettingsDesign::trackDialog(QDialog* dialog) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setLayoutDirection(Qt::RightToLeft);
  dialog_ = dialog;
  dialog->open();
}

void SettingsDesign::showSocialDialog() {
  const Metrics& m = metrics_;
  // The parent is the themed top widget rather than this page, so a redraw of the page leaves an
  // open dialog alone.
  auto* dialog = new QDialog(themedTopOf(this));
  dialog->setObjectName(QStringLiteral("settings-social"));
  dialog->setWindowTitle(QStringLiteral("تابعنا على وسائل التواصل"));
  auto* column = new QVBoxLayout(dialog);
  column->addWidget(settingsLabel(QStringLiteral("تابعنا على وسائل التواصل"), "mediumTitle"));
  auto* body = new QWidget;
  body->setFixedWidth(m.px(420));
  auto* rows = new QVBoxLayout(body);
  rows->setContentsMargins(0, 0, 0, 0);
  const QPointer<QDialog> shown(dialog);
  for (const SocialAccount& account : socialAccounts()) {
    // Each row tries the host's openLink and copies the link instead when there is no such
    // callback or its future fails. The dialog stays open either way, so several accounts can be
    // visited in turn.
    auto* row = new TappableCard([this, shown, account] {
      const auto copy = [shown, account] {
        QGuiApplication::clipboard()->setText(account.link);
        // The user may have closed the dialog before a failure is reported. The link is on the
        // clipboard by then, and only the note is left out.
        if (shown && shown->isVisible())
          showTransientNote(shown, QStringLiteral("تم نسخ رابط ") + account.label, std::chrono::seconds(4));
      };
      if (!inputs_.openLink) {
        copy();
        return;
      }
      whenAnswered(
          this, futureOf<void>([&] { return inputs_.openLink(account.link); }), [] {},
          [copy](std::exception_ptr) { copy(); });
    });
    row->setObjectName(QStringLiteral("settings-social-") + account.label);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(m.px(12), m.px(10), m.px(12), m.px(10));
    auto* icon = plainTextLabel();
    icon->setPixmap(iconPixmap(account.icon, rgba(tokens::gold), m.px(22)));
    line->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->addWidget(settingsLabel(account.label, "strong"));
    texts->addWidget(settingsLabel(account.line, "muted"));
    line->addLayout(texts, 1);
    auto* out = plainTextLabel();
    out->setPixmap(iconPixmap(catalog_icons::openInNew, rgba(tokens::neutralIcon), m.px(18)));
    line->addWidget(out);
    rows->addWidget(row);
  }
  column->addWidget(body);
  auto* close = new QPushButton(QStringLiteral("إغلاق"));
  close->setObjectName(QStringLiteral("settings-social-close"));
  close->setProperty("variant", QStringLiteral("text"));
  connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
  column->addWidget(close, 0, Qt::AlignLeading);
  trackDialog(dialog);
}

// The flag changes only the title, the question and the confirm button's text. Both uses call the
// same logout callback, and only after the user confirms.
void SettingsDesign::confirmLogout(bool switching) {
  auto* dialog = new QDialog(themedTopOf(this));
  dialog->setObjectName(QStringLiteral("settings-logout-dialog"));
  auto* column = new QVBoxLayout(dialog);
  column->addWidget(settingsLabel(switching ? QStringLiteral("تبديل الحساب") : QStringLiteral("تأكيد الخروج"), "mediumTitle"));
  column->addWidget(settingsLabel(switching ? QStringLiteral("هيتم تسجيل خروجك، وتختار الحساب التاني من شاشة الدخول (الحسابات المحفوظة بتدخل بضغطة).")
                                            : QStringLiteral("هل أنت متأكد من رغبتك في تسجيل الخروج؟"),
                                  "body", true));
  auto* actions = new QHBoxLayout;
  auto* cancel = new QPushButton(QStringLiteral("إلغاء"));
  cancel->setObjectName(QStringLiteral("settings-logout-cancel"));
  cancel->setProperty("variant", QStringLiteral("text"));
  auto* confirm = new QPushButton(switching ? QStringLiteral("تبديل") : QStringLiteral("خروج"));
  confirm->setObjectName(QStringLiteral("settings-logout-confirm"));
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
  actions->addStretch(1);
  actions->addWidget(cancel);
  actions->addWidget(confirm);
  column->addLayout(actions);
  // Cancelling or closing the dialog ends in rejected, which leads to no action. With the page as
  // context, Qt drops this connection if the page is destroyed first, so the callback is not
  // reached through a dead object.
  connect(dialog, &QDialog::accepted, this, [this] {
    if (inputs_.logout) inputs_.logout();
  });
  trackDialog(dialog);
}

}  // namespace desktop_workspace
