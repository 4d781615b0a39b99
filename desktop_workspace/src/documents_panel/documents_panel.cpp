/*
 * Shows the documents of one case file or client as a filterable grid or list and carries out
 * opening, adding and deleting. documents() merges the sources, rebuild() makes the header,
 * toolbar and body anew, and rebuildBody() replaces just the cards or rows. Handlers change the
 * filter, view or busy state and then rebuild, so the widgets are drawn from the members and not
 * patched in place. Uploads and deletions go through run(), which keeps busy_ set until the future
 * answers and stores the answered rows in refreshed_, from then on preferred to those in row_.
 */
#include "desktop_workspace/src/documents_panel/documents_panel.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <chrono>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/documents_panel/add_document_dialog.h"
#include "desktop_workspace/src/documents_panel/document_type_badge.h"
#include "desktop_workspace/src/office_pages/detail_dialogs.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {
namespace {

using namespace std::chrono_literals;
constexpr auto kPanelNote = 4s;
constexpr MaterialIcon kUpload{0xe2c6};      // file_upload
constexpr MaterialIcon kDelete{0xe872};      // delete
constexpr MaterialIcon kGrid{0xe8f0};        // view_module
constexpr MaterialIcon kList{0xe8ef};        // view_list
constexpr MaterialIcon kLabel{0xe892};       // label
const QColor kAccent(0xB0, 0x8D, 0x57);
const QColor kDanger(0xC6, 0x33, 0x33);

// An empty key leaves the object name unset and a null style leaves the textStyle property unset,
// so callers can skip either.
QLabel* panelLabel(const QString& text, const QString& key, const char* style = nullptr) {
  auto* l = plainTextLabel(text);
  if (!key.isEmpty()) l->setObjectName(key);
  if (style) l->setProperty("textStyle", QString::fromLatin1(style));
  // Texts that start in Latin (extensions, sizes) still start at the reading side.
  l->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  return l;
}

// The result becomes the tail of object names such as documents-kind-pdf and documents-count-pdf.
// The `other` case shares the final return with a value outside the enum.
QString kindKey(DocumentTypeGroup group) {
  switch (group) {
    case DocumentTypeGroup::pdf: return QStringLiteral("pdf");
    case DocumentTypeGroup::word: return QStringLiteral("word");
    case DocumentTypeGroup::image: return QStringLiteral("image");
    case DocumentTypeGroup::sheet: return QStringLiteral("sheet");
    case DocumentTypeGroup::other: break;
  }
  return QStringLiteral("other");
}

// The selection is fixed when the chip is made: it decides the checked state, the variant and the
// icon colour together. A click handler therefore has to rebuild the toolbar for the chips to show
// a new selection.
QPushButton* chip(const QString& text, const QString& key, bool selected, std::optional<MaterialIcon> icon,
                  const QColor& color) {
  auto* b = new QPushButton(text);
  b->setObjectName(key);
  b->setCheckable(true);
  b->setChecked(selected);
  b->setCursor(Qt::PointingHandCursor);
  if (!selected) b->setProperty("variant", QStringLiteral("outlined"));
  if (icon) b->setIcon(iconOf(*icon, selected ? QColor(Qt::white) : color, 16));
  return b;
}

}  // namespace

// The hash is a function-local static, made at the first call and shared by the panels of the
// process. The returned reference is writable, so an append through it is seen by another panel on
// the same record.
QHash<QString, QList<PanelDocument>>& keptDocuments() {
  static QHash<QString, QList<PanelDocument>> kept;
  return kept;
}

DocumentsPanel::DocumentsPanel(std::optional<DocumentActions> actions, DocumentOwner owner, Json row,
                               PickFiles pickFiles, OpenLink openLink, const Metrics& metrics, QWidget* parent)
    : QWidget(parent),
      actions_(std::move(actions)),
      owner_(owner),
      row_(std::move(row)),
      pickFiles_(std::move(pickFiles)),
      openLink_(std::move(openLink)),
      metrics_(metrics) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  // The field has to exist before rebuild() runs, because that moves it at once and the filter
  // reads its text. Its callback renews just the body, which leaves the field itself in place
  // while the user types.
  search_ = new ListSearchField(QString(), QStringLiteral("ابحث في أسماء المستندات..."), [this] { rebuildBody(); },
                                false, metrics_);
  search_->setObjectName(QStringLiteral("documents-search"));
  rebuild();
}

// An empty list still counts as a host list. The empty state depends on this to tell a record
// without documents from a list that has not arrived.
bool DocumentsPanel::hasHostList() const {
  return refreshed_.has_value() || recordDocumentRows(row_, owner_).has_value();
}

// Rows answered by an action replace those of the record, they are not merged with them. Documents
// kept for this run follow at the end: 3 answered rows and 1 kept document give 4. value() yields
// an empty list for an unknown key without adding an entry to the shared hash.
QList<PanelDocument> DocumentsPanel::documents() const {
  QList<PanelDocument> shown;
  if (refreshed_)
    shown = parseDocuments(*refreshed_, owner_);
  else if (auto rows = recordDocumentRows(row_, owner_))
    shown = parseDocuments(*rows, owner_);
  shown += keptDocuments().value(documentSessionKey(owner_, row_));
  return shown;
}

// The search text is read from the field at the moment of the call, so there is no second copy of
// the query to keep in step.
QList<PanelDocument> DocumentsPanel::filtered() const {
  const DocumentFilter filter{kind_, category_, search_->text()};
  QList<PanelDocument> out;
  for (const auto& doc : documents())
    if (documentPasses(doc, filter)) out.append(doc);
  return out;
}

int DocumentsPanel::gridColumns() const { return documentGridColumns(metrics_.designWidth(width())); }

// A case file is titled by its case_title and a client by its name; without a text there the add
// dialog gets an empty title.
QString DocumentsPanel::recordTitle() const {
  return textValue(member(row_, owner_ == DocumentOwner::caseFile ? "case_title" : "name")).value_or(QString());
}

// Replaces everything below layout_. The search field must leave the old toolbar first, since
// deleting the old content would otherwise delete the field with it.
void DocumentsPanel::rebuild() {
  // The search field outlives the toolbars it stands in, so typing keeps its focus.
  search_->setParent(this);
  search_->hide();
  // Deletion is deferred because this often runs inside the click handler of a button that belongs
  // to the old content. Hiding it at once keeps the old and new content from showing together
  // until the event loop deletes it.
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(14));
  const QList<PanelDocument> shown = documents();
  // Widths are compared in design units: 519 stacks the header, 520 does not. The result is stored
  // so that resizeEvent() can tell when the limit is crossed.
  stacked_ = metrics_.designWidth(width()) < 520;
  column->addWidget(header(shown));
  // Without documents there is nothing to filter, so no toolbar is made and the search field stays
  // hidden under the panel, keeping its text.
  if (!shown.isEmpty()) column->addWidget(toolbar(shown));
  bodyHolder_ = new QVBoxLayout;
  column->addLayout(bodyHolder_);
  column->addStretch();
  // The old body is a child of the content already scheduled for deletion. Clearing the pointer
  // stops rebuildBody() from handling it as the current body.
  body_ = nullptr;
  layout_->addWidget(content_);
  rebuildBody();
}

// The title and the counts describe the whole list that rebuild() passes in, not the filtered
// part, so they stay the same while the user searches.
QWidget* DocumentsPanel::header(const QList<PanelDocument>& shown) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("documents-header"));
  // The two arms have different pointer types, so one is cast to the common base and the other
  // converts to it.
  QBoxLayout* line = stacked_ ? static_cast<QBoxLayout*>(new QVBoxLayout(box)) : new QHBoxLayout(box);
  line->setContentsMargins(0, 0, 0, 0);
  auto* titles = new QVBoxLayout;
  titles->addWidget(panelLabel(documentsTitle(hasHostList(), shown.size()), QStringLiteral("documents-title"),
                               "mediumTitle"));
  if (shown.isEmpty()) {
    titles->addWidget(panelLabel(owner_ == DocumentOwner::caseFile ? QStringLiteral("صور (JPG, PNG) أو ملفات (PDF, Word).")
                                                                   : QStringLiteral("مستندات الموكل وتصنيفاتها."),
                                 QStringLiteral("documents-subtitle"), "muted"));
  } else {
    auto* chips = new QHBoxLayout;
    for (const auto& [group, count] : kindCounts(shown)) {
      auto* tag = new Tag(documentTypeLabel(group) + QStringLiteral(" • ") + QString::number(count),
                          documentTypeColor(group), std::nullopt, metrics_);
      tag->setObjectName(QStringLiteral("documents-count-") + kindKey(group));
      chips->addWidget(tag);
    }
    chips->addStretch();
    titles->addLayout(chips);
  }
  line->addLayout(titles, 1);
  auto* add = new QPushButton(QStringLiteral("إضافة مستند"));
  add->setObjectName(QStringLiteral("documents-add"));
  add->setCursor(Qt::PointingHandCursor);
  add->setEnabled(!busy_);
  // While an action runs, a transparent icon holds the place of the upload icon and the spinner is
  // laid over it by a layout inside the button, which leaves the button's text where it is.
  if (busy_) {
    add->setProperty("busy", true);
    QPixmap blank(metrics_.px(18), metrics_.px(18));
    blank.fill(Qt::transparent);
    add->setIcon(QIcon(blank));
    auto* spin = new Spinner(QColor(Qt::white), 16, metrics_);
    spin->setObjectName(QStringLiteral("documents-add-progress"));
    auto* inside = new QHBoxLayout(add);
    inside->setContentsMargins(metrics_.px(12), 0, metrics_.px(12), 0);
    inside->addWidget(spin, 0, Qt::AlignVCenter);
    inside->addStretch();
  } else {
    add->setIcon(iconOf(kUpload, Qt::white, 18));
  }
  // The connection is made in the busy state too: a disabled button sends no clicks, and
  // openAddDialog() checks busy_ again for calls from elsewhere.
  connect(add, &QPushButton::clicked, this, &DocumentsPanel::openAddDialog);
  // In the stacked header the leading alignment keeps the button at its own width; without an
  // alignment the vertical layout would stretch it across the panel.
  line->addWidget(add, 0, stacked_ ? Qt::AlignLeading : Qt::AlignVCenter);
  return box;
}

// Takes the shared search field into its first line, so rebuild() must have released it from the
// previous toolbar. The choices come from the unfiltered documents, which keeps the other kinds
// and categories on offer while a filter is active.
QWidget* DocumentsPanel::toolbar(const QList<PanelDocument>& shown) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("documents-toolbar"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  auto* first = new QHBoxLayout;
  first->addWidget(search_, 1);
  search_->show();
  // A button group is exclusive by default, so the two view buttons switch each other off without
  // a rebuild of the toolbar.
  auto* views = new QButtonGroup(box);
  auto viewButton = [&](MaterialIcon icon, const QString& tip, const QString& key, bool grid) {
    auto* b = new QToolButton;
    b->setObjectName(key);
    b->setToolTip(tip);
    b->setCheckable(true);
    b->setChecked(grid_ == grid);
    b->setIcon(iconOf(icon, QColor(0x1F, 0x2A, 0x44), 18));
    views->addButton(b);
    connect(b, &QToolButton::clicked, this, [this, grid] {
      // Clicking the current view leaves it checked, and returning here saves building the same
      // body again.
      if (grid_ == grid) return;
      grid_ = grid;
      rebuildBody();
    });
    first->addWidget(b);
  };
  viewButton(kGrid, QStringLiteral("شبكة"), QStringLiteral("documents-view-grid"), true);
  viewButton(kList, QStringLiteral("قائمة"), QStringLiteral("documents-view-list"), false);
  column->addLayout(first);

  const QList<DocumentTypeGroup> kinds = presentKinds(shown);
  // With a single kind there is nothing to choose between, so the chips appear from two kinds on.
  if (kinds.size() > 1) {
    auto* line = new QHBoxLayout;
    auto* all = chip(QStringLiteral("كل الأنواع"), QStringLiteral("documents-kind-all"), !kind_, std::nullopt, {});
    connect(all, &QPushButton::clicked, this, [this] {
      kind_.reset();
      rebuild();
    });
    line->addWidget(all);
    for (const auto group : kinds) {
      auto* b = chip(documentTypeLabel(group), QStringLiteral("documents-kind-") + kindKey(group), kind_ == group,
                     documentTypeIcon(group), documentTypeColor(group));
      // A second click on the active kind clears the filter: with pdf selected, pdf resets it and
      // word switches to word. The full rebuild redraws the chips, which are not in a button group
      // and would otherwise leave the former one checked.
      connect(b, &QPushButton::clicked, this, [this, group] {
        if (kind_ == group)
          kind_.reset();
        else
          kind_ = group;
        rebuild();
      });
      line->addWidget(b);
    }
    line->addStretch();
    column->addLayout(line);
  }
  const QStringList categories = presentCategories(shown);
  // Categories follow the same rule as kinds: the row needs at least two of them, and a second
  // click on the active one clears it.
  if (categories.size() > 1) {
    auto* line = new QHBoxLayout;
    auto* all = chip(QStringLiteral("كل التصنيفات"), QStringLiteral("documents-category-all"), !category_,
                     std::nullopt, {});
    connect(all, &QPushButton::clicked, this, [this] {
      category_.reset();
      rebuild();
    });
    line->addWidget(all);
    for (int i = 0; i < categories.size(); ++i) {
      const QString category = categories[i];
      // The object name carries the position and not the category text, so it depends on the order
      // that presentCategories() gives. The handler captures the text itself and does not rely on
      // that position.
      auto* b = chip(category, QStringLiteral("documents-category-") + QString::number(i), category_ == category, kLabel,
                     QColor(0x6E, 0x7A, 0x8A));
      connect(b, &QPushButton::clicked, this, [this, category] {
        if (category_ == category)
          category_.reset();
        else
          category_ = category;
        rebuild();
      });
      line->addWidget(b);
    }
    line->addStretch();
    column->addLayout(line);
  }
  return box;
}

void DocumentsPanel::rebuildBody() {
  // The holder is made by rebuild(); a call that comes earlier has nowhere to put a body and does
  // nothing.
  if (!bodyHolder_) return;
  // The old body is hidden at once because its deletion waits for the event loop, and the new body
  // is added to the same layout before that.
  if (body_) {
    body_->hide();
    body_->deleteLater();
  }
  const QList<PanelDocument> shown = documents();
  // This must be set before gridView() reads it. resizeEvent() later compares the stored number
  // with the one for the new width.
  columns_ = gridColumns();
  if (shown.isEmpty()) {
    // Emptiness has two texts here: without a host list the message says that the list has not
    // arrived, with one it says that the record has no documents. A filter that matches nothing is
    // handled apart below, where documents do exist.
    const bool host = hasHostList();
    QString title = QStringLiteral("لم تصل قائمة المستندات");
    QString message = QStringLiteral("ستظهر المستندات هنا عند وصولها من الخادم. يمكنك تجربة الإضافة الآن.");
    if (host) {
      title = owner_ == DocumentOwner::caseFile ? QStringLiteral("لا توجد مستندات لهذه القضية")
                                                : QStringLiteral("لا توجد مستندات لهذا الموكل");
      message = QStringLiteral("قم بإضافة المستندات لتنظيم ملفك القانوني.");
    }
    body_ = new StatePanel(title, message, {}, MaterialIcon{0xe2c7}, metrics_);
    body_->setObjectName(QStringLiteral("documents-empty"));
  } else {
    const QList<PanelDocument> passing = filtered();
    if (passing.isEmpty()) {
      body_ = new StatePanel(QStringLiteral("لا توجد نتائج مطابقة"), QStringLiteral("غيّر البحث أو التصفية لعرض المستندات."),
                             {}, icons::searchOff, metrics_);
      body_->setObjectName(QStringLiteral("documents-no-match"));
    } else {
      body_ = grid_ ? gridView(passing) : listView(passing);
    }
  }
  bodyHolder_->addWidget(body_);
}

// Cards fill the grid row by row: with 3 columns, index 4 goes to row 4 / 3 = 1 and column 4 % 3 =
// 1.
QWidget* DocumentsPanel::gridView(const QList<PanelDocument>& docs) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("documents-grid"));
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(metrics_.px(12));
  // The lower bound of 1 protects the division and remainder below from a zero column count.
  const int columns = qMax(1, columns_);
  for (int i = 0; i < docs.size(); ++i) grid->addWidget(card(docs[i], i), i / columns, i % columns);
  // Equal stretch applies to columns without a card as well, so a single card in a grid of three
  // does not spread over the full width.
  for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
  return box;
}

QWidget* DocumentsPanel::listView(const QList<PanelDocument>& docs) {
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("documents-list"));
  box->setAttribute(Qt::WA_StyledBackground);
  // The selector names the frame by its object name; a bare border rule would also apply to the
  // child widgets inside it.
  box->setStyleSheet(QStringLiteral("#documents-list { border: 1px solid %1; border-radius: %2px; }")
                         .arg(rgba(tokensFor(this).divider).name(QColor::HexArgb))
                         .arg(metrics_.px(12)));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (int i = 0; i < docs.size(); ++i) {
    // The rule goes in front of each row but the first, so there is none above the first row or
    // below the last.
    if (i > 0) {
      auto* rule = ruleLine();
      column->addWidget(rule);
    }
    column->addWidget(listRow(docs[i], i));
  }
  return box;
}

// The index is the position among the documents that passed the filters, so the object names built
// from it can move to another document when a filter changes.
QWidget* DocumentsPanel::card(const PanelDocument& doc, int index) {
  const QColor color = documentTypeColor(documentTypeGroupOf(doc.type));
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("document-card-") + QString::number(index));
  box->setAttribute(Qt::WA_StyledBackground);
  QColor tint = color;
  tint.setAlphaF(0.05);
  QColor edge = color;
  edge.setAlphaF(0.25);
  // The rule is tied to this card's object name to keep the border off its children. The first
  // arg() call fills the three texts, and the second fills the remaining place with the radius.
  box->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
                         .arg(box->objectName(), tint.name(QColor::HexArgb), edge.name(QColor::HexArgb))
                         .arg(metrics_.px(12)));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(metrics_.px(14), metrics_.px(14), metrics_.px(14), metrics_.px(14));
  auto* top = new QHBoxLayout;
  top->addWidget(new DocumentTypeBadge(doc.type, 46, metrics_), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  auto* name = panelLabel(doc.name, QStringLiteral("document-name-") + QString::number(index), "strong");
  name->setWordWrap(true);
  // Limits the wrapped name to two lines: a line spacing of 17 gives 17 * 2 + 2 = 36 pixels, and
  // text beyond that is cut. The description below has the same limit.
  name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
  texts->addWidget(name);
  const QString meta = documentMeta(doc);
  if (!meta.isEmpty()) {
    auto* shown = panelLabel(meta, QStringLiteral("document-meta-") + QString::number(index), "muted");
    shown->setWordWrap(true);
    texts->addWidget(shown);
  }
  if (doc.description) {
    auto* description = panelLabel(*doc.description, {}, "smallBody");
    description->setWordWrap(true);
    description->setMaximumHeight(description->fontMetrics().lineSpacing() * 2 + 2);
    texts->addWidget(description);
  }
  top->addLayout(texts, 1);
  column->addLayout(top);
  // Both buttons are made first because either may be null. The bottom line is added just when
  // there is a button or a local tag to put on it.
  QWidget* open = openButton(doc, index, false);
  QWidget* remove = deleteButton(doc, index);
  if (doc.local || open || remove) {
    auto* bottom = new QHBoxLayout;
    if (doc.local) {
      auto* tag = new Tag(QStringLiteral("محلي — لم يُرفع"), kAccent, std::nullopt, metrics_);
      tag->setObjectName(QStringLiteral("document-local-") + QString::number(index));
      bottom->addWidget(tag);
    }
    bottom->addStretch();
    if (remove) bottom->addWidget(remove);
    if (open) bottom->addWidget(open);
    column->addLayout(bottom);
  }
  // Cards in one grid row share its height, and the stretch keeps the content of a shorter card at
  // the top.
  column->addStretch();
  return box;
}

// Unlike a card, a row keeps name and meta on one line each, elided at 420 design units, and
// offers the full text as a tooltip. The description is not shown here.
QWidget* DocumentsPanel::listRow(const PanelDocument& doc, int index) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("document-row-") + QString::number(index));
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(metrics_.px(12), metrics_.px(10), metrics_.px(12), metrics_.px(10));
  line->addWidget(new DocumentTypeBadge(doc.type, 36, metrics_));
  auto* texts = new QVBoxLayout;
  auto* name = panelLabel(doc.name, QStringLiteral("document-name-") + QString::number(index), "strong");
  name->setText(elidedLine(name->fontMetrics(), doc.name, metrics_.px(420)));
  name->setToolTip(plainToolTip(doc.name));
  texts->addWidget(name);
  const QString meta = documentMeta(doc);
  if (!meta.isEmpty()) {
    auto* shown = panelLabel(meta, QStringLiteral("document-meta-") + QString::number(index), "muted");
    shown->setText(elidedLine(shown->fontMetrics(), meta, metrics_.px(420)));
    shown->setToolTip(plainToolTip(meta));
    texts->addWidget(shown);
  }
  line->addLayout(texts, 1);
  if (doc.local) {
    auto* tag = new Tag(QStringLiteral("محلي — لم يُرفع"), kAccent, std::nullopt, metrics_);
    tag->setObjectName(QStringLiteral("document-local-") + QString::number(index));
    line->addWidget(tag);
  }
  if (QWidget* open = openButton(doc, index, true)) line->addWidget(open);
  if (QWidget* remove = deleteButton(doc, index)) line->addWidget(remove);
  return box;
}

// Answers null when the document has no path or the panel has no link handler, so callers must
// test the result before adding it to a layout.
QWidget* DocumentsPanel::openButton(const PanelDocument& doc, int index, bool icon) {
  if (!doc.path || !openLink_) return nullptr;
  QAbstractButton* b;
  if (icon) {
    auto* tool = new QToolButton;
    tool->setToolTip(QStringLiteral("فتح المستند"));
    tool->setIcon(iconOf(icons::openInNew, QColor(0x1F, 0x2A, 0x44), 18));
    b = tool;
  } else {
    auto* push = new QPushButton(iconOf(icons::openInNew, QColor(0x1F, 0x2A, 0x44), 16), QStringLiteral("فتح"));
    push->setProperty("variant", QStringLiteral("text"));
    b = push;
  }
  b->setObjectName(QStringLiteral("document-open-") + QString::number(index));
  b->setCursor(Qt::PointingHandCursor);
  // The handler holds its own copy of the document, because the list it came from is local to
  // rebuildBody() and gone by the time of a click.
  connect(b, &QAbstractButton::clicked, this, [this, doc] { open(doc); });
  return b;
}

// Needs both the delete action and the document's source row, which is what the action receives.
// confirmDelete() reads that row without testing it and relies on this check.
QWidget* DocumentsPanel::deleteButton(const PanelDocument& doc, int index) {
  if (!actions_ || !actions_->deleteDocument || !doc.sourceRow) return nullptr;
  auto* b = new QToolButton;
  b->setObjectName(QStringLiteral("document-delete-") + QString::number(index));
  b->setToolTip(QStringLiteral("حذف المستند"));
  b->setIcon(iconOf(kDelete, kDanger, 18));
  b->setEnabled(!busy_);
  connect(b, &QToolButton::clicked, this, [this, doc] { confirmDelete(doc); });
  return b;
}

void DocumentsPanel::open(const PanelDocument& doc) {
  if (!doc.path || !openLink_) return;
  // The link handler comes from outside the panel. Whatever it throws becomes a note here, so the
  // exception does not leave the slot and pass through Qt's event loop.
  try {
    openLink_(*doc.path);
  } catch (...) {
    showTransientNote(this, QStringLiteral("تعذّر فتح المستند."), kPanelNote);
  }
}

// Requires doc.sourceRow to be set. Returns while the dialog is still open; the deletion starts
// from the finished signal.
void DocumentsPanel::confirmDelete(const PanelDocument& doc) {
  ConfirmDialog::Setup setup;
  setup.key = QStringLiteral("document-delete-dialog");
  setup.title = QStringLiteral("حذف المستند");
  setup.tone = ConfirmDialog::Tone::danger;
  setup.text = QStringLiteral("هل تريد حذف «") + doc.name + QStringLiteral("»؟");
  setup.confirmText = QStringLiteral("حذف");
  setup.confirmKey = QStringLiteral("document-delete-confirm");
  auto* dialog = new ConfirmDialog(setup, metrics_, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<DocumentsPanel> self(this);
  // Row and name are copied because doc belongs to the handler of a delete button, and a rebuild
  // while the dialog is open, for instance after a resize, destroys that button.
  const Json source = *doc.sourceRow;
  const QString name = doc.name;
  connect(dialog, &QDialog::finished, this, [self, source, name](int result) {
    // The action is tested again at the time of the answer, and any result but Accepted leaves the
    // document alone.
    if (!self || result != QDialog::Accepted || !self->actions_ || !self->actions_->deleteDocument) return;
    auto call = self->actions_->deleteDocument;
    self->run(futureOf<QList<Json>>([&] { return call(source); }), QStringLiteral("تم حذف «") + name + QStringLiteral("»"));
  });
  dialog->open();
}

void DocumentsPanel::openAddDialog() {
  // Stops a second action from starting while run() still waits for the first.
  if (busy_) return;
  auto* dialog = new AddDocumentDialog(owner_, recordTitle(), pickFiles_, metrics_, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<DocumentsPanel> self(this);
  connect(dialog, &QDialog::finished, this, [self, dialog](int result) {
    // The dialog deletes itself on closing, so its document is read and copied while the finished
    // signal is being handled.
    if (!self || result != QDialog::Accepted || !dialog->document()) return;
    const PanelDocument doc = *dialog->document();
    // An upload needs both the action and a picked file. If either is missing, the document goes
    // to the kept list below and nothing is sent.
    if (self->actions_ && self->actions_->upload && doc.pickedFile) {
      auto call = self->actions_->upload;
      const PickedFile file = *doc.pickedFile;
      self->run(futureOf<QList<Json>>([&] { return call(doc.name, file); }),
                QStringLiteral("تم رفع «") + doc.name + QStringLiteral("»"));
      return;
    }
    // The index operator creates the list for this record at its first kept document. documents()
    // reads under the same key, so the rebuild that follows shows the new entry.
    keptDocuments()[documentSessionKey(self->owner_, self->row_)].append(doc);
    self->rebuild();
    showTransientNote(self, QStringLiteral("أُضيف «") + doc.name +
                                QStringLiteral("» في هذه المعاينة فقط — الرفع الفعلي يتم بعد الربط."),
                      kPanelNote);
  });
  dialog->open();
}

// Shared end of uploading and deleting. The flag is set before the first rebuild so that the new
// add and delete buttons come out disabled.
void DocumentsPanel::run(QFuture<QList<Json>> action, const QString& successText) {
  busy_ = true;
  rebuild();
  whenAnswered(
      this, action,
      [this, successText](QList<Json> rows) {
        // The answer is taken as the complete host list and replaces the former one. Both members
        // are set before the rebuild, which reads them to draw the documents and enable the
        // buttons again.
        refreshed_ = std::move(rows);
        busy_ = false;
        rebuild();
        showTransientNote(this, successText, kPanelNote, QColor::fromRgba(kSuccessGround));
      },
      [this](std::exception_ptr error) {
        // A failure leaves refreshed_ as it was, so the documents shown before the action stay on
        // screen.
        busy_ = false;
        rebuild();
        showTransientError(this, QStringLiteral("تعذّر تنفيذ العملية — ") + actionErrorText(error), kPanelNote);
      });
}

// Chooses the smallest rebuild for a new width. Going from 600 to 500 design units changes the
// header layout and renews everything, while a changed column count renews just the body, and that
// in grid view alone, since the list has no columns.
void DocumentsPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool stacked = metrics_.designWidth(width()) < 520;
  if (stacked != stacked_)
    rebuild();
  else if (gridColumns() != columns_ && grid_)
    rebuildBody();
}

}  // namespace desktop_workspace
