/*
 * Draws the employees screen: a searchable list beside or above the detail of the selected
 * employee, which has tabs for information, permissions, finance and the account. Data enters
 * through setConfig, whose rows future ends in build(); that filters the rows, settles the
 * selection and hands over to updateDetail, which picks the best answer at hand from load_ and
 * replaces the detail widgets when their key has changed. selected_ is a position in filtered_,
 * not in the full rows, so the two have to change together. Answers arrive asynchronously and are
 * matched by token, so a late one cannot overwrite a newer request. Finance changes end in run(),
 * which raises generation_ and loads the detail again.
 */
#include "desktop_workspace/src/employees_page/employees_design.h"

#include <QAbstractListModel>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <any>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/employees_page/account_credentials_card.h"
#include "desktop_workspace/src/employees_page/employee_permissions_panel.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/records_memory_scope.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {
namespace {

using namespace std::chrono_literals;
constexpr auto kSnack = 4s;
constexpr QRgb kNavy = 0xFF344D70;
constexpr QRgb kPurple = 0xFF7A5BA8;
// These four words are compared as well as shown: employeeTypeColor looks for kLawyer by equality,
// and the finance tab sorts transactions by kCustody and kExpense. A new wording therefore also
// changes colours and sums.
constexpr char16_t kLawyer[] = u"محامٍ مساعد";
constexpr char16_t kAdmin[] = u"موظف إداري";
constexpr char16_t kCustody[] = u"عهدة";
constexpr char16_t kExpense[] = u"مصروف";
// The page memory entry under this key is a std::pair<QString, int> of employee id and tab;
// rememberSelection writes it and build() reads it back.
const QString kMemoryKey = QStringLiteral("employees");

// The numbers start above Qt::UserRole so that they stay clear of Qt's own roles. The name itself
// travels as Qt::DisplayRole.
enum Role { KeyRole = Qt::UserRole + 1, TypeRole, ColorRole, PhoneRole, InitialRole, SelectedRole };

QString text(const Json& row, const char* key) { return textValue(member(row, key)).value_or(QString()); }
QString displayName(const Json& row) {
  return textValue(member(row, "name")).value_or(QStringLiteral("بدون اسم"));
}
// Loads and the remembered selection are compared by this form of the id, so both sides of such a
// comparison have to be made here.
QString idText(const Json& row) { return textForm(member(row, "id")); }
// Surrounding blanks are dropped first, so " Sara" gives "S". A name that is empty or blank gives
// a question mark, which keeps the avatar from being bare.
QString initialOf(const QString& name) {
  const QString trimmed = name.trimmed();
  return trimmed.isEmpty() ? QStringLiteral("؟") : trimmed.left(1);
}
// The colour comes in by value, so the caller's own colour keeps its opacity.
QColor alpha(QColor color, double opacity) {
  color.setAlphaF(opacity);
  return color;
}
// Writes the alpha first, the order Qt style sheets read: kNavy becomes "#ff344d70". A translucent
// colour keeps its opacity this way.
QString css(const QColor& c) { return c.name(QColor::HexArgb); }

QLabel* label(const QString& value, const char* style = nullptr, const QString& key = {}) {
  auto* l = plainTextLabel(value);
  l->setWordWrap(true);
  if (style) l->setProperty("textStyle", QString::fromLatin1(style));
  if (!key.isEmpty()) l->setObjectName(key);
  return l;
}

// The detail wins key by key, even with a null: {"name": "A", "phone": "1"} under {"phone": null}
// keeps the name and loses the phone. Nested objects are replaced whole, not merged. A row or
// detail that is not an object counts as empty.
Json laidOver(const Json& row, const Json& detail) {
  Json merged = row.is_object() ? row : Json::object();
  if (detail.is_object())
    for (auto it = detail.begin(); it != detail.end(); ++it) merged[it.key()] = it.value();
  return merged;
}

// Reads the amount through its text, so "12.5" with blanks around it gives 12.5. Null, text that
// is not a number such as "1,200", and "nan" or "inf" all count as 0; one bad record must not
// spoil the sums of the finance tab.
double amountOf(const Json& transaction) {
  const Json& value = member(transaction, "amount");
  bool ok = false;
  const double amount = (value.is_null() ? QString() : textForm(value)).trimmed().toDouble(&ok);
  return ok && std::isfinite(amount) ? amount : 0.0;
}

}  // namespace

// Turns the raw type into one of two fixed labels, or passes it on unchanged when neither fits.
// Case, underscores and whitespace are ignored for the Latin words: "Assistant_Lawyer" becomes
// "assistantlawyer" and matches "lawyer". The Arabic stems are looked up in the raw value. The
// lawyer test comes first, so a value that holds both words is a lawyer.
std::optional<QString> employeeTypeLabel(const Json& row) {
  const auto value = textOf(row, {"user_type", "userType", "employee_type", "employeeType", "role"});
  if (!value) return std::nullopt;
  QString key = value->toLower();
  key.remove(QLatin1Char('_'));
  key.remove(QRegularExpression(QStringLiteral("\\s")));
  if (key.contains(QLatin1String("lawyer")) || value->contains(QStringLiteral("محام"))) return QString::fromUtf16(kLawyer);
  if (key.contains(QLatin1String("admin")) || value->contains(QStringLiteral("إدار")) || value->contains(QStringLiteral("اداري")))
    return QString::fromUtf16(kAdmin);
  return value;
}

// Expects a label made by employeeTypeLabel, not the raw value. Whatever is not the lawyer label,
// a missing type included, gets the purple.
QColor employeeTypeColor(const std::optional<QString>& label) {
  return QColor::fromRgba(label && *label == QString::fromUtf16(kLawyer) ? kNavy : kPurple);
}

// Whole amounts go without decimals and others with two: 1200 gives "1200" and 1200.5 gives
// "1200.50". An infinite or undefined value is written as "0".
QString employeeMoney(double value) {
  if (!std::isfinite(value)) value = 0;
  if (value == std::floor(value)) return QString::number(value, 'f', 0);
  return QString::number(value, 'f', 2);
}

// --- The list ---------------------------------------------------------------------------------------

class EmployeeListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  // The selection is set inside the reset, so the view cannot paint the new rows with the old
  // mark. `selected` counts within these rows.
  void setRows(QList<Json> rows, int selected) {
    beginResetModel();
    rows_ = std::move(rows);
    selected_ = selected;
    endResetModel();
  }
  // Announces the whole range instead of working out the old and the new row, and does so without
  // a reset, so the list keeps its scroll position. An empty model has no first or last index to
  // announce.
  void setSelected(int selected) {
    selected_ = selected;
    if (!rows_.isEmpty()) emit dataChanged(index(0), index(int(rows_.size()) - 1), {SelectedRole});
  }
  // The list is flat, so a valid parent has no children.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const Json& row = rows_.at(index.row());
    switch (role) {
      case Qt::DisplayRole: return displayName(row);
      // The key names the position in the filtered list, not the employee, so it moves to another
      // employee when the search changes.
      case KeyRole: return QStringLiteral("employee-card-") + QString::number(index.row());
      case TypeRole: return employeeTypeLabel(row).value_or(QString());
      case ColorRole: return employeeTypeColor(employeeTypeLabel(row));
      case PhoneRole: return text(row, "phone");
      case InitialRole: return initialOf(displayName(row));
      case SelectedRole: return index.row() == selected_;
      default: return {};
    }
  }

 private:
  QList<Json> rows_;
  int selected_ = 0;
};

namespace {

// Paints a card straight from the model's roles. The selected look comes from SelectedRole,
// because the view's own selection is switched off, and the layout is mirrored by hand for
// right-to-left.
class EmployeeCardDelegate : public QStyledItemDelegate {
 public:
  EmployeeCardDelegate(const Metrics& metrics, QObject* parent) : QStyledItemDelegate(parent), metrics_(metrics) {}
  // The list treats its items as uniform in size, so the height must not depend on the row.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {metrics_.px(300), metrics_.px(76)};
  }
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QColor color = index.data(ColorRole).value<QColor>();
    const bool selected = index.data(SelectedRole).toBool();
    // The inset above and below makes the gap between neighbouring cards, twice px(4). The single
    // pixel at the sides keeps the border inside the item's rectangle.
    const QRectF card = QRectF(option.rect).adjusted(1, metrics_.px(4), -1, -metrics_.px(4));
    p->setPen(QPen(selected ? alpha(color, 0.3) : rgba(tokensFor(option.widget).divider), 1));
    p->setBrush(selected ? alpha(color, 0.07) : QColor(Qt::transparent));
    p->drawRoundedRect(card, metrics_.px(12), metrics_.px(12));
    const bool rtl = option.direction == Qt::RightToLeft;
    const int side = metrics_.px(40);
    const int pad = metrics_.px(12);
    // The avatar stands at the leading edge: on the right in a right-to-left view, on the left
    // otherwise.
    QRectF avatar(rtl ? card.right() - pad - side : card.left() + pad, card.center().y() - side / 2.0, side, side);
    p->setPen(Qt::NoPen);
    p->setBrush(alpha(color, 0.15));
    p->drawEllipse(avatar);
    QFont bold = option.font;
    bold.setBold(true);
    bold.setPixelSize(metrics_.fontPixels(16));
    p->setFont(bold);
    p->setPen(color);
    p->drawText(avatar, Qt::AlignCenter, index.data(InitialRole).toString());
    QRectF texts = card.adjusted(pad, pad, -pad, -pad);
    // The text area gives up the avatar's side, with one padding between them; the name is later
    // elided to the width that remains.
    if (rtl) texts.setRight(avatar.left() - pad); else texts.setLeft(avatar.right() + pad);
    QFont nameFont = option.font;
    nameFont.setPixelSize(metrics_.fontPixels(14));
    nameFont.setBold(true);
    p->setFont(nameFont);
    p->setPen(rgba(tokensFor(option.widget).onSurface));
    const Qt::Alignment align = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
    p->drawText(texts, align, elidedLine(QFontMetrics(nameFont), index.data().toString(), int(texts.width())));
    QFont small = option.font;
    small.setPixelSize(metrics_.fontPixels(12));
    p->setFont(small);
    QString tags;
    const QString type = index.data(TypeRole).toString();
    // The running edge for the tags: it starts at the leading side, and each drawn tag pushes it
    // towards the trailing side.
    qreal x = rtl ? texts.right() : texts.left();
    const qreal y = texts.bottom() - QFontMetrics(small).height();
    // The box is 12 wider than its text, which leaves 6 on each side once the text is centred. At
    // a scale of one, a text 40 wide gets a box of 52, and x moves on by 58 to leave a gap of 6.
    // Tags are not clipped or wrapped here.
    auto tag = [&](const QString& value, const QColor& tint) {
      const qreal w = QFontMetrics(small).horizontalAdvance(value) + metrics_.px(12);
      QRectF box(rtl ? x - w : x, y, w, QFontMetrics(small).height());
      p->setPen(Qt::NoPen);
      p->setBrush(alpha(tint, 0.12));
      p->drawRoundedRect(box, 6, 6);
      p->setPen(tint);
      p->drawText(box, Qt::AlignCenter, value);
      x += (rtl ? -1 : 1) * (w + metrics_.px(6));
    };
    if (!type.isEmpty()) tag(type, color);
    const QString phone = index.data(PhoneRole).toString();
    if (!phone.isEmpty()) tag(phone, QColor::fromRgba(employee_colors::grey));
    // Pairs with the save() at the top; the view uses the same painter for the next item, which
    // must not inherit this font, pen or brush.
    p->restore();
  }

 private:
  Metrics metrics_;
};

}  // namespace

// --- Detail loading ---------------------------------------------------------------------------------

struct EmployeesDesign::DetailLoad {
  // Names the request. Answers carrying another token are dropped, and the token is part of the
  // content key, so a new load's answer counts as new content even for the same employee.
  quint64 token = 0;
  QString idText;
  // The value of generation_ when the load began. Once reloadDetails has raised that counter, this
  // load no longer fits and updateDetail starts another.
  quint64 generation = 0;
  bool liveDone = false;
  std::optional<Json> live;
  // A failure is shown only when there is neither a saved nor a carried detail to fall back on.
  bool liveFailed = false;
  QString error;
  // The answer of savedDetails. It fills the detail until the live answer comes and stays if that
  // one fails.
  std::optional<Json> saved;
  std::optional<Json> carried;  // the detail shown before a refresh, until an answer replaces it
};

// Builds the three pages of the stack (loading, failed, the screen itself) and their widgets once;
// later changes fill or rearrange them. Only the detail's content is made anew while the screen
// lives.
EmployeesDesign::EmployeesDesign(EmployeesConfig config, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), metrics_(metrics) {
  setObjectName(QStringLiteral("employees-design"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget;
  outer->addWidget(stack_);

  loading_ = new QWidget;
  loading_->setObjectName(QStringLiteral("employees-loading"));
  auto* center = new QVBoxLayout(loading_);
  center->addWidget(new Spinner(QColor::fromRgba(kNavy), 32, metrics_), 0, Qt::AlignCenter);
  stack_->addWidget(loading_);
  failed_ = new StatePanel(QStringLiteral("تعذّر تحميل بيانات الموظفين"), QStringLiteral("تحقق من الاتصال ثم أعد المحاولة."),
                           {}, icons::searchOff, metrics_);
  failed_->setObjectName(QStringLiteral("employees-failed"));
  stack_->addWidget(failed_);

  page_ = new QWidget;
  auto* column = new QVBoxLayout(page_);
  column->setContentsMargins(metrics_.px(20), metrics_.px(20), metrics_.px(20), metrics_.px(20));
  column->setSpacing(metrics_.px(18));

  header_ = new QWidget;
  header_->setObjectName(QStringLiteral("employees-header"));
  headerLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, header_);
  headerLayout_->setContentsMargins(0, 0, 0, 0);
  headerLayout_->setSpacing(metrics_.px(12));
  auto* titleBox = new QWidget;
  auto* titleRow = new QHBoxLayout(titleBox);
  titleRow->setContentsMargins(0, 0, 0, 0);
  titleRow->addWidget(new Glyph(employee_icons::badge, QColor::fromRgba(kNavy), 44, metrics_));
  auto* titles = new QVBoxLayout;
  titles->addWidget(label(QStringLiteral("إدارة الموظفين"), "largeTitle"));
  count_ = label(QString(), "smallBody", QStringLiteral("employees-count"));
  titles->addWidget(count_);
  titleRow->addLayout(titles, 1);
  // A change of the search text runs the whole of build(), since the filter can move or remove the
  // selected row.
  search_ = new ListSearchField(QString(), QStringLiteral("ابحث بالاسم أو الهاتف"), [this] { build(); }, false, metrics_);
  search_->setObjectName(QStringLiteral("employees-search"));
  add_ = new QPushButton(iconOf(employee_icons::personAdd, Qt::white, 18), QStringLiteral("إضافة موظف"));
  add_->setObjectName(QStringLiteral("employees-add"));
  add_->setCursor(Qt::PointingHandCursor);
  // The host's own way to add an employee goes first and navigation is the fallback. With neither,
  // the click does nothing. config_ is read at click time, so a later setConfig takes effect
  // without a new connection.
  connect(add_, &QPushButton::clicked, this, [this] {
    if (config_.actions && config_.actions->openAdd)
      config_.actions->openAdd();
    else if (config_.navigate)
      config_.navigate(QStringLiteral("employeeEdit"));
  });
  headerLayout_->addWidget(titleBox, 1);
  headerLayout_->addWidget(search_);
  headerLayout_->addWidget(add_);
  // The header, the body and the detail area report their resizes to eventFilter, because each is
  // laid out by its own width and not by the window's.
  header_->installEventFilter(this);
  column->addWidget(header_);

  auto* body = new QWidget;
  body->installEventFilter(this);
  bodyLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, body);
  bodyLayout_->setContentsMargins(0, 0, 0, 0);
  bodyLayout_->setSpacing(metrics_.px(18));
  listArea_ = new QStackedWidget;
  model_ = new EmployeeListModel(this);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("employees-list"));
  list_->setModel(model_);
  list_->setItemDelegate(new EmployeeCardDelegate(metrics_, list_));
  list_->setUniformItemSizes(true);
  list_->setFrameShape(QFrame::NoFrame);
  // The model keeps the mark itself, so that search, memory and the matcher can set it without
  // going through the view's selection.
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setMouseTracking(true);
  // The model holds exactly filtered_, so its row number serves as the position tapCard expects.
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { tapCard(index.row()); });
  listArea_->addWidget(list_);
  noResults_ = new StatePanel(QStringLiteral("لا نتائج"), QStringLiteral("جرّب كلمة بحث أخرى."), {}, icons::searchOff, metrics_);
  noResults_->setObjectName(QStringLiteral("employees-no-results"));
  listArea_->addWidget(noResults_);
  bodyLayout_->addWidget(listArea_);
  detailArea_ = new QWidget;
  detailArea_->setObjectName(QStringLiteral("employees-detail"));
  auto* detailLayout = new QVBoxLayout(detailArea_);
  detailLayout->setContentsMargins(0, 0, 0, 0);
  detailArea_->installEventFilter(this);
  bodyLayout_->addWidget(detailArea_, 1);
  column->addWidget(body, 1);
  stack_->addWidget(page_);

  // arrange() touches the header, the search field, the body layout and the list area, so all of
  // them have to exist by now. setConfig comes last because it can run build(), which uses the
  // remaining widgets as well.
  arrange();
  setConfig(std::move(config));
}

// A widget with a parent is deleted by that parent, so only one that stands alone is deleted here.
EmployeesDesign::~EmployeesDesign() {
  // The cached panel and card may stand outside the tree while another tab is open.
  if (panel_ && !panel_->parent()) delete panel_;
  if (account_ && !account_->parent()) delete account_;
}

// Compares the generations before the old config is overwritten, and takes the rows out before the
// new one is moved away. A new rows generation follows the new future; the same generation ignores
// it and just rebuilds with the new actions. rowsToken_ is 0 until the first call, which makes
// that call follow its rows whatever its generation says.
void EmployeesDesign::setConfig(EmployeesConfig config) {
  const bool newRows = config.rowsGeneration != config_.rowsGeneration || !rowsToken_;
  const bool newMatcher = config.matcherGeneration != config_.matcherGeneration;
  QFuture<RowList> rows = config.rows;
  const quint64 generation = config.rowsGeneration;
  config_ = std::move(config);
  // Arms the matcher once per generation. It stays armed until build() finds a matching row, so a
  // matcher that arrives before the rows is not lost.
  if (newMatcher) matcherPending_ = bool(config_.selectedMatcher);
  if (newRows)
    followRows(rows, generation);
  else
    build();
}

// Waits for a list of rows. Each call takes a new token, and an answer with an older one is
// ignored, so a slow first future cannot replace the rows of a second.
void EmployeesDesign::followRows(QFuture<RowList> rows, quint64) {
  const quint64 token = ++rowsToken_;
  whenAnswered(
      this, rows,
      [this, token](RowList list) {
        if (token != rowsToken_) return;
        // A null list is stored as an empty one, because build() reads a null rows_ as "not
        // answered yet" and would go on showing the spinner.
        rows_ = list ? list : std::make_shared<const QList<Json>>();
        rowsFailed_ = false;
        rowsRefused_ = false;
        build();
      },
      [this, token](std::exception_ptr error) {
        if (token != rowsToken_) return;
        // A refusal takes back what an earlier answer showed; another failure leaves it.
        rowsRefused_ = refusesSection(error);
        if (rowsRefused_) rows_.reset();
        // Failure is recorded only when there are no rows to show, so after an ordinary failure an
        // earlier list stays on screen. A refusal has just cleared the rows, so it does reach the
        // failed page.
        if (!rows_) rowsFailed_ = true;
        build();
      });
  // Shows the spinner while the first answer is outstanding. Rows or a failure from before stay
  // visible until the new answer arrives.
  if (token == rowsToken_ && !rows_ && !rowsFailed_) build();
}

// Keeps the rows whose name, phone, national id and department, joined with blanks and lowercased,
// contain the query. For "Sara Ali" with phone "0100" both "ali" and "ali 0100" match, since a
// query may run across two fields. The order of the rows is kept, and a blank query keeps them
// all.
QList<Json> EmployeesDesign::filtered() const {
  QList<Json> kept;
  if (!rows_) return kept;
  const QString query = search_->text().trimmed().toLower();
  for (const Json& row : *rows_) {
    if (!query.isEmpty()) {
      QStringList parts;
      for (const char* key : {"name", "phone", "national_id", "department"})
        if (auto value = textValue(member(row, key))) parts << *value;
      if (!parts.join(QLatin1Char(' ')).toLower().contains(query)) continue;
    }
    kept.append(row);
  }
  return kept;
}

// Brings the screen in line with the rows, the search text and the config; it can be called at any
// time after construction. The selection is settled in a fixed order: the remembered employee,
// then the matcher, then the range check. The matcher therefore overrules the memory, and nothing
// indexes filtered_ before the position has been checked.
void EmployeesDesign::build() {
  if (!rows_) {
    failed_->setRefused(rowsRefused_);
    stack_->setCurrentWidget(rowsFailed_ ? failed_ : loading_);
    return;
  }
  stack_->setCurrentWidget(page_);
  filtered_ = filtered();

  // The memory is read once the screen stands in the frame that carries it.
  if (!memoryRead_ && RecordsMemoryScope::maybeOf(this)) {
    // Marked as read even when there is no entry. From here on the entry is written by this
    // screen, and reading it again would undo the user's later choices.
    memoryRead_ = true;
    if (auto* scope = RecordsMemoryScope::maybeOf(this)) {
      const std::any& entry = scope->pageMemory().value(kMemoryKey);
      // The pointer form of any_cast gives null for a missing entry or one of another type, where
      // the value form would throw. The type has to match what rememberSelection stores.
      if (const auto* pair = std::any_cast<std::pair<QString, int>>(&entry)) remembered_ = *pair;
    }
  }
  if (remembered_) {
    const auto wanted = *remembered_;
    // The memory gets one attempt. If the employee is not among the filtered rows, it is dropped
    // and does not pull the selection back in a later build.
    remembered_.reset();
    for (int i = 0; i < filtered_.size(); ++i) {
      if (idText(filtered_.at(i)) == wanted.first) {
        selected_ = i;
        tab_ = qBound(0, wanted.second, 3);
        break;
      }
    }
  }
  // Unlike the memory, the matcher stays pending while no filtered row fits, for instance because
  // the search hides it, and is tried again in the next build. A match opens the first tab and
  // ends it, so later builds leave the user's selection alone.
  if (matcherPending_ && config_.selectedMatcher) {
    for (int i = 0; i < filtered_.size(); ++i) {
      if (config_.selectedMatcher(filtered_.at(i))) {
        selected_ = i;
        tab_ = 0;
        matcherPending_ = false;
        appliedMatcher_ = config_.matcherGeneration;
        break;
      }
    }
  }
  // A shorter list can leave the position past its end: position 5 with 3 rows left falls back to
  // 0. In an empty list even 0 is no row, so users of selected_ test filtered_ for emptiness
  // first.
  if (selected_ < 0 || selected_ >= filtered_.size()) selected_ = 0;
  rememberSelection();

  // Counts all rows and not the filtered ones, so the number stays the same during a search.
  count_->setText(rows_->isEmpty() ? QStringLiteral("لا يوجد موظفون مضافون بعد")
                                   : QString::number(rows_->size()) + QStringLiteral(" من الموظفين والمحامين المساعدين"));
  refreshList();
  // Without force the detail widgets stay when the selected employee and the rest of the key are
  // unchanged, so typing in the search field does not rebuild them each time.
  updateDetail(false);
}

// Stores the id and not the position, because positions shift with the search and with new rows.
// An empty list leaves the last entry in place, so a search without results does not erase it.
void EmployeesDesign::rememberSelection() {
  if (filtered_.isEmpty()) return;
  if (auto* scope = RecordsMemoryScope::maybeOf(this))
    scope->pageMemory().insert(kMemoryKey, std::make_pair(idText(filtered_.at(selected_)), tab_));
}

void EmployeesDesign::refreshList() {
  model_->setRows(filtered_, selected_);
  listArea_->setCurrentWidget(filtered_.isEmpty() ? noResults_ : static_cast<QWidget*>(list_));
}

// Drops the load before updating, so tapping the employee that is already open asks for the detail
// again. The list needs no reset, since its rows are the same.
void EmployeesDesign::tapCard(int position) {
  if (position < 0 || position >= filtered_.size()) return;
  selected_ = position;
  tab_ = 0;
  load_.reset();
  rememberSelection();
  model_->setSelected(selected_);
  updateDetail(false);
}

// Asks for the saved and the live detail at the same time and makes the new load current. Requires
// config_.actions. With carryShown the detail now on screen is kept in the load, so that the view
// does not fall back to the spinner.
void EmployeesDesign::startLoad(const Json& row, bool carryShown) {
  static quint64 tokens = 0;
  auto load = std::make_unique<DetailLoad>();
  load->token = ++tokens;
  load->idText = idText(row);
  load->generation = generation_;
  if (carryShown && shown_) load->carried = shown_;
  const quint64 token = load->token;
  // The load has to be in place before the answers are awaited: the handlers compare their token
  // with load_ and would drop an answer that found no load or the old one.
  load_ = std::move(load);
  const EmployeeActions& actions = *config_.actions;
  // A host without savedDetails counts as having nothing saved. A host without details counts as a
  // failed live request, so the screen does not wait for an answer that nobody will give.
  QFuture<std::optional<Json>> saved =
      actions.savedDetails ? futureOf<std::optional<Json>>([&] { return actions.savedDetails(row); })
                           : readyFuture<std::optional<Json>>(std::nullopt);
  QFuture<Json> live = actions.details ? futureOf<Json>([&] { return actions.details(row); })
                                       : failedFuture<Json>(std::exception_ptr());
  // An answer counts only for the load that asked for it (employee and generation).
  whenAnswered(
      this, saved,
      [this, token](std::optional<Json> value) {
        if (!load_ || load_->token != token) return;
        // An answer that is not an object is ignored, and updateDetail goes on to the next source.
        // A failed saved request is passed over as well; the live request decides then.
        if (value && value->is_object()) load_->saved = std::move(value);
        updateDetail(false);
      },
      [](std::exception_ptr) {});
  // The live answer takes precedence whichever of the two comes first, because updateDetail looks
  // at it before the saved one.
  whenAnswered(
      this, live,
      [this, token](Json value) {
        if (!load_ || load_->token != token) return;
        load_->liveDone = true;
        load_->live = std::move(value);
        updateDetail(false);
      },
      [this, token](std::exception_ptr error) {
        if (!load_ || load_->token != token) return;
        load_->liveFailed = true;
        load_->error = actionErrorText(error);
        updateDetail(false);
      });
}

// Loads the same employee again after a permission change without disturbing the view. The shown
// detail is carried over and generation_ stays, so the permissions panel remains in place until an
// answer comes. Without a load there is nothing to refresh, which covers the preview without
// actions.
void EmployeesDesign::refreshDetails() {
  if (!load_) return;
  load_.reset();
  if (filtered_.isEmpty() || !config_.actions) return;
  startLoad(filtered_.at(selected_), true);
  updateDetail(false);
}

// The stronger reload, used after finance changes: nothing is carried over, and the raised
// generation_ also makes the cached account card out of date. It is forced, so the content is
// rebuilt in any case.
void EmployeesDesign::reloadDetails() {
  load_.reset();
  ++generation_;
  updateDetail(true);
}

// Chooses what the detail area shows and replaces its content when needed. The sources rank live,
// saved, carried, failure, spinner. The choice is written into a key, and an unchanged key leaves
// the widgets alone, which is why this can be called after each answer, tab click or resize.
void EmployeesDesign::updateDetail(bool force) {
  QString key;
  std::optional<Json> detail;
  QWidget* special = nullptr;
  if (filtered_.isEmpty()) {
    key = QStringLiteral("none");
  } else {
    const Json& row = filtered_.at(selected_);
    if (!config_.actions) {
      // Without actions there is nobody to ask, so the row itself is the detail.
      detail = row;
      key = QStringLiteral("preview-") + idText(row);
    } else {
      // The load is reused as long as the employee and the generation fit, so changing tabs or
      // resizing does not send new requests.
      if (!load_ || load_->idText != idText(row) || load_->generation != generation_) startLoad(row, false);
      const DetailLoad& load = *load_;
      const QString token = QString::number(load.token);
      if (load.liveDone && load.live) {
        detail = laidOver(row, *load.live);
        key = QStringLiteral("live-") + token;
      } else if (load.saved) {
        detail = laidOver(row, *load.saved);
        key = QStringLiteral("saved-") + token;
      } else if (load.carried) {
        // A refresh keeps what is shown until its first answer.
        detail = load.carried;
        // Takes over the key of the content on screen, so the comparison below finds nothing new
        // and the widgets stay untouched until the first answer.
        key = contentKey_.isEmpty() ? QStringLiteral("carried-") + token : contentKey_;
      } else if (load.liveFailed) {
        key = QStringLiteral("failed-") + token;
      } else {
        key = QStringLiteral("progress-") + token;
      }
    }
  }
  const QString contentKey = key;
  contentKey_ = contentKey;
  // The key lists what the widgets depend on. "live-7@2@0@1" stands for the live answer of load 7,
  // tab 2, generation 0 and a detail at least 560 wide. A new dependency has to be added here, or
  // a change in it will not show.
  key += QStringLiteral("@") + QString::number(tab_) + QLatin1Char('@') + QString::number(generation_) +
         QLatin1Char('@') + QString::number(metrics_.designWidth(detailArea_->width()) >= 560);
  if (!force && key == shownKey_) return;
  shownKey_ = key;
  shown_ = detail;

  // Keep the cached panel and card out of the old content before it goes.
  if (panel_) panel_->setParent(nullptr);
  if (account_) account_->setParent(nullptr);
  if (detailContent_) {
    // The call may come from a button inside this very content, such as a tab chip, so it must not
    // be deleted before the click has returned. Hiding it keeps it from showing beside its
    // successor until then.
    detailContent_->hide();
    detailContent_->deleteLater();
    detailContent_ = nullptr;
  }
  QWidget* content = nullptr;
  if (filtered_.isEmpty()) {
    content = new StatePanel(QStringLiteral("لا يوجد موظفون بعد"), QStringLiteral("أضف أول موظف من الزر أعلى القائمة."), {},
                             employee_icons::badge, metrics_);
    content->setObjectName(QStringLiteral("employees-detail-empty"));
  } else if (detail) {
    // A new answer is a new detail: the panel reads its permissions again.
    if (panel_ && panelKey_ == QStringLiteral("perm-") + idText(*detail) && contentKey != panel_->property("content").toString()) {
      panel_->setDetail(member(*detail, "permissions"), *detail);
      // The property records which answer the panel last read. A rebuild for the same answer, as
      // when the width crosses 560, finds it unchanged and leaves unsaved switches alone.
      panel_->setProperty("content", contentKey);
    }
    content = detailOf(*detail);
    // Also marks a panel that detailOf has just created, which has already read this answer in its
    // constructor.
    if (panel_) panel_->setProperty("content", contentKey);
  } else if (load_ && load_->liveFailed) {
    auto* failure = new StatePanel(QStringLiteral("تعذّر تحميل بيانات الموظف"), load_->error, {}, icons::cloudOff, metrics_);
    failure->setObjectName(QStringLiteral("employee-details-failed"));
    content = new Surface(failure, std::nullopt, std::nullopt, metrics_);
  } else {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("employee-details-progress"));
    auto* center = new QVBoxLayout(box);
    center->addWidget(new Spinner(QColor::fromRgba(kNavy), 28, metrics_), 0, Qt::AlignCenter);
    content = new Surface(box, std::nullopt, std::nullopt, metrics_);
  }
  Q_UNUSED(special);
  // A panel that found no place in the new content is deleted, so leaving the permissions tab
  // drops its unsaved switches. The account card is treated differently: it is kept without a
  // parent for the next visit.
  if (panel_ && !panel_->parent()) {
    delete panel_;
    panelKey_.clear();
  }
  detailContent_ = content;
  detailArea_->layout()->addWidget(content);
}

// --- Detail view ------------------------------------------------------------------------------------

QWidget* EmployeesDesign::detailOf(const Json& detail) {
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("employee-detail-view"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(14));
  column->addWidget(headerCard(detail));

  auto* chips = new QHBoxLayout;
  const std::pair<QString, MaterialIcon> tabs[] = {{QStringLiteral("المعلومات"), employee_icons::badge},
                                                   {QStringLiteral("الصلاحيات"), employee_icons::adminPanel},
                                                   {QStringLiteral("المالية"), employee_icons::wallet},
                                                   {QStringLiteral("الحساب"), icons::manageAccounts}};
  // The position of a chip is the value of tab_ that tabBody switches on, so the two orders have
  // to agree. The remembered tab uses the same numbers.
  for (int i = 0; i < 4; ++i) {
    auto* chip = new QPushButton(iconOf(tabs[i].second, QColor::fromRgba(kNavy), metrics_.px(16)), tabs[i].first);
    chip->setObjectName(QStringLiteral("employee-tab-") + QString::number(i));
    styleChoice(chip);
    chip->setChecked(i == tab_);
    chip->setCursor(Qt::PointingHandCursor);
    connect(chip, &QPushButton::clicked, this, [this, i, chip] {
      chip->setChecked(true);  // the open tab stays marked when tapped again
      tab_ = qBound(0, i, 3);
      // Comes after the change of tab_, because the memory stores the tab along with the employee.
      rememberSelection();
      updateDetail(false);
    });
    chips->addWidget(chip);
  }
  chips->addStretch();
  column->addLayout(chips);
  QWidget* body = tabBody(detail);
  body->setObjectName(QStringLiteral("employee-detail-") + QString::number(tab_) + QLatin1Char('-') +
                      textValue(member(detail, "id")).value_or(displayName(detail)));
  column->addWidget(body);
  column->addStretch();
  scroll->setWidget(box);
  return scroll;
}

QWidget* EmployeesDesign::headerCard(const Json& detail) {
  const auto type = employeeTypeLabel(detail);
  const QColor color = employeeTypeColor(type);
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(metrics_.px(14));
  auto* avatar = plainTextLabel(initialOf(displayName(detail)));
  avatar->setObjectName(QStringLiteral("employee-avatar"));
  avatar->setAlignment(Qt::AlignCenter);
  avatar->setFixedSize(metrics_.px(54), metrics_.px(54));
  avatar->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: %3px; font-weight: bold; font-size: %4px;")
                            .arg(css(alpha(color, 0.18)), css(color))
                            .arg(metrics_.px(27))
                            .arg(metrics_.fontPixels(18)));
  row->addWidget(avatar);
  auto* texts = new QVBoxLayout;
  texts->addWidget(label(displayName(detail), "largeTitle", QStringLiteral("employee-name")));
  auto* tags = new QHBoxLayout;
  if (type) tags->addWidget(new Tag(*type, color, std::nullopt, metrics_));
  if (auto department = textValue(member(detail, "department")))
    tags->addWidget(new Tag(*department, QColor::fromRgba(employee_colors::grey), std::nullopt, metrics_));
  tags->addStretch();
  texts->addLayout(tags);
  row->addLayout(texts, 1);
  const auto& actions = config_.actions;
  if (actions && actions->openEdit) {
    auto* edit = new QToolButton;
    edit->setObjectName(QStringLiteral("employee-edit"));
    edit->setIcon(iconOf(icons::edit, QColor::fromRgba(kNavy), 20));
    edit->setToolTip(QStringLiteral("تعديل البيانات"));
    // Holds its own copy of the detail, but looks the action up again at click time, since
    // setConfig may have replaced or removed it after the button was made.
    connect(edit, &QToolButton::clicked, this, [this, detail] {
      if (config_.actions && config_.actions->openEdit) config_.actions->openEdit(detail);
    });
    row->addWidget(edit);
  }
  if (actions && actions->deleteEmployee) {
    auto* remove = new QToolButton;
    remove->setObjectName(QStringLiteral("employee-delete"));
    remove->setIcon(iconOf(employee_icons::deleteIcon, QColor::fromRgba(employee_colors::failure), 20));
    remove->setToolTip(QStringLiteral("حذف الموظف"));
    connect(remove, &QToolButton::clicked, this, [this, detail] { deleteEmployee(detail); });
    row->addWidget(remove);
  }
  const QColor white(Qt::white);
  // Mixes 12 percent of the type's colour into white as an opaque tint. For navy, red is 255 *
  // 0.88 + 52 * 0.12 = 230.64, rounded to 231. In the dark theme the surface gets no tint.
  const QColor wash(qRound(white.red() * 0.88 + color.red() * 0.12), qRound(white.green() * 0.88 + color.green() * 0.12),
                    qRound(white.blue() * 0.88 + color.blue() * 0.12));
  auto* surface = new Surface(box, std::nullopt, tokensFor(this).isDark() ? std::nullopt : std::optional<QColor>(wash), metrics_);
  surface->setObjectName(QStringLiteral("employee-header"));
  return surface;
}

// Builds the body of the open tab. Information and finance are made anew each time, while the
// permissions panel and the account card are reused as long as their key fits, because they hold
// state of their own.
QWidget* EmployeesDesign::tabBody(const Json& detail) {
  switch (tab_) {
    case 1: {
      const QString key = QStringLiteral("perm-") + textValue(member(detail, "id")).value_or(displayName(detail));
      // The key holds the employee but no generation, so a new answer for the same employee
      // reaches the existing panel through setDetail instead of replacing it.
      if (!panel_ || panelKey_ != key) {
        delete panel_;
        std::optional<EmployeePermissionActions> permissions;
        if (config_.actions) permissions = config_.actions->permissions;
        panel_ = new EmployeePermissionsPanel(member(detail, "permissions"), detail, permissions,
                                              [this] { refreshDetails(); }, metrics_);
        panel_->setObjectName(key);
        panelKey_ = key;
      }
      // The holder belongs to the new content and goes with it; updateDetail takes the cached
      // panel out before that happens.
      auto* holder = new QWidget;
      auto* column = new QVBoxLayout(holder);
      column->setContentsMargins(0, 0, 0, 0);
      column->addWidget(panel_);
      // Removing the parent hides a widget in Qt, so a reused panel has to be shown explicitly.
      panel_->show();
      return holder;
    }
    case 2:
      return financeTab(detail);
    case 3: {
      // Here the generation is part of the key, so reloadDetails leads to a fresh card while plain
      // tab changes keep the old one.
      const QString key = QStringLiteral("account-") + textValue(member(detail, "id")).value_or(displayName(detail)) +
                          QLatin1Char('-') + QString::number(generation_);
      if (!account_ || accountKey_ != key) {
        delete account_;
        std::optional<AccountActions> actions;
        if (config_.actions && config_.actions->account) actions = config_.actions->account(detail);
        account_ = new AccountCredentialsCard(actions, QStringLiteral("حساب الموظف"), displayName(detail),
                                              text(detail, "phone"), metrics_);
        accountKey_ = key;
      }
      auto* holder = new QWidget;
      auto* column = new QVBoxLayout(holder);
      column->setContentsMargins(0, 0, 0, 0);
      column->addWidget(account_);
      account_->show();
      return holder;
    }
    default:
      return infoTab(detail);
  }
}

// Shows the known fields in two sections and leaves out those without a value. If no field has
// one, an empty state takes the place of the whole card.
QWidget* EmployeesDesign::infoTab(const Json& detail) {
  struct Field {
    const char* key;
    const char* label;
    MaterialIcon icon;
  };
  // The first member is the key in the detail and also ends the tile's object name; the order here
  // is the order on screen.
  static const Field personal[] = {{"phone", "الهاتف", employee_icons::call},
                                   {"national_id", "الرقم القومي", employee_icons::badge},
                                   {"address", "العنوان", icons::locationOn},
                                   {"birth_date", "تاريخ الميلاد", icons::event},
                                   {"email", "البريد الإلكتروني", icons::alternateEmail}};
  static const Field professional[] = {{"department", "القسم الوظيفي", employee_icons::apartment},
                                       {"syndicate", "النقابة الفرعية", employee_icons::accountBalance},
                                       {"degree_of_restriction", "درجة القيد", employee_icons::premium},
                                       {"degree_of_number", "رقم القيد", employee_icons::tag}};
  // Filters before the grid is laid out, so a missing field leaves no hole among the tiles.
  auto present = [&](const auto& fields) {
    QList<std::pair<Field, QString>> kept;
    for (const Field& f : fields)
      if (auto value = textValue(member(detail, f.key))) kept.append({f, *value});
    return kept;
  };
  const auto mine = present(personal);
  const auto work = present(professional);
  if (mine.isEmpty() && work.isEmpty()) {
    auto* empty = new StatePanel(QStringLiteral("لا توجد بيانات متاحة"),
                                 QStringLiteral("لم تصل بيانات تفصيلية لهذا الموظف من المصدر."), {}, employee_icons::badge,
                                 metrics_);
    empty->setObjectName(QStringLiteral("employee-info-empty"));
    return empty;
  }
  // The same limit of 560 stands in the key of updateDetail, which is what rebuilds this grid when
  // the width crosses it. The two have to be changed together.
  const int columns = metrics_.designWidth(detailArea_->width()) >= 560 ? 2 : 1;
  auto* box = new QWidget;
  box->setProperty("columns", columns);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(12));
  auto section = [&](const QString& heading, const QList<std::pair<Field, QString>>& fields) {
    if (fields.isEmpty()) return;
    column->addWidget(new SectionHeading(heading, {}, nullptr, metrics_));
    auto* grid = new QGridLayout;
    grid->setSpacing(metrics_.px(12));
    for (int i = 0; i < fields.size(); ++i) {
      auto* tile = new QWidget;
      tile->setObjectName(QStringLiteral("employee-field-") + QLatin1String(fields[i].first.key));
      auto* row = new QHBoxLayout(tile);
      row->setContentsMargins(0, 0, 0, 0);
      auto* icon = plainTextLabel();
      icon->setPixmap(iconPixmap(fields[i].first.icon, QColor::fromRgba(employee_colors::grey), metrics_.px(20)));
      row->addWidget(icon, 0, Qt::AlignTop);
      auto* texts = new QVBoxLayout;
      texts->addWidget(label(QString::fromUtf8(fields[i].first.label), "smallBody"));
      auto* value = label(fields[i].second, nullptr,
                          QStringLiteral("employee-field-") + QLatin1String(fields[i].first.key) + QStringLiteral("-value"));
      value->setTextInteractionFlags(Qt::TextSelectableByMouse);
      QFont semi = value->font();
      semi.setWeight(QFont::DemiBold);
      value->setFont(semi);
      texts->addWidget(value);
      row->addLayout(texts, 1);
      // Fills row by row: with two columns, tile 3 goes to row 3 / 2 = 1 and column 3 % 2 = 1.
      // With one column each tile has its own row.
      grid->addWidget(tile, i / columns, i % columns);
    }
    column->addLayout(grid);
  };
  section(QStringLiteral("المعلومات الشخصية"), mine);
  // Adds 18 - 12 = 6 to the column's spacing between the sections, and only when both are there.
  if (!mine.isEmpty() && !work.isEmpty()) column->addSpacing(metrics_.px(18) - metrics_.px(12));
  section(QStringLiteral("المعلومات المهنية"), work);
  return new Surface(box, std::nullopt, std::nullopt, metrics_);
}

// --- Finance tab ------------------------------------------------------------------------------------

QWidget* EmployeesDesign::financeTab(const Json& detail) {
  // Sums the transactions by type and lists them below. With custody of 1000 and expenses of 300
  // and 200.5 the summary reads 499.50, 500.50 and 1000. Another type enters neither sum but still
  // appears in the list.
  const std::vector<Json> transactions = objects(member(detail, "transactions"));
  double custody = 0;
  double expenses = 0;
  for (const Json& t : transactions) {
    const QString type = textForm(member(t, "type")).trimmed();
    if (type == QString::fromUtf16(kCustody)) custody += amountOf(t);
    if (type == QString::fromUtf16(kExpense)) expenses += amountOf(t);
  }
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("employee-finance"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(12));

  auto* summary = new QWidget;
  summary->setObjectName(QStringLiteral("employee-finance-summary"));
  summary->setAttribute(Qt::WA_StyledBackground);
  summary->setStyleSheet(QStringLiteral("#employee-finance-summary { border-radius: 14px; background: qlineargradient(x1:0, y1:0, "
                                        "x2:1, y2:1, stop:0 #344D70, stop:1 #1D2D47); } QLabel { color: white; }"));
  auto* figures = new QHBoxLayout(summary);
  figures->setContentsMargins(metrics_.px(16), metrics_.px(16), metrics_.px(16), metrics_.px(16));
  // The first figure is derived and not stored, and it turns negative when the expenses exceed the
  // custody.
  const std::tuple<double, const char*, const char*> cells[] = {
      {custody - expenses, "العهدة الحالية", "employee-finance-current"},
      {expenses, "المصروفات", "employee-finance-expenses"},
      {custody, "العهد", "employee-finance-custody"}};
  for (const auto& [value, caption, key] : cells) {
    auto* cell = new QVBoxLayout;
    auto* figure = label(employeeMoney(value), "largeTitle", QString::fromLatin1(key));
    figure->setAlignment(Qt::AlignCenter);
    // Forces left-to-right so that a minus sign stays in front of its digits on a right-to-left
    // page.
    figure->setLayoutDirection(Qt::LeftToRight);
    cell->addWidget(figure);
    auto* under = label(QString::fromUtf8(caption), "smallBody");
    under->setAlignment(Qt::AlignCenter);
    cell->addWidget(under);
    figures->addLayout(cell, 1);
  }
  column->addWidget(summary);

  auto* add = new QPushButton(iconOf(employee_icons::add, Qt::white, 18), QStringLiteral("إضافة معاملة"));
  add->setObjectName(QStringLiteral("employee-add-transaction"));
  // The button is there even without finance actions; editTransaction then navigates to the
  // finance page instead.
  connect(add, &QPushButton::clicked, this, [this, detail] { editTransaction(detail, std::nullopt); });
  auto* addRow = new QHBoxLayout;
  addRow->addWidget(add);
  addRow->addStretch();
  column->addLayout(addRow);

  if (transactions.empty()) {
    auto* empty = new StatePanel(QStringLiteral("لا توجد معاملات مالية"), QStringLiteral("لم تُضَف أي معاملة مالية لهذا الموظف بعد."),
                                 {}, employee_icons::receipt, metrics_);
    empty->setObjectName(QStringLiteral("employee-finance-empty"));
    column->addWidget(empty);
    return box;
  }
  const bool canChange = config_.actions && config_.actions->finance;
  for (int i = 0; i < int(transactions.size()); ++i) {
    const Json& t = transactions[i];
    const QString prefix = QStringLiteral("employee-transaction-") + QString::number(i);
    auto* line = new QWidget;
    line->setObjectName(prefix);
    line->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one line, so the border does not spread to the labels and buttons
    // inside it.
    line->setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; border-radius: 10px; }")
                            .arg(prefix, css(rgba(tokensFor(this).divider))));
    auto* row = new QHBoxLayout(line);
    const QString type = member(t, "type").is_null() ? QString() : textForm(member(t, "type"));
    // Only the expense type has its own colour; custody and unknown types share the success
    // colour.
    auto* tag = new Tag(type, QColor::fromRgba(type == QString::fromUtf16(kExpense) ? 0xFFB4623E : employee_colors::success),
                        std::nullopt, metrics_);
    tag->setObjectName(prefix + QStringLiteral("-type"));
    row->addWidget(tag);
    auto* texts = new QVBoxLayout;
    auto* amount = label(employeeMoney(amountOf(t)) + QStringLiteral(" ج.م"), nullptr, prefix + QStringLiteral("-amount"));
    QFont bold = amount->font();
    bold.setBold(true);
    amount->setFont(bold);
    texts->addWidget(amount);
    if (auto notes = textValue(member(t, "notes"))) texts->addWidget(label(*notes, "smallBody", prefix + QStringLiteral("-notes")));
    row->addLayout(texts, 1);
    if (auto date = textValue(member(t, "date"))) {
      // Cuts the time off at the first "T" and then at the first blank. A text with neither stays
      // whole.
      QString day = date->section(QLatin1Char('T'), 0, 0).section(QLatin1Char(' '), 0, 0);
      auto* when = label(day, "smallBody", prefix + QStringLiteral("-date"));
      when->setWordWrap(false);
      row->addWidget(when);
    }
    if (canChange) {
      auto* edit = new QToolButton;
      edit->setObjectName(prefix + QStringLiteral("-edit"));
      edit->setIcon(iconOf(icons::edit, QColor::fromRgba(kNavy), 18));
      edit->setToolTip(QStringLiteral("تعديل"));
      // The captures copy the detail and the transaction, because the list they come from ends
      // with this call while the button lives on.
      connect(edit, &QToolButton::clicked, this, [this, detail, t] { editTransaction(detail, t); });
      row->addWidget(edit);
      auto* remove = new QToolButton;
      remove->setObjectName(prefix + QStringLiteral("-delete"));
      remove->setIcon(iconOf(employee_icons::deleteIcon, QColor::fromRgba(employee_colors::failure), 18));
      remove->setToolTip(QStringLiteral("حذف"));
      connect(remove, &QToolButton::clicked, this, [this, detail, t] { deleteTransaction(detail, t); });
      row->addWidget(remove);
    }
    column->addWidget(line);
  }
  return box;
}

// No transaction means a new one. Without finance actions the host is asked to navigate, if it
// can, and no dialog opens.
void EmployeesDesign::editTransaction(const Json& detail, const std::optional<Json>& transaction) {
  if (!config_.actions || !config_.actions->finance) {
    if (config_.navigate) config_.navigate(QStringLiteral("employeeFinance"));
    return;
  }
  QFuture<std::optional<Json>> dialog = showTransactionDialog(this, transaction);
  whenAnswered(
      this, dialog,
      [this, detail, transaction](std::optional<Json> values) {
        // No values means there is nothing to save. The actions are checked again, because the
        // config can change while the dialog is open.
        if (!values || !config_.actions || !config_.actions->finance) return;
        Json sent = *values;
        // An edit carries the id of the transaction it began with, whatever the dialog returned
        // for it. A new transaction gets none here.
        if (transaction) sent["id"] = member(*transaction, "id");
        const auto finance = *config_.actions->finance;
        run(futureOf<void>([&] { return finance.saveTransaction(detail, sent); }),
            transaction ? QStringLiteral("تم تعديل المعاملة") : QStringLiteral("تمت إضافة المعاملة"));
      },
      [](std::exception_ptr) {});
}

// Asks first, and does nothing unless the answer is yes. The finance actions are looked up after
// the answer, for the same reason as in editTransaction.
void EmployeesDesign::deleteTransaction(const Json& detail, const Json& transaction) {
  QFuture<bool> asked = confirmAction(this, true, QStringLiteral("هل تريد حذف هذه المعاملة؟"), QStringLiteral("حذف المعاملة"),
                                      QStringLiteral("حذف"));
  whenAnswered(
      this, asked,
      [this, detail, transaction](bool confirmed) {
        if (!confirmed || !config_.actions || !config_.actions->finance) return;
        const auto finance = *config_.actions->finance;
        run(futureOf<void>([&] { return finance.deleteTransaction(detail, transaction); }), QStringLiteral("تم حذف المعاملة"));
      },
      [](std::exception_ptr) {});
}

// The common end of saving and deleting a transaction. Success shows the note and loads the detail
// again, so the sums come from the host's answer and are not adjusted here. A failure shows its
// text and leaves the detail as it was.
void EmployeesDesign::run(QFuture<void> action, const QString& successText) {
  whenAnswered(
      this, action,
      [this, successText] {
        snack(successText, true);
        reloadDetails();
      },
      [this](std::exception_ptr error) { snack(actionErrorText(error), false); });
}

// Confirms, deletes and then goes back to the first employee. A missing name leaves the quotation
// marks in the question empty.
void EmployeesDesign::deleteEmployee(const Json& detail) {
  const QString name = textValue(member(detail, "name")).value_or(QString());
  QFuture<bool> asked = confirmAction(this, true, QStringLiteral("هل تريد حذف الموظف «") + name + QStringLiteral("»؟ لا يمكن التراجع عن الحذف."),
                                      QStringLiteral("حذف الموظف"), QStringLiteral("حذف"));
  whenAnswered(
      this, asked,
      [this, detail](bool confirmed) {
        if (!confirmed || !config_.actions || !config_.actions->deleteEmployee) return;
        const auto remove = config_.actions->deleteEmployee;
        QFuture<std::optional<QString>> done = futureOf<std::optional<QString>>([&] { return remove(detail); });
        whenAnswered(
            this, done,
            [this](std::optional<QString> message) {
              // A message from the host takes the place of the standard text.
              snack(message.value_or(QStringLiteral("تم حذف الموظف")), true);
              selected_ = 0;
              load_.reset();
              // Runs on the rows still held, which can include the deleted employee. The reload
              // after it asks the host for new ones, and those come in through setConfig.
              build();
              if (config_.reload) config_.reload();
            },
            [this](std::exception_ptr error) { snack(actionErrorText(error), false); });
      },
      [](std::exception_ptr) {});
}

void EmployeesDesign::snack(const QString& value, bool success) {
  if (success)
    showTransientNote(this, value, kSnack, QColor::fromRgba(employee_colors::success));
  else
    showTransientError(this, value, kSnack);
}

// --- Layout -----------------------------------------------------------------------------------------

void EmployeesDesign::arrange() {
  // Each row chooses by its own width: the header by the header's, the body by the body's.
  const bool stacked = metrics_.designWidth(header_->width()) < 640;
  headerLayout_->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  if (stacked) {
    // setFixedWidth sets both the minimum and the maximum, so both have to be released before the
    // field can fill the stacked header.
    search_->setMinimumWidth(0);
    search_->setMaximumWidth(QWIDGETSIZE_MAX);
  } else {
    search_->setFixedWidth(metrics_.px(240));
  }
  // At 900 or more in design units the list stands beside the detail with a fixed width; below
  // that it stands above it.
  const bool side = metrics_.designWidth(bodyLayout_->parentWidget()->width()) >= 900;
  bodyLayout_->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  if (side) {
    listArea_->setFixedWidth(metrics_.px(360));
    // Lifts the height limit that the narrow layout sets, or the list would stay short after the
    // window has been widened.
    listArea_->setMaximumHeight(QWIDGETSIZE_MAX);
  } else {
    listArea_->setMinimumWidth(0);
    listArea_->setMaximumWidth(QWIDGETSIZE_MAX);
    // Limits the list when it is on top, so that a long one scrolls within itself and leaves room
    // for the detail.
    listArea_->setMaximumHeight(metrics_.px(320));
  }
  setProperty("headerStacked", stacked);
  setProperty("sideBySide", side);
}

void EmployeesDesign::resizeEvent(QResizeEvent* event) { QWidget::resizeEvent(event); }

// Catches the screen being placed into a frame that carries the page memory after its rows have
// arrived; build() can then restore the remembered employee. If the rows are still missing, their
// arrival runs build() anyway.
bool EmployeesDesign::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::ParentChange && !memoryRead_ && rows_ && RecordsMemoryScope::maybeOf(this)) build();
  return handled;
}

bool EmployeesDesign::eventFilter(QObject* watched, QEvent* event) {
  // The information grid follows the detail's own width.
  if (event->type() == QEvent::Resize && watched != detailArea_) arrange();
  // Most resizes end at the unchanged key in updateDetail, and a rebuild follows when the width
  // crosses 560. Before the rows arrive the call is held back, since an empty filtered_ would be
  // shown as having no employees.
  if (watched == detailArea_ && event->type() == QEvent::Resize && rows_) updateDetail(false);
  // The event is only observed here and goes on to the watched widget.
  return QWidget::eventFilter(watched, event);
}

}  // namespace desktop_workspace
