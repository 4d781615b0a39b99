/*
 * Assembles one long page of the design kit's elements and of standard Qt controls, with fixed
 * sample content, in whatever theme the caller passes. build() applies the theme to a top widget,
 * then fills a vertical layout row by row: header, cards, search fields, form, states, covers. The
 * theme's metrics go to the kit's elements and scale the page's outer spacing, while the standard
 * controls take their look from the style sheet through dynamic properties set by the small
 * helpers.
 */
#include "tests/desktop_workspace/design_gallery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop_workspace/src/contracts/library.h"
#include "desktop_workspace/src/design/dates.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/progress_line.h"
#include "desktop_workspace/src/design/spinner.h"

namespace dw = desktop_workspace;

namespace design_gallery {
namespace {

// The style sheet selects on the `textStyle` property. It is set before the label joins the page,
// because Qt does not restyle a polished widget when a property changes later.
QLabel* styled(const QString& text, const char* style) {
  auto* label = new QLabel(text);
  label->setProperty("textStyle", QString::fromLatin1(style));
  return label;
}

// Without a variant the property stays unset and the button keeps the style sheet's ordinary look.
QPushButton* button(const QString& text, const char* variant = nullptr) {
  auto* b = new QPushButton(text);
  if (variant) b->setProperty("variant", QString::fromLatin1(variant));
  return b;
}

// `side` is in final pixels: the function takes no metrics, so the caller scales the value first.
QLabel* googleMark(int side) {
  QPixmap pixmap(side, side);
  // A new QPixmap has undefined content, so it is cleared before the mark is painted over it.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  dw::paintGoogleMark(painter, QRectF(0, 0, side, side));
  // Painting is ended before the pixmap is shared with the label.
  painter.end();
  auto* label = new QLabel;
  label->setPixmap(pixmap);
  return label;
}

}  // namespace

// Widgets are created without a parent and adopted as they enter a layout, so deleting the
// returned widget frees the whole page. It is returned hidden, and the caller sizes and shows it.
QWidget* build(const dw::WorkspaceTheme& theme) {
  // Taken from the theme itself, so the elements scale by the same factor as the style sheet.
  const dw::Metrics& m = theme.metrics;
  auto* top = new QWidget;
  top->setObjectName(QStringLiteral("gallery"));
  top->setLayoutDirection(Qt::RightToLeft);
  // Applied once at the top; the widgets below inherit it, and none of them gets a theme of its
  // own.
  dw::applyTheme(top, theme);
  auto* page = new QVBoxLayout(top);
  page->setContentsMargins(m.px(24), m.px(24), m.px(24), m.px(24));
  page->setSpacing(m.px(16));

  page->addWidget(new dw::PageHero(QStringLiteral("جلسات الأسبوع"),
                                   QStringLiteral("كل جلسات المكتب ومواعيدها في مكان واحد"),
                                   QStringLiteral("جدول العمل"), button(QStringLiteral("جلسة جديدة")), m));
  // A fixed date rather than today's keeps the page the same from run to run.
  page->addWidget(new dw::SectionHeading(QStringLiteral("قضايا اليوم"), dw::fullDate(QDate(2025, 3, 7)),
                                         button(QStringLiteral("عرض الكل"), "outlined"), m));

  // Type and tags on an ordinary card; glyphs on a tinted one.
  auto* typeBox = new QWidget;
  auto* typeColumn = new QVBoxLayout(typeBox);
  // No margins here, because the card around this box adds its own inset.
  typeColumn->setContentsMargins(0, 0, 0, 0);
  typeColumn->addWidget(styled(QStringLiteral("عنوان كبير"), "largeTitle"));
  typeColumn->addWidget(styled(QStringLiteral("عنوان متوسط"), "mediumTitle"));
  typeColumn->addWidget(styled(QStringLiteral("نص عادي في جسم الصفحة: الدعوى رقم 123 لسنة 2024"), "body"));
  typeColumn->addWidget(styled(QStringLiteral("نص صغير: ") + dw::shortDate(QDate(2025, 3, 7)), "smallBody"));
  auto* tags = new QHBoxLayout;
  tags->addWidget(
      new dw::Tag(QStringLiteral("الموكل"), dw::dataColor(theme.tokens, dw::DataKind::personal), dw::icons::person, m));
  tags->addWidget(new dw::Tag(QStringLiteral("رقم القضية"), dw::dataColor(theme.tokens, dw::DataKind::caseRef),
                              dw::icons::folderOpen, m));
  tags->addWidget(
      new dw::Tag(QStringLiteral("موعد"), dw::dataColor(theme.tokens, dw::DataKind::date), dw::icons::event, m));
  // The one tag without an icon, to show the text standing alone.
  tags->addWidget(
      new dw::Tag(QStringLiteral("قرار"), dw::dataColor(theme.tokens, dw::DataKind::decision), std::nullopt, m));
  tags->addWidget(new dw::Tag(QStringLiteral("مطلوب"), dw::dataColor(theme.tokens, dw::DataKind::required),
                              dw::icons::checklist, m));
  // This icon belongs to no data kind, so its colour is looked up from the icon instead of from a
  // kind.
  tags->addWidget(new dw::Tag(QStringLiteral("المكان"), dw::fieldIconColor(theme.tokens, dw::icons::locationOn),
                              dw::icons::locationOn, m));
  // Takes the spare width, which packs the tags at the start of the row, the right on this page.
  tags->addStretch();
  typeColumn->addLayout(tags);

  auto* glyphBox = new QWidget;
  auto* glyphs = new QHBoxLayout(glyphBox);
  glyphs->setContentsMargins(0, 0, 0, 0);
  const std::pair<dw::MaterialIcon, QRgb> glyphIcons[] = {
      {dw::icons::gavel, 0xFF4A82B0},      {dw::icons::psychologyAlt, 0xFF6C6FB5},
      {dw::icons::assignment, 0xFFC07A3A}, {dw::icons::markunreadMailbox, 0xFF5578A8},
      {dw::icons::alarm, 0xFF9A6EAE},      {dw::icons::phone, dw::tokens::gold}};
  // 44 is the unscaled side; each glyph scales it by the metrics it is given.
  for (const auto& [icon, color] : glyphIcons) glyphs->addWidget(new dw::Glyph(icon, dw::rgba(color), 44, m));
  glyphs->addWidget(googleMark(m.px(24)));
  glyphs->addStretch();

  auto* cards = new QHBoxLayout;
  // The stretch factors 3 and 2 ask for about three fifths of the row for the text card and two
  // fifths for the glyphs.
  cards->addWidget(new dw::Surface(typeBox, std::nullopt, std::nullopt, m), 3);
  // The tint is mixed from the theme's own surface colour, so the card suits light and dark pages
  // alike.
  cards->addWidget(new dw::Surface(glyphBox, std::nullopt,
                                   dw::blendOver(dw::rgba(dw::tokens::gold), 0.10, dw::rgba(theme.tokens.surface)), m),
                   2);
  page->addLayout(cards);

  // The two search fields show both variants and both states: this one is ordinary and empty, the
  // next prominent with text, which brings up its clear button.
  page->addWidget(new dw::ListSearchField(
      {}, QStringLiteral("ابحث باسم الموكل أو رقم القضية"), [] {}, false, m));
  page->addWidget(new dw::ListSearchField(
      QStringLiteral("أحمد"), QStringLiteral("ابحث"), [] {}, true, m));

  // Standard controls as the style sheet dresses them.
  auto* form = new QGridLayout;
  auto* filled = new QLineEdit;
  filled->setPlaceholderText(QStringLiteral("البريد الإلكتروني أو رقم الهاتف"));
  form->addWidget(filled, 0, 0);
  auto* typed = new QLineEdit(QStringLiteral("name@example.com"));
  // An e-mail address reads from left to right, so this field opts out of the direction it would
  // inherit from the page.
  typed->setLayoutDirection(Qt::LeftToRight);
  form->addWidget(typed, 0, 1);
  auto* off = new QLineEdit(QStringLiteral("معطل"));
  off->setEnabled(false);
  form->addWidget(off, 0, 2);
  auto* combo = new QComboBox;
  combo->addItems({QStringLiteral("محكمة القاهرة"), QStringLiteral("محكمة الجيزة")});
  form->addWidget(combo, 1, 0);
  auto* checks = new QHBoxLayout;
  // One box is checked and the other is not, so both drawings of the indicator appear.
  auto* remember = new QCheckBox(QStringLiteral("تذكّر الدخول على هذا الجهاز"));
  remember->setChecked(true);
  checks->addWidget(remember);
  checks->addWidget(new QCheckBox(QStringLiteral("غير محدد")));
  form->addLayout(checks, 1, 1);
  auto* badge = new QLabel(QStringLiteral("نسخة مرتبطة ببيئة الاختبار"));
  badge->setProperty("role", QStringLiteral("testBadge"));
  // In a right-to-left layout Qt mirrors AlignRight to the left; AlignAbsolute turns that off, so
  // the badge really stands at the right. Giving an alignment also keeps it at its own size
  // instead of filling the cell.
  form->addWidget(badge, 1, 2, Qt::AlignRight | Qt::AlignAbsolute);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(button(QStringLiteral("تسجيل الدخول")));
  buttons->addWidget(button(QStringLiteral("إلغاء"), "outlined"));
  buttons->addWidget(button(QStringLiteral("تسجيل الخروج"), "text"));
  // The same default button as the first one, in its disabled state.
  auto* disabled = button(QStringLiteral("حفظ"));
  disabled->setEnabled(false);
  buttons->addWidget(disabled);
  buttons->addStretch();
  // Spans one row and two columns, which leaves the third column of the row for the error box.
  form->addLayout(buttons, 2, 0, 1, 2);
  auto* errorBox = new QFrame;
  errorBox->setProperty("role", QStringLiteral("errorBox"));
  auto* errorRow = new QHBoxLayout(errorBox);
  errorRow->addWidget(new QLabel(QStringLiteral("بيانات الدخول غير صحيحة أو انتهت الجلسة")));
  form->addWidget(errorBox, 2, 2);
  page->addLayout(form);

  auto* states = new QHBoxLayout;
  // An empty callback means no retry button; the second panel passes a callback that does nothing,
  // just to make its button appear.
  states->addWidget(new dw::Surface(new dw::StatePanel(
      QStringLiteral("لا توجد جلسات"), QStringLiteral("لم تُسجّل جلسات لهذا اليوم بعد."), {}, dw::icons::event, m)));
  states->addWidget(new dw::Surface(new dw::StatePanel(
      QStringLiteral("تعذّر تحميل البيانات"), QStringLiteral("تحقق من الاتصال ثم أعد المحاولة."), [] {},
      dw::icons::cloudOff, m)));
  // What a page shows while it waits: the spinner, an upload's share, a line running.
  auto* waits = new QWidget;
  auto* waitColumn = new QVBoxLayout(waits);
  waitColumn->setContentsMargins(0, 0, 0, 0);
  waitColumn->addWidget(dw::waitingBox(120, m));
  auto* upload = new dw::ProgressLine(6, m);
  // A set share makes this line stand still at 40%. The line added after it has none, so it runs
  // while shown.
  upload->setShare(0.4);
  waitColumn->addWidget(upload);
  waitColumn->addWidget(new dw::ProgressLine(3, m));
  states->addWidget(new dw::Surface(waits, std::nullopt, std::nullopt, m));
  page->addLayout(states);

  auto* covers = new QGridLayout;
  const dw::LibraryKind kinds[] = {dw::LibraryKind::laws,      dw::LibraryKind::cassation,
                                   dw::LibraryKind::pdfs,      dw::LibraryKind::constitutional,
                                   dw::LibraryKind::deadlines, dw::LibraryKind::administrative};
  // Fills the grid row by row, three to a row: i = 4 gives row 1, column 1, the deadlines cover.
  // The bound must match the length of `kinds`.
  for (int i = 0; i < 6; ++i) covers->addWidget(new dw::LibraryCover(kinds[i], m), i / 3, i % 3);
  page->addLayout(covers);
  // Extra height collects below the last row instead of spreading the rows apart.
  page->addStretch();
  return top;
}

}  // namespace design_gallery
