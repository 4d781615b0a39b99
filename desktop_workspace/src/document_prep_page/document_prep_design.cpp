/*
 * Draws a three-step page in which files are picked, merged into groups and handed to a converter.
 * All state that matters lives in model_, apart from the merge name being typed and the thumbnail
 * cache; the widgets are throwaway. Each user action changes the model and then calls rebuild(),
 * which replaces everything below the heading with widgets made from the model's current step.
 * Picking and converting are asynchronous: a flag in the model is set before the call and cleared
 * in both the success and the failure callback, and the buttons are drawn disabled while it is
 * set.
 */
#include "desktop_workspace/src/document_prep_page/document_prep_design.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/column_grid.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/documents_panel/document_rules.h"
#include "desktop_workspace/src/documents_panel/document_type_badge.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {
namespace {

using Step = DocumentPrepModel::Step;

// Gold, green and grey have the same values as tokens::gold, tokens::doneGreen and
// tokens::neutralIcon, but are separate literals: a change in the token table does not reach them,
// and they are the same in the light and the dark theme.
const QColor kGold(0xA7, 0x7D, 0x3B);
const QColor kGreen(0x2F, 0x8F, 0x5B);
const QColor kGrey(0x67, 0x75, 0x87);
const QColor kBeige(0xF6, 0xF3, 0xEC);

constexpr MaterialIcon kCloudUpload{0xe2c3};
constexpr MaterialIcon kAttach{0xe226};
constexpr MaterialIcon kCompress{0xe94d};
constexpr MaterialIcon kCheckCircle{0xe86c};
constexpr MaterialIcon kLightbulb{0xe0f0};
constexpr MaterialIcon kMerge{0xe252};
constexpr MaterialIcon kDownload{0xe2c4};

// Gives a style sheet colour with alpha in 0..1; the alpha of the colour itself is not used. kGold
// at 0.12 becomes rgba(167,125,59,0.12).
QString rgbaText(const QColor& color, double alpha) {
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

// The size and weight go into the label's own style sheet because the theme's sheet overrides a
// size set with setFont. Without a colour the label keeps the one the theme gives it. The colour
// is written as #rrggbb, so an alpha in it would be lost.
QLabel* label(const QString& text, double points, int weight = 400, std::optional<QColor> color = std::nullopt) {
  auto* l = plainTextLabel(text);
  l->setWordWrap(true);
  QString style = QStringLiteral("font-size:%1pt;font-weight:%2;").arg(points).arg(weight);
  if (color) style += QStringLiteral("color:%1;").arg(color->name());
  l->setStyleSheet(style);
  return l;
}

// A frame that reports a press anywhere not taken by a child button.
class ClickFrame : public QFrame {
 public:
  explicit ClickFrame(std::function<void()> onClick) : onClick_(std::move(onClick)) { setCursor(Qt::PointingHandCursor); }

 protected:
  // Acts on release, and only inside the frame, so dragging off before letting go cancels the
  // click. Plain labels ignore mouse events, which then travel up to this frame; a button accepts
  // its own, so pressing one inside the frame does not trigger the frame too.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick_) onClick_();
  }

 private:
  std::function<void()> onClick_;
};

// Rethrows the stored exception to get its type back. A null pointer or an exception of another
// type gives an empty string, for which showMessage shows nothing.
QString failureText(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const WorkspaceActionException& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QString();
}

}  // namespace

// The heading is added once and stays; only the content of bodyHost_ is exchanged later. rebuild()
// comes last because it adds the first body to bodyHost_, which must exist by then.
DocumentPrepDesign::DocumentPrepDesign(PickFiles pickFiles, Convert convert, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), pickFiles_(std::move(pickFiles)), convert_(std::move(convert)), metrics_(metrics) {
  setObjectName(QStringLiteral("document-prep"));
  setLayoutDirection(Qt::RightToLeft);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  // The content follows the width of the view, which lets labels wrap and the file grid reflow
  // instead of scrolling sideways.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(metrics_.px(24), metrics_.px(20), metrics_.px(24), metrics_.px(24));
  column->setSpacing(metrics_.px(16));
  column->addWidget(hero());
  bodyHost_ = new QVBoxLayout;
  bodyHost_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(bodyHost_);
  column->addStretch();
  scroll->setWidget(content);
  outer->addWidget(scroll);
  rebuild();
}

// Only the arrange step has a wide and a narrow form, so only there does crossing 1000 pixels need
// new widgets: 990 to 1010 rebuilds, 1010 to 1200 does not. A crossing during another step needs
// no action, since entering the arrange step goes through rebuild(), which measures the width
// again.
void DocumentPrepDesign::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if ((width() >= 1000) != wide_ && model_.step == Step::arrange) rebuild();
}

QWidget* DocumentPrepDesign::hero() {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(metrics_.px(14));
  row->addWidget(new Glyph(icons::accountBalance, kGold, 52, metrics_));
  auto* texts = new QVBoxLayout;
  auto* title = label(QStringLiteral("ضغط وتجهيز ملفات مصر الرقمية"), 17, 800);
  title->setObjectName(QStringLiteral("prep-title"));
  texts->addWidget(title);
  texts->addWidget(label(QStringLiteral("3 خطوات بس، والضغط لأقل من 1 ميجا بيحصل لوحده."), 11, 400, kGrey));
  row->addLayout(texts, 1);
  return box;
}

// Compares each index with the current step as a number, so the Step values must run from 0 in the
// order of the labels. At step 1, cell 0 is done with a green check, cell 1 is current in gold,
// and cell 2 is grey with its number 3.
QWidget* DocumentPrepDesign::stepsBar() {
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(metrics_.px(10));
  const QString labels[] = {QStringLiteral("أضف ملفاتك"), QStringLiteral("ادمج لو محتاج"), QStringLiteral("حمّل ملفاتك")};
  const int current = int(model_.step);
  const auto tokens = tokensFor(this);
  for (int i = 0; i < 3; ++i) {
    auto* cell = new QFrame;
    cell->setObjectName(QStringLiteral("prep-step-") + QString::number(i));
    const bool now = i == current;
    const bool done = i < current;
    // The selector names this one frame. QLabel derives from QFrame, so a plain QFrame rule would
    // draw the border around the number and the text as well.
    cell->setStyleSheet(QStringLiteral("QFrame#%1{border:1px solid %2;border-radius:%3px;background:%4;}")
                            .arg(cell->objectName(), now ? kGold.name() : QColor::fromRgba(tokens.divider).name(),
                                 QString::number(metrics_.px(10)),
                                 now ? rgbaText(kGold, 0.12) : QColor::fromRgba(tokens.surface).name()));
    auto* line = new QHBoxLayout(cell);
    line->setContentsMargins(metrics_.px(12), metrics_.px(10), metrics_.px(12), metrics_.px(10));
    if (done) {
      auto* check = plainTextLabel();
      check->setPixmap(iconOf(kCheckCircle, kGreen, metrics_.px(18)).pixmap(metrics_.px(18)));
      line->addWidget(check);
    } else {
      line->addWidget(label(QString::number(i + 1) + QLatin1Char('.'), 13, 800, now ? kGold : kGrey));
    }
    // The current step passes no colour and so keeps the theme's text colour; only finished and
    // coming steps are tinted.
    auto* text = label(labels[i], 13, 700, done ? std::optional(kGreen) : now ? std::nullopt : std::optional(kGrey));
    text->setWordWrap(false);
    line->addWidget(text, 1);
    row->addWidget(cell, 1);
  }
  return bar;
}

QWidget* DocumentPrepDesign::hint(const QString& text) {
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("prep-hint"));
  // The bar is on the right because that is where a line begins in this right-to-left page. As in
  // the step cells, the object name keeps the rule off the labels inside.
  box->setStyleSheet(QStringLiteral("QFrame#prep-hint{background:%1;border-right:3px solid %2;}")
                         .arg(rgbaText(kGold, 0.08), kGold.name()));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(metrics_.px(12), metrics_.px(10), metrics_.px(12), metrics_.px(10));
  auto* icon = plainTextLabel();
  icon->setPixmap(iconOf(kLightbulb, kGold, metrics_.px(18)).pixmap(metrics_.px(18)));
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* words = label(text, 12.5);
  row->addWidget(words, 1);
  return box;
}

// Throws the old body away and makes a new one for model_.step. Whatever must outlive this, such
// as the selection or the text typed as merge name, has to be held in the model or in a member,
// not in a widget.
void DocumentPrepDesign::rebuild() {
  // Set before the step is built, because arrangeStep() reads it to choose its direction.
  wide_ = width() >= 1000;
  if (body_) {
    // Hidden at once so that the old body takes no room beside the new one. Deletion waits for the
    // event loop because rebuild() is often called from a click handler of a button or card inside
    // this very body, which must exist until its handler returns.
    body_->hide();
    body_->deleteLater();
  }
  body_ = new QWidget;
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(16));
  column->addWidget(stepsBar());
  switch (model_.step) {
    case Step::add:
      column->addWidget(addStep());
      break;
    case Step::arrange:
      column->addWidget(arrangeStep());
      break;
    case Step::save:
      column->addWidget(saveStep());
      break;
  }
  bodyHost_->addWidget(body_);
}

// The whole area and the button in it both start the picker. A click on the button is accepted
// there and does not reach the area, so it starts pick() once. While a pick is running both are
// disabled and the button's text says so.
QWidget* DocumentPrepDesign::addStep() {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(16));
  auto* area = new ClickFrame([this] {
    if (!model_.picking) pick();
  });
  area->setObjectName(QStringLiteral("prep-pick-area"));
  area->setEnabled(!model_.picking);
  area->setStyleSheet(QStringLiteral("QFrame#prep-pick-area{border:1.5px solid %1;border-radius:%2px;background:%3;}")
                          .arg(kGold.name(), QString::number(metrics_.px(16)), rgbaText(kGold, 0.04)));
  auto* inner = new QVBoxLayout(area);
  inner->setContentsMargins(metrics_.px(24), metrics_.px(28), metrics_.px(24), metrics_.px(28));
  inner->setSpacing(metrics_.px(10));
  auto* cloud = plainTextLabel();
  cloud->setPixmap(iconOf(kCloudUpload, kGold, metrics_.px(48)).pixmap(metrics_.px(48)));
  inner->addWidget(cloud, 0, Qt::AlignHCenter);
  auto* title = label(QStringLiteral("أضف ملفاتك"), 16, 800);
  title->setAlignment(Qt::AlignHCenter);
  inner->addWidget(title);
  auto* line = label(QStringLiteral("صور (JPG أو PNG) أو ملفات PDF، وتقدر تختار أكتر من ملف مرة واحدة."), 11, 400, kGrey);
  line->setAlignment(Qt::AlignHCenter);
  inner->addWidget(line);
  auto* button = new QPushButton(iconOf(kAttach, Qt::white, metrics_.px(18)),
                                 model_.picking ? QStringLiteral("جارٍ الاختيار...") : QStringLiteral("اختيار ملفات من الجهاز"));
  button->setObjectName(QStringLiteral("prep-pick"));
  button->setEnabled(!model_.picking);
  connect(button, &QPushButton::clicked, this, &DocumentPrepDesign::pick);
  inner->addWidget(button, 0, Qt::AlignHCenter);
  column->addWidget(area);

  auto* tips = new QHBoxLayout;
  tips->setSpacing(metrics_.px(12));
  const std::tuple<MaterialIcon, QString, QString> rows[] = {
      {kAttach, QStringLiteral("إيه اللي ينفع أرفعه؟"),
       QStringLiteral("صور البطاقة والتوكيل والعقود، أو أي PDF عايز تقدمه على البوابة.")},
      {kCompress, QStringLiteral("الضغط تلقائي"),
       QStringLiteral("كل ملف بيتصغر لوحده لأقل من 1 ميجا، فالبوابة تقبله من أول مرة.")},
      {icons::lock, QStringLiteral("ملفاتك عندك"), QStringLiteral("المعالجة بتتم على جهازك، ومفيش ملف بيتبعت لأي حد.")}};
  for (const auto& [icon, title, text] : rows) {
    auto* tip = new QWidget;
    auto* tipColumn = new QVBoxLayout(tip);
    tipColumn->setContentsMargins(0, 0, 0, 0);
    auto* glyph = plainTextLabel();
    glyph->setPixmap(iconOf(icon, kGold, metrics_.px(22)).pixmap(metrics_.px(22)));
    tipColumn->addWidget(glyph);
    tipColumn->addWidget(label(title, 12, 700));
    tipColumn->addWidget(label(text, 10.5, 400, kGrey));
    tipColumn->addStretch();
    tips->addWidget(new Surface(tip, QMargins(16, 14, 16, 14), std::nullopt, metrics_), 1);
  }
  column->addLayout(tips);
  return box;
}

// Puts a title row above the content and wraps both in a Surface. The trailing widget is optional;
// without it the title takes the whole row.
QWidget* DocumentPrepDesign::panel(const QString& title, QWidget* content, QWidget* trailing) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(12));
  auto* head = new QHBoxLayout;
  auto* heading = label(title, 15.5, 700);
  heading->setObjectName(QStringLiteral("prep-panel-title"));
  head->addWidget(heading, 1);
  if (trailing) head->addWidget(trailing);
  column->addLayout(head);
  column->addWidget(content);
  column->addStretch(1);  // side by side, the shorter panel keeps its content at the top
  return new Surface(box, std::nullopt, std::nullopt, metrics_);
}

// Takes the size in final pixels, already scaled by the caller. Files ending in jpg, jpeg or png
// show their picture; others, an unknown id and a picture that cannot be read show a type badge on
// beige.
QWidget* DocumentPrepDesign::thumb(int id, int width, int height) {
  const DocumentPrepModel::Entry* entry = model_.entry(id);
  auto* box = plainTextLabel();
  box->setFixedSize(width, height);
  box->setAlignment(Qt::AlignCenter);
  const QString extension = entry ? entry->file.extension() : QString();
  QImage picture;
  if (entry && (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg") || extension == QLatin1String("png"))) {
    // The cache is keyed by path, so the small thumb in an output card reuses the picture decoded
    // for the file card, and a rebuild decodes nothing again.
    auto it = thumbs_.constFind(entry->file.path);
    if (it == thumbs_.constEnd()) {
      // Decoded once at a small size: a scan of many megapixels must not slow every redraw.
      QImageReader reader(entry->file.path);
      reader.setAutoTransform(true);
      const QSize full = reader.size();
      // The width of 10000 is only a loose bound, so the height normally decides: a 3000 x 4000
      // photo is decoded at 300 x 400. Pictures up to 400 high are read at their full size. The
      // size is the stored one, before the rotation that setAutoTransform applies.
      if (full.isValid() && full.height() > 400) reader.setScaledSize(full.scaled(10000, 400, Qt::KeepAspectRatio));
      // A failed read is stored too, as a null image, so a broken file is not tried again at every
      // rebuild and falls through to the badge.
      it = thumbs_.insert(entry->file.path, reader.read());
    }
    picture = *it;
  }
  if (!picture.isNull()) {
    // Fills the box and crops the overhang evenly instead of leaving bars. A 300 x 400 picture for
    // a 130 x 150 box is scaled to 130 x 173, and 11 rows are cut off at the top.
    const QImage cover = picture.scaled(width, height, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    box->setPixmap(QPixmap::fromImage(cover.copy((cover.width() - width) / 2, (cover.height() - height) / 2, width, height)));
    box->setProperty("thumbKind", QStringLiteral("picture"));
  } else {
    box->setStyleSheet(QStringLiteral("background:%1;border-radius:8px;").arg(kBeige.name()));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // The height is already scaled while the badge gets the metrics as well, so the scale is
    // divided out first. At scale 1 a height of 150 gives 48 and one of 74 gives 24; tiny thumbs
    // stop at 12.
    const int side = std::max(12, qRound(height * 0.32 / metrics_.scale));
    layout->addWidget(new DocumentTypeBadge(extension, side, metrics_), 0, Qt::AlignCenter);
    box->setProperty("thumbKind", QStringLiteral("badge"));
  }
  return box;
}

// Object names carry the position in the list, while the handlers carry the id, which is what the
// model's methods take. A position can shift when another file is removed; the rebuild after each
// change renews the names.
QWidget* DocumentPrepDesign::fileCard(int id) {
  const DocumentPrepModel::Entry* entry = model_.entry(id);
  const bool selected = model_.isSelected(id);
  const qsizetype position = model_.indexOf(id);
  auto* card = new ClickFrame([this, id] { toggle(id); });
  card->setObjectName(QStringLiteral("prep-file-") + QString::number(position));
  card->setProperty("selected", selected);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(4));
  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("prep-thumb-frame"));
  // An unselected card has a transparent border of the same width, so selecting it does not move
  // the picture or its neighbours.
  frame->setStyleSheet(QStringLiteral("QFrame#prep-thumb-frame{border:2px solid %1;border-radius:10px;}")
                           .arg(selected ? kGold.name() : QStringLiteral("transparent")));
  auto* frameLayout = new QGridLayout(frame);
  frameLayout->setContentsMargins(2, 2, 2, 2);
  // The thumb, the check mark and the remove button share one grid cell and so lie on top of each
  // other. The thumb is added first because later widgets are stacked above earlier ones.
  frameLayout->addWidget(thumb(id, metrics_.px(130), metrics_.px(150)), 0, 0);
  auto* mark = plainTextLabel();
  mark->setPixmap(iconOf(selected ? icons::check : MaterialIcon{0xe835}, selected ? kGold : kGrey, metrics_.px(20))
                      .pixmap(metrics_.px(20)));
  frameLayout->addWidget(mark, 0, 0, Qt::AlignTop | Qt::AlignLeading);
  auto* remove = new QToolButton;
  remove->setObjectName(QStringLiteral("prep-remove-") + QString::number(position));
  remove->setToolTip(QStringLiteral("إزالة الملف"));
  remove->setIcon(iconOf(icons::close, kGrey, metrics_.px(16)));
  remove->setAutoRaise(true);
  connect(remove, &QToolButton::clicked, this, [this, id] { removeEntry(id); });
  frameLayout->addWidget(remove, 0, 0, Qt::AlignTop | Qt::AlignTrailing);
  column->addWidget(frame);
  auto* name = label(entry ? entry->file.name : QString(), 12);
  name->setWordWrap(false);
  // A label that does not wrap asks for the full width of its text. A minimum of 1 overrides that,
  // so a long file name is cut off rather than widening its column; 0 would count as not set.
  name->setMinimumWidth(1);
  column->addWidget(name);
  // The size may be unknown, and then the line is left out; a known size of 0 is still shown.
  if (entry && entry->file.size) column->addWidget(label(formatBytes(*entry->file.size), 10, 400, kGrey));
  return card;
}

// The letter keeps the two numberings apart: group 0 is g0 and the file at position 0 is f0. An
// output without a group must have its entry set, since that is read unchecked.
QString DocumentPrepDesign::cardId(const DocumentPrepModel::Output& output) const {
  if (output.group) return QStringLiteral("g") + QString::number(*output.group);
  return QStringLiteral("f") + QString::number(model_.indexOf(*output.entry));
}

// Draws one resulting PDF with its name, thumbs and file count. Renaming is offered in both steps
// that use the card; taking a file out and splitting need editable and a real group, since a
// single file has nothing to split.
QWidget* DocumentPrepDesign::outputCard(const DocumentPrepModel::Output& output, bool editable) {
  const QString id = cardId(output);
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("prep-output-") + id);
  const bool group = output.group.has_value();
  card->setStyleSheet(QStringLiteral("QFrame#%1{border:1px solid %2;border-radius:12px;background:%3;}")
                          .arg(card->objectName(), group ? kGold.name() : QColor::fromRgba(tokensFor(this).divider).name(),
                               rgbaText(kGold, group ? 0.06 : 0.02)));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(metrics_.px(12), metrics_.px(10), metrics_.px(12), metrics_.px(10));
  // The suffix is only shown here. The rename dialog edits output.name, which is without it.
  auto* nameRow = new QPushButton(iconOf(icons::edit, kGold, metrics_.px(16)), output.name + QStringLiteral(".pdf"));
  nameRow->setObjectName(QStringLiteral("prep-rename-") + id);
  nameRow->setProperty("variant", QStringLiteral("text"));
  nameRow->setToolTip(QStringLiteral("اضغط للتسمية"));
  // The caller's list of outputs is gone by the time the button is clicked, so the handler holds
  // its own copy instead of the reference.
  const DocumentPrepModel::Output copy = output;
  connect(nameRow, &QPushButton::clicked, this, [this, copy] { rename(copy); });
  auto* head = new QHBoxLayout;
  head->addWidget(nameRow, 1, Qt::AlignLeading);
  head->addWidget(label(QStringLiteral("اضغط للتسمية"), 10, 400, kGold));
  column->addLayout(head);
  auto* strip = new QHBoxLayout;
  strip->setSpacing(metrics_.px(6));
  for (int file : output.files) {
    auto* holder = new QWidget;
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(thumb(file, metrics_.px(58), metrics_.px(74)), 0, 0);
    if (editable && group) {
      auto* out = new QToolButton;
      out->setObjectName(QStringLiteral("prep-unmerge-") + id + QLatin1Char('-') + QString::number(model_.indexOf(file)));
      out->setIcon(iconOf(icons::close, Qt::white, metrics_.px(12)));
      out->setStyleSheet(QStringLiteral("QToolButton{background:#1F2A44;border-radius:9px;}"));
      out->setFixedSize(metrics_.px(18), metrics_.px(18));
      // The group is kept by index. The index fits the model only until groups change, and the
      // rebuild after each such change replaces these buttons with ones holding new indices.
      const int g = *output.group;
      connect(out, &QToolButton::clicked, this, [this, g, file] { removeFromGroup(g, file); });
      grid->addWidget(out, 0, 0, Qt::AlignTop | Qt::AlignTrailing);
    }
    strip->addWidget(holder);
  }
  strip->addStretch();
  column->addLayout(strip);
  auto* foot = new QHBoxLayout;
  foot->addWidget(label(QString::number(output.files.size()) + QStringLiteral(" ملف"), 10.5, 400, kGrey), 1);
  if (editable && group) {
    auto* split = new QPushButton(iconOf(icons::callSplit, kGold, metrics_.px(16)), QStringLiteral("فك الدمج"));
    split->setObjectName(QStringLiteral("prep-ungroup-") + id);
    split->setProperty("variant", QStringLiteral("text"));
    const int g = *output.group;
    connect(split, &QPushButton::clicked, this, [this, g] { ungroup(g); });
    foot->addWidget(split);
  }
  column->addLayout(foot);
  return card;
}

// Shows the files not yet in a group as selectable cards, with the merge controls below. Once
// every file is grouped, a note takes the place of both cards and controls, while the buttons for
// adding more files and clearing remain in the panel's title row.
QWidget* DocumentPrepDesign::myFiles() {
  const QList<int> ungrouped = model_.ungrouped();
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(12));
  if (ungrouped.isEmpty()) {
    auto* all = label(QStringLiteral("كل ملفاتك اتدمجت في ملفات البوابة."), 12, 400, kGrey);
    all->setObjectName(QStringLiteral("prep-all-merged"));
    all->setAlignment(Qt::AlignHCenter);
    column->addWidget(all);
  } else {
    auto* grid = new QWidget;
    // The layout asks the model for the number of columns at its current width, so the grid
    // reflows on resize without a rebuild.
    auto* flow = new ColumnGridLayout([](int w) { return DocumentPrepModel::columns(w); }, metrics_.px(12), metrics_.px(12), grid);
    flow->setContentsMargins(0, 0, 0, 0);
    for (int id : ungrouped) flow->addWidget(fileCard(id));
    column->addWidget(grid);
    // Selecting a card rebuilds the page and with it this field, so the text is restored from
    // mergeName_. Typing only stores the text; a rebuild at each key would replace the field and
    // take the focus from it.
    auto* name = new QLineEdit(mergeName_);
    name->setObjectName(QStringLiteral("prep-merge-name"));
    name->setLayoutDirection(Qt::RightToLeft);
    name->setPlaceholderText(QStringLiteral("مثال: بطاقة الرقم القومي"));
    connect(name, &QLineEdit::textChanged, this, [this](const QString& text) { mergeName_ = text; });
    column->addWidget(label(QStringLiteral("اسم الملف المدمج (اختياري)"), 11, 600));
    column->addWidget(name);
    // Merging needs at least two selected files. With 3 chosen the button shows the count and is
    // enabled; with 0 or 1 it asks for more and is disabled.
    const qsizetype chosen = model_.selected().size();
    auto* actions = new QHBoxLayout;
    auto* merge = new QPushButton(iconOf(kMerge, Qt::white, metrics_.px(18)),
                                  chosen >= 2 ? QStringLiteral("ادمج المحدد (") + QString::number(chosen) +
                                                    QStringLiteral(") في ملف واحد")
                                              : QStringLiteral("حدّد ملفين أو أكتر للدمج"));
    merge->setObjectName(QStringLiteral("prep-merge"));
    merge->setEnabled(chosen >= 2);
    connect(merge, &QPushButton::clicked, this, &DocumentPrepDesign::merge);
    actions->addWidget(merge);
    // Adding to an existing group makes sense only when there is one, and a single selected file
    // is enough for it.
    if (!model_.groups().isEmpty()) {
      auto* add = new QToolButton;
      add->setObjectName(QStringLiteral("prep-add-to-group"));
      add->setText(QStringLiteral("＋ إضافة إلى ملف مدمج موجود"));
      add->setToolTip(QStringLiteral("إضافة إلى ملف مدمج موجود"));
      add->setPopupMode(QToolButton::InstantPopup);
      add->setEnabled(chosen >= 1);
      add->setStyleSheet(chosen >= 1 ? QStringLiteral("color:%1;").arg(kGold.name()) : QString());
      // Parented to the button because setMenu does not take ownership; the menu then goes away
      // with the button at the next rebuild.
      auto* menu = new QMenu(add);
      for (qsizetype g = 0; g < model_.groups().size(); ++g) {
        QAction* action = menu->addAction(model_.groups()[g].name);
        connect(action, &QAction::triggered, this, [this, g] { addToGroup(int(g)); });
      }
      add->setMenu(menu);
      actions->addWidget(add);
    }
    actions->addStretch();
    column->addLayout(actions);
    column->addWidget(hint(QStringLiteral(
        "البوابة بتطلب وش البطاقة وضهرها في ملف واحد. دوس على الصورتين عشان تحددهم، وبعدين \"ادمج المحدد\".")));
  }
  auto* trailing = new QWidget;
  auto* buttons = new QHBoxLayout(trailing);
  buttons->setContentsMargins(0, 0, 0, 0);
  auto* more = new QPushButton(iconOf(icons::add, kGold, metrics_.px(16)), QStringLiteral("إضافة المزيد"));
  more->setObjectName(QStringLiteral("prep-pick-more"));
  more->setProperty("variant", QStringLiteral("text"));
  more->setEnabled(!model_.picking);
  connect(more, &QPushButton::clicked, this, &DocumentPrepDesign::pick);
  auto* clear = new QPushButton(QStringLiteral("مسح الكل"));
  clear->setObjectName(QStringLiteral("prep-clear"));
  clear->setProperty("variant", QStringLiteral("text"));
  connect(clear, &QPushButton::clicked, this, &DocumentPrepDesign::clearAll);
  buttons->addWidget(more);
  buttons->addWidget(clear);
  return panel(QStringLiteral("ملفاتك (") + QString::number(ungrouped.size()) + QLatin1Char(')'), content, trailing);
}

// Lists what the model would produce now, so it changes along with each merge, split or rename
// made in the other panel or on its cards.
QWidget* DocumentPrepDesign::portalFiles() {
  const auto outputs = model_.outputs();
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(10));
  for (const auto& output : outputs) column->addWidget(outputCard(output, true));
  column->addWidget(hint(QStringLiteral(
      "دي الملفات اللي هترفعها على البوابة: كل ملف مش مدموج بيطلع PDF لوحده. دوس على الاسم لتغييره، و\"فك الدمج\" "
      "بيرجّع الصور لملفاتك.")));
  return panel(QStringLiteral("هيترفع على البوابة كده (") + QString::number(outputs.size()) + QStringLiteral(" ملف)"),
               content);
}

QWidget* DocumentPrepDesign::arrangeStep() {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  // Wide windows put the panels side by side, narrow ones stack them. The cast gives both branches
  // of the conditional a common pointer type.
  QBoxLayout* panels = wide_ ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
  panels->setSpacing(metrics_.px(16));
  // The factors 5 and 4 share the free space: side by side, 900 pixels split into about 500 and
  // 400.
  panels->addWidget(myFiles(), 5);
  panels->addWidget(portalFiles(), 4);
  if (wide_) panels->setAlignment(Qt::AlignTop);
  column->addLayout(panels);
  auto* row = new QHBoxLayout;
  auto* back = new QPushButton(QStringLiteral("رجوع"));
  back->setObjectName(QStringLiteral("prep-back"));
  back->setProperty("variant", QStringLiteral("outlined"));
  connect(back, &QPushButton::clicked, this, [this] { goTo(Step::add); });
  row->addWidget(back);
  row->addWidget(label(QStringLiteral("مش محتاج تدمج؟ دوس التالي على طول"), 10.5, 400, kGrey), 1);
  // With no output there is nothing to convert, so the way to the save step stays closed.
  const qsizetype count = model_.outputs().size();
  auto* next = new QPushButton(QStringLiteral("التالي: ضغط وتحميل (") + QString::number(count) + QStringLiteral(" ملف)"));
  next->setObjectName(QStringLiteral("prep-next"));
  next->setEnabled(count > 0);
  connect(next, &QPushButton::clicked, this, [this] { goTo(Step::save); });
  row->addWidget(next);
  column->addLayout(row);
  return box;
}

QWidget* DocumentPrepDesign::saveStep() {
  const auto outputs = model_.outputs();
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(14));
  auto* status = new QWidget;
  auto* statusColumn = new QVBoxLayout(status);
  auto* icon = plainTextLabel();
  const bool finished = model_.result.has_value();
  icon->setPixmap(iconOf(finished ? kCheckCircle : icons::pictureAsPdf, finished ? kGreen : kGold, metrics_.px(40))
                      .pixmap(metrics_.px(40)));
  statusColumn->addWidget(icon, 0, Qt::AlignHCenter);
  auto* title = label(finished ? QStringLiteral("ملفاتك جاهزة للرفع على مصر الرقمية")
                               : QStringLiteral("جاهزين نضغط ونحفظ ") + QString::number(outputs.size()) +
                                     QStringLiteral(" ملف"),
                      15, 800);
  title->setObjectName(QStringLiteral("prep-save-title"));
  title->setAlignment(Qt::AlignHCenter);
  statusColumn->addWidget(title);
  auto* line = label(finished ? *model_.result
                              : QStringLiteral("كل ملف هيتضغط لأقل من 1 ميجا. تقدر تغيّر اسم أي ملف قبل الحفظ."),
                     11, 400, kGrey);
  line->setObjectName(QStringLiteral("prep-save-line"));
  line->setAlignment(Qt::AlignHCenter);
  // Lets the user select and copy the text the converter answered with.
  line->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusColumn->addWidget(line);
  column->addWidget(new Surface(status, std::nullopt, std::nullopt, metrics_));
  // Not editable here: the files of a group can be changed only by going back to the arrange step.
  for (const auto& output : outputs) column->addWidget(outputCard(output, false));
  auto* row = new QHBoxLayout;
  auto* back = new QPushButton(QStringLiteral("رجوع للتعديل"));
  back->setObjectName(QStringLiteral("prep-back-edit"));
  back->setProperty("variant", QStringLiteral("outlined"));
  back->setEnabled(!model_.converting);
  connect(back, &QPushButton::clicked, this, [this] {
    // Checked again on the click, so that the step cannot change under a running conversion even
    // if the button is reached while enabled.
    if (!model_.converting) goTo(Step::arrange);
  });
  row->addWidget(back);
  if (finished) {
    auto* again = new QPushButton(iconOf(icons::refresh, kGold, metrics_.px(16)), QStringLiteral("ابدأ ملفات جديدة"));
    again->setObjectName(QStringLiteral("prep-restart"));
    again->setProperty("variant", QStringLiteral("text"));
    connect(again, &QPushButton::clicked, this, &DocumentPrepDesign::clearAll);
    row->addWidget(again);
  }
  row->addStretch();
  auto* start = new QPushButton(iconOf(kDownload, Qt::white, metrics_.px(18)),
                                model_.converting ? QStringLiteral("جارٍ الضغط...") : QStringLiteral("ضغط وحفظ الكل في مجلد"));
  start->setObjectName(QStringLiteral("prep-start"));
  // Stays available after a finished run, so the same files can be converted once more.
  start->setEnabled(!outputs.isEmpty() && !model_.converting);
  connect(start, &QPushButton::clicked, this, &DocumentPrepDesign::start);
  row->addWidget(start);
  column->addLayout(row);
  column->addWidget(hint(QStringLiteral(
      "اختار المجلد اللي هتتحفظ فيه، والملفات هتتحفظ بنفس الأسماء اللي فوق. متقفلش التطبيق أثناء الضغط.")));
  return box;
}

// Shows a note for four seconds. An empty text is dropped, which lets callers pass on failureText
// without checking it.
void DocumentPrepDesign::showMessage(const QString& text, bool error) {
  if (text.isEmpty()) return;
  if (error)
    showTransientError(this, text, std::chrono::seconds(4));
  else
    showTransientNote(this, text, std::chrono::seconds(4));
}

// Does nothing while a pick is running or when no picker was supplied. The flag is set before the
// rebuild so that the buttons come out disabled, and before the picker runs so that a second click
// cannot start another.
void DocumentPrepDesign::pick() {
  if (model_.picking || !pickFiles_) return;
  model_.picking = true;
  rebuild();
  const PickFiles call = pickFiles_;
  // The lambda captures the local callback by reference, so futureOf has to run it before pick()
  // returns. The same holds for the call in start().
  QFuture<QList<PickedFile>> future = futureOf<QList<PickedFile>>([&] { return call(DocumentPrepModel::kExtensions, true); });
  whenAnswered(
      this, future,
      [this](const QList<PickedFile>& picked) {
        // Cleared before the rebuild, or the new buttons would be drawn disabled and stay so.
        model_.picking = false;
        const bool dropped = model_.addPicked(picked);
        // Draws whichever step the model holds after taking the files. The note about ignored
        // files comes after it and does not stop the accepted ones from being shown.
        rebuild();
        if (dropped) showMessage(QStringLiteral("تم تجاهل ملفات غير مدعومة — المسموح: PDF و JPG و PNG."));
      },
      [this](std::exception_ptr) {
        model_.picking = false;
        rebuild();
        showMessage(QStringLiteral("فشل في اختيار الملفات."), true);
      });
}

void DocumentPrepDesign::toggle(int id) {
  model_.toggle(id);
  rebuild();
}

void DocumentPrepDesign::merge() {
  // The typed name is cleared only when the model reports that it merged, so a refused merge does
  // not cost the user the text.
  if (model_.merge(mergeName_)) mergeName_.clear();
  rebuild();
}

void DocumentPrepDesign::addToGroup(int group) {
  model_.addToGroup(group);
  rebuild();
}

void DocumentPrepDesign::removeEntry(int id) {
  model_.removeEntry(id);
  rebuild();
}

void DocumentPrepDesign::removeFromGroup(int group, int id) {
  model_.removeFromGroup(group, id);
  rebuild();
}

void DocumentPrepDesign::ungroup(int group) {
  model_.ungroup(group);
  rebuild();
}

void DocumentPrepDesign::clearAll() {
  model_.clear();
  rebuild();
}

// Sets the step without any check; the conditions for leaving a step are kept by the buttons that
// call this.
void DocumentPrepDesign::goTo(Step step) {
  model_.step = step;
  rebuild();
}

// Opens a dialog for the name and returns at once; the new name is applied in the finished
// handler. The same dialog serves groups and single files.
void DocumentPrepDesign::rename(const DocumentPrepModel::Output& output) {
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("prep-rename-dialog"));
  dialog->setWindowTitle(QStringLiteral("اسم الملف المدمج"));
  dialog->setLayoutDirection(Qt::RightToLeft);
  // The dialog is deleted through the event loop after it closes, so the finished handler can
  // still read the field.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* column = new QVBoxLayout(dialog);
  column->addWidget(label(QStringLiteral("اسم الملف المدمج"), 13, 700));
  auto* field = new QLineEdit(output.name);
  field->setObjectName(QStringLiteral("prep-rename-field"));
  field->setPlaceholderText(QStringLiteral("مثال: بطاقة الرقم القومي"));
  column->addWidget(field);
  auto* buttons = new QDialogButtonBox;
  QPushButton* cancel = buttons->addButton(QStringLiteral("إلغاء"), QDialogButtonBox::RejectRole);
  QPushButton* save = buttons->addButton(QStringLiteral("حفظ"), QDialogButtonBox::AcceptRole);
  cancel->setObjectName(QStringLiteral("prep-rename-cancel"));
  save->setObjectName(QStringLiteral("prep-rename-save"));
  connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  connect(field, &QLineEdit::returnPressed, dialog, &QDialog::accept);
  column->addWidget(buttons);
  // Copied out of output because the dialog can outlive the card whose handler owns that object: a
  // rebuild in the meantime deletes the card.
  const std::optional<int> group = output.group;
  const std::optional<int> entry = output.entry;
  QPointer<DocumentPrepDesign> self(this);
  // Cancelling changes nothing. A group takes precedence over an entry, and the text is given to
  // the model as typed, even when empty.
  connect(dialog, &QDialog::finished, this, [self, field, group, entry](int result) {
    if (!self || result != QDialog::Accepted) return;
    if (group)
      self->model_.renameGroup(*group, field->text());
    else if (entry)
      self->model_.renameEntry(*entry, field->text());
    self->rebuild();
  });
  // Modal to its window but not blocking, unlike exec(), so no nested event loop runs inside the
  // click handler.
  dialog->open();
  field->setFocus();
}

// Goes through the cases in order: nothing to convert gives a note, no converter gives a preview
// dialog, and a running conversion makes a further call return. Only then is the converter called.
void DocumentPrepDesign::start() {
  const QList<PrepOutputEntry> entries = model_.entriesForHost();
  if (entries.isEmpty()) {
    showMessage(QStringLiteral("لا توجد مستندات للضغط"));
    return;
  }
  // Without a converter the arrangement can still be checked: the dialog shows the model's own
  // text for it, and the model stays unchanged.
  if (!convert_) {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("prep-preview-dialog"));
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(dialog);
    auto* icon = plainTextLabel();
    icon->setPixmap(iconOf(icons::checklist, kGold, metrics_.px(36)).pixmap(metrics_.px(36)));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(label(QStringLiteral("الترتيب جاهز للمعالجة"), 14, 800));
    auto* text = label(model_.previewText(), 11.5);
    text->setObjectName(QStringLiteral("prep-preview-text"));
    column->addWidget(text);
    auto* ok = new QPushButton(QStringLiteral("حسنًا"));
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    column->addWidget(ok, 0, Qt::AlignLeading);
    dialog->open();
    return;
  }
  if (model_.converting) return;
  // Set before the rebuild and the call, so that the page shows the run and a further start()
  // returns early.
  model_.converting = true;
  rebuild();
  const Convert call = convert_;
  QFuture<std::optional<QString>> future = futureOf<std::optional<QString>>([&] { return call(entries); });
  whenAnswered(
      this, future,
      [this](const std::optional<QString>& text) {
        model_.converting = false;
        // An answer without a text is not an error: the result stays as it was, so a first run
        // goes back to the ready state with no note.
        if (text) model_.result = *text;
        rebuild();
      },
      [this](std::exception_ptr error) {
        model_.converting = false;
        rebuild();
        showMessage(failureText(error), true);
      });
}

}  // namespace desktop_workspace
