/*
 * Builds the form for adding or editing an employee and hands its values to the host, or only
 * checks them when there is no connection. A single table of field specs drives the rows, their
 * visibility, the validation and the order of the output, while kind_ decides which rows a lawyer
 * or an administrative employee sees. existing_ remembers the fields that have ever been shown or
 * prefilled, and values() reads only those, plus the picked image paths. save() locks the action
 * bar through busy_ and refreshBar() until the host answers. Resizes pass through arrange(), which
 * turns the bar and shortens the tile captions.
 */
#include "desktop_workspace/src/employees_page/employee_form_design.h"

#include <QAction>
#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <chrono>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {

// One text or date row. The key serves as the member name in the initial and the resulting Json,
// as the index of fields_, rows_ and errors_, and as the end of the object names, so changing it
// changes all of these. required demands a text when the row is shown, date makes the field
// read-only with a picker, and lawyerOnly hides the row for the other kind.
struct EmployeeFormDesign::FieldSpec {
  QString key;
  QString label;
  bool required;
  bool date;
  bool lawyerOnly;
};

namespace {

using namespace std::chrono_literals;
// These two values are also what "type" carries in the Json, both when read and when handed over.
const QString kAdminKind = QStringLiteral("admin");
const QString kLawyerKind = QStringLiteral("assistantLawyer");
// Keys of the image tiles, used as the index of tiles_ and files_ and as the member names of the
// picked paths.
const QStringList kTiles = {QStringLiteral("idBack"), QStringLiteral("idFront"), QStringLiteral("licenseCard")};

QLabel* formLabel(const QString& value, const char* style = nullptr, const QString& key = {}) {
  auto* l = plainTextLabel(value);
  l->setWordWrap(true);
  if (style) l->setProperty("textStyle", QString::fromLatin1(style));
  if (!key.isEmpty()) l->setObjectName(key);
  return l;
}

// Every key other than the two identity sides gets the licence card caption, so a new tile needs
// its own line here.
QString tileLabel(const QString& tile) {
  if (tile == QLatin1String("idBack")) return QStringLiteral("الهوية (ظهر)");
  if (tile == QLatin1String("idFront")) return QStringLiteral("الهوية (وجه)");
  return QStringLiteral("بطاقة القيد");
}

// A date clicked on a read-only field opens the picker.
class ClickFilter : public QObject {
 public:
  // The parent is the watched field, so the filter is deleted together with it and its callback
  // cannot outlive the row.
  ClickFilter(std::function<void()> onClick, QObject* parent) : QObject(parent), onClick_(std::move(onClick)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Acts on the release of any mouse button. The event is then passed on, so the field still
    // gets its normal handling.
    if (event->type() == QEvent::MouseButtonRelease) onClick_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> onClick_;
};

}  // namespace

// Built on first use and shared by all forms. The order is that of the validation and of
// existingFields(), not of the screen, which the constructor lays out itself. The name has no
// label here because chooseKind() writes one that depends on the kind.
const QList<EmployeeFormDesign::FieldSpec>& EmployeeFormDesign::fieldSpecs() {
  static const QList<FieldSpec> specs = {
      {QStringLiteral("department"), QStringLiteral("القسم الوظيفي"), false, false, false},
      {QStringLiteral("name"), QString(), true, false, false},
      {QStringLiteral("nationalId"), QStringLiteral("الرقم القومي"), true, false, false},
      {QStringLiteral("phone"), QStringLiteral("رقم الهاتف"), true, false, false},
      {QStringLiteral("address"), QStringLiteral("العنوان السكني"), false, false, false},
      {QStringLiteral("birthDate"), QStringLiteral("تاريخ الميلاد"), false, true, false},
      {QStringLiteral("syndicate"), QStringLiteral("النقابة الفرعية"), false, false, true},
      {QStringLiteral("degree"), QStringLiteral("درجة القيد"), false, false, true},
      {QStringLiteral("licenseNumber"), QStringLiteral("رقم القيد"), false, false, true},
      {QStringLiteral("licenseDate"), QStringLiteral("تاريخ القيد بالنقابة"), false, true, true},
  };
  return specs;
}

// Creates all rows and tiles first, then places them by key into the identity and syndicate
// blocks, and last applies the kind. Rows for both kinds exist from the start and are only shown
// or hidden, so switching the kind loses no text.
EmployeeFormDesign::EmployeeFormDesign(EmployeeFormConfig config, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), metrics_(metrics) {
  setObjectName(QStringLiteral("employee-form"));
  const Json& initial = config_.initial ? *config_.initial : member(Json(), "");
  // A record without a type, like a new employee, opens as an assistant lawyer.
  kind_ = textValue(member(initial, "type")).value_or(kLawyerKind);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(metrics_.px(20), metrics_.px(20), metrics_.px(20), metrics_.px(20));
  column->setSpacing(metrics_.px(16));
  scroll->setWidget(page);

  // The kind.
  auto* kindBox = new QWidget;
  auto* kindColumn = new QVBoxLayout(kindBox);
  kindColumn->setContentsMargins(0, 0, 0, 0);
  kindColumn->addWidget(new SectionHeading(QStringLiteral("نوع الموظف"), {}, nullptr, metrics_));
  auto* segments = new QHBoxLayout;
  segments->setSpacing(0);
  for (const auto& [value, text, icon] : {std::tuple{kAdminKind, QStringLiteral("موظف إداري"), employee_icons::badge},
                                          std::tuple{kLawyerKind, QStringLiteral("محامٍ مساعد"), icons::balance}}) {
    auto* segment = new QPushButton(iconOf(icon, QColor::fromRgba(tokens::navy), 18), text);
    segment->setObjectName(QStringLiteral("employee-kind-") + value);
    styleChoice(segment);
    // A structured binding cannot be captured by a lambda before C++20, so the value goes through
    // a plain variable.
    const QString chosen = value;
    connect(segment, &QPushButton::clicked, this, [this, chosen] { chooseKind(chosen); });
    kinds_[value] = segment;
    segments->addWidget(segment);
  }
  kindColumn->addLayout(segments);
  column->addWidget(new Surface(kindBox, std::nullopt, std::nullopt, metrics_));

  // Text and date fields, each with its label and message.
  for (const FieldSpec& spec : fieldSpecs()) {
    auto* row = new QWidget;
    auto* rowColumn = new QVBoxLayout(row);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(4);
    auto* caption = formLabel(spec.label + (spec.required ? QStringLiteral(" *") : QString()), "smallBody");
    caption->setObjectName(QStringLiteral("employee-form-") + spec.key + QStringLiteral("-label"));
    // Kept because its wording changes with the kind.
    if (spec.key == QLatin1String("name")) nameLabel_ = caption;
    rowColumn->addWidget(caption);
    auto* edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("employee-form-") + spec.key);
    edit->setLayoutDirection(Qt::RightToLeft);
    if (spec.key == QLatin1String("nationalId")) edit->setInputMethodHints(Qt::ImhDigitsOnly);
    if (spec.key == QLatin1String("phone")) edit->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    if (spec.date) {
      // Read-only, so the text can come only from the initial record or from the picker, which
      // writes day/month/year.
      edit->setReadOnly(true);
      edit->setCursor(Qt::PointingHandCursor);
      edit->addAction(iconOf(employee_icons::calendar, QColor::fromRgba(employee_colors::grey), 18), QLineEdit::TrailingPosition);
      const QString key = spec.key;
      edit->installEventFilter(new ClickFilter([this, key] { pickDate(key); }, edit));
    }
    // A field that came with the record counts as existing even if the kind hides it. An "admin"
    // record with a "degree" therefore hands that degree back on save instead of dropping it.
    if (auto value = textValue(member(initial, spec.key.toStdString()))) {
      edit->setText(*value);
      existing_.insert(spec.key);
    }
    rowColumn->addWidget(edit);
    auto* error = formLabel(QString());
    error->setObjectName(QStringLiteral("employee-form-") + spec.key + QStringLiteral("-error"));
    error->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(employee_colors::failure).name()));
    error->hide();
    rowColumn->addWidget(error);
    fields_[spec.key] = edit;
    rows_[spec.key] = row;
    errors_[spec.key] = error;
  }
  // The buttons get no caption here; refreshTiles() writes it at the end of the constructor and
  // after each change.
  for (const QString& tile : kTiles) {
    auto* button = new QPushButton;
    button->setObjectName(QStringLiteral("upload-") + tile);
    button->setProperty("variant", QStringLiteral("outlined"));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(metrics_.px(64));
    connect(button, &QPushButton::clicked, this, [this, tile] { pick(tile); });
    tiles_[tile] = button;
  }

  auto* identity = new QWidget;
  auto* identityColumn = new QVBoxLayout(identity);
  identityColumn->setContentsMargins(0, 0, 0, 0);
  identityColumn->setSpacing(metrics_.px(12));
  identityHeading_ = formLabel(QString(), "mediumTitle", QStringLiteral("employee-form-identity-heading"));
  identityColumn->addWidget(identityHeading_);
  // Each row and tile has to be placed in one of these blocks. One left out would have no parent,
  // and chooseKind() making it visible would open it as a window of its own.
  for (const char* key : {"department", "name", "nationalId"}) identityColumn->addWidget(rows_[QLatin1String(key)]);
  auto* idTiles = new QHBoxLayout;
  idTiles->setSpacing(metrics_.px(12));
  idTiles->addWidget(tiles_[QStringLiteral("idBack")], 1);
  idTiles->addWidget(tiles_[QStringLiteral("idFront")], 1);
  identityColumn->addLayout(idTiles);
  for (const char* key : {"phone", "address", "birthDate"}) identityColumn->addWidget(rows_[QLatin1String(key)]);
  column->addWidget(new Surface(identity, std::nullopt, std::nullopt, metrics_));

  auto* syndicate = new QWidget;
  auto* syndicateColumn = new QVBoxLayout(syndicate);
  syndicateColumn->setContentsMargins(0, 0, 0, 0);
  syndicateColumn->setSpacing(metrics_.px(12));
  syndicateColumn->addWidget(formLabel(QStringLiteral("بيانات القيد بالنقابة"), "mediumTitle"));
  for (const char* key : {"syndicate", "degree"}) syndicateColumn->addWidget(rows_[QLatin1String(key)]);
  syndicateColumn->addWidget(tiles_[QStringLiteral("licenseCard")]);
  for (const char* key : {"licenseNumber", "licenseDate"}) syndicateColumn->addWidget(rows_[QLatin1String(key)]);
  // Holds just the rows and the tile for lawyers, so the block can be hidden whole and leaves no
  // empty frame for the other kind.
  syndicateBlock_ = new Surface(syndicate, std::nullopt, std::nullopt, metrics_);
  syndicateBlock_->setObjectName(QStringLiteral("employee-form-syndicate"));
  column->addWidget(syndicateBlock_);

  // The action bar.
  auto* bar = new QWidget;
  // A plain QBoxLayout rather than a horizontal one, because arrange() switches its direction.
  barLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, bar);
  barLayout_->setContentsMargins(0, 0, 0, 0);
  auto* texts = new QVBoxLayout;
  texts->addWidget(formLabel(connected() ? QStringLiteral("الحفظ") : QStringLiteral("مراجعة قبل الربط"), "mediumTitle",
                             QStringLiteral("employee-form-bar-title")));
  // An initial record is what tells editing from adding: only a new employee gets the text about
  // the login account.
  QString note;
  if (!connected())
    note = QStringLiteral("لا يتم حفظ أو إرسال أي بيانات من هذه المعاينة. الزر يعرض نتيجة التحقق فقط.");
  else if (!config_.initial)
    note = QStringLiteral("يُنشأ للموظف حساب دخول تلقائياً برقم هاتفه، وتظهر بياناته بعد الحفظ.");
  else
    note = QStringLiteral("تُحفظ التعديلات على بيانات الموظف.");
  auto* noteLabel = formLabel(note, "smallBody", QStringLiteral("employee-form-note"));
  noteLabel->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(employee_colors::grey).name()));
  texts->addWidget(noteLabel);
  barError_ = formLabel(QString(), nullptr, QStringLiteral("employee-form-error"));
  barError_->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(employee_colors::failure).name()));
  barError_->hide();
  texts->addWidget(barError_);
  barLayout_->addLayout(texts, 1);
  auto* buttons = new QHBoxLayout;
  cancel_ = new QPushButton(iconOf(icons::close, QColor::fromRgba(tokens::navy), 18), QStringLiteral("إلغاء"));
  cancel_->setObjectName(QStringLiteral("employee-form-cancel"));
  cancel_->setProperty("variant", QStringLiteral("outlined"));
  connect(cancel_, &QPushButton::clicked, this, &EmployeeFormDesign::cancel);
  buttons->addWidget(cancel_);
  // The same button slot either saves or only reviews. The choice is made once, here, together
  // with its object name.
  if (connected()) {
    submit_ = new QPushButton(iconOf(employee_icons::save, Qt::white, 18), QStringLiteral("حفظ الموظف"));
    submit_->setObjectName(QStringLiteral("employee-form-save"));
    connect(submit_, &QPushButton::clicked, this, &EmployeeFormDesign::save);
  } else {
    submit_ = new QPushButton(iconOf(employee_icons::checklist, Qt::white, 18), QStringLiteral("مراجعة البيانات"));
    submit_->setObjectName(QStringLiteral("employee-form-review"));
    connect(submit_, &QPushButton::clicked, this, &EmployeeFormDesign::review);
  }
  buttons->addWidget(submit_);
  // Takes the place of the submit button while saving; refreshBar() shows one and hides the other.
  progress_ = new Spinner(rgba(tokensFor(this).primary), 22, metrics_);
  progress_->setObjectName(QStringLiteral("employee-form-progress"));
  progress_->hide();
  buttons->addWidget(progress_);
  barLayout_->addLayout(buttons);
  auto* barSurface = new Surface(bar, std::nullopt, QColor::fromRgba(0xFFF1F4F8), metrics_);
  barSurface->setObjectName(QStringLiteral("employee-form-bar"));
  bar->setObjectName(QStringLiteral("employee-form-bar-content"));
  // The bar can change width without the form doing so, for example when the vertical scroll bar
  // appears, so its own resizes are watched as well.
  bar->installEventFilter(this);
  column->addWidget(barSurface);
  column->addStretch();

  // Has to come last: it writes to the name label, the identity heading, the syndicate block and
  // the licence tile, which must all exist. It also marks the fields of the first kind as
  // existing.
  chooseKind(kind_);
  refreshTiles();
}

// The birth date is hidden only for a lawyer on a connected form; an unconnected preview shows it
// for both kinds. All other rows depend on lawyerOnly alone.
bool EmployeeFormDesign::shows(const FieldSpec& spec) const {
  if (spec.lawyerOnly) return lawyer();
  if (spec.key == QLatin1String("birthDate")) return !(connected() && lawyer());
  return true;
}

// Gives null for a key that is not in the table.
QLineEdit* EmployeeFormDesign::field(const QString& key) { return fields_.value(key); }

// Applies a kind to the segments, captions, rows and syndicate block. Texts of rows that become
// hidden are kept, and stay part of values().
void EmployeeFormDesign::chooseKind(const QString& kind) {
  kind_ = kind;
  // Every segment is set, not only the new one, so a click on the segment already chosen leaves it
  // checked.
  for (auto it = kinds_.begin(); it != kinds_.end(); ++it) it.value()->setChecked(it.key() == kind_);
  identityHeading_->setText(lawyer() ? QStringLiteral("بيانات المحامي") : QStringLiteral("بيانات الموظف"));
  nameLabel_->setText((lawyer() ? QStringLiteral("اسم المحامي") : QStringLiteral("اسم الموظف")) + QStringLiteral(" *"));
  for (const FieldSpec& spec : fieldSpecs()) {
    const bool shown = shows(spec);
    rows_[spec.key]->setVisible(shown);
    if (shown) existing_.insert(spec.key);  // a field once shown is handed over, whatever the kind
  }
  tiles_[QStringLiteral("licenseCard")]->setVisible(lawyer());
  syndicateBlock_->setVisible(lawyer());
}

// Walks the table instead of existing_ itself, so the keys come in a fixed order. A new connected
// form starts as a lawyer with nine keys, all but "birthDate"; switching to the other kind adds
// that one and keeps the nine.
QStringList EmployeeFormDesign::existingFields() const {
  QStringList keys;
  for (const FieldSpec& spec : fieldSpecs())
    if (existing_.contains(spec.key)) keys << spec.key;
  return keys;
}

// Fields that were shown but left blank are included as empty texts, while a tile without a picked
// image has no member at all. The texts are trimmed here, so the fields keep what was typed.
Json EmployeeFormDesign::values() const {
  Json values = Json::object();
  values["type"] = kind_.toStdString();
  for (const QString& key : existingFields()) values[key.toStdString()] = fields_.value(key)->text().trimmed().toStdString();
  for (const QString& tile : kTiles)
    if (files_.contains(tile)) values[tile.toStdString()] = files_.value(tile).toStdString();
  return values;
}

// Goes through all fields even after one is refused, so every missing one gets its message at
// once, and messages from an earlier run are cleared. Only emptiness is checked: a text of spaces
// is refused, but the digits of a national id are not examined.
bool EmployeeFormDesign::validate() {
  bool valid = true;
  for (const FieldSpec& spec : fieldSpecs()) {
    QLabel* error = errors_.value(spec.key);
    // A hidden field is not demanded, since the user could not fill it in.
    const bool refused = spec.required && shows(spec) && fields_.value(spec.key)->text().trimmed().isEmpty();
    error->setText(refused ? QStringLiteral("هذا الحقل مطلوب") : QString());
    error->setVisible(refused);
    valid = valid && !refused;
  }
  return valid;
}

void EmployeeFormDesign::pickDate(const QString& key) {
  // The host may supply the day; the system date is the fallback.
  const QDate today = config_.today ? config_.today() : QDate::currentDate();
  // The answer can arrive after the form is gone, so the callback holds a guarded pointer and
  // tests it before use.
  QPointer<EmployeeFormDesign> self(this);
  dateDialogs().pickDate(fields_.value(key), QDate(1950, 1, 1), today, today, [self, key](std::optional<QDate> day) {
    if (!self || !day) return;
    // Written without leading zeros: the fifth of March 1990 becomes "5/3/1990".
    self->fields_.value(key)->setText(QStringLiteral("%1/%2/%3").arg(day->day()).arg(day->month()).arg(day->year()));
  });
}

// Asks the host for an image and remembers its path under the tile's key; picking again replaces
// the former path. Without a picker only a note appears.
void EmployeeFormDesign::pick(const QString& tile) {
  if (busy_) return;
  if (!config_.pickImage) {
    showTransientNote(this, QStringLiteral("رفع الملفات يتطلب الربط بالخادم — واجهة تجريبية فقط."), 4s);
    return;
  }
  QFuture<std::optional<QString>> picked = futureOf<std::optional<QString>>(config_.pickImage);
  whenAnswered(
      this, picked,
      [this, tile](std::optional<QString> path) {
        // A cancelled pick keeps the image chosen before, and a failed one is passed over
        // silently.
        if (!path || path->isEmpty()) return;
        files_[tile] = *path;
        refreshTiles();
      },
      [](std::exception_ptr) {});
}

// Redraws every tile from files_: icon, caption, tooltip and the "picked" property. It has to run
// again after a resize as well, because the caption is cut to the width of the button at this
// moment.
void EmployeeFormDesign::refreshTiles() {
  for (const QString& tile : kTiles) {
    QPushButton* button = tiles_.value(tile);
    const bool picked = files_.contains(tile);
    QString caption = tileLabel(tile);
    if (picked) {
      const QString path = files_.value(tile);
      // Keeps what follows the last slash of either sort: "C:\scans/front.png" gives "front.png".
      // With no slash both searches yield -1, the start becomes 0 and the whole name stays.
      caption = path.mid(qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
    }
    button->setIcon(iconOf(picked ? employee_icons::checkCircle : employee_icons::addPhoto,
                           QColor::fromRgba(picked ? employee_colors::success : employee_colors::grey), 22));
    // Leaves 56 scaled pixels for the icon and the margins. The floor of 40 matters before the
    // first layout or on a very narrow tile, where the difference could be tiny or negative. The
    // tooltip carries the uncut caption.
    const int room = qMax(40, button->width() - metrics_.px(56));
    button->setText(elidedLine(button->fontMetrics(), caption, room));
    button->setToolTip(plainToolTip(caption));
    button->setProperty("picked", picked);
  }
}

// The submit action of an unconnected form: it validates and then only tells the result. open()
// returns at once and the dialog deletes itself on closing, so nothing may rely on it after this
// call.
void EmployeeFormDesign::review() {
  if (!validate()) return;
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("employee-form-review-dialog"));
  dialog->setWindowTitle(QStringLiteral("تمت مراجعة البيانات"));
  dialog->setLayoutDirection(Qt::RightToLeft);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* column = new QVBoxLayout(dialog);
  auto* head = new QHBoxLayout;
  auto* icon = plainTextLabel();
  icon->setPixmap(iconPixmap(employee_icons::checklist, QColor::fromRgba(employee_colors::success), 26));
  head->addWidget(icon);
  head->addWidget(formLabel(QStringLiteral("تمت مراجعة البيانات"), "mediumTitle"), 1);
  column->addLayout(head);
  // Only the required fields were checked, so the preview claims no more than that.
  auto* text = formLabel(QStringLiteral("الحقول المطلوبة مكتملة. لا يتم حفظ أو إرسال أي بيانات من هذه المعاينة — إنشاء الحساب الفعلي يتم من التطبيق المضيف."),
                         nullptr, QStringLiteral("employee-form-review-text"));
  text->setMinimumWidth(360);
  column->addWidget(text);
  auto* ok = new QPushButton(QStringLiteral("حسنًا"));
  ok->setObjectName(QStringLiteral("employee-form-review-ok"));
  connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  auto* line = new QHBoxLayout;
  line->addStretch();
  line->addWidget(ok);
  column->addLayout(line);
  dialog->open();
}

// Sends the values once the required fields are filled. Success only unlocks the bar; the form
// does not close itself or clear its fields, so what follows a save is left to the host.
void EmployeeFormDesign::save() {
  if (busy_ || !config_.save) return;
  if (!validate()) return;
  // Set before the host is called, so a second click, a cancel or an image pick is ignored until
  // the answer. The old error is cleared in the same step and does not stand beside the spinner.
  busy_ = true;
  error_.clear();
  refreshBar();
  // A snapshot: the text fields are not locked while saving, and later typing must not alter what
  // is sent.
  const Json sent = values();
  QFuture<void> saved = futureOf<void>([&] { return config_.save(sent); });
  whenAnswered(
      this, saved,
      [this] {
        busy_ = false;
        refreshBar();
      },
      [this](std::exception_ptr error) {
        // The error is kept as state and shown by refreshBar(). The typed values stay, so the user
        // can correct them and save again.
        error_ = actionErrorText(error);
        busy_ = false;
        refreshBar();
      });
}

// Prefers the host's close function and goes to the employees page only without one. With neither,
// nothing happens.
void EmployeeFormDesign::cancel() {
  if (busy_) return;
  if (config_.close)
    config_.close();
  else if (config_.navigate)
    config_.navigate(QStringLiteral("employees"));
}

// Brings the bar and the tiles in line with busy_ and error_, so it must be called after each
// change of either.
void EmployeeFormDesign::refreshBar() {
  barError_->setText(error_);
  barError_->setVisible(!error_.isEmpty());
  cancel_->setEnabled(!busy_);
  submit_->setEnabled(!busy_);
  submit_->setVisible(!busy_);
  progress_->setVisible(busy_);
  for (QPushButton* tile : tiles_) tile->setEnabled(!busy_);
}

bool EmployeeFormDesign::eventFilter(QObject* watched, QEvent* event) {
  // Only reacts to the resize and lets the event go on, so the bar is still laid out as usual.
  if (event->type() == QEvent::Resize && watched->objectName() == QLatin1String("employee-form-bar-content")) arrange();
  return QWidget::eventFilter(watched, event);
}

void EmployeeFormDesign::arrange() {
  // The bar chooses by its own width, the texts' and the buttons' together.
  auto* bar = findChild<QWidget*>(QStringLiteral("employee-form-bar-content"));
  // The threshold is in design units, so it moves with the scale: a bar worth 680 units or more
  // keeps texts and buttons side by side, one of 679 stacks them.
  const bool wide = bar && metrics_.designWidth(bar->width()) >= 680;
  // The last choice is kept in a dynamic property. An unset property also reads as false, so
  // without the validity test a form that opens narrow would seem already arranged and keep its
  // side-by-side layout. The tiles are refreshed even when the direction stands, as their width
  // may have changed.
  if (wide == property("barWide").toBool() && property("barWide").isValid()) return refreshTiles();
  barLayout_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  setProperty("barWide", wide);
  refreshTiles();
}

void EmployeeFormDesign::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

}  // namespace desktop_workspace
