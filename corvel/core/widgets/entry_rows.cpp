/*
 * Keeps the editable rows of repeated form entries and turns them into widgets. A page calls
 * `fields()` for fresh views without a parent, and `values()` to read the trimmed text back.
 * Remove buttons, numbering and optional fields are decided while drawing, so a click handler
 * changes the rows first and then runs the page's callback, from which new views are asked for. A
 * view can outlast the row or controller it was made for, so handlers hold weak references and
 * find the row again when clicked. Text rows are raw pointers freed by hand; the other controllers
 * keep theirs in `shared_ptr`.
 */
#include "corvel/core/widgets/entry_rows.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/widgets/entry_fields.h"
#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/design/outlined_group.h"
#include "desktop_workspace/src/entry_form/entry_form_layout.h"
#include "desktop_workspace/src/icons/icons.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {
namespace {

using desktop_workspace::namedIcon;

// The button has no parent until `rowOf` or a header layout takes it. Remove buttons share one
// object name, so only their place in a row tells them apart.
QToolButton* removeButton(const QString& tooltip, bool enabled) {
  auto* button = new QToolButton();
  button->setObjectName(QStringLiteral("entry-row-remove"));
  button->setToolTip(tooltip);
  button->setIcon(namedIcon(QStringLiteral("delete")));
  // Text stands in when no icon is found, so that the button still shows something.
  if (button->icon().isNull()) button->setText(QStringLiteral("×"));
  button->setEnabled(enabled);
  return button;
}

// A field with an optional button at its end, as one row view.
QWidget* rowOf(QList<QWidget*> parts) {
  auto* row = new QWidget();
  row->setObjectName(QStringLiteral("entry-row"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  for (QWidget* part : parts) {
    // Callers pass a null remove button when the row may not be removed.
    if (part == nullptr) continue;
    // Adding to the layout makes the row the part's parent. Tool buttons get stretch 0 and keep
    // their own width; the rest get stretch 1, and that includes the file button of a document
    // row, which is a `QPushButton`.
    layout->addWidget(part, qobject_cast<QToolButton*>(part) ? 0 : 1, Qt::AlignBottom);
  }
  return row;
}

std::unique_ptr<TextController> controllerOf(const QString& text) { return std::make_unique<TextController>(text); }

// Finds a row by identity, not by content, since two rows may hold the same text. Gives -1 once
// the row has left the list.
template <typename Row>
qsizetype indexOf(const QList<std::shared_ptr<Row>>& rows, const Row* row) {
  for (qsizetype i = 0; i < rows.size(); ++i) {
    if (rows.at(i).get() == row) return i;
  }
  return -1;
}

}  // namespace

// --- Directors.

TextRowsController::TextRowsController(const QStringList& initial, QObject* parent) : QObject(parent) {
  // The list owns these controllers, which have no parent. An empty initial list still gives one
  // blank row to type in.
  for (const QString& text : initial) rows_.append(new TextController(text));
  if (rows_.isEmpty()) add();
}

TextRowsController::~TextRowsController() { dispose(); }

void TextRowsController::add() { rows_.append(new TextController()); }

QList<QWidget*> TextRowsController::fields(bool enabled, ChangeCallback onChanged) {
  QList<QWidget*> views;
  // Fixed at draw time: with two rows both get a button, and once one is removed the remaining row
  // loses its button only when the page redraws.
  const bool removable = rows_.size() > 1;
  for (TextController* controller : rows_) {
    QWidget* field = entryText(controller, QStringLiteral("اسم المدير"), QStringLiteral("manager"), enabled);
    QToolButton* remove = nullptr;
    if (removable) {
      remove = removeButton(QStringLiteral("حذف"), enabled);
      QPointer<TextRowsController> self(this);
      QPointer<TextController> target(controller);
      // The button is its own connection context, so the handler goes when the button goes. The
      // guards cover clicks on outdated views: with two rows, removing one leaves a single row,
      // and a click on the other old button then changes nothing.
      connect(remove, &QToolButton::clicked, remove, [self, target, onChanged] {
        if (!self || !target || self->rows_.size() <= 1) return;
        // The pointer leaves the list before it is freed, so the callback finds only live
        // controllers in `rows_`.
        self->rows_.removeOne(target.data());
        delete target.data();
        if (onChanged) onChanged();
      });
    }
    views.append(rowOf({field, remove}));
  }
  return views;
}

// Blank rows are left out, so the result can be shorter than `rowCount()`: " X " and "  " give the
// single entry "X".
QStringList TextRowsController::values() const {
  QStringList texts;
  for (const TextController* controller : rows_) {
    const QString text = controller->text().trimmed();
    if (!text.isEmpty()) texts << text;
  }
  return texts;
}

// Clearing after the delete lets the destructor call this again after an explicit `dispose()`
// without freeing a controller twice.
void TextRowsController::dispose() {
  qDeleteAll(rows_);
  rows_.clear();
}

// --- Phones and addresses.

ContactRowsController::ContactRowsController(QStringList allowedTypes, const QList<ContactEntry>& initial,
                                             QObject* parent)
    : QObject(parent), allowedTypes_(std::move(allowedTypes)) {
  // `first()` needs a non-empty list, so no row is built without types; `add()` has the same
  // guard.
  if (allowedTypes_.isEmpty()) return;
  for (const ContactEntry& entry : initial) {
    auto row = std::make_shared<Row>();
    row->type = allowedTypes_.contains(entry.type) ? entry.type : allowedTypes_.first();
    row->value = controllerOf(entry.value);
    rows_.append(std::move(row));
  }
  if (rows_.isEmpty()) add();
}

ContactRowsController::~ContactRowsController() { dispose(); }

void ContactRowsController::add() {
  if (allowedTypes_.isEmpty()) return;
  auto row = std::make_shared<Row>();
  row->type = allowedTypes_.first();
  row->value = controllerOf({});
  rows_.append(std::move(row));
}

// An index outside the list is ignored. No blank row is put back, so removing the last row leaves
// the list empty.
void ContactRowsController::removeAt(int index) {
  if (index < 0 || index >= rows_.size()) return;
  rows_.removeAt(index);
}

QList<QWidget*> ContactRowsController::fields(bool enabled, const QString& icon, const QString& label,
                                              ChangeCallback onChanged, bool phone) {
  QList<QWidget*> views;
  const bool removable = rows_.size() > 1;
  QPointer<ContactRowsController> self(this);
  for (const std::shared_ptr<Row>& row : rows_) {
    // The views hold the row weakly: a removed row is freed at once, and a late signal from its
    // old view finds nothing to change.
    std::weak_ptr<Row> weak = row;
    QWidget* type = entryChoice(
        QStringLiteral("النوع"), {}, allowedTypes_, row->type,
        [weak, onChanged](const QString& chosen) {
          auto target = weak.lock();
          if (!target) return;
          // The choice goes straight into the row, while typed text stays in the row's text
          // controller until `values()` reads it.
          target->type = chosen;
          if (onChanged) onChanged();
        },
        enabled);
    EntryTextOptions options;
    options.phone = phone;
    QWidget* value = entryText(row->value.get(), label, icon, enabled, options);
    QToolButton* remove = nullptr;
    if (removable) {
      remove = removeButton(QStringLiteral("حذف"), enabled);
      connect(remove, &QToolButton::clicked, remove, [self, weak, onChanged] {
        auto target = weak.lock();
        if (!self || !target) return;
        // The index is looked up at click time because earlier removals may have moved the row:
        // after row 0 goes, the former row 2 sits at index 1.
        const qsizetype index = indexOf(self->rows_, target.get());
        if (index < 0) return;
        self->removeAt(static_cast<int>(index));
        if (onChanged) onChanged();
      });
    }
    // Both fields have the same stretch, so the cap on the type leaves the remaining width to the
    // value.
    type->setMaximumWidth(180);
    views.append(rowOf({type, value, remove}));
  }
  return views;
}

// Only the text decides whether a row counts: one with a chosen type but a blank value is dropped.
QList<ContactEntry> ContactRowsController::values() const {
  QList<ContactEntry> entries;
  for (const auto& row : rows_) {
    const QString value = row->value->text().trimmed();
    if (!value.isEmpty()) entries.append({row->type, value});
  }
  return entries;
}

// The views' handlers own no row, so clearing the list frees the rows together with their text
// controllers.
void ContactRowsController::dispose() { rows_.clear(); }

// --- Powers of attorney.

PoaRowsController::PoaRowsController(const QList<PoaEntry>& initial, QObject* parent) : QObject(parent) {
  // Unlike the other lists, an empty one gets no blank row here: the form shows no block until
  // `add()` is called.
  for (const PoaEntry& entry : initial) {
    auto row = std::make_shared<Row>();
    row->type = controllerOf(entry.type);
    row->number = controllerOf(entry.number);
    row->letter = controllerOf(entry.letter);
    row->year = controllerOf(entry.year);
    row->authentication = controllerOf(entry.authentication);
    row->customAttribute = controllerOf(entry.customAttribute);
    // An attribute outside the known list falls back to `kInPerson`, so the choice below is given
    // a value it offers.
    row->attribute =
        poa_attribute::all().contains(entry.poaAttribute) ? entry.poaAttribute : poa_attribute::kInPerson;
    rows_.append(std::move(row));
  }
}

PoaRowsController::~PoaRowsController() { dispose(); }

void PoaRowsController::add() {
  auto row = std::make_shared<Row>();
  row->type = controllerOf({});
  row->number = controllerOf({});
  row->letter = controllerOf({});
  row->year = controllerOf({});
  row->authentication = controllerOf({});
  row->customAttribute = controllerOf({});
  row->attribute = poa_attribute::kInPerson;
  rows_.append(std::move(row));
}

QList<QWidget*> PoaRowsController::fields(bool enabled, ChangeCallback onChanged) {
  QList<QWidget*> views;
  QPointer<PoaRowsController> self(this);
  for (qsizetype i = 0; i < rows_.size(); ++i) {
    const std::shared_ptr<Row>& row = rows_.at(i);
    std::weak_ptr<Row> weak = row;

    auto* block = new desktop_workspace::OutlinedGroup();
    // Object names count from 0 and the visible title from 1: the first block is "poa-block-0" but
    // is titled with 1. Both follow the position at drawing time and shift when the blocks are
    // redrawn after a removal.
    block->setObjectName(QStringLiteral("poa-block-%1").arg(i));
    auto* column = new QVBoxLayout(block);

    auto* header = new QHBoxLayout();
    auto* title = desktop_workspace::plainTextLabel(QStringLiteral("التوكيل %1").arg(i + 1), block);
    title->setObjectName(QStringLiteral("poa-block-title"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title, 1);
    QToolButton* remove = removeButton(QStringLiteral("حذف التوكيل"), enabled);
    // There is no minimum number of blocks, so the last one can be removed too. The row is found
    // by identity, since its number may be out of date.
    connect(remove, &QToolButton::clicked, remove, [self, weak, onChanged] {
      auto target = weak.lock();
      if (!self || !target) return;
      const qsizetype index = indexOf(self->rows_, target.get());
      if (index < 0) return;
      self->rows_.removeAt(index);
      if (onChanged) onChanged();
    });
    header->addWidget(remove);
    column->addLayout(header);

    EntryTextOptions yearOptions;
    yearOptions.number = true;
    QList<QWidget*> parts{
        entryText(row->type.get(), QStringLiteral("نوع التوكيل"), QStringLiteral("description"), enabled),
        entryText(row->number.get(), QStringLiteral("رقم التوكيل"), QStringLiteral("tag"), enabled),
        entryText(row->letter.get(), QStringLiteral("الحرف"), QStringLiteral("abc"), enabled),
        entryText(row->year.get(), QStringLiteral("سنة التوكيل"), QStringLiteral("event"), enabled, yearOptions),
        entryText(row->authentication.get(), QStringLiteral("مكتب التوثيق"), QStringLiteral("account_balance"), enabled),
        entryChoice(
            QStringLiteral("صفة التوكيل"), QStringLiteral("badge"), poa_attribute::all(), row->attribute,
            [weak, onChanged](const QString& chosen) {
              auto target = weak.lock();
              if (!target) return;
              target->attribute = chosen;
              if (onChanged) onChanged();
            },
            enabled)};
    // The extra field is decided while drawing, so a changed attribute shows or hides it only
    // after the callback has redrawn the page. Its text stays in the row while hidden and returns
    // with the field.
    if (row->attribute != poa_attribute::kInPerson) {
      parts << entryText(row->customAttribute.get(), QStringLiteral("الصفة"), QStringLiteral("badge"), enabled);
    }
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(desktop_workspace::entry_metrics::kFieldGap);
    grid->setVerticalSpacing(desktop_workspace::entry_metrics::kFieldGap);
    // Two fields per line: part 5 lands in row 2, column 1, and the optional part 6 starts row 3
    // at column 0.
    for (int p = 0; p < parts.size(); ++p) grid->addWidget(parts.at(p), p / 2, p % 2, Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    views.append(new desktop_workspace::EntryFullWidth(block));
  }
  return views;
}

// Blank blocks are kept, so the result has one entry per row. The values fill `PoaEntry` by
// position, and since they are nearly all strings, a changed member order would mix them up
// without a compile error.
QList<PoaEntry> PoaRowsController::values() const {
  QList<PoaEntry> entries;
  for (const auto& row : rows_) {
    entries.append(PoaEntry{row->type->text().trimmed(), row->number->text().trimmed(), row->letter->text().trimmed(),
                            row->year->text().trimmed(), row->authentication->text().trimmed(), row->attribute,
                            row->customAttribute->text().trimmed(), std::nullopt});
  }
  return entries;
}

void PoaRowsController::dispose() { rows_.clear(); }

// --- Documents.

const QStringList& DocumentRowsController::extensions() {
  static const QStringList list{QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx"),
                                QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
  return list;
}

DocumentRowsController::DocumentRowsController(QObject* parent) : QObject(parent) { addRow(); }

DocumentRowsController::~DocumentRowsController() { dispose(); }

void DocumentRowsController::addRow() {
  auto row = std::make_shared<Row>();
  row->name = controllerOf({});
  rows_.append(std::move(row));
}

// Removing the last row puts a blank one in its place, so the list keeps at least one row and
// removing a lone filled row amounts to emptying it. A row no longer in the list is ignored.
void DocumentRowsController::remove(const std::shared_ptr<Row>& row) {
  const qsizetype index = indexOf(rows_, row.get());
  if (index < 0) return;
  rows_.removeAt(index);
  if (rows_.isEmpty()) addRow();
}

QList<QWidget*> DocumentRowsController::fields(bool enabled, ChangeCallback onChanged) {
  QList<QWidget*> views;
  QPointer<DocumentRowsController> self(this);
  // A single untouched row gets no remove button, as removing it would only bring back another
  // blank row. The name is not trimmed here, so even a space makes the row removable at the next
  // drawing.
  const bool lone = rows_.size() == 1 && !rows_.first()->path && rows_.first()->name->text().isEmpty();
  for (qsizetype i = 0; i < rows_.size(); ++i) {
    const std::shared_ptr<Row>& row = rows_.at(i);
    std::weak_ptr<Row> weak = row;

    DecoratedField* name = entryText(row->name.get(), QStringLiteral("اسم المستند"), QStringLiteral("description"), enabled);
    name->input()->setObjectName(QStringLiteral("document-name-%1").arg(i));
    if (auto* edit = qobject_cast<QLineEdit*>(name->input())) edit->setPlaceholderText(QStringLiteral("مثلاً: توكيل، عقد إيجار"));
    // Only a name without a file is an error. A file without a name passes because `values()`
    // derives one, and a fully blank row passes because `values()` skips it.
    name->setCheck([weak]() -> std::optional<QString> {
      auto target = weak.lock();
      if (target && !target->name->text().trimmed().isEmpty() && !target->path) return QStringLiteral("اختر ملف المستند");
      return std::nullopt;
    });

    auto* file = new QPushButton();
    file->setObjectName(QStringLiteral("document-file-%1").arg(i));
    if (row->path) {
      file->setIcon(namedIcon(QStringLiteral("check_circle")));
      const QString fileName = fileNameOf(*row->path);
      // Isolated so that a name such as ".env" or "عقد.pdf" keeps its own reading order.
      file->setText(desktop_workspace::isolate(desktop_workspace::elidedLine(file->fontMetrics(), fileName, 220, Qt::ElideMiddle)));
      // The button text may have been cut in the middle, so the tooltip carries the whole name.
      file->setToolTip(desktop_workspace::plainToolTip(fileName));
    } else {
      file->setIcon(namedIcon(QStringLiteral("upload")));
      file->setText(QStringLiteral("اختيار الملف"));
    }
    file->setEnabled(enabled);
    QPointer<QWidget> anchor(file);
    connect(file, &QPushButton::clicked, file, [self, weak, onChanged, anchor] {
      // The state comes in as parameters, not captures: a coroutine copies its parameters into its
      // own frame, while captures would live in the lambda object, which may be gone by the time
      // the file dialog closes.
      async::runDetached([](QPointer<DocumentRowsController> controller, std::weak_ptr<Row> target,
                            ChangeCallback changed, QPointer<QWidget> parent) -> QCoro::Task<void> {
        const OwnerGuard owner(controller.data());
        const std::optional<QString> path = co_await pickOneFile(extensions(), parent);
        auto row = target.lock();
        // The page may have changed while the dialog was open. Without a chosen path, or when the
        // controller or the row is gone, nothing is written, so a file picked earlier stays.
        // `owner` is tested before `controller->rows_` is touched.
        if (!path || !owner || !row || indexOf(controller->rows_, row.get()) < 0) co_return;
        row->path = *path;
        if (changed) changed();
      }(self, weak, onChanged, anchor));
    });

    QToolButton* remove = nullptr;
    if (!lone) {
      remove = removeButton(QStringLiteral("إزالة"), enabled);
      connect(remove, &QToolButton::clicked, remove, [self, weak, onChanged] {
        auto target = weak.lock();
        if (!self || !target) return;
        self->remove(target);
        if (onChanged) onChanged();
      });
    }
    views.append(rowOf({name, file, remove}));
  }
  return views;
}

// Rows without a file are skipped, even when they have a name.
QList<DocumentEntry> DocumentRowsController::values() const {
  QList<DocumentEntry> entries;
  for (const auto& row : rows_) {
    if (!row->path) continue;
    QString name = row->name->text().trimmed();
    if (name.isEmpty()) {
      name = fileNameOf(*row->path);
      const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
      // Only the last extension is cut, and not when the dot comes first: "lease.pdf" gives
      // "lease", "a.tar.gz" gives "a.tar", and ".env" stays whole.
      if (dot > 0) name = name.left(dot);
    }
    entries.append({name, *row->path});
  }
  return entries;
}

void DocumentRowsController::dispose() { rows_.clear(); }

}  // namespace corvel
