/*
 * Draws the navy side menu and fills it with what the signed-in account can open. rebuild() throws
 * the old column away and lets a MenuBuilder add the profile header, the items, the groups and the
 * footer in order, reading the frame's configuration, navigator and metrics as they are at that
 * moment. Entries hold no live state: selection, expansion and logo progress are fixed when they
 * are built, so a change in any of them shows only after another rebuild(). Clicks go back to the
 * frame or its navigator. The same class serves as the full column, the narrow icon rail and the
 * drawer's copy.
 */
#include "desktop_workspace/src/workspace/workspace_sidebar.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"

namespace desktop_workspace {
namespace {

// Emphasised entries get a faint white ground while they are neither selected nor hovered; both
// looks are otherwise drawn alike.
enum class EntryLook { plain, emphasised };

// One line of the menu: an item, a group's header line or a nested item. Painted on the navy
// column: a selected entry has a lighter blue ground, a gold icon and label and a gold dot.
class SidebarEntry : public QAbstractButton {
 public:
  // The indent is in final pixels, already scaled by the caller, because paintEvent() adds it to
  // scaled sizes as it is.
  SidebarEntry(MaterialIcon icon, const QString& label, bool compact, bool selected, EntryLook look, int indent,
               const Metrics& metrics)
      : icon_(icon), compact_(compact), selected_(selected), look_(look), indent_(indent), metrics_(metrics) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(label);
    // The rail paints the icon alone, so the tooltip is where the label can still be read.
    if (compact) setToolTip(label);
    // Makes Qt repaint the entry when the pointer enters or leaves, which the underMouse() test in
    // paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
    setProperty("selected", selected);  // for readers of the menu: tests, accessibility tools
  }

  bool selected() const { return selected_; }
  // Room left at the end for a trailing control (the group's toggle).
  void reserveEnd(int pixels) { reservedEnd_ = pixels; }

  // The width is only a wish, since the column's layout stretches entries to its own width. The
  // height is what sets the spacing of the menu.
  QSize sizeHint() const override {
    return compact_ ? QSize(metrics_.px(58), metrics_.px(48)) : QSize(metrics_.px(200), metrics_.px(44));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor ground = Qt::transparent;
    if (selected_)
      ground = rgba(tokens::sidebarSelected);
    else if (look_ == EntryLook::emphasised)
      ground = withOpacity(tokens::white, 0.05);
    // Hover replaces the emphasised ground but leaves a selected entry as it is, so the current
    // page stays recognisable under the pointer.
    if (underMouse() && !selected_) ground = withOpacity(tokens::white, 0.09);
    if (ground.alpha() > 0) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(ground);
      painter.drawRoundedRect(box, metrics_.px(12), metrics_.px(12));
    }
    const QColor ink = selected_ ? rgba(tokens::goldLight) : rgba(tokens::sidebarText);
    const int iconSide = metrics_.px(21);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (compact_) {
      paintIcon(painter, QRectF((width() - iconSide) / 2.0, (height() - iconSide) / 2.0, iconSide, iconSide), icon_,
                ink);
      return;
    }
    // Positions are measured from the leading edge and mirrored for right-to-left. At scale 1, a
    // selected entry 200 wide without indent has textStart 14 + 21 + 12 = 47 and endRoom 12 + 6 +
    // 8 = 26, so the text gets 127. Mirrored, the text covers 26 to 153 and the icon starts at
    // 165, which keeps the same gap of 12.
    const int start = metrics_.px(14) + indent_;
    const int gap = metrics_.px(12);
    const QRect iconBox(rtl ? width() - start - iconSide : start, (height() - iconSide) / 2, iconSide, iconSide);
    paintIcon(painter, iconBox, icon_, ink);
    const int dot = selected_ ? metrics_.px(6) : 0;
    const int endRoom = metrics_.px(12) + reservedEnd_ + (dot ? dot + metrics_.px(8) : 0);
    const int textStart = start + iconSide + gap;
    const QRect textBox(rtl ? endRoom : textStart, 0, width() - textStart - endRoom, height());
    painter.setFont(textFont(metrics_.fontPixels(14), selected_ ? QFont::Bold : QFont::Medium));
    painter.setPen(ink);
    // A deep indent with a reserved end can make the box narrower than nothing, so the width is
    // held at 0 before the label is shortened.
    const QString shown = elidedLine(painter.fontMetrics(), text(), qMax(0, textBox.width()));
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, shown);
    if (dot) {
      // The dot sits at the trailing edge, inside the room kept for a toggle, and the text was
      // already shortened by the dot and its gap of 8.
      const int x = rtl ? metrics_.px(12) + reservedEnd_ : width() - metrics_.px(12) - reservedEnd_ - dot;
      painter.setPen(Qt::NoPen);
      painter.setBrush(rgba(tokens::gold));
      painter.drawEllipse(QRectF(x, (height() - dot) / 2.0, dot, dot));
    }
  }

 private:
  MaterialIcon icon_;
  bool compact_;
  bool selected_;
  EntryLook look_;
  int indent_;
  // Final pixels, 0 for entries without a trailing control. It moves both the end of the text and
  // the dot.
  int reservedEnd_ = 0;
  Metrics metrics_;
};

// A small round icon button on the navy column (the group's toggle).
class SidebarIconButton : public QAbstractButton {
 public:
  // The side is given in design pixels and kept that way; the constructor and paintEvent() each
  // scale it themselves, so it must not be passed in scaled.
  SidebarIconButton(MaterialIcon icon, int side, const Metrics& metrics) : icon_(icon), side_(side), metrics_(metrics) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(metrics.px(side), metrics.px(side));
    setAttribute(Qt::WA_Hover);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse()) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(withOpacity(tokens::white, 0.1));
      painter.drawEllipse(QRectF(rect()));
    }
    // The icon takes 70 percent of the button, so a side of 28 gives 19.6 before scaling.
    const int side = metrics_.px(side_ * 0.7);
    paintIcon(painter, QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side), icon_,
              rgba(tokens::sidebarText));
  }

 private:
  MaterialIcon icon_;
  int side_;
  Metrics metrics_;
};

// The avatar: a circle with a gold border, showing the office logo or a person icon.
class Avatar : public QWidget {
 public:
  // A null image is a normal input and selects the person icon. Mouse events pass through to the
  // holder below, a plain widget that ignores them, so a click on the picture ends at the profile
  // header.
  Avatar(QImage image, int side, const Metrics& metrics) : image_(std::move(image)), metrics_(metrics) {
    setFixedSize(metrics.px(side), metrics.px(side));
    setProperty("showsPicture", !image_.isNull());
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  bool showsPicture() const { return !image_.isNull(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal border = qMax(1.5, metrics_.scale * 2.5);
    // The pen is centred on the outline, so insetting by half its width keeps the whole border
    // inside the widget instead of cut at its edges.
    const QRectF circle = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(tokens::white, 0.08));
    painter.drawEllipse(circle);
    if (!image_.isNull()) {
      QPainterPath clip;
      clip.addEllipse(circle);
      painter.save();
      painter.setClipPath(clip);
      // Expanding keeps the proportions and covers the circle fully; the clip removes the excess.
      // A picture of 200 by 100 in a circle of 80 becomes 160 by 80, and 40 is cut on the left and
      // on the right.
      const QImage scaled = image_.scaled(circle.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
      painter.drawImage(QPointF(circle.center().x() - scaled.width() / 2.0, circle.center().y() - scaled.height() / 2.0),
                        scaled);
      painter.restore();
    } else {
      const qreal side = circle.width() * 0.56;
      paintIcon(painter, QRectF(circle.center().x() - side / 2, circle.center().y() - side / 2, side, side), icons::person,
                rgba(tokens::sidebarText));
    }
    // The border comes last so that it lies over the picture's clipped edge.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(rgba(tokens::gold), border));
    painter.drawEllipse(circle);
  }

 private:
  QImage image_;
  Metrics metrics_;
};

// The gold badge at the avatar's lower corner: an edit icon, or a progress ring while the logo
// changes.
class LogoBadge : public QAbstractButton {
 public:
  // The busy state is fixed for the life of the badge; another state needs a new badge from the
  // next rebuild.
  LogoBadge(bool busy, const Metrics& metrics) : busy_(busy), metrics_(metrics) {
    setFixedSize(metrics.px(28), metrics.px(28));
    setCursor(Qt::PointingHandCursor);
  }
  bool busy() const { return busy_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(rgba(tokens::sidebarBottom), qMax(1.0, metrics_.scale * 2)));
    painter.setBrush(rgba(tokens::gold));
    painter.drawEllipse(circle);
    if (busy_) {
      painter.setPen(QPen(rgba(tokens::white), qMax(1.5, metrics_.scale * 2), Qt::SolidLine, Qt::RoundCap));
      painter.setBrush(Qt::NoBrush);
      // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The
      // arc starts at the top and runs 270 degrees clockwise to nine o'clock, leaving the upper
      // left quarter open. It is a still picture, as no timer turns it.
      painter.drawArc(circle.adjusted(6, 6, -6, -6), 90 * 16, -270 * 16);
      return;
    }
    const qreal side = circle.width() * 0.55;
    paintIcon(painter, QRectF(circle.center().x() - side / 2, circle.center().y() - side / 2, side, side), icons::edit,
              rgba(tokens::white));
  }

 private:
  bool busy_;
  Metrics metrics_;
};

// The profile header is one tappable area.
class ProfileHeader : public QAbstractButton {
 public:
  explicit ProfileHeader(const Metrics& metrics) : metrics_(metrics) { setCursor(Qt::PointingHandCursor); }
  // The size follows the avatar and labels placed in the layout, so the header grows with them.
  QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }

 protected:
  // QAbstractButton leaves paintEvent() pure virtual, so an override is required. It stays empty
  // because the child widgets draw everything seen here.
  void paintEvent(QPaintEvent*) override {}

 private:
  Metrics metrics_;
};

// At least one pixel high, so the line does not vanish at small scales.
class Divider : public QWidget {
 public:
  explicit Divider(const Metrics& metrics) { setFixedHeight(qMax(1, metrics.px(1))); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), withOpacity(tokens::white, 0.12)); }
};

// The id does double duty: it is the screen id of the group's hub page and the section id under
// which the navigator remembers the group as opened.
struct GroupSpec {
  const char* id;
  const char16_t* label;
  MaterialIcon icon;
  std::initializer_list<const char*> screens;
};

// The array's order is the menu's order. Each id has to match a section name in
// WorkspaceNavigator::sectionForPage(), because navigate() opens a section by that name and
// group() looks it up by this id; with a different spelling the group would stay closed when one
// of its screens is opened.
const GroupSpec kGroups[] = {
    {"office", u"المكتب", icons::workOutline, {"clients", "opponents", "cases", "sessions", "reports", "tasks"}},
    {"agenda", u"أجندة المكتب", icons::eventNote, {"worksheetSetup", "worksheet"}},
    {"accounts", u"إدارة المستخدمين والحسابات", icons::manageAccounts, {"employees", "clientAccount", "staffAccounts"}},
    {"community", u"مجتمع المحامين", icons::groups, {"lawyerResources", "news", "platforms", "jobs"}},
    {"daily", u"خدمات يومية", icons::today, {"judicial", "judicialAgendas"}},
    {"ai", u"الذكاء الاصطناعي", icons::autoAwesome,
     {"legalAssistant", "assistant", "analysis", "caseAnalysis", "contractAnalysis", "contractWriting"}},
};

// A top-level entry whose label and icon are given here and whose callback is looked up by id when
// the menu is built.
struct ItemSpec {
  const char* id;
  const char16_t* label;
  MaterialIcon icon;
};

// Shown in this order below the library entry. Those without an action are dropped by item().
const ItemSpec kEmphasisedItems[] = {
    {"forms", u"النماذج القانونية", icons::description},
    {"cooperation", u"منصة التعاون", icons::handshake},
    {"activity", u"سجل النشاط", icons::history},
    {"notifications", u"الإشعارات", icons::notifications},
    {"reminders", u"التذكيرات", icons::alarm},
    {"preferences", u"المظهر واللغة", icons::palette},
};

// Builds one pass of the menu into a column.
class MenuBuilder {
 public:
  // Works on the frame's own navigator but on a copy of its metrics. It is meant to live for one
  // rebuild() only, as the column and the frame are held by plain pointers.
  MenuBuilder(DesktopWorkspace* frame, QVBoxLayout* column, bool compact)
      : frame_(frame), nav_(frame->navigator()), column_(column), compact_(compact), m_(frame->metrics()) {}

  // An empty callback means the account has no use for the entry, and nothing is added. Callers
  // rely on this and pass the result of action() without testing it.
  void item(const QString& id, const QString& label, MaterialIcon icon, std::function<void()> callback,
            EntryLook look = EntryLook::plain, int indent = 0) {
    if (!callback) return;
    const QString& current = nav_.currentPage();
    // Settings has no nested entries, so it also stands as selected for the other pages of its
    // section, such as password or help.
    const bool selected = id == current || (id == QLatin1String("settings") &&
                                            WorkspaceNavigator::sectionForPage(current) == QStringLiteral("settings"));
    auto* entry = new SidebarEntry(icon, label, compact_, selected, look, indent, m_);
    entry->setObjectName(QStringLiteral("nav-") + id);
    // The click goes through tapItem(), which forgets the screen's memory before the callback
    // runs. Running the callback directly would let the page come back with its remembered state.
    QObject::connect(entry, &QAbstractButton::clicked, frame_,
                     [frame = QPointer<DesktopWorkspace>(frame_), id, callback = std::move(callback)] {
                       if (frame) frame->navigator().tapItem(id, callback);
                     });
    column_->addWidget(entry);
  }

  // The group appears when its hub or at least one of its screens has an action. With a hub the
  // header opens it and no list is shown; without one the header opens and closes the list of
  // screens.
  void group(const GroupSpec& spec) {
    const QString id = QString::fromLatin1(spec.id);
    const QString label = QString::fromUtf16(spec.label);
    std::function<void()> hub = frame_->action(id);
    bool anyScreen = false;
    for (const char* screen : spec.screens) anyScreen = anyScreen || bool(frame_->action(QString::fromLatin1(screen)));
    if (!hub && !anyScreen) return;

    const QString& current = nav_.currentPage();
    bool selected = current == id;
    // The header is marked for its nested pages too, so the current place can be seen while the
    // group is closed or in the rail, where nested entries are not drawn.
    for (const char* screen : spec.screens) selected = selected || current == QLatin1String(screen);
    const bool expanded = nav_.expandedSections().contains(id);

    auto* header = new SidebarEntry(spec.icon, label, compact_, selected, EntryLook::plain, 0, m_);
    header->setObjectName(QStringLiteral("nav-") + id);
    QPointer<DesktopWorkspace> frame(frame_);
    if (hub) {
      // The hub runs directly, without tapItem(), so this click does not itself clear page memory
      // or rebuild a page already shown.
      QObject::connect(header, &QAbstractButton::clicked, frame_, [hub] { hub(); });
    } else {
      QObject::connect(header, &QAbstractButton::clicked, frame_, [frame, id] {
        if (frame) frame->navigator().toggleSection(id);
      });
    }
    column_->addWidget(header);
    if (compact_ || hub) return;

    // A group without a hub of its own lists its screens under a toggle.
    auto* toggle = new SidebarIconButton(expanded ? icons::keyboardArrowUp : icons::keyboardArrowDown, 28, m_);
    toggle->setObjectName(QStringLiteral("toggle-") + id);
    toggle->setToolTip((expanded ? QStringLiteral("إخفاء عناصر ") : QStringLiteral("إظهار عناصر ")) + label);
    // The toggle is a child of the header and in no layout, so it needs placing by hand. It takes
    // its own clicks, which keeps one press from also reaching the header and undoing the change.
    toggle->setParent(header);
    // At scale 1 this reserves 28 + 4 = 32, and the header's text then ends 12 + 32 = 44 from the
    // edge. The toggle covers the strip from 8 to 36, which leaves a gap of 8.
    header->reserveEnd(toggle->width() + m_.px(4));
    const auto place = [header, toggle, m = m_] {
      const int x = header->layoutDirection() == Qt::RightToLeft ? m.px(8) : header->width() - toggle->width() - m.px(8);
      toggle->move(x, (header->height() - toggle->height()) / 2);
    };
    // The header has no final width yet, so the position is worked out on each resize. The filter
    // is owned by the header and goes away with it, together with the pointers it captured.
    header->installEventFilter(new PlaceOnResize(header, place));
    QObject::connect(toggle, &QAbstractButton::clicked, frame_, [frame, id] {
      if (frame) frame->navigator().toggleSection(id);
    });
    if (!expanded) return;
    for (const char* screen : spec.screens) nested(QString::fromLatin1(screen));
  }

  // Adds one indented screen of an open group. A screen without an action leaves no trace, so a
  // group can list fewer entries than its spec.
  void nested(const QString& id) {
    const int indent = m_.px(22);
    QPointer<DesktopWorkspace> frame(frame_);
    const auto navigateTo = [frame, id] {
      if (frame) frame->navigate(id);
    };
    // These ids take their label and icon from here instead of the screen catalog. The table is
    // built once, on first use.
    static const QHash<QString, std::pair<QString, MaterialIcon>> own = {
        {QStringLiteral("worksheetSetup"), {QStringLiteral("تجهيز ورقة الشغل"), icons::assignment}},
        {QStringLiteral("worksheet"), {QStringLiteral("ورقة الشغل"), icons::eventNote}},
        {QStringLiteral("library"), {QStringLiteral("المكتبة القانونية"), icons::localLibrary}},
        {QStringLiteral("news"), {QStringLiteral("النشرة القانونية"), icons::newspaper}},
    };
    if (const auto found = own.constFind(id); found != own.constEnd()) {
      // Offers of screens the account may not open are hidden, not refused.
      if (!frame_->action(id)) return;
      item(id, found->first, found->second, navigateTo, EntryLook::plain, indent);
      return;
    }
    const ScreenSpec* spec = screenById(id);
    // An id the catalog does not know is left out without a message.
    if (!spec) return;
    // An icon name that has no match falls back to the open folder, so the entry still appears.
    item(id, spec->title.toString(), materialIconNamed(spec->icon).value_or(icons::folderOpen), frame_->action(id),
         EntryLook::plain, indent);
  }

  // Having an action for officeProfile is what makes the account an owner here. That one test
  // decides whether the header reacts to clicks, whether the logo badge exists and which second
  // line is shown.
  void profileHeader() {
    const WorkspaceIdentity& identity = frame_->config().identity;
    std::function<void()> profile = frame_->action(QStringLiteral("officeProfile"));
    const bool owner = bool(profile);

    auto* header = new ProfileHeader(m_);
    header->setObjectName(QStringLiteral("sidebar-profile"));
    header->setToolTip(owner ? QStringLiteral("تعديل الصورة وبيانات المحامي") : QString());
    if (profile) QObject::connect(header, &QAbstractButton::clicked, frame_, [profile] { profile(); });
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(m_.px(8), m_.px(compact_ ? 14 : 22), m_.px(8), m_.px(compact_ ? 10 : 16));
    column->setSpacing(m_.px(8));

    // A missing address and one of spaces only are treated alike: the frame is not asked for a
    // picture and the avatar shows the person icon.
    const QString photo = identity.photo.value_or(QString()).trimmed();
    const int side = compact_ ? 50 : 86;
    // The avatar and the badge overlap, which a box layout cannot do, so both are placed by hand
    // in a holder of fixed size.
    auto* holder = new QWidget;
    holder->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    holder->setFixedSize(m_.px(side), m_.px(side));
    auto* avatar = new Avatar(photo.isEmpty() ? QImage() : frame_->avatar(photo), side, m_);
    avatar->setObjectName(QStringLiteral("sidebar-avatar"));
    avatar->setParent(holder);
    // The badge is added after the avatar and so lies above it. The rail has no badge, even for an
    // owner.
    if (!compact_ && owner) {
      auto* badge = new LogoBadge(frame_->changingLogo(), m_);
      badge->setObjectName(QStringLiteral("sidebar-change-logo"));
      badge->setToolTip(QStringLiteral("تغيير شعار المكتب"));
      badge->setParent(holder);
      // At the circle's lower corner, on the side away from the menu's edge.
      badge->move(holder->layoutDirection() == Qt::RightToLeft ? holder->width() - badge->width() : 0,
                  holder->height() - badge->height());
      // Read once while building. Without a host callback for the logo, the badge opens the
      // profile page instead.
      const bool canChange = bool(frame_->config().connection.changeOfficeLogo);
      QPointer<DesktopWorkspace> frame(frame_);
      QObject::connect(badge, &QAbstractButton::clicked, frame_, [frame, canChange, profile] {
        if (!frame) return;
        if (canChange)
          frame->changeLogo();
        else if (profile)
          profile();
      });
    }
    column->addWidget(holder, 0, Qt::AlignHCenter);

    if (!compact_) {
      auto* name = plainTextLabel();
      name->setObjectName(QStringLiteral("sidebar-name"));
      name->setAlignment(Qt::AlignHCenter);
      // The font is set on the label as well as in its style sheet, because the shortening below
      // measures with the label's own font metrics.
      name->setFont(textFont(m_.fontPixels(16), QFont::Bold));
      name->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: 700;")
                              .arg(rgba(tokens::white).name())
                              .arg(m_.fontPixels(16)));
      // The label has no width from the layout yet, so the name is cut to a fixed 230 design
      // pixels and the tooltip carries it in full.
      name->setText(elidedLine(name->fontMetrics(), identity.displayName, m_.px(230)));
      name->setToolTip(plainToolTip(identity.displayName));
      name->setAttribute(Qt::WA_TransparentForMouseEvents);
      QString second;
      if (owner) {
        second = QStringLiteral("شعار المكتب الرسمي");
      } else {
        // A team name that is missing or blank gives the general wording, so the line never ends
        // in an empty name.
        const QString team = identity.teamName.value_or(QString()).trimmed();
        second = team.isEmpty() ? QStringLiteral("عضو في فريق العمل") : QStringLiteral("عضو في فريق عمل ") + team;
      }
      auto* line = plainTextLabel(second);
      line->setObjectName(QStringLiteral("sidebar-role"));
      line->setAlignment(Qt::AlignHCenter);
      line->setWordWrap(true);
      line->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                              .arg(rgba(tokens::goldLight).name())
                              .arg(m_.fontPixels(12)));
      line->setAttribute(Qt::WA_TransparentForMouseEvents);
      column->addWidget(name);
      column->addWidget(line);
    }
    column_->addWidget(header);
  }

  void divider() { column_->addWidget(new Divider(m_)); }

  // In the rail only the shield remains, centred. The pixmap is made for the frame's pixel ratio
  // so that it stays sharp on dense screens.
  void footer() {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("sidebar-footer"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(m_.px(14), m_.px(10), m_.px(14), m_.px(14));
    row->setSpacing(m_.px(8));
    auto* shield = plainTextLabel();
    shield->setPixmap(iconPixmap(icons::shield, rgba(tokens::gold), m_.px(16), frame_->devicePixelRatioF()));
    row->addWidget(shield, 0, compact_ ? Qt::AlignHCenter : Qt::AlignLeading);
    if (!compact_) {
      auto* text = plainTextLabel(QStringLiteral("مساحة عملك القانونية"));
      text->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                              .arg(rgba(tokens::sidebarMuted).name())
                              .arg(m_.fontPixels(12)));
      row->addWidget(text, 1);
    }
    column_->addWidget(line);
  }

 private:
  // Keeps a child placed when its parent's size changes.
  class PlaceOnResize : public QObject {
   public:
    // The parent owns the filter. The callback may use pointers to that parent and its children,
    // since the filter does not outlive them.
    PlaceOnResize(QObject* parent, std::function<void()> place) : QObject(parent), place_(std::move(place)) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange) place_();
      // False lets the event go on to the watched widget, which still has to handle its own
      // resize.
      return false;
    }

   private:
    std::function<void()> place_;
  };

  DesktopWorkspace* frame_;
  WorkspaceNavigator& nav_;
  QVBoxLayout* column_;
  bool compact_;
  Metrics m_;
};

}  // namespace

// The object name tells the frame's column from the drawer's copy. The scroll area and its content
// are transparent because the gradient is painted by this widget behind them.
WorkspaceSidebar::WorkspaceSidebar(DesktopWorkspace* frame, bool inDrawer, QWidget* parent)
    : QWidget(parent), frame_(frame), inDrawer_(inDrawer), scroll_(new QScrollArea(this)) {
  setObjectName(inDrawer ? QStringLiteral("sidebar-in-drawer") : QStringLiteral("sidebar"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  // A thin light handle on the navy column, over the entries rather than beside them.
  scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                                        "QScrollBar:vertical { width: 5px; background: transparent; margin: 0px; }"
                                        "QScrollBar::handle:vertical { background: %1; border-radius: 2px; min-height: 24px; }"
                                        "QScrollBar::add-line, QScrollBar::sub-line { height: 0px; border: none; }"
                                        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
                             .arg(withOpacity(tokens::white, 0.18).name(QColor::HexArgb)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(scroll_);
  // Drawn by the frame once it has its size (the drawer's copy when the drawer opens).
}

// Deletion waits for the event loop, so an entry whose click leads to a rebuild is still alive
// when its handler returns. Deleting at once would destroy the button in the middle of its own
// signal.
void WorkspaceSidebar::clear() {
  if (QWidget* old = scroll_->takeWidget()) {
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
  }
}

// The drawer has room for labels, so its copy is drawn in full even while the frame uses the rail.
bool WorkspaceSidebar::compact() const { return !inDrawer_ && frame_->rail(); }

// The scroll position is read before clear(), which empties the area, and put back after the new
// list is set. The scroll bar limits the value to its range, so a menu that became shorter stops
// at its end.
void WorkspaceSidebar::rebuild() {
  const int scrolled = scroll_->verticalScrollBar()->value();
  clear();
  const bool isCompact = compact();
  const Metrics& m = frame_->metrics();
  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("sidebar-entries"));
  auto* column = new QVBoxLayout(list);
  const int side = isCompact ? m.px(10) : m.px(14);
  column->setContentsMargins(side, 0, side, 0);
  column->setSpacing(m.px(4));

  MenuBuilder menu(frame_, column, isCompact);
  QPointer<DesktopWorkspace> frame(frame_);
  menu.profileHeader();
  // Home gets a callback outright instead of asking action(), so this entry is always added.
  menu.item(QStringLiteral("home"), QStringLiteral("الرئيسية"), icons::home, [frame] {
    if (frame) frame->navigate(QStringLiteral("home"));
  });
  for (const GroupSpec& group : kGroups) menu.group(group);
  menu.divider();
  // Like home, the library entry carries its own callback and does not depend on action().
  menu.item(
      QStringLiteral("library"), QStringLiteral("المكتبة القانونية"), icons::localLibrary,
      [frame] {
        if (frame) frame->navigate(QStringLiteral("library"));
      },
      EntryLook::emphasised);
  for (const ItemSpec& spec : kEmphasisedItems) {
    const QString id = QString::fromLatin1(spec.id);
    menu.item(id, QString::fromUtf16(spec.label), spec.icon, frame_->action(id), EntryLook::emphasised);
  }
  menu.divider();
  menu.item(QStringLiteral("settings"), QStringLiteral("الإعدادات"), icons::settings,
            frame_->action(QStringLiteral("settings")));
  std::function<void()> logout;
  if (const auto& hostLogout = frame_->config().connection.logout) {
    // The lambda keeps its own copy of the host's function, so it stays valid if the frame's
    // configuration is replaced. Without a host function, logout stays empty and item() adds no
    // entry.
    logout = [hostLogout] { hostLogout(); };
  }
  menu.item(QStringLiteral("logout"), QStringLiteral("تسجيل الخروج"), icons::logout, logout);
  // Takes up the spare height, which pushes the footer to the bottom when the menu is shorter than
  // the window.
  column->addStretch(1);
  menu.footer();

  scroll_->setWidget(list);
  scroll_->verticalScrollBar()->setValue(scrolled);
}

void WorkspaceSidebar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The gradient spans the widget's visible height and not the list's, so it stays still while the
  // entries scroll over it.
  QLinearGradient ground(0, 0, 0, height());
  ground.setColorAt(0, rgba(tokens::sidebarTop));
  ground.setColorAt(1, rgba(tokens::sidebarBottom));
  painter.fillRect(rect(), ground);
}

}  // namespace desktop_workspace
