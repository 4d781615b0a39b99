/*
 * Builds the dialog that gathers a kind, one file and a name, and turns them into a PanelDocument.
 * The constructor lays out the fixed parts, while rebuildFileArea draws the part that varies,
 * either a drop zone or the picked file, from image_, picking_ and picked_. Whatever changes one
 * of those three must call rebuildFileArea afterwards, since nothing else redraws that area. pick
 * runs asynchronously: picking_ is true from the request until one of the two answer callbacks
 * runs. save checks the inputs and fills document_ before it accepts, so a caller finds a document
 * only after a successful save.
 */
#include "desktop_workspace/src/documents_panel/add_document_dialog.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/documents_panel/document_type_badge.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {
namespace {

constexpr MaterialIcon kUploadFile{0xe9fc};
constexpr MaterialIcon kAddPhoto{0xe43e};

// The key becomes the object name, which style sheet rules such as "#add-document-pick" match on.
// Without a style, the textStyle property stays unset.
QLabel* dialogLabel(const QString& text, const QString& key, const char* style = nullptr) {
  auto* l = plainTextLabel(text);
  l->setObjectName(key);
  l->setWordWrap(true);
  if (style) l->setProperty("textStyle", QString::fromLatin1(style));
  return l;
}

// A widget that reports a press: the drop zone.
class PressZone : public QFrame {
 public:
  // May stay empty; the zone then ignores presses.
  std::function<void()> onPress;

 protected:
  void mouseReleaseEvent(QMouseEvent*) override {
    // Calling an empty std::function throws, hence the test. The handler may schedule this very
    // zone for deletion through pick and rebuildFileArea, so nothing may touch members after it.
    if (onPress) onPress();
  }
};

// The chosen segment is filled, the other outlined.
void markChosen(QPushButton* button, bool chosen) {
  // The style picks its look from the "variant" property, and an invalid QVariant removes that
  // property, which gives the filled look. Qt does not restyle a widget when a dynamic property
  // changes, so the unpolish and polish pair is what makes the new look appear.
  button->setChecked(chosen);
  button->setProperty("variant", chosen ? QVariant() : QVariant(QStringLiteral("outlined")));
  button->style()->unpolish(button);
  button->style()->polish(button);
}

}  // namespace

// An empty pickFiles is allowed: the dialog still opens, but the zone shows a notice instead of
// the invitation and picking does nothing. The owner decides the record line here and the default
// category in save.
AddDocumentDialog::AddDocumentDialog(DocumentOwner owner, std::optional<QString> recordTitle, PickFiles pickFiles,
                                     const Metrics& metrics, QWidget* parent)
    : QDialog(parent), owner_(owner), pickFiles_(std::move(pickFiles)), metrics_(metrics) {
  setObjectName(QStringLiteral("add-document-dialog"));
  setWindowTitle(QStringLiteral("إضافة مستند"));
  setLayoutDirection(Qt::RightToLeft);
  setFixedWidth(metrics_.px(460));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll);
  auto* body = new QWidget;
  scroll->setWidget(body);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(metrics_.px(20), metrics_.px(20), metrics_.px(20), metrics_.px(20));
  column->setSpacing(metrics_.px(12));

  column->addWidget(dialogLabel(QStringLiteral("إضافة مستند"), QStringLiteral("add-document-title"), "mediumTitle"));
  // Trimming only decides whether the line appears; the title itself is shown as it was given.
  if (recordTitle && !recordTitle->trimmed().isEmpty()) {
    const QString prefix = owner == DocumentOwner::caseFile ? QStringLiteral("إلى قضية: ") : QStringLiteral("إلى الموكل: ");
    column->addWidget(dialogLabel(prefix + *recordTitle, QStringLiteral("add-document-record"), "muted"));
  }

  // A QButtonGroup is exclusive by default, so checking one kind unchecks the other and a click on
  // the checked one cannot clear it.
  auto* kinds = new QHBoxLayout;
  auto* group = new QButtonGroup(this);
  fileKind_ = new QPushButton(QStringLiteral("ملف (PDF, Word)"));
  fileKind_->setObjectName(QStringLiteral("add-document-kind-file"));
  imageKindButton_ = new QPushButton(QStringLiteral("صورة (JPG, PNG)"));
  imageKindButton_->setObjectName(QStringLiteral("add-document-kind-image"));
  for (auto* b : {fileKind_, imageKindButton_}) {
    b->setCheckable(true);
    b->setProperty("variant", QStringLiteral("outlined"));
    group->addButton(b);
    kinds->addWidget(b);
  }
  // These marks must agree with image_, which starts as false.
  markChosen(fileKind_, true);
  markChosen(imageKindButton_, false);
  connect(fileKind_, &QPushButton::clicked, this, [this] { setImageKind(false); });
  connect(imageKindButton_, &QPushButton::clicked, this, [this] { setImageKind(true); });
  column->addLayout(kinds);

  // An empty slot in the column that holds fileContent_, so the area can be replaced without
  // moving the widgets around it.
  fileArea_ = new QVBoxLayout;
  column->addLayout(fileArea_);

  column->addWidget(dialogLabel(QStringLiteral("اسم المستند *"), QStringLiteral("add-document-name-label"), "fieldLabel"));
  auto* name = new HintedLineEdit;
  name->setHint(QStringLiteral("أدخل اسم المستند هنا..."), metrics_.hint());
  name->setObjectName(QStringLiteral("add-document-name"));
  name->setLayoutDirection(Qt::RightToLeft);
  name_ = name;
  column->addWidget(name_);
  // Hidden while there is no error, so it takes no room in the column.
  errorLine_ = dialogLabel(QString(), QStringLiteral("add-document-error"));
  errorLine_->setProperty("role", QStringLiteral("errorText"));
  errorLine_->hide();
  column->addWidget(errorLine_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = new QPushButton(QStringLiteral("إلغاء"));
  cancel->setObjectName(QStringLiteral("add-document-cancel"));
  cancel->setProperty("variant", QStringLiteral("text"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* saveButton = new QPushButton(iconOf(icons::save, Qt::white, 18), QStringLiteral("حفظ المستند"));
  saveButton->setObjectName(QStringLiteral("add-document-save"));
  connect(saveButton, &QPushButton::clicked, this, &AddDocumentDialog::save);
  buttons->addWidget(cancel);
  buttons->addWidget(saveButton);
  column->addLayout(buttons);
  // Comes last because it adds to fileArea_, which must exist by then.
  rebuildFileArea();
}

// Keeps error_ and the visible line in step; an empty text clears the error and hides the line.
void AddDocumentDialog::setError(const QString& error) {
  error_ = error;
  errorLine_->setText(error);
  errorLine_->setVisible(!error.isEmpty());
}

// The buttons are marked even when the kind stays the same, but the file area is rebuilt only on a
// real change. A picked file survives the switch only if the new kind allows its extension: going
// from file to image drops a "pdf".
void AddDocumentDialog::setImageKind(bool image) {
  markChosen(fileKind_, !image);
  markChosen(imageKindButton_, image);
  if (image_ == image) return;
  image_ = image;
  if (picked_ && !allowedExtensions(image_).contains(picked_->extension())) picked_.reset();
  rebuildFileArea();
}

// The old content is often the sender of the signal being handled, for example its remove button,
// so it is deleted later from the event loop rather than at once. Hiding it first keeps the old
// and new content from showing together until then.
void AddDocumentDialog::rebuildFileArea() {
  if (fileContent_) {
    fileContent_->hide();
    fileContent_->deleteLater();
  }
  const QStringList allowed = allowedExtensions(image_);
  if (!picked_) {
    auto* zone = new PressZone;
    zone->setObjectName(QStringLiteral("add-document-pick"));
    zone->setAttribute(Qt::WA_StyledBackground);
    zone->setStyleSheet(QStringLiteral("#add-document-pick { border: 1.5px dashed %1; border-radius: %2px; }")
                            .arg(rgba(tokensFor(this).divider).name(QColor::HexArgb))
                            .arg(metrics_.px(12)));
    // The hand appears only when a press would really open the picker, the same condition that
    // onPress tests.
    zone->setCursor(pickFiles_ && !picking_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    auto* column = new QVBoxLayout(zone);
    column->setContentsMargins(metrics_.px(16), metrics_.px(20), metrics_.px(16), metrics_.px(20));
    auto* icon = plainTextLabel();
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(iconPixmap(image_ ? kAddPhoto : kUploadFile, QColor(0x1F, 0x2A, 0x44), metrics_.px(32)));
    column->addWidget(icon);
    QString text;
    if (picking_)
      text = QStringLiteral("جارٍ فتح اختيار الملفات...");
    else if (pickFiles_)
      text = QStringLiteral("اضغط لاختيار ") + (image_ ? QStringLiteral("صورة") : QStringLiteral("ملف")) +
             QStringLiteral(" من جهازك");
    else
      text = QStringLiteral("اختيار الملفات من جهازك يتوفر بعد ربط الواجهة بالتطبيق");
    auto* line = dialogLabel(text, QStringLiteral("add-document-pick-text"));
    line->setAlignment(Qt::AlignCenter);
    column->addWidget(line);
    // Upper case is for display only; comparisons use the lower-case list.
    QStringList upper;
    for (const auto& e : allowed) upper << e.toUpper();
    auto* exts = dialogLabel(upper.join(QStringLiteral("، ")), QStringLiteral("add-document-pick-extensions"), "muted");
    exts->setAlignment(Qt::AlignCenter);
    column->addWidget(exts);
    zone->onPress = [this] {
      if (pickFiles_ && !picking_) pick();
    };
    fileContent_ = zone;
  } else {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("add-document-file"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#add-document-file { border: 1px solid %1; border-radius: %2px; }")
                           .arg(rgba(tokensFor(this).divider).name(QColor::HexArgb))
                           .arg(metrics_.px(12)));
    auto* row = new QHBoxLayout(box);
    row->addWidget(new DocumentTypeBadge(picked_->extension(), 40, metrics_));
    auto* texts = new QVBoxLayout;
    auto* name = dialogLabel(picked_->name, QStringLiteral("add-document-file-name"), "strong");
    name->setWordWrap(false);
    texts->addWidget(name);
    // The size is optional, and without it the name stands alone.
    if (picked_->size)
      texts->addWidget(dialogLabel(formatBytes(*picked_->size), QStringLiteral("add-document-file-size"), "muted"));
    row->addLayout(texts, 1);
    auto* change = new QPushButton(QStringLiteral("تغيير"));
    change->setObjectName(QStringLiteral("add-document-change"));
    change->setProperty("variant", QStringLiteral("text"));
    // Without a picker there is nothing to change to, though the file can still be removed.
    change->setEnabled(bool(pickFiles_));
    connect(change, &QPushButton::clicked, this, [this] {
      if (pickFiles_ && !picking_) pick();
    });
    row->addWidget(change);
    auto* remove = new QToolButton;
    remove->setObjectName(QStringLiteral("add-document-remove-file"));
    remove->setToolTip(QStringLiteral("إزالة الملف"));
    remove->setIcon(iconOf(icons::close, QColor(0x6E, 0x7A, 0x8A), 18));
    // Only the file goes; a name already in the field stays, even one filled in from that file.
    connect(remove, &QToolButton::clicked, this, [this] {
      picked_.reset();
      rebuildFileArea();
    });
    row->addWidget(remove);
    fileContent_ = box;
  }
  fileArea_->addWidget(fileContent_);
}

// One request at a time: a second call while picking_ is set returns at once. The area is rebuilt
// before the picker is asked, so the zone shows the opening text while the answer is awaited.
void AddDocumentDialog::pick() {
  if (!pickFiles_ || picking_) return;
  picking_ = true;
  rebuildFileArea();
  const QStringList allowed = allowedExtensions(image_);
  QFuture<QList<PickedFile>> answer =
      futureOf<QList<PickedFile>>([this, &allowed] { return pickFiles_(allowed, false); });
  // The callback has its own copy of the allowed list because it can run after this function has
  // returned. The answer is therefore judged by the extensions that were asked for, even if the
  // kind was switched meanwhile.
  whenAnswered(
      this, answer,
      [this, allowed](QList<PickedFile> files) {
        picking_ = false;
        // An empty answer keeps the earlier file and error. Only the first file counts, as the
        // request passed false for multiple.
        if (!files.isEmpty()) {
          const PickedFile& file = files.first();
          // The extension is checked again here instead of relying on the picker to filter. A
          // refused file leaves the earlier picked_ in place and only sets the error.
          if (allowed.contains(file.extension())) {
            picked_ = file;
            setError(QString());
            // A name the user typed is never overwritten. With a blank field, "lease.v2.pdf" gives
            // "lease.v2".
            if (name_->text().trimmed().isEmpty()) name_->setText(nameWithoutExtension(file.name));
          } else {
            setError(QStringLiteral("نوع الملف غير مدعوم هنا (") + allowed.join(QStringLiteral("، ")) +
                     QStringLiteral(")."));
          }
        }
        rebuildFileArea();
      },
      [this](std::exception_ptr error) {
        // The flag must be reset on this path too, or later calls to pick would return at once. A
        // null exception pointer ends the wait without a message.
        picking_ = false;
        if (error) setError(QStringLiteral("تعذّر فتح اختيار الملفات."));
        rebuildFileArea();
      });
}

// The name is checked before the file, so with both missing only the name error shows. Either
// failure leaves the dialog open and document_ unset.
void AddDocumentDialog::save() {
  const QString name = name_->text().trimmed();
  if (name.isEmpty()) return setError(QStringLiteral("يرجى إدخال اسم المستند"));
  if (!picked_) return setError(QStringLiteral("يرجى اختيار مستند"));
  PanelDocument doc;
  doc.name = name;
  doc.type = picked_->extension();
  // The size is stored as display text, so 2097152 bytes become "2.0 MB".
  if (picked_->size) doc.size = formatBytes(*picked_->size);
  // Only client documents get a category here; for a case it stays unset.
  if (owner_ == DocumentOwner::client) doc.category = QStringLiteral("عام");
  doc.pickedFile = picked_;
  doc.local = true;
  // Must be set before accept, which closes the dialog and lets the caller read document().
  document_ = std::move(doc);
  accept();
}

}  // namespace desktop_workspace
