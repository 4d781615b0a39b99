/*
 * Shows what one employee may do with five kinds of office records and lets the user change it,
 * either as a full office manager or switch by switch. The permissions JSON is read into a few
 * maps and flags, and the whole widget tree is built from that state. Switches and scope choices
 * change only the local state until the category's save button sends them. Level changes, saves
 * and assignments share one path that blocks the controls, waits for the answer, then rebuilds and
 * shows a note. Without actions the panel is a local preview: it still reacts to clicks but sends
 * nothing.
 */
#include "desktop_workspace/src/employees_page/employee_permissions_panel.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <chrono>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/progress_line.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {

// One row of the fixed table behind the panel. The id doubles as the key in the permissions JSON,
// as the prefix of the keys in flags_ and as part of the object names, so changing it breaks all
// three at once.
struct EmployeePermissionsPanel::Category {
  QString id;
  QString title;
  MaterialIcon icon;
  QRgb color;
  QList<std::pair<QString, std::pair<QString, QString>>> flags;  // key, (label, description)
  QString allScope;
  // A value equal to kNothing also selects a different hint in manualDetails, so this text is
  // compared as well as shown.
  QString assignedScope;
};

namespace {

using namespace std::chrono_literals;
// Success and error notes stay up for the same time.
constexpr auto kPanelNote = 4s;
// Used twice: in the standing banner for a manager and in the passing note after the level has
// been applied.
constexpr char16_t kManagerApplied[] = u"تم تطبيق صلاحيات مدير المكتب بنجاح";
constexpr char16_t kNothing[] = u"لا شيء";

// Gives the colour as "#AARRGGBB", the order Qt style sheets expect. The percentage replaces
// whatever alpha the colour carried: 0xFF477B99 at 100 gives "#ff477b99", while 12 keeps the same
// RGB at roughly an eighth of full opacity.
QString panelCss(QRgb color, int alphaPercent = 100) {
  QColor c = QColor::fromRgba(color);
  c.setAlphaF(alphaPercent / 100.0);
  return c.name(QColor::HexArgb);
}

// The style goes into a dynamic property and the key becomes the object name, by which a label can
// be found again; the switch handler in manualDetails finds the count label that way.
QLabel* panelLabel(const QString& text, const char* style = nullptr, const QString& key = {}) {
  auto* l = plainTextLabel(text);
  l->setWordWrap(true);
  if (style) l->setProperty("textStyle", QString::fromLatin1(style));
  if (!key.isEmpty()) l->setObjectName(key);
  return l;
}

// The label is fixed to the pixmap's size; a caller that wants a larger badge around the icon must
// resize it afterwards, as categoryBlock does.
QLabel* iconLabel(MaterialIcon icon, QRgb color, int px) {
  auto* l = plainTextLabel();
  l->setPixmap(iconPixmap(icon, QColor::fromRgba(color), px));
  l->setFixedSize(px, px);
  return l;
}

// Assigned records are matched by this text alone, both when candidates are offered and when an
// entry is removed.
QString itemIdText(const Json& item) { return textForm(member(item, "id")); }

}  // namespace

// The table is built on the first call and shared by all panels. Its order is the order on screen.
// Only "cases" has a third flag, "documents", so its count is out of 3 and the others are out of
// 2.
const QList<EmployeePermissionsPanel::Category>& EmployeePermissionsPanel::categories() {
  static const QString created = QStringLiteral("إنشاء سجل جديد");
  static const QString edited = QStringLiteral("تعديل البيانات الموجودة");
  static const QList<Category> table = {
      {QStringLiteral("cases"), QStringLiteral("القضايا"), icons::balance, 0xFF477B99,
       {{QStringLiteral("add"), {QStringLiteral("إضافة قضية"), created}},
        {QStringLiteral("edit"), {QStringLiteral("تعديل بيانات قضية"), edited}},
        {QStringLiteral("documents"), {QStringLiteral("عرض المستندات"), QStringLiteral("الاطلاع على مرفقات القضية")}}},
       QStringLiteral("كل قضايا المكتب"), QStringLiteral("القضايا المسندة إليه فقط")},
      {QStringLiteral("clients"), QStringLiteral("الموكلين"), employee_icons::people, 0xFF2F8F5B,
       {{QStringLiteral("add"), {QStringLiteral("إضافة موكل"), created}},
        {QStringLiteral("edit"), {QStringLiteral("تعديل بيانات موكل"), edited}}},
       QStringLiteral("كل موكلي المكتب"), QStringLiteral("الموكلين المسندين إليه فقط")},
      {QStringLiteral("opponents"), QStringLiteral("الخصوم"), icons::groups, 0xFFB4623E,
       {{QStringLiteral("add"), {QStringLiteral("إضافة خصم"), created}},
        {QStringLiteral("edit"), {QStringLiteral("تعديل بيانات خصم"), edited}}},
       QStringLiteral("كل خصوم المكتب"), QString::fromUtf16(kNothing)},
      {QStringLiteral("tasks"), QStringLiteral("الأعمال الإدارية"), icons::assignment, 0xFFB48543,
       {{QStringLiteral("add"), {QStringLiteral("إضافة عمل إداري"), created}},
        {QStringLiteral("edit"), {QStringLiteral("تعديل عمل إداري"), edited}}},
       QStringLiteral("كل الأعمال الإدارية"), QString::fromUtf16(kNothing)},
      {QStringLiteral("reports"), QStringLiteral("المحضرين"), icons::markunreadMailbox, 0xFF8B629B,
       {{QStringLiteral("add"), {QStringLiteral("إضافة محضر"), created}},
        {QStringLiteral("edit"), {QStringLiteral("تعديل محضر"), edited}}},
       QStringLiteral("كل المحضرين"), QString::fromUtf16(kNothing)},
  };
  return table;
}

// The order of the body matters: rebuild adds its content to layout_ and draws from the maps, so
// the layout must exist and read must have run before it.
EmployeePermissionsPanel::EmployeePermissionsPanel(const Json& permissions, Json employee,
                                                   std::optional<EmployeePermissionActions> actions,
                                                   std::function<void()> onChanged, const Metrics& metrics,
                                                   QWidget* parent)
    : QWidget(parent),
      employee_(std::move(employee)),
      actions_(std::move(actions)),
      onChanged_(std::move(onChanged)),
      metrics_(metrics) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  read(permissions);
  // The widget may not have its final width yet, so the choice between one and two columns of
  // cards made here can be corrected by a later resizeEvent.
  rebuild();
}

// Replaces everything read from the JSON, including switches changed but not yet saved. expanded_
// and busy_ are left alone, so the open category stays open and a running request keeps the
// controls disabled.
void EmployeePermissionsPanel::setDetail(const Json& permissions, Json employee) {
  employee_ = std::move(employee);
  read(permissions);
  rebuild();
}

// Turns the JSON into panel state. Everything is reset first, so a missing or wrongly typed entry
// ends as its default instead of keeping the previous employee's value; input that is not an
// object leaves an empty manual level.
void EmployeePermissionsPanel::read(const Json& permissions) {
  flags_.clear();
  assignedOnly_.clear();
  deleteModes_.clear();
  assigned_.clear();
  worksheet_.reset();
  level_ = Level::manual;
  if (!permissions.is_object()) return;
  const Json& manager = member(permissions, "manager");
  // The type is tested before get<bool>() because nlohmann::json throws when the value is of
  // another type. The same guard precedes the other boolean reads below.
  if (manager.is_boolean() && manager.get<bool>()) level_ = Level::officeManager;
  const Json& worksheet = member(permissions, "worksheet");
  // worksheet_ stays unset when the value is absent or not a boolean, and worksheetRow shows that
  // differently from an explicit false.
  if (worksheet.is_boolean()) worksheet_ = worksheet.get<bool>();
  const Json& groups = member(permissions, "categories");
  if (groups.is_object()) {
    for (auto it = groups.begin(); it != groups.end(); ++it) {
      if (!it.value().is_object()) continue;
      const QString id = QString::fromStdString(it.key());
      for (const char* key : {"add", "edit", "documents"}) {
        const Json& flag = member(it.value(), key);
        // Only granted flags are stored, since a missing key already reads as false. A "cases"
        // group with add true and edit false leaves just "cases-add" in the map.
        if (flag.is_boolean() && flag.get<bool>()) flags_[id + QLatin1Char('-') + QLatin1String(key)] = true;
      }
      const Json& only = member(it.value(), "assigned_only");
      assignedOnly_[id] = only.is_boolean() && only.get<bool>();
      // No control here edits the delete mode. It is kept so that saveCategory can send it back
      // unchanged instead of resetting it with every save.
      if (const auto mode = textValue(member(it.value(), "delete_mode"))) deleteModes_[id] = *mode;
    }
  }
  const Json& lists = member(permissions, "assigned");
  if (lists.is_object()) {
    for (auto it = lists.begin(); it != lists.end(); ++it) {
      QList<Json> items;
      for (const Json& item : objects(it.value())) items.append(item);
      assigned_[QString::fromStdString(it.key())] = items;
    }
  }
}

// The manager level overrides the individual flags without changing them, so the stored flags
// still count once the level is manual again.
bool EmployeePermissionsPanel::actionOn(const QString& id, const QString& key) const {
  if (level_ == Level::officeManager) return true;
  return flags_.value(id + QLatin1Char('-') + key, false);
}

int EmployeePermissionsPanel::countOn(const Category& category) const {
  int on = 0;
  for (const auto& flag : category.flags) on += actionOn(category.id, flag.first) ? 1 : 0;
  return on;
}

// With add and edit granted and documents not, "cases" gives "2/3"; for a manager it gives "3/3".
// An id outside the table gives an empty text.
QString EmployeePermissionsPanel::countText(const QString& id) const {
  for (const Category& category : categories())
    if (category.id == id) return QString::number(countOn(category)) + QLatin1Char('/') + QString::number(category.flags.size());
  return {};
}

// --- Layout ----------------------------------------------------------------------------------------

void EmployeePermissionsPanel::rebuild() {
  // The whole content is made again from the state; switches keep their values in the maps.
  if (content_) {
    // Deletion waits for the event loop, so the old content is hidden at once; otherwise it would
    // remain visible beside the new one until then.
    content_->hide();
    // A direct delete is not possible here: rebuild is often called from the click handler of a
    // button inside this very content, and that button must outlive its own signal.
    content_->deleteLater();
  }
  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(14));

  auto* levels = new QWidget;
  auto* levelsColumn = new QVBoxLayout(levels);
  levelsColumn->setContentsMargins(0, 0, 0, 0);
  levelsColumn->addWidget(new SectionHeading(QStringLiteral("مستوى الوصول"), {}, nullptr, metrics_));
  // The choice is remembered so that resizeEvent can tell when the width has crossed the limit.
  // The number 520 appears there too, and both must be changed together.
  sideBySide_ = metrics_.designWidth(width()) >= 520;
  setProperty("levelsSideBySide", sideBySide_);
  // The cast gives both branches of the conditional a common type, as pointers to two sibling
  // layout classes have none of their own.
  QBoxLayout* cards = sideBySide_ ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
  cards->setSpacing(metrics_.px(12));
  cards->addWidget(levelCard(Level::manual), 1);
  cards->addWidget(levelCard(Level::officeManager), 1);
  levelsColumn->addLayout(cards);
  column->addWidget(new Surface(levels, std::nullopt, std::nullopt, metrics_));

  auto* summary = new QWidget;
  auto* summaryColumn = new QVBoxLayout(summary);
  summaryColumn->setContentsMargins(0, 0, 0, 0);
  summaryColumn->setSpacing(metrics_.px(8));
  summaryColumn->addWidget(new SectionHeading(QStringLiteral("ملخص الصلاحيات"), {}, nullptr, metrics_));
  for (const Category& category : categories()) summaryColumn->addWidget(categoryBlock(category));
  // The worksheet state is shown for a manager only; at the manual level it has no row.
  if (level_ == Level::officeManager) summaryColumn->addWidget(worksheetRow());
  column->addWidget(new Surface(summary, std::nullopt, std::nullopt, metrics_));

  if (level_ == Level::officeManager) {
    auto* banner = new QWidget;
    banner->setObjectName(QStringLiteral("permissions-manager-banner"));
    banner->setAttribute(Qt::WA_StyledBackground);
    // The selector names the banner by its object name, which keeps the background and the rounded
    // corners off the labels inside it.
    banner->setStyleSheet(QStringLiteral("#permissions-manager-banner { background: %1; border-radius: 10px; }")
                              .arg(panelCss(employee_colors::success, 12)));
    auto* row = new QHBoxLayout(banner);
    row->addWidget(iconLabel(employee_icons::checkCircle, employee_colors::success, metrics_.px(20)));
    row->addWidget(panelLabel(QString::fromUtf16(kManagerApplied)), 1);
    column->addWidget(banner);
  }
  if (busy_) {
    auto* progress = new ProgressLine(3, metrics_);
    progress->setObjectName(QStringLiteral("permissions-progress"));
    column->addWidget(progress);
  }
  if (!actions_) {
    auto* note = panelLabel(QStringLiteral("هذه الصلاحيات معاينة تصميمية محلية فقط، ولا تُحفظ ولا تُفعَّل فعليًا في هذه النسخة."),
                       "smallBody", QStringLiteral("permissions-preview-note"));
    column->addWidget(note);
  }
  // Takes up the spare height so that the blocks stay together at the top.
  column->addStretch();
  layout_->addWidget(content_);
}

// Builds one of the two level choices as a button with its own layout inside. The current level is
// marked by colour, border and check state, all derived from level_ on each rebuild.
QWidget* EmployeePermissionsPanel::levelCard(Level level) {
  const bool manager = level == Level::officeManager;
  const QRgb accent = manager ? 0xFF6A4E9C : 0xFFA77D3B;
  const bool current = level_ == level;
  auto* card = new QPushButton;
  card->setObjectName(manager ? QStringLiteral("access-level-officeManager") : QStringLiteral("access-level-manual"));
  card->setCursor(Qt::PointingHandCursor);
  card->setCheckable(true);
  card->setChecked(current);
  card->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: %2px solid %3; border-radius: 12px; "
                                     "text-align: right; padding: 0; }")
                          .arg(current ? panelCss(accent, 12) : QStringLiteral("transparent"))
                          .arg(current ? QStringLiteral("1.4") : QStringLiteral("1"))
                          .arg(current ? panelCss(accent) : panelCss(tokensFor(this).divider)));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(metrics_.px(14), metrics_.px(12), metrics_.px(14), metrics_.px(12));
  row->addWidget(iconLabel(manager ? employee_icons::adminPanel : employee_icons::tune,
                           current ? accent : employee_colors::grey, metrics_.px(26)),
                 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  auto* title = panelLabel(manager ? QStringLiteral("مدير مكتب") : QStringLiteral("تخصيص يدوي"), "mediumTitle");
  if (current) title->setStyleSheet(QStringLiteral("color: %1;").arg(panelCss(accent)));
  texts->addWidget(title);
  texts->addWidget(panelLabel(manager ? QStringLiteral("صلاحيات كاملة لإدارة المكتب والتحكم بجميع البيانات والإجراءات.")
                                 : QStringLiteral("تحكّم في الصلاحيات بتحديدها يدويًا حسب الحاجة."),
                         "smallBody"));
  row->addLayout(texts, 1);
  // The labels cover most of the button, so they let mouse events through and the whole card
  // reacts to hover and press as one control.
  for (QLabel* child : card->findChildren<QLabel*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
  // A QPushButton works out its size from its own text and icon and ignores a layout placed in it,
  // so without this line the card would be too low for its contents.
  card->setMinimumHeight(row->sizeHint().height());
  connect(card, &QPushButton::clicked, this, [this, level] { selectLevel(level); });
  return card;
}

// Builds the header of one category and, if it is the open one, its details below. Closed
// categories get no detail widgets at all, so code that looks up a switch by name finds it only
// while its category is open.
QWidget* EmployeePermissionsPanel::categoryBlock(const Category& category) {
  auto* block = new QWidget;
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(8));
  const bool open = expanded_ == category.id;

  auto* header = new QPushButton;
  header->setObjectName(QStringLiteral("permission-category-") + category.id);
  header->setFlat(true);
  header->setCursor(Qt::PointingHandCursor);
  header->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid %1; border-radius: 10px; }"
                                       "QPushButton:hover { background: %2; }")
                            .arg(panelCss(tokensFor(this).divider), panelCss(category.color, 6)));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(metrics_.px(10), metrics_.px(8), metrics_.px(10), metrics_.px(8));
  auto* icon = iconLabel(category.icon, category.color, metrics_.px(18));
  // The label grows to 32 around an 18 pixel icon, and the radius of 16, half its side, turns the
  // background into a circle.
  icon->setFixedSize(metrics_.px(32), metrics_.px(32));
  icon->setAlignment(Qt::AlignCenter);
  icon->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                          .arg(panelCss(category.color, 14))
                          .arg(metrics_.px(16)));
  row->addWidget(icon);
  row->addWidget(panelLabel(category.title), 1);
  auto* count = panelLabel(countText(category.id), "smallBody", QStringLiteral("permission-") + category.id + QStringLiteral("-count"));
  // panelLabel switches wrapping on; a count such as "2/3" must stay on one line inside its badge.
  count->setWordWrap(false);
  count->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 9px; padding: 2px 8px;")
                           .arg(panelCss(category.color, 14), panelCss(category.color)));
  row->addWidget(count);
  row->addWidget(iconLabel(open ? icons::keyboardArrowUp : icons::keyboardArrowDown, employee_colors::grey, metrics_.px(20)));
  for (QLabel* child : header->findChildren<QLabel*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
  header->setMinimumHeight(row->sizeHint().height());
  const QString id = category.id;
  connect(header, &QPushButton::clicked, this, [this, id] {
    // At most one category is open. With "cases" open, a click on "clients" moves the opening
    // there, and a second click on "clients" closes it and leaves none open.
    expanded_ = expanded_ == id ? std::nullopt : std::optional<QString>(id);
    rebuild();
  });
  column->addWidget(header);
  if (open) column->addWidget(level_ == Level::officeManager ? managerDetails(category) : manualDetails(category));
  return block;
}

// A read-only list of the category's rights. It names the full scope whatever assignedOnly_ holds,
// because the manager level takes no account of the manual choices.
QWidget* EmployeePermissionsPanel::managerDetails(const Category& category) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(metrics_.px(12), 0, metrics_.px(12), 0);
  column->addWidget(panelLabel(QStringLiteral("نطاق الوصول: ") + category.allScope, "smallBody"));
  for (const auto& flag : category.flags) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("permission-") + category.id + QLatin1Char('-') + flag.first + QStringLiteral("-manager"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(iconLabel(employee_icons::checkCircle, employee_colors::success, metrics_.px(18)));
    auto* texts = new QVBoxLayout;
    texts->addWidget(panelLabel(flag.second.first));
    texts->addWidget(panelLabel(flag.second.second, "smallBody"));
    row->addLayout(texts, 1);
    column->addWidget(line);
  }
  column->addWidget(panelLabel(QStringLiteral("مدير المكتب يملك كل صلاحيات هذا القسم. للتعديل اختر «تخصيص يدوي»."), "smallBody"));
  return box;
}

// Builds the editable details. Scope buttons and switches write straight into assignedOnly_ and
// flags_, so their state survives rebuilds and closing the category, but it reaches the server
// only through the save button at the end.
QWidget* EmployeePermissionsPanel::manualDetails(const Category& category) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(metrics_.px(12), 0, metrics_.px(12), 0);
  column->setSpacing(metrics_.px(8));
  const QString id = category.id;
  column->addWidget(panelLabel(QStringLiteral("نطاق الوصول"), "smallBody"));
  const bool only = assignedOnly_.value(id, false);
  auto* segments = new QHBoxLayout;
  segments->setSpacing(0);
  for (int choice = 0; choice < 2; ++choice) {
    auto* segment = new QPushButton(choice == 0 ? category.allScope : category.assignedScope);
    segment->setObjectName(QStringLiteral("permission-") + id + QStringLiteral("-scope-") + QString::number(choice));
    styleChoice(segment);
    // Exactly one segment is checked: segment 0 when the scope is everything, segment 1 when it is
    // limited to assigned records.
    segment->setChecked((choice == 1) == only);
    connect(segment, &QPushButton::clicked, this, [this, id, choice] {
      assignedOnly_[id] = choice == 1;
      // The hint and the list of assigned records depend on the scope, so here the content has to
      // be made again, unlike for the switches below.
      rebuild();
    });
    segments->addWidget(segment);
  }
  column->addLayout(segments);
  if (only) {
    // Where the second scope reads as nothing, the hint says that only individually assigned items
    // will be seen; elsewhere it refers to choosing from the category's list.
    const QString hint = category.assignedScope == QString::fromUtf16(kNothing)
                             ? QStringLiteral("لن يرى إلا ما يُسند إليه بعينه من ") + category.title + QLatin1Char('.')
                             : QStringLiteral("يُحدَّد ما يُسند إليه من قائمة ") + category.title + QStringLiteral(" عند الربط.");
    column->addWidget(panelLabel(hint, "smallBody", QStringLiteral("permission-") + id + QStringLiteral("-scope-hint")));
    if (actions_) column->addWidget(assignedList(category));
  }
  for (const auto& flag : category.flags) {
    // The same "id-key" form that read writes and saveCategory looks up, for example
    // "clients-edit"; the three must agree or a switch would silently lose its value.
    const QString key = id + QLatin1Char('-') + flag.first;
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->addWidget(panelLabel(flag.second.first));
    texts->addWidget(panelLabel(flag.second.second, "smallBody"));
    row->addLayout(texts, 1);
    auto* toggle = new QCheckBox;
    toggle->setObjectName(QStringLiteral("permission-") + key);
    // The value is set before the signal is connected, so building the switch does not run the
    // handler and write to flags_.
    toggle->setChecked(flags_.value(key, false));
    connect(toggle, &QCheckBox::toggled, this, [this, key, id](bool on) {
      flags_[key] = on;
      // Only the header's count follows; rebuilding would take the focus from the switch.
      if (auto* count = findChild<QLabel*>(QStringLiteral("permission-") + id + QStringLiteral("-count")))
        count->setText(countText(id));
    });
    row->addWidget(toggle);
    column->addWidget(line);
  }
  if (actions_) {
    // The button exists only when there are actions, which is why saveCategory can use actions_
    // without testing it.
    auto* save = new QPushButton(iconOf(employee_icons::save, Qt::white, 18), QStringLiteral("حفظ صلاحيات ") + category.title);
    save->setObjectName(QStringLiteral("permission-") + id + QStringLiteral("-save"));
    save->setEnabled(!busy_);
    const Category copy = category;
    connect(save, &QPushButton::clicked, this, [this, copy] { saveCategory(copy); });
    auto* line = new QHBoxLayout;
    line->addStretch();
    line->addWidget(save);
    column->addLayout(line);
  }
  return box;
}

// Lists the records assigned in one category, with a button to add one and a button on each row to
// remove it. It is built only when actions exist; its buttons are disabled while a request runs.
QWidget* EmployeePermissionsPanel::assignedList(const Category& category) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("permission-") + category.id + QStringLiteral("-assigned"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  const QList<Json> items = assigned_.value(category.id);
  auto* head = new QHBoxLayout;
  head->addWidget(panelLabel(QStringLiteral("المسند إليه (") + QString::number(items.size()) + QLatin1Char(')')), 1);
  auto* add = new QPushButton(iconOf(employee_icons::add, rgba(tokensFor(this).primary), 18), QStringLiteral("إسناد"));
  add->setObjectName(QStringLiteral("permission-") + category.id + QStringLiteral("-assign"));
  add->setProperty("variant", QStringLiteral("text"));
  add->setEnabled(!busy_);
  const Category copy = category;
  connect(add, &QPushButton::clicked, this, [this, copy] { assign(copy); });
  head->addWidget(add);
  column->addLayout(head);
  if (items.isEmpty()) column->addWidget(panelLabel(QStringLiteral("لا شيء مسند بعد."), "smallBody"));
  for (int index = 0; index < items.size(); ++index) {
    const Json& item = items.at(index);
    auto* row = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->addWidget(panelLabel(textValue(member(item, "title")).value_or(QString())));
    if (const auto subtitle = textValue(member(item, "subtitle"))) texts->addWidget(panelLabel(*subtitle, "smallBody"));
    row->addLayout(texts, 1);
    auto* remove = new QToolButton;
    // The number in the name is just the row's position and shifts after a removal. The handler
    // does not rely on it.
    remove->setObjectName(QStringLiteral("permission-") + category.id + QStringLiteral("-unassign-") + QString::number(index));
    remove->setIcon(iconOf(icons::close, QColor::fromRgba(employee_colors::grey), 18));
    remove->setToolTip(QStringLiteral("إلغاء الإسناد"));
    remove->setEnabled(!busy_);
    // item is a reference into a local list, but the capture copies the record itself, so the
    // handler still has the right one after this method has returned.
    connect(remove, &QToolButton::clicked, this, [this, copy, item] { unassign(copy, item); });
    row->addWidget(remove);
    column->addLayout(row);
  }
  return box;
}

// Shows the worksheet permission as text beside a lock, with no control to change it.
QWidget* EmployeePermissionsPanel::worksheetRow() {
  auto* line = new QWidget;
  line->setObjectName(QStringLiteral("permissions-worksheet"));
  auto* row = new QHBoxLayout(line);
  row->addWidget(iconLabel(icons::eventNote, tokens::navy, metrics_.px(22)));
  auto* texts = new QVBoxLayout;
  auto* title = panelLabel(QStringLiteral("ورقة الشغل"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  texts->addWidget(title);
  // Only an explicit false counts as stopped. An unset worksheet_, as when the JSON holds no
  // boolean for it, is shown as enabled.
  const bool stopped = worksheet_.has_value() && !*worksheet_;
  texts->addWidget(panelLabel(stopped ? QStringLiteral("موقوفة") : QStringLiteral("مفعّل — يستطيع تجهيز ورقة الشغل"), "smallBody",
                         QStringLiteral("permissions-worksheet-state")));
  row->addLayout(texts, 1);
  row->addWidget(iconLabel(icons::lock, employee_colors::grey, metrics_.px(18)));
  return line;
}

void EmployeePermissionsPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Rebuilds only when the design width crosses 520, not on every resize: going from 530 to 600
  // changes nothing, going from 530 to 510 stacks the two cards.
  if ((metrics_.designWidth(width()) >= 520) != sideBySide_) rebuild();
}

// --- Actions ---------------------------------------------------------------------------------------

void EmployeePermissionsPanel::selectLevel(Level level) {
  // In the preview the level changes at once, without a question. The open category is closed,
  // while the switches keep their values in the maps.
  if (!actions_) {
    level_ = level;
    expanded_.reset();
    rebuild();
    return;
  }
  // The level cards are not disabled during a request, so a click on one has to be ignored here.
  if (busy_) return;
  const bool manager = level == Level::officeManager;
  QFuture<bool> asked =
      manager ? confirmAction(this, false, QStringLiteral("سيحصل الموظف على كل الصلاحيات ومنها تجهيز ورقة الشغل."),
                              QStringLiteral("صلاحيات مدير المكتب"))
              : confirmAction(this, true, QStringLiteral("ستُلغى كل صلاحيات الموظف الحالية لتبدأ التخصيص من جديد."),
                              QStringLiteral("تخصيص يدوي"));
  whenAnswered(
      this, asked,
      [this, level, manager](bool confirmed) {
        if (!confirmed || !actions_) return;
        // level_ changes only after the server has accepted the new level; on failure the rebuild
        // draws the old level as current again.
        server([this, manager] { return actions_->applyLevel(employee_, manager); }, [this, level] { level_ = level; },
               manager ? QString::fromUtf16(kManagerApplied)
                       : QStringLiteral("تم إلغاء جميع الصلاحيات — يمكنك التخصيص يدوياً الآن"));
      },
      [](std::exception_ptr) {});
}

// Sends one category as a whole: its flags, its scope and its delete mode. The other categories
// are left out, so their unsaved changes stay local.
void EmployeePermissionsPanel::saveCategory(const Category& category) {
  const QString id = category.id;
  Json flags = Json::object();
  // All three keys go out for every category. "clients" has no documents switch, so its value is
  // sent as it was read, or as false if it was not granted.
  for (const char* key : {"add", "edit", "documents"})
    flags[key] = flags_.value(id + QLatin1Char('-') + QLatin1String(key), false);
  flags["assigned_only"] = assignedOnly_.value(id, false);
  flags["delete_mode"] = deleteModes_.value(id, QStringLiteral("NONE")).toStdString();
  // The local change is empty because the maps already hold what is being sent. After a failure
  // they still do, so the user can simply press save again.
  server([this, id, flags] { return actions_->saveCategory(employee_, id, flags); }, [] {},
         QStringLiteral("تم حفظ صلاحيات ") + category.title);
}

// Picks a record and then assigns it. Two waits follow each other: first for the user's choice,
// then for the server, and only the second one sets busy_.
void EmployeePermissionsPanel::assign(const Category& category) {
  if (!actions_) return;
  const QString id = category.id;
  const QString title = QStringLiteral("إسناد من ") + category.title;
  QFuture<QList<Json>> candidates = futureOf<QList<Json>>([this, id] { return actions_->assignable(id); });
  QSet<QString> ids;
  // The ids already assigned are handed to the picker together with the candidates.
  for (const Json& item : assigned_.value(id)) ids.insert(itemIdText(item));
  QFuture<std::optional<Json>> picked = pickAssignableItem(this, ids, candidates, title);
  whenAnswered(
      this, picked,
      [this, id](std::optional<Json> item) {
        // An empty result means that nothing was picked, and it ends here without a request or a
        // note.
        if (!item || !actions_) return;
        const Json chosen = *item;
        server([this, id, chosen] { return actions_->assign(employee_, id, chosen); },
               [this, id, chosen] {
                 // The chosen record is added to the local list after success, so the rebuilt
                 // panel shows it without reading the permissions again.
                 QList<Json> items = assigned_.value(id);
                 items.append(chosen);
                 assigned_[id] = items;
               },
               QStringLiteral("تم الإسناد"));
      },
      [](std::exception_ptr) {});
}

// Removes a record by its id text once the server has agreed. Every entry with that id goes: from
// ids 4, 7 and 7, removing 7 leaves only 4. The order of the rest is kept.
void EmployeePermissionsPanel::unassign(const Category& category, const Json& item) {
  const QString id = category.id;
  server([this, id, item] { return actions_->unassign(employee_, id, item); },
         [this, id, item] {
           QList<Json> kept;
           const QString removed = itemIdText(item);
           for (const Json& each : assigned_.value(id))
             if (itemIdText(each) != removed) kept.append(each);
           assigned_[id] = kept;
         },
         QStringLiteral("تم إلغاء الإسناد"));
}

// The common path of all requests. The action is expected to use actions_ directly, so callers
// must make sure it is set, either by a test or because their button exists only with it.
// localChange runs on success only.
void EmployeePermissionsPanel::server(std::function<QFuture<void>()> action, std::function<void()> localChange,
                                      const QString& successText) {
  busy_ = true;
  // busy_ has to be set before this rebuild, which draws the progress line and creates the save
  // and assignment buttons disabled.
  rebuild();
  QFuture<void> call = futureOf<void>(action);
  whenAnswered(
      this, call,
      [this, localChange, successText] {
        // The local change and the cleared busy_ must both come before the rebuild, or the new
        // content would show the old state or remain disabled.
        localChange();
        busy_ = false;
        rebuild();
        showTransientNote(this, successText, kPanelNote, QColor::fromRgba(employee_colors::success));
        // Called last, when the panel is already consistent, so a host that answers with setDetail
        // does not have its fresh data overwritten by the local change. The test is needed because
        // calling an empty std::function throws.
        if (onChanged_) onChanged_();
      },
      [this](std::exception_ptr error) {
        // A failure releases the controls as well, but changes no permission data and does not
        // notify the host.
        busy_ = false;
        rebuild();
        showTransientError(this, actionErrorText(error), kPanelNote);
      });
}

}  // namespace desktop_workspace
