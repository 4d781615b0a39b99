/*
 * Builds the body of one special screen from its id, and holds two of those bodies: a hub of
 * service cards and a document-analysis preview. The hub passes a clicked card's id to the
 * navigate callback and places its cards by hand on each resize. The analysis screen reads no
 * document: its buttons send actions through a small transition table, and the resulting flags
 * decide which sample parts are visible. Both screens build their widgets first and then run the
 * placing or rendering step, which relies on those widgets being there.
 */
#include "desktop_workspace/src/special_pages/special_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <optional>

#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/design/clamped_label.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/employees_page/account_credentials_card.h"
#include "desktop_workspace/src/employees_page/employee_permissions_panel.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/special_pages/settlement_design.h"

namespace desktop_workspace {

namespace {

constexpr MaterialIcon kFindInPage{0xe880};
constexpr MaterialIcon kManageSearch{0xf02f};
constexpr MaterialIcon kEditNote{0xe745};
constexpr MaterialIcon kUploadFile{0xe9fc};
constexpr MaterialIcon kFlag{0xe153};
constexpr MaterialIcon kDownload{0xf090};

// One hub card. The texts are pointers to string literals, so nothing is owned or freed, and
// QString::fromUtf16 reads each up to its terminating zero.
struct HubService {
  const char16_t* id;
  const char16_t* title;
  const char16_t* description;
  MaterialIcon icon;
  QRgb accent;
};

// The id is both what navigate receives and the tail of the card's object name. contractAnalysis
// and caseAnalysis are also ids that SpecialPage builds, while contractWriting has no branch
// there. Those two accents are repeated in SpecialPage, so a colour change has to be made in both
// places for card and screen to match.
const std::array kHubServices = {
    HubService{u"contractAnalysis", u"تحليل عقود", u"راجع العقد واستخرج أبرز بنوده والنقاط التي تحتاج انتباهك.",
               kFindInPage, 0xFFAD7943},
    HubService{u"caseAnalysis", u"تحليل قضايا", u"افهم أوراق القضية والنقاط المتعارضة فيها.", kManageSearch, 0xFF3E7CB1},
    HubService{u"contractWriting", u"كتابة عقود", u"صِغ عقدًا جديدًا بمساعدة تفاعلية خطوة بخطوة.", kEditNote,
               0xFF344D70},
};

QColor tint(QRgb color, double alpha) {
  QColor c = QColor::fromRgba(color);
  c.setAlphaF(alpha);
  return c;
}

// A wrapping label. A null textStyle leaves the dynamic property unset, so no style rule that
// selects on it applies. Because the text wraps, the label's height depends on its width, which
// placeCards has to allow for.
QLabel* plain(const QString& text, const char* textStyle = nullptr) {
  auto* label = plainTextLabel(text);
  label->setWordWrap(true);
  if (textStyle) label->setProperty("textStyle", textStyle);
  return label;
}

// A rounded box in an accent colour: a light tint with a thin border of the same colour.
class TintedBox : public QWidget {
 public:
  // The fill is an opacity from 0 to 1, and the radius is in final pixels, so callers scale it
  // with Metrics::px first.
  TintedBox(QColor accent, double fill, int radius) : accent_(std::move(accent)), fill_(fill), radius_(radius) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ground = accent_;
    ground.setAlphaF(fill_);
    QColor edge = accent_;
    // The border opacity is fixed, so the edge stays visible even around the faintest fill used
    // here, 0.05.
    edge.setAlphaF(0.35);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(ground);
    // A one-pixel pen is centred on its path. Moving the path in by half a pixel keeps the whole
    // stroke inside the widget; on the bare rectangle its outer half would be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
  }

 private:
  QColor accent_;
  double fill_;
  int radius_;
};

// A clickable service card. It does not size itself: AiHubDesign::placeCards asks its layout for a
// height and then sets its geometry.
class HubCard : public TintedBox {
 public:
  HubCard(const HubService& service, OpenScreen navigate, const Metrics& m)
      : TintedBox(QColor::fromRgba(service.accent), 0.08, m.px(14)),
        id_(QString::fromUtf16(service.id)),
        navigate_(std::move(navigate)) {
    // Uses the member, not the raw service id, which works because id_ is initialised before the
    // body runs.
    setObjectName(QStringLiteral("ai-hub-") + id_);
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(m.px(16), m.px(16), m.px(16), m.px(16));
    column->setSpacing(m.px(8));
    column->addWidget(new Glyph(service.icon, QColor::fromRgba(service.accent), 44, m), 0,
                      Qt::AlignLeading | Qt::AlignTop);
    auto* title = plain(QString::fromUtf16(service.title), "mediumTitle");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto* description = new ClampedLabel(QString::fromUtf16(service.description), 2);
    description->setObjectName(QStringLiteral("ai-hub-description"));
    column->addWidget(description);
    // All cards get the height of the tallest one, so this stretch takes the spare space at the
    // bottom and keeps a shorter card's texts together at the top.
    column->addStretch(1);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Acts on release, not on press. Qt sends the release to the widget where the press began even
    // if the pointer has left it, so the position test lets the user cancel by dragging off the
    // card.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) navigate_(id_);
  }

 private:
  QString id_;
  OpenScreen navigate_;
};

// A grey placeholder bar across a share of its row.
QWidget* bar(double share, const Metrics& m, int height = 10) {
  // Has no parent yet; the layout the caller adds it to takes it over.
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  auto* fill = new QFrame;
  fill->setObjectName(QStringLiteral("placeholder-bar"));
  fill->setFixedHeight(m.px(height));
  // HexArgb keeps the alpha in the colour text, where the default name() would drop it and paint a
  // solid bar. Half the height as radius gives round ends: a 10-pixel bar gets 5.
  fill->setStyleSheet(QStringLiteral("background-color: %1; border-radius: %2px;")
                          .arg(tint(tokens::neutralIcon, 0.22).name(QColor::HexArgb))
                          .arg(m.px(height) / 2));
  // The share becomes a pair of stretch factors, so the bar follows the row's width without any
  // resize code. A share of 0.55 gives 55 for the bar and 45 for the gap; 1.0 gives 100 and no gap
  // item at all.
  const int filled = qRound(share * 100);
  line->addWidget(fill, filled);
  if (filled < 100) line->addStretch(100 - filled);
  return row;
}

QWidget* resultBox(const QString& heading, std::optional<MaterialIcon> icon, const QColor& accent, const Metrics& m,
                   QWidget* content) {
  // The box is always neutral grey. The accent colours the icon alone, so it has no effect when no
  // icon is given.
  auto* box = new TintedBox(QColor::fromRgba(tokens::neutralIcon), 0.05, m.px(12));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(m.px(14), m.px(12), m.px(14), m.px(12));
  column->setSpacing(m.px(10));
  auto* head = new QHBoxLayout;
  if (icon) {
    auto* glyph = plainTextLabel();
    glyph->setPixmap(iconPixmap(*icon, accent, m.px(18)));
    head->addWidget(glyph);
  }
  head->addWidget(plain(heading, "strong"), 1);
  column->addLayout(head);
  column->addWidget(content);
  return box;
}

// The key becomes the object name, by which styles and lookups can find the button. Without a
// variant the property stays unset and the button keeps the default look.
QPushButton* button(const QString& text, const QString& key, const char* variant = nullptr) {
  auto* b = new QPushButton(text);
  b->setObjectName(key);
  if (variant) b->setProperty("variant", variant);
  return b;
}

}  // namespace

// --- SpecialPage -------------------------------------------------------------------------------

SpecialPage::SpecialPage(const QString& id, OpenScreen navigate, const Metrics& metrics, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("special-") + id);
  // Ids are compared exactly, case included. Each body is built with empty data or no callbacks,
  // except the hub, which is the one screen that receives navigate. Note that "analysis" is the
  // hub, while the two analysis screens have ids of their own.
  if (id == QLatin1String("permissions")) {
    body_ = new EmployeePermissionsPanel(Json::object(), Json::object(), std::nullopt, {}, metrics);
  } else if (id == QLatin1String("clientAccount")) {
    body_ = new AccountCredentialsCard(std::nullopt, QStringLiteral("حساب الموكل"), QString(), QString(), metrics);
  } else if (id == QLatin1String("analysis")) {
    body_ = new AiHubDesign(std::move(navigate), metrics);
  } else if (id == QLatin1String("caseAnalysis")) {
    body_ = new AnalysisDesign(QStringLiteral("تحليل القضايا"), QColor::fromRgba(0xFF3E7CB1), metrics);
  } else if (id == QLatin1String("contractAnalysis")) {
    body_ = new AnalysisDesign(QStringLiteral("تحليل العقود"), QColor::fromRgba(0xFFAD7943), metrics);
  } else if (id == QLatin1String("settlement")) {
    // With all three callbacks empty, the form runs as a data preview: no load buttons and no
    // generation.
    body_ = new SettlementDesign({}, {}, {}, metrics);
  }
  // An unknown id leaves a page with no layout and zero size, so it takes no room in its host
  // instead of failing.
  if (!body_) {
    setFixedSize(0, 0);
    return;
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Adding the body to the layout also makes this page its parent, and so its owner.
  column->addWidget(body_);
}

// --- AiHubDesign -------------------------------------------------------------------------------

AiHubDesign::AiHubDesign(OpenScreen navigate, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), navigate_(std::move(navigate)), metrics_(metrics) {
  setObjectName(QStringLiteral("ai-hub"));
  const Metrics& m = metrics_;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(m.px(16));
  column->addWidget(new SectionHeading(QStringLiteral("اختر الخدمة"), {}, nullptr, m));
  // Has no layout of its own: placeCards sets the geometry of its children and its fixed height.
  cards_ = new QWidget;
  for (const HubService& service : kHubServices) {
    // The card's outcome is not looked at: opening a screen reports nothing back.
    auto* card = new HubCard(service, [this](const QString& id) { navigate_(id); }, m);
    // With no layout to adopt the card, the parent must be set here, or the card would be a
    // separate top-level window.
    card->setParent(cards_);
    cardList_ << card;
  }
  column->addWidget(cards_);
  column->addWidget(new SectionHeading(QStringLiteral("أعمالي السابقة"), QStringLiteral("نتائج التحليلات والمحادثات المحفوظة"),
                                       nullptr, m));
  column->addWidget(new Surface(new StatePanel(QStringLiteral("لا توجد أعمال سابقة بعد"),
                                               QStringLiteral("ستظهر هنا نتائج التحليلات والمحادثات السابقة عند حفظها من الخادم."),
                                               {}, icons::history, m),
                                std::nullopt, std::nullopt, m));
  column->addStretch(1);
  // Gives the card area a height before the first resize, so the column's size hint already counts
  // the cards. It needs cards_ and cardList_ filled; resizeEvent repeats it with the real width.
  placeCards();
}

void AiHubDesign::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeCards();
}

void AiHubDesign::placeCards() {
  const int available = width();
  // The threshold is in design units, so the pixel width is converted before comparing. The result
  // is three cards in a row or one, never two.
  perRow_ = metrics_.designWidth(available) >= kRowFrom ? 3 : 1;
  const int gap = metrics_.px(kGap);
  // Gaps come off before dividing, and the division rounds down. With 1000 pixels, a gap of 10 and
  // three cards: (1000 - 20) / 3 = 326, leaving 2 pixels unused at the end of the row. The clamp
  // stops a very narrow hub from producing a negative width.
  const int cardWidth = qMax(0, (available - gap * (perRow_ - 1)) / perRow_);
  int cardHeight = 0;
  for (QWidget* card : cardList_) {
    // Wrapped text makes a card taller as it gets narrower, so the height is asked for at the
    // chosen width. The plain size hint serves a layout whose height does not depend on width.
    cardHeight = qMax(cardHeight, card->layout()->hasHeightForWidth() ? card->layout()->totalHeightForWidth(cardWidth)
                                                                       : card->sizeHint().height());
  }
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  for (int i = 0; i < cardList_.size(); ++i) {
    const int slot = i % perRow_;
    const int line = i / perRow_;
    const int x = slot * (cardWidth + gap);
    // Manual geometry is not mirrored by Qt, so right-to-left is handled here. With the numbers
    // above, the first card sits at 0 left to right and at 1000 - 0 - 326 = 674 right to left.
    cardList_[i]->setGeometry(rtl ? available - x - cardWidth : x, line * (cardHeight + gap), cardWidth, cardHeight);
  }
  // Rounds up: three cards at three per row give (3 + 2) / 3 = 1 line, and at one per row 3 lines
  // with two gaps between them.
  const int lines = (int(cardList_.size()) + perRow_ - 1) / perRow_;
  // The outer column can't see the hand-placed cards, so this height is what keeps the next
  // section below them.
  cards_->setFixedHeight(lines * cardHeight + (lines - 1) * gap);
}

// --- AnalysisDesign ----------------------------------------------------------------------------

AnalysisDesign::Flags AnalysisDesign::next(Flags from, Action action) {
  struct Row {
    std::optional<Flags> from;  // none: any flags with the sample shown
    Action action;
    Flags to;
  };
  // Flags are listed as sample, then results. No row leads to results without the sample, so
  // hiding or closing the sample also hides the results. No two rows match the same flags and
  // action, so their order does not matter.
  static const std::array table = {
      Row{Flags{false, false}, Action::toggleSample, Flags{true, false}},
      Row{std::nullopt, Action::toggleSample, Flags{false, false}},
      Row{std::nullopt, Action::closeSample, Flags{false, false}},
      Row{Flags{true, false}, Action::toggleResults, Flags{true, true}},
      Row{Flags{true, true}, Action::toggleResults, Flags{true, false}},
  };
  for (const Row& row : table) {
    if (row.action != action) continue;
    // A row with no flags of its own matches whenever the sample is shown. From {true, true},
    // toggleSample skips the first row, matches the second and gives {false, false}.
    if (row.from ? *row.from == from : from.sample) return row.to;
  }
  // An action with no matching row changes nothing, such as toggleResults while the sample is
  // hidden.
  return from;
}

AnalysisDesign::AnalysisDesign(const QString& title, const QColor& accent, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), accent_(accent), metrics_(metrics) {
  setObjectName(QStringLiteral("analysis-design"));
  const Metrics& m = metrics_;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(m.px(16));

  auto* first = new QWidget;
  auto* card = new QVBoxLayout(first);
  card->setContentsMargins(0, 0, 0, 0);
  card->setSpacing(m.px(14));
  // The Latin word is isolated so that the line reads right to left.
  card->addWidget(new SectionHeading(
      title, isolate(QStringLiteral("PDF")) + QStringLiteral(" أو صورة • لا يتم قراءة أو رفع أي ملف من جهازك في هذه المعاينة"),
      nullptr, m));
  auto* drop = new TintedBox(accent, 0.07, m.px(14));
  drop->setObjectName(QStringLiteral("analysis-drop"));
  auto* dropColumn = new QVBoxLayout(drop);
  dropColumn->setContentsMargins(m.px(20), m.px(22), m.px(20), m.px(22));
  dropColumn->setSpacing(m.px(10));
  auto* upload = plainTextLabel();
  upload->setPixmap(iconPixmap(kUploadFile, accent, m.px(40)));
  dropColumn->addWidget(upload, 0, Qt::AlignHCenter);
  auto* choose = plain(QStringLiteral("اختيار مستند للتحليل"), "strong");
  choose->setAlignment(Qt::AlignCenter);
  dropColumn->addWidget(choose);
  // Created without text, as is the results toggle: render() sets the wording from the flags.
  sampleToggle_ = button(QString(), QStringLiteral("analysis-sample-toggle"), "outlined");
  connect(sampleToggle_, &QPushButton::clicked, this, [this] { apply(Action::toggleSample); });
  dropColumn->addWidget(sampleToggle_, 0, Qt::AlignHCenter);
  card->addWidget(drop);

  sampleRow_ = new TintedBox(QColor::fromRgba(tokens::neutralIcon), 0.05, m.px(12));
  sampleRow_->setObjectName(QStringLiteral("analysis-sample"));
  auto* sample = new QHBoxLayout(sampleRow_);
  sample->setContentsMargins(m.px(14), m.px(10), m.px(14), m.px(10));
  auto* pdf = plainTextLabel();
  pdf->setPixmap(iconPixmap(icons::pictureAsPdf, accent, m.px(28)));
  sample->addWidget(pdf);
  auto* sampleTexts = new QVBoxLayout;
  sampleTexts->addWidget(plain(QStringLiteral("نموذج مستند — معاينة بصرية"), "strong"));
  sampleTexts->addWidget(plain(QStringLiteral("لا يوجد ملف فعلي مرفق"), "smallBody"));
  sample->addLayout(sampleTexts, 1);
  auto* close = new QPushButton;
  close->setObjectName(QStringLiteral("analysis-sample-close"));
  close->setProperty("variant", "text");
  close->setIcon(iconOf(icons::close, QColor::fromRgba(tokens::neutralIcon), m.px(18)));
  connect(close, &QPushButton::clicked, this, [this] { apply(Action::closeSample); });
  sample->addWidget(close);
  card->addWidget(sampleRow_);

  auto* kindLabel = plain(QStringLiteral("نوع التحليل"), "fieldLabel");
  card->addWidget(kindLabel);
  auto* kinds = new QComboBox;
  kinds->setObjectName(QStringLiteral("analysis-kind"));
  kinds->setPlaceholderText(QStringLiteral("تُحمّل الأنواع المسموحة من المصدر"));
  kinds->setEnabled(false);  // no choices to open
  card->addWidget(kinds);

  auto* actions = new QHBoxLayout;
  auto* start = button(QStringLiteral("بدء التحليل — يتطلب الربط"), QStringLiteral("analysis-start"));
  // Nothing in this class enables it again; its caption tells the user that a connection is
  // required.
  start->setEnabled(false);
  actions->addWidget(start);
  resultsToggle_ = button(QString(), QStringLiteral("analysis-results-toggle"), "outlined");
  connect(resultsToggle_, &QPushButton::clicked, this, [this] { apply(Action::toggleResults); });
  actions->addWidget(resultsToggle_);
  actions->addStretch(1);
  card->addLayout(actions);
  column->addWidget(new Surface(first, std::nullopt, std::nullopt, m));

  auto* second = new QWidget;
  auto* results = new QVBoxLayout(second);
  results->setContentsMargins(0, 0, 0, 0);
  results->setSpacing(m.px(14));
  results->addWidget(new SectionHeading(QStringLiteral("نتائج التحليل"),
                                        QStringLiteral("شكل تصميمي للنتيجة — وليس تحليلاً فعليًا للمستند"),
                                        new Tag(QStringLiteral("معاينة تصميم"), accent, std::nullopt, m), m));
  auto* summary = new QWidget;
  auto* summaryBars = new QVBoxLayout(summary);
  summaryBars->setContentsMargins(0, 0, 0, 0);
  // Uneven shares make the bars look like lines of a paragraph.
  for (double share : {1.0, 0.8, 0.55}) summaryBars->addWidget(bar(share, m));
  results->addWidget(resultBox(QStringLiteral("ملخص عام"), std::nullopt, accent, m, summary));
  auto* extracted = new QWidget;
  auto* fields = new QGridLayout(extracted);
  fields->setContentsMargins(0, 0, 0, 0);
  const QStringList labels{QStringLiteral("نوع المستند"), QStringLiteral("الأطراف"), QStringLiteral("التاريخ"),
                           QStringLiteral("الحالة")};
  for (int i = 0; i < labels.size(); ++i) {
    auto* cell = new QVBoxLayout;
    cell->addWidget(plain(labels[i], "smallBody"));
    cell->addWidget(bar(0.6, m, 8));
    // Fills two columns row by row: index 3 goes to row 1, column 1.
    fields->addLayout(cell, i / 2, i % 2);
  }
  results->addWidget(resultBox(QStringLiteral("بيانات مستخرجة"), std::nullopt, accent, m, extracted));
  auto* points = new QWidget;
  auto* pointRows = new QVBoxLayout(points);
  pointRows->setContentsMargins(0, 0, 0, 0);
  for (double share : {1.0, 0.7, 0.85}) {
    // Filled before it belongs to any widget; addLayout below then gives its widgets their parent.
    auto* line = new QHBoxLayout;
    auto* dot = new QFrame;
    dot->setFixedSize(m.px(8), m.px(8));
    dot->setStyleSheet(QStringLiteral("background-color: %1; border-radius: %2px;").arg(accent.name()).arg(m.px(4)));
    line->addWidget(dot);
    line->addWidget(bar(share, m), 1);
    pointRows->addLayout(line);
  }
  results->addWidget(resultBox(QStringLiteral("نقاط تحتاج انتباهك"), kFlag, accent, m, points));
  auto* reportRow = new QHBoxLayout;
  auto* download = button(QStringLiteral("تنزيل التقرير"), QStringLiteral("analysis-download"), "outlined");
  download->setIcon(iconOf(kDownload, QColor::fromRgba(tokens::neutralIcon), m.px(18)));
  auto* share = button(QStringLiteral("مشاركة"), QStringLiteral("analysis-share"), "outlined");
  share->setIcon(iconOf(icons::share, QColor::fromRgba(tokens::neutralIcon), m.px(18)));
  for (QPushButton* b : {download, share}) {
    b->setEnabled(false);
    b->setToolTip(QStringLiteral("يتطلب الربط بالخادم"));
    reportRow->addWidget(b);
  }
  reportRow->addStretch(1);
  results->addLayout(reportRow);
  results_ = new Surface(second, std::nullopt, std::nullopt, m);
  results_->setObjectName(QStringLiteral("analysis-results"));
  column->addWidget(results_);
  column->addStretch(1);
  // Must come last, since it uses both toggles, the sample row and the results surface. By now
  // they all have parents, so showing one can't open it as a window of its own.
  render();
}

// Every button action on this screen goes through here, so the flags and the visible parts change
// together.
void AnalysisDesign::apply(Action action) {
  flags_ = next(flags_, action);
  render();
}

// Sets everything from flags_ without looking at what was shown before, so calling it again with
// the same flags is harmless.
void AnalysisDesign::render() {
  sampleToggle_->setText(flags_.sample ? QStringLiteral("إخفاء نموذج الملف") : QStringLiteral("معاينة شكل الملف المختار"));
  sampleRow_->setVisible(flags_.sample);
  // The results toggle appears with the sample, matching the table, which has no toggleResults row
  // for a hidden sample.
  resultsToggle_->setVisible(flags_.sample);
  resultsToggle_->setText(flags_.results ? QStringLiteral("إخفاء نتائج تجريبية") : QStringLiteral("معاينة شكل النتائج"));
  resultsToggle_->setIcon(iconOf(flags_.results ? icons::visibilityOff : icons::visibility, accent_, metrics_.px(18)));
  results_->setVisible(flags_.results);
}

}  // namespace desktop_workspace
