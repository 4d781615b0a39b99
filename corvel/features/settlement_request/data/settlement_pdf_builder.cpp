/*
 * Lays the request out as four A4 pages of positioned texts, strokes and frames, then has the PDF
 * kit write them. Page functions move a Column down the paper: a text is measured, placed, and y
 * advances by its height, so the order of calls is the order on paper. The two pages with entered
 * data first try shrinking sizes without drawing, then draw once at the first size that leaves
 * room for the signature. Saving builds the bytes before it makes a folder, and answers a handle
 * that owns the folder and its file.
 */
#include "corvel/features/settlement_request/data/settlement_pdf_builder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <array>
#include <functional>

#include "corvel/core/network/api_exception.h"
#include "corvel/core/utils/app_paths.h"

namespace corvel {
namespace {

using pdf::PdfPage;
using pdf::PdfText;
using pdf::PdfTextMeasure;

// Each page goes further in than this: 40 more on the two fixed forms, 32 on the parties' tables,
// and 30 on the dispute page, whose texts then sit 20 inside its frame.
constexpr double kPageMargin = 56.69;
constexpr double kTableCellMargin = 8;
const QColor kBlankGrey(0x9E, 0x9E, 0x9E);
const QString kTooLong = QStringLiteral("نصوص الطلب أطول من أن تسعها صفحتها؛ اختصرها ثم أعد المحاولة");

// Places texts one under the other in a column, right to left; the y advances by each text's height.
struct Column {
  // Page and measure are held by reference, so both must outlive the column, and a text put here
  // lands directly in the caller's page.
  PdfPage& page;
  const PdfTextMeasure& measure;
  double left;
  double width;
  double y;

  // Lines are 1.2 × the size unless a line height is asked for.
  static PdfText text(const PdfTextMeasure& measure, const QString& text, double size, bool bold, QRectF box,
                      Qt::Alignment alignment, double lineFactor = 1.2, QColor color = Qt::black) {
    // The height of the box passed in is replaced by the one measured for its width, which is why
    // callers pass 0. At size 10 and the default factor the line height is 12.
    PdfText t;
    t.text = text;
    t.size = size;
    t.bold = bold;
    t.lineHeight = size * lineFactor;
    box.setHeight(measure.height(text, bold, size, box.width(), t.lineHeight));
    t.rect = box;
    t.alignment = alignment;
    t.color = color;
    return t;
  }
  void put(const QString& line, double size, bool bold, Qt::Alignment alignment, double lineFactor = 1.2,
           double rightInset = 0, QColor color = Qt::black) {
    // The inset narrows the box from the right while its left edge stays, so a right-aligned line
    // given 40 begins 40 short of the column's right edge.
    const PdfText t = text(measure, line, size, bold, QRectF(left, y, width - rightInset, 0), alignment, lineFactor, color);
    page.texts << t;
    y += t.rect.height();
  }
  void gap(double points) { y += points; }
  double right() const { return left + width; }
};

// A block as wide as its widest line, at the right of the column, its lines centred in it.
void centredBlockAtRight(Column& column, const QList<std::tuple<QString, double, bool, double>>& lines) {
  // The width needs a pass of its own over the lines, because every box is placed from it. The
  // spare 2 keeps the widest line from sitting in a box of exactly its own width, where rounding
  // could break it. A line wider than the column is held to the column's width and gets the height
  // measured there.
  double blockWidth = 0;
  for (const auto& [text, size, bold, gapBefore] : lines)
    blockWidth = std::max(blockWidth, column.measure.advance(text, bold, size) + 2);
  blockWidth = std::min(blockWidth, column.width);
  for (const auto& [text, size, bold, gapBefore] : lines) {
    column.gap(gapBefore);
    const PdfText t = Column::text(column.measure, text, size, bold,
                                   QRectF(column.right() - blockWidth, column.y, blockWidth, 0), Qt::AlignHCenter);
    column.page.texts << t;
    column.y += t.rect.height();
  }
}

// Pairs each printed label with a pointer to the member that fills it, so tableRows can read the
// same field from both parties. The order here is the order on paper.
QList<std::pair<QString, QString SettlementParty::*>> firstTableRows() {
  return {{QStringLiteral("الاسم كاملاً"), &SettlementParty::name},
          {QStringLiteral("تاريخ الميلاد"), &SettlementParty::dob},
          {QStringLiteral("الوظيفة"), &SettlementParty::job},
          {QStringLiteral("المؤهل الدراسي"), &SettlementParty::qualification},
          {QStringLiteral("العنوان"), &SettlementParty::address},
          {QStringLiteral("الحالة الاجتماعية"), &SettlementParty::status},
          {QStringLiteral("تاريخ الزواج أو الطلاق"), &SettlementParty::marriageDate}};
}
// Together with firstTableRows this covers all twelve fields of SettlementParty; a field added
// there prints only once it has a row in one of the two lists.
QList<std::pair<QString, QString SettlementParty::*>> secondTableRows() {
  return {{QStringLiteral("عدد الأولاد من الزواج الحالي"), &SettlementParty::childrenCurrent},
          {QStringLiteral("عدد مرات الزواج السابق"), &SettlementParty::prevMarriages},
          {QStringLiteral("عدد مرات الطلاق"), &SettlementParty::divorces},
          {QStringLiteral("عدد الأولاد من الزواج السابق"), &SettlementParty::childrenPrev},
          {QStringLiteral("وسائل الاتصال"), &SettlementParty::contact}};
}

// Takes no request data, so the form is the same for every request. The letter flows down from the
// top while the office's box is placed up from the bottom, independently of each other, so lines
// added to the letter must leave the box its room.
PdfPage requestPage(const PdfTextMeasure& measure) {
  PdfPage page;
  const double inset = kPageMargin + 40;
  Column c{page, measure, inset, pdf::kA4Width - 2 * inset, inset};
  c.put(QStringLiteral("نموذج (1) تسوية المنازعات"), 10, false, Qt::AlignRight);
  c.gap(20);
  for (const char16_t* line : {u"جمهورية مصر العربية", u"وزارة العدل", u"الإدارة العامة",
                               u"لشئون مكاتب تسوية المنازعات الأسرية", u"مكتب ..........................."})
    c.put(QString::fromUtf16(line), 14, false, Qt::AlignHCenter);
  c.gap(40);
  c.put(QStringLiteral("طلب تسوية منازعة أسرية"), 22, true, Qt::AlignHCenter);
  c.gap(40);
  c.put(QStringLiteral("السيد / رئيس مكتب تسوية المنازعات الأسرية"), 16, false, Qt::AlignRight);
  c.put(QStringLiteral("تحية طيبة وبعد ،،"), 16, false, Qt::AlignRight, 1.2, 40);
  c.gap(30);
  // The other party's name stays a dotted blank for handwriting: this page carries no entered data.
  c.put(QStringLiteral("أرجو اتخاذ مـا يـلزم لتسوية المنازعة الأسرية مع السـيد / ") +
            QStringLiteral("...................................") +
            QStringLiteral(" مع الإحاطة بأن جميع البيانات الخاصة بالطرفين وبالنزاع مبينه بالنموذجين المرفقين بهذا الطلب ."),
        16, false, Qt::AlignRight, 2.0);
  c.gap(20);
  c.put(QStringLiteral("وتفضلوا بقبول الاحترام ،،"), 16, false, Qt::AlignHCenter);
  c.gap(50);
  c.put(QStringLiteral("مقدم الطلب"), 16, true, Qt::AlignRight);
  c.put(QStringLiteral("الاسم : ..........................."), 14, false, Qt::AlignRight);
  c.put(QStringLiteral("التوقيع : ....................."), 14, false, Qt::AlignRight);

  // The office's box sits at the foot of the page.
  const double boxPadding = 10;
  const QList<std::pair<QString, bool>> boxLines = {
      {QStringLiteral("بيانات يحررها موظف المكتب المختص"), true},
      {QStringLiteral("قدم الطلب يوم :    /    / 20"), false},
      {QStringLiteral("وقيد برقم : ....................."), false},
      {QStringLiteral("اسم وتوقيع الموظف : ....................."), false}};
  const double innerWidth = c.width - 2 * boxPadding;
  // The 5 is the gap put after the box's heading in the loop below, and 14.4 is 12 × 1.2, the line
  // height put uses by default. Sizes and gaps changed in one place must change in the other, or
  // the frame no longer matches its texts.
  double boxHeight = 2 * boxPadding + 5;
  for (const auto& [text, bold] : boxLines) boxHeight += measure.height(text, bold, 12, innerWidth, 14.4);
  const double bottom = pdf::kA4Height - inset;
  // The frame's top edge is at bottom - boxHeight; the texts start one padding below it, so the
  // last line ends one padding above the frame's foot.
  Column box{page, measure, c.left + boxPadding, innerWidth, bottom - boxHeight + boxPadding};
  for (qsizetype i = 0; i < boxLines.size(); ++i) {
    box.put(boxLines[i].first, 12, boxLines[i].second, Qt::AlignRight);
    if (i == 0) box.gap(5);
  }
  page.frames << pdf::PdfFrame{QRectF(c.left, bottom - boxHeight, c.width, boxHeight), 0, 1};
  return page;
}

// A fixed form like requestPage, without request data. The office heading and the head's signature
// are blocks at the right edge, each with its lines centred on one another; the text between them
// uses the whole column.
PdfPage reportPage(const PdfTextMeasure& measure) {
  PdfPage page;
  const double inset = kPageMargin + 40;
  Column c{page, measure, inset, pdf::kA4Width - 2 * inset, inset};
  centredBlockAtRight(c, {{QStringLiteral("وزارة العدل"), 14, false, 0},
                          {QStringLiteral("الإدارة العامة لشئون مكاتب تسوية المنازعات الأسرية"), 12, false, 0},
                          {QStringLiteral("محكمة الأسرة"), 14, false, 0},
                          {QStringLiteral("مكتب تسوية ( ................. )"), 14, false, 0}});
  c.gap(40);
  c.put(QStringLiteral("تقرير رئيس المكتب"), 22, true, Qt::AlignHCenter);
  c.gap(40);
  for (const char16_t* line : {u"أنه في يوم ................... الموافق  /  / 20",
                               u"تقدم السيد/ ........................................... ( طرف أول )",
                               u"بطلب تسوية نزاع :",
                               u"بينه وبين ........................................... ( طرف ثاني )",
                               u"وقيد برقم ............ لسنه 20"})
    c.put(QString::fromUtf16(line), 16, false, Qt::AlignRight, 2.0);
  c.gap(20);
  c.put(QStringLiteral("وبعد اجراء مقابلة :"), 16, true, Qt::AlignRight);
  c.put(QStringLiteral(
            "من اعضاء الهيئة النفسي والاجتماعي والقانوني وتبصيره بجوانب النزاع المختلف والآثار الاجتماعية والنفسية "
            "التي تترتب عليه وعواقب التمادي فيه وبعد تقديم النصح والإرشاد من أجل امكان الوصول الي تسوية النزاع وديا "
            "محافظة علي كيان الاسرة لم يحضر المعلن اليه او من ينوب عنه في موعد الجلسة المحددة لإنهاء النزاع رغم "
            "ابلاغنا له بخطاب مسجل لحضور الجلسة ."),
        14, false, Qt::AlignJustify, 1.5);
  c.gap(60);
  centredBlockAtRight(c, {{QStringLiteral("رئيس المكتب"), 16, true, 0},
                          {QStringLiteral("........................."), 14, false, 10}});
  return page;
}

// One bordered table, its columns from the left: second party, first party, label; so that a row
// reads label, first, second from the right. Answers its height; draws only when `page` is given.
double table(PdfPage* page, const PdfTextMeasure& measure, double left, double width, double top,
             const QList<std::array<QString, 3>>& rows, double enteredSize) {
  // The shares add up to the full width (32 + 32 + 36 percent), and lefts accumulates them, which
  // puts the label column at the right edge.
  const double widths[3] = {width * 0.32, width * 0.32, width * 0.36};
  const double lefts[3] = {left, left + widths[0], left + widths[0] + widths[1]};
  double y = top;
  for (qsizetype r = 0; r < rows.size(); ++r) {
    // Cells from the left: second party's text, first party's text, label.
    const QString cells[3] = {rows[r][2], rows[r][1], rows[r][0]};
    PdfText texts[3];
    double height = 0;
    for (int col = 0; col < 3; ++col) {
      // The header row and the labels stay at 12; the parties' texts alone follow enteredSize, so
      // fitting a long entry does not shrink the form's own words.
      const double size = (r > 0 && col < 2) ? enteredSize : 12;
      // Placed at top 0 for now: the row's height is known only after all three cells are
      // measured, and the boxes are moved down to the row when drawing.
      texts[col] = Column::text(measure, cells[col], size, false,
                                QRectF(lefts[col] + kTableCellMargin, 0, widths[col] - 2 * kTableCellMargin, 0),
                                Qt::AlignHCenter);
      // The tallest cell sets the row, with a margin above and below it: a text 14.4 high asks for
      // a row of 30.4.
      height = std::max(height, texts[col].rect.height() + 2 * kTableCellMargin);
    }
    if (page) {
      for (int col = 0; col < 3; ++col) {
        // An empty cell adds no text, but its borders are still drawn below, which leaves an empty
        // box on the paper.
        if (cells[col].isEmpty()) continue;
        QRectF box = texts[col].rect;
        // Centres the text in the row's height: one 14.4 high in a row of 44.8 starts 15.2 below
        // the row's top.
        box.moveTop(y + (height - box.height()) / 2);
        texts[col].rect = box;
        page->texts << texts[col];
      }
      // A row draws its own top line and four verticals; its foot is the next row's top line, and
      // the stroke after the loop closes the last row.
      page->strokes << pdf::PdfStroke{QLineF(left, y, left + width, y), 1};
      for (double x : {left, lefts[1], lefts[2], left + width})
        page->strokes << pdf::PdfStroke{QLineF(x, y, x, y + height), 1};
    }
    y += height;
  }
  if (page) page->strokes << pdf::PdfStroke{QLineF(left, y, left + width, y), 1};
  // The height is the same whether or not anything was drawn, so partiesPage can call this with no
  // page to test a size.
  return y - top;
}

// Row 0 is the header, which table knows by its index alone, so it must stay first. The arrays
// hold label, first party, second party; table turns them round into cells from the left.
QList<std::array<QString, 3>> tableRows(const SettlementFileData& data,
                                        const QList<std::pair<QString, QString SettlementParty::*>>& fields) {
  QList<std::array<QString, 3>> rows{
      {QStringLiteral("البيان"), QStringLiteral("الطرف الأول"), QStringLiteral("الطرف الثاني")}};
  for (const auto& [label, field] : fields) rows.push_back({label, data.first.*field, data.second.*field});
  return rows;
}

// The largest size from the normal one down in half points at which `fits` holds; refuses beyond.
double fittingSize(const std::function<bool(double)>& fits) {
  // Tries 12, 11.5, 11 and so on down to 7, at most eleven sizes. Halves are exact in binary, so
  // the tolerance matters only if the bounds or the step become values that are not; it then keeps
  // the smallest size from being skipped.
  for (double size = SettlementPdfBuilder::kEnteredSize; size >= SettlementPdfBuilder::kSmallestSize - 1e-9;
       size -= 0.5)
    if (fits(size)) return size;
  // Reached when the texts overflow even at the smallest size. The exception passes through layout
  // and build, so no PDF comes out at all rather than one with words cut off.
  throw ApiException(kTooLong, 422);
}

// Both tables are measured at a size, and drawn only once that size is settled. The two share one
// size, so a long entry in either table shrinks the entered texts of both.
PdfPage partiesPage(const SettlementFileData& data, const PdfTextMeasure& measure) {
  PdfPage page;
  const double inset = kPageMargin + 32;
  const double width = pdf::kA4Width - 2 * inset;
  const double bottom = pdf::kA4Height - inset;
  const QString title = QStringLiteral("بيانات أطراف النزاع");
  const QString signature = QStringLiteral("التوقيع: .....................");
  const auto first = tableRows(data, firstTableRows());
  const auto second = tableRows(data, secondTableRows());
  // The part that does not depend on the entered size: the title, the gaps of 20 and 40 and the
  // signature. It must mirror the drawing calls below, or the test accepts a size at which the
  // page overflows.
  const double fixed = measure.height(title, true, 22, width, 22 * 1.2) + 20 + 40 +
                       measure.height(signature, false, 16, width, 16 * 1.2);
  // The 1e-6 absorbs rounding in the summed heights, so content that exactly fills the page is not
  // pushed to a smaller size.
  const double size = fittingSize([&](double s) {
    return fixed + table(nullptr, measure, inset, width, 0, first, s) + table(nullptr, measure, inset, width, 0, second, s) <=
           bottom - inset + 1e-6;
  });
  Column c{page, measure, inset, width, inset};
  c.put(title, 22, true, Qt::AlignHCenter);
  c.gap(20);
  c.y += table(&page, measure, inset, width, c.y, first, size);
  c.gap(40);
  c.y += table(&page, measure, inset, width, c.y, second, size);
  // The signature goes to the foot however short the tables are; the fit test has already kept its
  // height free, so the tables end above it.
  c.y = bottom - measure.height(signature, false, 16, width, 16 * 1.2);
  c.put(signature, 16, false, Qt::AlignRight);
  return page;
}

// The texts run from the top of the frame and the signature stands at its foot. Long answers
// shrink together, since a single size is chosen for all six.
PdfPage disputePage(const SettlementFileData& data, const PdfTextMeasure& measure) {
  PdfPage page;
  const QRectF box(kPageMargin + 30, kPageMargin + 30, pdf::kA4Width - 2 * (kPageMargin + 30),
                   pdf::kA4Height - 2 * (kPageMargin + 30));
  page.frames << pdf::PdfFrame{box, 0, 1};
  const QRectF inner = box.adjusted(20, 20, -20, -20);
  const QList<std::pair<QString, QString>> rows = {
      {QStringLiteral("نوع النزاع :"), data.disputeType},
      {QStringLiteral("أسباب النزاع :"), data.disputeReasons},
      {QStringLiteral("الغرض من تقديم طلب التسوية :"), data.settlementPurpose},
      {QStringLiteral("مقترحات مقدم الطلب في خصوص التسوية :"), data.settlementSuggestions},
      {QStringLiteral("ما يركن إليه مقدم الطلب في الإثبات :"), data.proofEvidence},
      {QStringLiteral("بيان المستندات المرفقة بالطلب :"), data.attachedDocuments}};
  // Printed in place of an empty answer. It is put like any text, so it takes up height in the fit
  // test too, but at a fixed size 10 that does not shrink with the answers.
  const QString blank(200, QLatin1Char('.'));
  const QString signature = QStringLiteral("التوقيع : .....................");

  // Everything from the top, at the entered size `size`; answers the height. Draws into `target` when given.
  auto flow = [&](PdfPage* target, double size) {
    // Without a target the texts go to a scratch page that is dropped. Measuring and drawing thus
    // run the same statements, and a changed gap or size counts in both.
    PdfPage scratch;
    Column c{target ? *target : scratch, measure, inner.left(), inner.width(), inner.top()};
    c.put(QStringLiteral("مرافق ") + QStringLiteral("\"3\"") + QStringLiteral(" استمارة بيانات منازعة أسرية"), 10, false,
          Qt::AlignRight);
    c.put(QStringLiteral("إستمارة بيانات منازعة أسرية"), 20, true, Qt::AlignHCenter);
    c.gap(30);
    for (qsizetype i = 0; i < rows.size(); ++i) {
      if (i > 0) c.gap(20);
      c.put(rows[i].first, 14, false, Qt::AlignRight);
      c.gap(5);
      // Only the empty text is a blank; spaces print as spaces.
      if (rows[i].second.isEmpty())
        c.put(blank, 10, false, Qt::AlignRight, 1.2, 0, kBlankGrey);
      else
        c.put(rows[i].second, size, false, Qt::AlignRight);
      c.gap(2);
    }
    return c.y - inner.top();
  };
  const double signatureHeight = measure.height(signature, false, 14, inner.width(), 14 * 1.2);
  // flow leaves the signature out, so its height is added here; otherwise the last answer could
  // run into it.
  const double size = fittingSize([&](double s) { return flow(nullptr, s) + signatureHeight <= inner.height() + 1e-6; });
  flow(&page, size);
  // A second column, anchored to the frame's foot, because the place where the answers end varies
  // with their length.
  Column foot{page, measure, inner.left(), inner.width(), inner.bottom() - signatureHeight};
  foot.put(signature, 14, false, Qt::AlignRight);
  return page;
}

// The private folder of one written request; it and the file in it go with the last handle.
class PrivateTemporaryFile : public TemporaryFile {
 public:
  // Takes over the folder. The path must name the file inside it, since the destructor deletes
  // both.
  PrivateTemporaryFile(std::unique_ptr<QTemporaryDir> dir, QString path) : dir_(std::move(dir)), path_(std::move(path)) {}
  ~PrivateTemporaryFile() override {
    // Failures are not reported, as a destructor has no caller to tell. A folder that stays behind
    // still carries the prefix, so a later save can clear it once it is over a day old.
    QFile::remove(path_);
    dir_->remove();
  }
  QString path() const override { return path_; }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString path_;
};

// saveToTemporaryFile names its folders with this and removeStaleFolders finds them by it, so
// other entries in the temporary folder are left alone.
const QString kFolderPrefix = QStringLiteral("settlement-");

// Folders a crash left behind; a day is far longer than any upload keeps one.
void removeStaleFolders(const QString& root) {
  // Both sides of the comparison are in UTC. A folder last modified 23 hours ago stays, one of 25
  // hours goes.
  const QDateTime cutoff = QDateTime::currentDateTimeUtc().addDays(-1);
  const QFileInfoList entries =
      QDir(root).entryInfoList({kFolderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  // A symbolic link is passed over instead of being followed to its target. A folder that cannot
  // be removed does not stop the save.
  for (const QFileInfo& entry : entries)
    if (!entry.isSymLink() && entry.lastModified().toUTC() < cutoff) QDir(entry.absoluteFilePath()).removeRecursively();
}

}  // namespace

// The order is relied on elsewhere: SettlementPreviewRenderer picks the parties at index 2 and the
// dispute at index 3. Only these last two pages receive the data, so only they can refuse it as
// too long.
QList<PdfPage> SettlementPdfBuilder::layout(const SettlementFileData& data, const PdfTextMeasure& measure) {
  return {requestPage(measure), reportPage(measure), partiesPage(data, measure), disputePage(data, measure)};
}

QByteArray SettlementPdfBuilder::build(const SettlementFileData& data, const SettlementPdfFonts& fonts) {
  // One measure serves both the layout and the writer, so the pages are written with the faces
  // they were measured with.
  const PdfTextMeasure measure(pdf::loadPdfFonts(fonts.regular, fonts.bold));
  return pdf::writePdf(layout(data, measure), measure);
}

std::shared_ptr<TemporaryFile> SettlementPdfBuilder::saveToTemporaryFile(const SettlementFileData& data, qint64 nowMs) {
  // Built first, so that a face that fails to load or a text that is too long raises before any
  // folder has been made.
  const QByteArray bytes = build(data);
  if (!app_paths::supportDir()) throw std::runtime_error("no application-support folder for the settlement file");
  const std::optional<QString> tmp = app_paths::privateDir(QStringLiteral("tmp"));
  if (!tmp) throw std::runtime_error("the temporary folder could not be made");
  const QString root = *tmp;
  removeStaleFolders(root);
  // mkdtemp makes the folder 0700: nobody else may list or read what goes in it.
  auto dir = std::make_unique<QTemporaryDir>(root + QLatin1Char('/') + kFolderPrefix + QStringLiteral("XXXXXX"));
  // Until the handle takes it over, dir removes the folder by itself when it goes out of scope, so
  // a throw in the steps below leaves no half-written request.
  if (!dir->isValid()) throw std::runtime_error("the private folder could not be made");
  // A negative nowMs, the default, means the current time; 1700000000000 gives
  // settlement_request_1700000000000.pdf. Two saves in the same millisecond do not collide,
  // because each has its own folder.
  const qint64 ms = nowMs >= 0 ? nowMs : QDateTime::currentMSecsSinceEpoch();
  const QString path = dir->filePath(QStringLiteral("settlement_request_") + QString::number(ms) + QStringLiteral(".pdf"));
  QFile file(path);
  // NewOnly refuses a file that already exists, and the permissions apply as the file is created,
  // so there is no moment at which others could open it.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    throw std::runtime_error("the settlement file could not be created: " + file.errorString().toStdString());
  // The flush pushes Qt's buffer out, so a full disk can show up here as an error; close returns
  // nothing to check.
  if (file.write(bytes) != bytes.size() || !file.flush())
    throw std::runtime_error("the settlement file could not be written: " + file.errorString().toStdString());
  file.close();
  return std::make_shared<PrivateTemporaryFile>(std::move(dir), path);
}

}  // namespace corvel
