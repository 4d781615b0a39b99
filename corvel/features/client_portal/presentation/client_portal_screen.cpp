/*
 * Shows the client portal as a navigation rail beside a title bar and a body that is rebuilt on
 * demand. Opening a section, a state change of the cubit and choices inside the body lead to
 * rebuildBody, which builds the current section from the cubit's state or from pages the host
 * supplies. section_, caseSelection_ and passwordShown_ carry what must outlast a rebuild, so they
 * have to be set before it is called. rebuildRail must likewise follow a change of section_ or
 * extended_.
 */
#include "corvel/features/client_portal/presentation/client_portal_screen.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <array>

#include "corvel/core/async/async_kit.h"
#include "corvel/features/auth/domain/session_user.h"
#include "corvel/features/client_portal/presentation/portal_views.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/images.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/office_pages/detail_widgets.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace dw = desktop_workspace;
using client_portal::Section;

namespace {

const dw::Metrics kMetrics{};
constexpr int kExtendedFrom = 1100;

struct SectionInfo {
  Section section;
  const char* key;
  const char16_t* label;
  dw::MaterialIcon icon;
};

// The rows must stand in the order of the Section enumerators, because infoOf uses the
// enumerator's value as an index; a swapped row would put another section's title in the top bar.
const std::array<SectionInfo, 5> kSections = {{
    {Section::home, "home", u"الرئيسية", dw::icons::home},
    {Section::cases, "cases", u"قضاياي", dw::icons::gavel},
    {Section::sessions, "sessions", u"الجلسات القادمة", dw::icons::event},
    {Section::notifications, "notifications", u"الإشعارات", dw::icons::notifications},
    {Section::account, "account", u"الحساب", dw::icons::person},
}};

const SectionInfo& infoOf(Section section) { return kSections[static_cast<size_t>(section)]; }

// The rail's column, navy from top to bottom.
class RailFrame : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().bottomLeft());
    gradient.setColorAt(0, dw::rgba(dw::tokens::sidebarTop));
    gradient.setColorAt(1, dw::rgba(dw::tokens::sidebarBottom));
    painter.fillRect(rect(), gradient);
  }
};

// One destination: gold icon and white bold label when selected, white at 70 % otherwise.
class RailButton : public QAbstractButton {
 public:
  // A checkable button toggles on every click, so clicking the selected one unchecks it until
  // openSection, through rebuildRail, sets all the checks again from section_.
  RailButton(const SectionInfo& info, QWidget* parent) : QAbstractButton(parent), info_(info) {
    setCheckable(true);
    setText(QString::fromUtf16(info.label));
    setToolTip(text());
    setCursor(Qt::PointingHandCursor);
  }
  // updateGeometry makes the layout ask for the new sizeHint, and update repaints with or without
  // the label.
  void setExtended(bool extended) {
    extended_ = extended;
    updateGeometry();
    update();
  }
  QSize sizeHint() const override { return {extended_ ? kMetrics.px(200) : kMetrics.px(56), kMetrics.px(48)}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor white = dw::rgba(dw::tokens::white);
    if (isChecked()) {
      QPainterPath path;
      path.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), kMetrics.px(12), kMetrics.px(12));
      painter.fillPath(path, dw::rgba(dw::tokens::sidebarSelected));
    }
    const QColor iconColour = isChecked() ? dw::rgba(dw::tokens::gold) : dw::withOpacity(white, 0.7);
    const int side = kMetrics.px(24);
    QRect iconBox(0, (height() - side) / 2, side, side);
    // When collapsed, the icon is centred and no label is drawn; the tooltip still names the
    // section.
    if (!extended_) {
      iconBox.moveLeft((width() - side) / 2);
      dw::paintIcon(painter, iconBox, info_.icon, iconColour);
      return;
    }
    iconBox.moveLeft(kMetrics.px(16));
    // Both boxes are first laid out left to right, then mirrored for a right-to-left widget.
    // Taking px as returning its argument, a button 200 wide has its icon at x 16 to 39 and its
    // text from 51, 137 wide, which leaves 12 free at the far edge. Mirrored, the icon starts at
    // 160.
    QRect textBox(iconBox.right() + kMetrics.px(12), 0, width() - iconBox.right() - kMetrics.px(24), height());
    if (isRightToLeft()) {
      iconBox = QStyle::visualRect(Qt::RightToLeft, rect(), iconBox);
      textBox = QStyle::visualRect(Qt::RightToLeft, rect(), textBox);
    }
    dw::paintIcon(painter, iconBox, info_.icon, iconColour);
    painter.setFont(dw::textFont(kMetrics.body(), isChecked() ? QFont::Bold : QFont::Normal));
    painter.setPen(isChecked() ? white : dw::withOpacity(white, 0.7));
    // The painter takes the widget's direction: "left" is the leading side.
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, text());
  }

 private:
  SectionInfo info_;
  bool extended_ = false;
};

QWidget* loadingArea() {
  auto* area = new QWidget;
  area->setObjectName(QStringLiteral("client-loading"));
  area->setFixedHeight(360);
  auto* layout = new QVBoxLayout(area);
  layout->addWidget(new dw::Spinner(dw::rgba(dw::tokens::navy), 36), 0, Qt::AlignCenter);
  return area;
}

// Builds one tappable line of the account section. A dangerous entry has a red icon and label and
// no chevron; the others have a navy icon and a chevron at the trailing end.
QWidget* accountEntry(const QString& key, const QString& label, dw::MaterialIcon icon, bool danger,
                      std::function<void()> onTap) {
  dw::BoxLook look;
  look.radius = 10;
  look.hoverFill = dw::withOpacity(dw::tokens::navy, 0.05);
  auto* entry = new dw::TintedButton(look, kMetrics);
  entry->setObjectName(key);
  entry->setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(entry);
  row->setContentsMargins(kMetrics.px(12), kMetrics.px(12), kMetrics.px(12), kMetrics.px(12));
  row->setSpacing(kMetrics.px(12));
  const dw::DesignTokens& theme = dw::lightTokens();
  const QColor colour = danger ? dw::rgba(theme.error) : dw::rgba(dw::tokens::navy);
  auto* iconLabel = desktop_workspace::plainTextLabel();
  iconLabel->setPixmap(dw::iconPixmap(icon, colour, kMetrics.px(22)));
  row->addWidget(iconLabel);
  auto* text = desktop_workspace::plainTextLabel(label);
  if (danger) text->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
  row->addWidget(text, 1);
  if (!danger) {
    auto* chevron = desktop_workspace::plainTextLabel();
    chevron->setPixmap(dw::iconPixmap(dw::icons::chevronLeft, dw::rgba(dw::tokens::neutralIcon), kMetrics.px(20)));
    row->addWidget(chevron);
  }
  // The entry is also the context object, so the connection, and the stored callback with it, ends
  // when the entry is destroyed.
  QObject::connect(entry, &QAbstractButton::clicked, entry, [onTap = std::move(onTap)] { onTap(); });
  return entry;
}

}  // namespace

ClientPortalScreen::ClientPortalScreen(std::shared_ptr<const SessionUser> user, std::unique_ptr<ClientPortalCubit> cubit,
                                       client_portal::PortalHost host, QWidget* parent)
    : QWidget(parent), user_(std::move(user)), cubit_(std::move(cubit)), host_(std::move(host)) {
  setObjectName(QStringLiteral("clientPortal"));
  setLayoutDirection(Qt::RightToLeft);
  setWindowTitle(QStringLiteral("كورفيل"));
  // The portal keeps the light look whatever the display preferences say.
  dw::applyTheme(this, dw::workspaceTheme());

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  rail_ = new RailFrame;
  rail_->setObjectName(QStringLiteral("client-rail"));
  auto* railColumn = new QVBoxLayout(rail_);
  railColumn->setContentsMargins(kMetrics.px(10), kMetrics.px(18), kMetrics.px(10), kMetrics.px(18));
  railColumn->setSpacing(kMetrics.px(6));
  auto* logo = desktop_workspace::plainTextLabel();
  logo->setObjectName(QStringLiteral("client-logo"));
  const QPixmap logoPicture(QString::fromLatin1(dw::kLogoAsset));
  // If the picture cannot be loaded, the label stays empty but keeps its place in the rail.
  if (!logoPicture.isNull()) logo->setPixmap(logoPicture.scaledToWidth(44, Qt::SmoothTransformation));
  railColumn->addWidget(logo, 0, Qt::AlignHCenter);
  railColumn->addSpacing(kMetrics.px(18));
  for (const SectionInfo& info : kSections) {
    auto* button = new RailButton(info, rail_);
    button->setObjectName(QStringLiteral("client-nav-") + QString::fromLatin1(info.key));
    connect(button, &QAbstractButton::clicked, this, [this, section = info.section] { openSection(section); });
    railColumn->addWidget(button);
    // The buttons are appended in step with kSections, and rebuildRail relies on button i
    // belonging to row i.
    navButtons_ << button;
  }
  railColumn->addStretch(1);
  row->addWidget(rail_);

  auto* main = new QWidget;
  auto* column = new QVBoxLayout(main);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("client-top-bar"));
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(kMetrics.px(24), kMetrics.px(14), kMetrics.px(24), kMetrics.px(14));
  title_ = desktop_workspace::plainTextLabel();
  title_->setObjectName(QStringLiteral("client-title"));
  title_->setProperty("textStyle", QStringLiteral("largeTitle"));
  barRow->addWidget(title_);
  barRow->addStretch(1);
  userName_ = desktop_workspace::plainTextLabel();
  userName_->setObjectName(QStringLiteral("client-user-name"));
  userName_->setProperty("textStyle", QStringLiteral("strong"));
  barRow->addWidget(userName_);
  auto* refresh = new QToolButton;
  refresh->setObjectName(QStringLiteral("client-refresh"));
  refresh->setToolTip(QStringLiteral("تحديث"));
  refresh->setAutoRaise(true);
  refresh->setIcon(dw::iconOf(dw::icons::refresh, dw::rgba(dw::tokens::navy), kMetrics.px(22)));
  refresh->setIconSize(QSize(kMetrics.px(22), kMetrics.px(22)));
  connect(refresh, &QToolButton::clicked, this, [this] { reload(); });
  barRow->addWidget(refresh);
  column->addWidget(bar);
  auto* line = new QFrame;
  line->setProperty("role", QStringLiteral("rule"));
  line->setFrameShape(QFrame::HLine);
  line->setFixedHeight(1);
  column->addWidget(line);

  auto* body = new QWidget;
  bodyStack_ = new QStackedLayout(body);
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("client-body"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  bodyStack_->addWidget(scroll_);
  column->addWidget(body, 1);
  row->addWidget(main, 1);

  setUser(user_);
  // Connected before reload so that no state change of the first load is missed; the rail and body
  // are built in between so that the window has content while the load runs.
  connect(cubit_.get(), &StateHolder::stateChanged, this, [this] { onState(); });
  rebuildRail();
  rebuildBody();
  reload();
}

ClientPortalScreen::~ClientPortalScreen() {
  // The cubit is closed while the widgets and other members still exist; the unique_ptr destroys
  // it only after this body has run.
  if (cubit_) cubit_->close();
}

void ClientPortalScreen::setUser(std::shared_ptr<const SessionUser> user) {
  user_ = std::move(user);
  userName_->setText(user_ ? user_->name : QString());
}

// Starts the load without waiting for it; its results come back through onState. The refresh
// button may call this during a running load, since the cubit lets the newest one win.
void ClientPortalScreen::reload() { async::runDetached(cubit_->load()); }

int ClientPortalScreen::railWidth() const { return rail_->width(); }

// Clicking the section already open also counts: the case selection returns to the first position
// and an open password page gives way to the account list. These resets must precede rebuildBody,
// which reads them.
void ClientPortalScreen::openSection(Section section) {
  section_ = section;
  caseSelection_ = 0;
  passwordShown_ = false;
  rebuildRail();
  rebuildBody();
}

void ClientPortalScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool extended = event->size().width() >= kExtendedFrom;
  // The rail is rebuilt only when the width crosses the limit: going from 1099 to 1100 extends it,
  // while going from 1200 to 1300 changes nothing.
  if (extended != extended_) {
    extended_ = extended;
    rebuildRail();
  }
}

void ClientPortalScreen::rebuildRail() {
  for (int i = 0; i < navButtons_.size(); ++i) {
    // The cast holds because the constructor puts nothing but RailButton objects into navButtons_.
    auto* button = static_cast<RailButton*>(navButtons_[i]);
    button->setChecked(kSections[i].section == section_);
    button->setExtended(extended_);
  }
  if (extended_) {
    // Collapsing pins the minimum and maximum to one width, so extending has to set both again or
    // the rail would stay narrow.
    rail_->setMinimumWidth(kMetrics.px(220));
    rail_->setMaximumWidth(kMetrics.px(240));
  } else {
    rail_->setFixedWidth(kMetrics.px(80));
  }
  title_->setText(QString::fromUtf16(infoOf(section_).label));
}

void ClientPortalScreen::onState() {
  // Notifications and account do not draw from the cubit's state. Rebuilding them here would gain
  // nothing, and a refresh would replace an open password page with a newly made one.
  if (section_ == Section::home || section_ == Section::cases || section_ == Section::sessions) rebuildBody();
}

void ClientPortalScreen::rebuildBody() {
  // takeWidget hands ownership to this method, so the old body has to be deleted here; it is
  // hidden at once because the deletion itself waits for the event loop.
  if (QWidget* old = scroll_->takeWidget()) {
    old->hide();
    old->deleteLater();  // a click inside it may be what asked for the new body
  }
  if (section_ == Section::notifications) {
    // An existing page is kept when the section is opened again while showing. Otherwise the host
    // is asked for one, and a placeholder panel stands in when it has no factory or returns null.
    if (!notifications_) {
      QWidget* page = host_.notificationsPage ? host_.notificationsPage() : nullptr;
      if (!page) {
        page = new dw::StatePanel(QStringLiteral("الإشعارات"), QStringLiteral("هذا القسم لم يُربط بعد"));
        page->setObjectName(QStringLiteral("client-notifications"));
      }
      notifications_ = page;
      bodyStack_->addWidget(page);
    }
    bodyStack_->setCurrentWidget(notifications_);
    return;
  }
  if (notifications_) {
    // A section switch builds the section again.
    bodyStack_->removeWidget(notifications_);
    // removeWidget does not delete the page, so that is done separately; clearing the pointer
    // makes the next visit ask for a new page.
    notifications_->deleteLater();
    notifications_ = nullptr;
  }
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(kMetrics.px(24), kMetrics.px(20), kMetrics.px(24), kMetrics.px(24));
  column->addWidget(section_ == Section::account ? buildAccount() : buildContent());
  column->addStretch(1);
  scroll_->setWidget(holder);
  bodyStack_->setCurrentWidget(scroll_);
}

QWidget* ClientPortalScreen::buildContent() {
  const client_portal::ClientPortalState& state = cubit_->state();
  if (std::holds_alternative<client_portal::ClientPortalLoading>(state)) return loadingArea();
  if (const auto* error = std::get_if<client_portal::ClientPortalError>(&state)) {
    auto* panel = new dw::StatePanel(QStringLiteral("تعذّر تحميل البيانات"), error->message, [this] { reload(); },
                                     dw::icons::cloudOff);
    panel->setObjectName(QStringLiteral("client-error"));
    return new dw::Surface(panel);
  }
  // The loading and error states have returned above, so the loaded alternative is the one left to
  // read.
  const client_portal::ClientPortalSnapshot& snapshot = std::get<client_portal::ClientPortalLoaded>(state).snapshot;
  switch (section_) {
    case Section::cases: {
      // Picking a case stores its position and rebuilds the whole body, which replaces this very
      // view; the position reaches the next view through caseSelection_.
      auto* view = new client_portal::CasesView(snapshot.cases, caseSelection_, [this](int position) {
        caseSelection_ = position;
        rebuildBody();
      });
      // The position the view reports is stored back, so the next rebuild starts from what was
      // actually shown, not from what was asked for.
      caseSelection_ = view->shown();
      return view;
    }
    case Section::sessions:
      return client_portal::sessionsList(snapshot.sessions);
    // This branch serves the home section; rebuildBody handles notifications and account before
    // buildContent can be reached.
    default:
      return client_portal::homeView(snapshot, [this] { openSection(Section::cases); });
  }
}

QWidget* ClientPortalScreen::buildAccount() {
  // The password page needs both the flag and a host factory; if either is missing, or the factory
  // returns null, the account list below is shown instead.
  if (passwordShown_ && host_.passwordPage) {
    // The host may keep the callback longer than this screen lives, so it holds a guarded pointer
    // and does nothing once the screen is gone.
    QPointer<ClientPortalScreen> self(this);
    QWidget* page = host_.passwordPage([self] {
      if (!self) return;
      self->passwordShown_ = false;
      self->rebuildBody();
    });
    if (page) return page;
  }
  auto* inner = new QWidget;
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kMetrics.px(4));
  column->addWidget(accountEntry(QStringLiteral("client-password"), QStringLiteral("تغيير كلمة المرور"),
                                 dw::icons::lock, false, [this] {
                                   passwordShown_ = true;
                                   rebuildBody();
                                 }));
  auto* divider = new QFrame;
  divider->setProperty("role", QStringLiteral("rule"));
  divider->setFrameShape(QFrame::HLine);
  divider->setFixedHeight(1);
  column->addWidget(divider);
  column->addWidget(accountEntry(QStringLiteral("client-logout"), QStringLiteral("تسجيل الخروج"), dw::icons::logout,
                                 true, [this] {
                                   // Without a sign-out function from the host, tapping the entry
                                   // has no effect.
                                   if (host_.signOut) async::runDetached(host_.signOut());
                                 }));
  auto* surface = new dw::Surface(inner);
  surface->setObjectName(QStringLiteral("client-account"));
  return surface;
}

}  // namespace corvel
