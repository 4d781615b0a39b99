/*
 * Turns the JSON of one circuit into a header band over titled sections of field cards. The pane
 * draws the row it was given at once, then draws again when the host's details for that id arrive.
 * Requests are kept by id in the screen state, so a later pane for the same id finds the pending
 * or finished request instead of asking again. Each drawing goes through distributionDetailFor,
 * which decides what is shown, and draw, which only builds widgets from that result. Sections then
 * move their cards between one and two columns as their width changes.
 */
#include "desktop_workspace/src/catalog_page/distribution_detail_pane.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/catalog_page/judicial_icons.h"
#include "desktop_workspace/src/catalog_page/judicial_painting.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

namespace judicial_icons {

// Scans the table in order and falls back to infoOutline, so a field with a new key still gets an
// icon. "_hall" is not a key of the data but the combined field that distributionDetailFor builds.
MaterialIcon fieldIcon(QStringView key) {
  struct Entry {
    QStringView key;
    MaterialIcon icon;
  };
  static constexpr Entry table[] = {
      {u"court_name", courthouse},
      {u"court_number", tag},
      {u"court_type", accountTree},
      {u"court_degree", school},
      {u"meeting_days", calendarMonth},
      {u"week", timelapse},
      {u"meeting_place", locationOn},
      {u"judge_name", personOutline},
      {u"right_member_name", peopleOutline},
      {u"left_member_name", peopleOutline},
      {u"secretary_name", editNote},
      {u"secretary_office", businessCenter},
      {u"numeric_jurisdiction", numbers},
      {u"qualitative_jurisdiction", category},
      {u"period", schedule},
      {u"notes", noteAlt},
      {u"additions", addTask},
      {u"case_type", gavel},
      {u"_hall", meetingRoom},
      {u"updated_at", update},
  };
  for (const Entry& entry : table)
    if (entry.key == key) return entry.icon;
  return infoOutline;
}

}  // namespace judicial_icons

namespace {

// QRgb holds alpha in its top byte, so the leading FF makes each of these colours opaque.
constexpr QRgb kCaseTypeGreen = 0xFF2F8F5B;
constexpr QRgb kBandBeige = 0xFFF6EEDF;
constexpr QRgb kBandNavyTop = 0xFF1E2C42;
constexpr QRgb kBandNavyBottom = 0xFF2B3E5C;
constexpr QRgb kFieldGroundLight = 0xFFF8F9FB;
constexpr QRgb kFieldGroundDark = 0xFF223147;

// keys only views its backing array. That array lives as long as the rule because kSections is
// initialised in place; a rule copied out of a local one would be left dangling.
struct SectionRule {
  const char16_t* title;
  std::initializer_list<std::string_view> keys;
};

// The order here is the display order, of the sections and of the cards within each. A field whose
// key no rule lists gets no card.
const SectionRule kSections[] = {
    {u"المعلومات الأساسية",
     {"court_type", "court_degree", "case_type", "qualitative_jurisdiction", "numeric_jurisdiction"}},
    {u"الجدول الزمني والمكان", {"meeting_days", "week", "period", "meeting_place", "_hall"}},
    {u"هيئة المحكمة الموقرة",
     {"judge_name", "right_member_name", "left_member_name", "secretary_name", "secretary_office"}},
    {u"ملاحظات إضافية", {"notes"}},
    {u"الإضافات", {"additions"}},
};

// Makes a wrapping label. The style travels as the dynamic property "textStyle", and an empty name
// leaves the object name unset.
QLabel* detailLabel(const QString& text, const char* style, const QString& name = {}) {
  auto* label = plainTextLabel(text);
  label->setProperty("textStyle", QString::fromLatin1(style));
  label->setWordWrap(true);
  if (!name.isEmpty()) label->setObjectName(name);
  return label;
}

// The band over the details: a soft gradient behind the circuit's name and tags.
class DetailHeaderBand : public QWidget {
 public:
  explicit DetailHeaderBand(const Metrics& metrics) : metrics_(metrics) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The theme is looked up on each paint, so a repaint is enough to follow a change between
    // light and dark.
    const bool dark = tokensFor(this).isDark();
    QLinearGradient fill(rect().topRight(), rect().bottomLeft());
    fill.setColorAt(0, rgba(dark ? kBandNavyTop : kBandBeige));
    fill.setColorAt(1, dark ? rgba(kBandNavyBottom) : rgba(tokens::white));
    painter.setPen(QPen(withOpacity(tokens::gold, 0.25), 1));
    painter.setBrush(fill);
    const qreal r = metrics_.px(16);
    // Half a pixel is taken off each side so the one-pixel outline stays inside the widget: at a
    // width of 200 the path runs from 0.5 to 199.5 and the stroke covers 0 to 200.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
  }

 private:
  Metrics metrics_;
};

// The icon of a field card: the field's icon in white on a navy tile.
class FieldIconTile : public QWidget {
 public:
  // side is used as it comes, so the caller must have scaled it already.
  FieldIconTile(MaterialIcon icon, int side) : icon_(icon) { setFixedSize(side, side); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    judicial_paint::iconTile(painter, rect(), icon_, rgba(tokens::navy), true);
  }

 private:
  MaterialIcon icon_;
};

// One field as a rounded card: the icon tile at the top of its side, the label above the value
// beside it. The object name ends in the field's key, so a card can be found by key.
class CircuitFieldCard : public QWidget {
 public:
  CircuitFieldCard(const DetailField& field, const Metrics& metrics) : metrics_(metrics) {
    setObjectName(QStringLiteral("distribution-field-") + field.key);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(metrics.px(14), metrics.px(12), metrics.px(14), metrics.px(12));
    row->setSpacing(metrics.px(12));
    row->addWidget(new FieldIconTile(judicial_icons::fieldIcon(field.key), metrics.px(36)), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(metrics.px(3));
    texts->addWidget(detailLabel(field.label, "smallBody", QStringLiteral("distribution-field-label")));
    // The label shows the isolate() form of the value, while the accessible name keeps the value
    // as it came.
    auto* value = detailLabel(isolate(field.value), "body", QStringLiteral("distribution-field-value"));
    value->setAccessibleName(field.value);
    QFont bold = value->font();
    bold.setBold(true);
    value->setFont(bold);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(value);
    row->addLayout(texts, 1);
    // Maximum makes the size hint the upper limit of the card's height, so spare height in the
    // pane does not stretch it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& theme = tokensFor(this);
    painter.setPen(QPen(rgba(theme.divider), 1));
    painter.setBrush(rgba(theme.isDark() ? kFieldGroundDark : kFieldGroundLight));
    const qreal r = metrics_.px(12);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
  }

 private:
  Metrics metrics_;
};

}  // namespace

// Works in two passes: first it collects every offered field that has a value, then each section
// picks its own from that list by key. The widgets therefore never meet a field without a value or
// a section without fields.
DistributionDetail distributionDetailFor(const Json& source, const ScreenSpec& spec) {
  const Json& map = source;
  DistributionDetail detail;
  // Joining a list puts the separator in only when both parts exist: hall_number 5 and role 2 give
  // "قاعة 5 - الدور 2", and hall_number alone gives "قاعة 5".
  QStringList hall;
  if (auto number = textValue(member(map, "hall_number"))) hall << QStringLiteral("قاعة ") + *number;
  if (auto role = textValue(member(map, "role"))) hall << QStringLiteral("الدور ") + *role;
  const QString hallText = hall.join(QStringLiteral(" - "));

  // A missing name becomes an empty title, whereas a missing number or case type stays unset so
  // that draw leaves its tag out.
  detail.courtName = textValue(member(map, "court_name")).value_or(QString());
  if (auto number = textValue(member(map, "court_number"))) detail.number = QStringLiteral("الدائرة رقم ") + *number;
  detail.caseType = textValue(member(map, "case_type"));

  // The fields with a value, by key, in the list's order.
  QList<DetailField> remaining;
  // Appends a field only if it has a value. "_hall" takes the text joined above, since the map is
  // not asked for that key.
  auto offer = [&](std::string_view key, const QString& label) {
    std::optional<QString> value = key == "_hall" ? (hallText.isEmpty() ? std::nullopt : std::optional(hallText))
                                                  : textValue(member(map, key));
    if (value) remaining.append(DetailField{QString::fromUtf8(key.data(), qsizetype(key.size())), label, *value});
  };
  for (const FieldSpec& field : spec.fields) offer(field.key, field.label.toString());
  // These two are offered whatever the spec lists, and after its fields. If the spec has the same
  // key, its entry comes first in the list and its label is the one used.
  offer("case_type", QStringLiteral("نوع القضية"));
  offer("_hall", QStringLiteral("رقم القاعة / الطابق"));
  // Judged on all offered fields before they are sorted into sections; a case type or a hall alone
  // is enough to make it false.
  detail.noFields = remaining.isEmpty();
  if (detail.noFields) return detail;

  for (const SectionRule& rule : kSections) {
    DetailSection section{QString::fromUtf16(rule.title), {}};
    for (std::string_view key : rule.keys) {
      const QString name = QString::fromUtf8(key.data(), qsizetype(key.size()));
      for (const DetailField& field : remaining)
        if (field.key == name) {
          section.fields.append(field);
          // Stopping at the first match keeps a key that was offered twice from giving two cards.
          break;
        }
    }
    if (!section.fields.isEmpty()) detail.sections.append(section);
  }
  return detail;
}

// The panel gets its object name here but no parent, so the caller has to place it in a layout or
// own it.
QWidget* makeDistributionHint(const Metrics& metrics) {
  auto* hint = new StatePanel(QStringLiteral("اختر محكمة ثم دائرة"), QStringLiteral("تظهر هنا تفاصيل الدائرة التي تختارها."),
                              {}, judicial_icons::courthouse, metrics);
  hint->setObjectName(QStringLiteral("distribution-hint"));
  return hint;
}

// --- The pane ---------------------------------------------------------------------------------------

DistributionDetailPane::DistributionDetailPane(const Json& row, JudicialScreenState* state,
                                               const JudicialScreenHost& host, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), spec_(host.spec), metrics_(metrics), layout_(new QVBoxLayout(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  const std::optional<QString> id = textValue(member(row, "id"));
  setObjectName(QStringLiteral("distribution-detail-") + id.value_or(QString()));

  // A row without an id has nothing to be asked by, and must not share another id-less row's answer.
  std::shared_ptr<CircuitDetailsRequest> request;
  if (id && state) {
    auto found = state->detailsRequests.find(*id);
    if (found != state->detailsRequests.end()) {
      // Another pane has already asked for this id; its request is shared whether or not the
      // answer has come.
      request = found->second;
    } else if (host.details) {
      request = std::make_shared<CircuitDetailsRequest>();
      // The request is stored before the host is called. The map's shared pointer, not this pane,
      // keeps it alive for the callbacks, which hold only the plain pointer.
      state->detailsRequests.emplace(*id, request);
      CircuitDetailsRequest* target = request.get();
      whenAnswered(
          target, host.details(QStringLiteral("judicial"), row), [target](Json answer) { target->settle(std::move(answer)); },
          [target, row](std::exception_ptr) { target->settle(row); });
    }
  }
  // With an answer at hand, drawing the bare row first would be wasted work, and there is no later
  // signal to wait for.
  if (request && request->answered()) {
    draw(*request->answer());
    return;
  }
  draw(row);
  if (request) {
    // Passing this as the context ends the connection when the pane is destroyed, although the
    // request may outlive it.
    connect(request.get(), &CircuitDetailsRequest::settled, this, [this, target = request.get()] {
      if (target->answer()) draw(*target->answer());
    });
  }
}

// Only the first answer counts, so settled is emitted at most once. Anything but an object, such
// as null or a list, is replaced by an empty object. answer_ is set before the signal because the
// slots read it from there.
void CircuitDetailsRequest::settle(Json answer) {
  if (answer_) return;
  answer_ = answer.is_object() ? std::move(answer) : Json::object();
  emit settled();
}

// Rebuilds the whole content from map, and can run twice in a pane's life: for the row, then for
// the answer.
void DistributionDetailPane::draw(const Json& map) {
  shown_ = map;
  const Metrics& m = metrics_;
  if (content_) {
    layout_->removeWidget(content_);
    // The old content leaves the layout at once but is deleted from the event loop, so events
    // still under way for it do not meet a destroyed widget.
    content_->deleteLater();
  }
  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(m.px(18));
  const DistributionDetail detail = distributionDetailFor(map, spec_);

  auto* band = new DetailHeaderBand(m);
  band->setObjectName(QStringLiteral("distribution-detail-header"));
  auto* bandRow = new QHBoxLayout(band);
  bandRow->setContentsMargins(m.px(18), m.px(16), m.px(18), m.px(16));
  bandRow->setSpacing(m.px(14));
  bandRow->addWidget(new Glyph(judicial_icons::balance, rgba(tokens::gold), 52, m), 0, Qt::AlignVCenter);
  auto* bandTexts = new QVBoxLayout;
  bandTexts->setSpacing(m.px(8));
  bandTexts->addWidget(detailLabel(detail.courtName, "largeTitle", QStringLiteral("distribution-detail-title")));
  auto* tags = new QHBoxLayout;
  tags->setSpacing(m.px(8));
  // The pane is asked for the theme because content_ has no parent until the end of this method.
  const bool dark = tokensFor(this).isDark();
  if (detail.number) {
    auto* number = new Tag(*detail.number, rgba(dark ? tokens::gold : tokens::navy), std::nullopt, m);
    number->setObjectName(QStringLiteral("distribution-detail-number"));
    tags->addWidget(number);
  }
  if (detail.caseType) {
    auto* type = new Tag(*detail.caseType, rgba(kCaseTypeGreen), std::nullopt, m);
    type->setObjectName(QStringLiteral("distribution-detail-case-type"));
    tags->addWidget(type);
  }
  tags->addStretch();
  bandTexts->addLayout(tags);
  bandRow->addLayout(bandTexts, 1);
  column->addWidget(band);

  if (detail.noFields) {
    auto* empty = new StatePanel(QStringLiteral("لا توجد تفاصيل متاحة"),
                                 QStringLiteral("لم تصل حقول قابلة للعرض لهذه الدائرة."), {}, judicial_icons::searchOff, m);
    empty->setObjectName(QStringLiteral("distribution-detail-empty"));
    column->addWidget(empty);
  } else {
    for (const DetailSection& section : detail.sections) column->addWidget(new FieldCardsSection(section, m));
  }
  column->addStretch();
  // Adding the content to the layout also makes it a child of the pane, which then owns it.
  layout_->addWidget(content_);
}

// --- Sections ---------------------------------------------------------------------------------------

FieldCardsSection::FieldCardsSection(const DetailSection& section, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), metrics_(metrics) {
  setObjectName(QStringLiteral("distribution-section-") + section.title);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics.px(10));
  column->addWidget(detailLabel(section.title, "mediumTitle", QStringLiteral("distribution-section-title")));
  grid_ = new QGridLayout;
  grid_->setHorizontalSpacing(metrics.px(14));
  grid_->setVerticalSpacing(metrics.px(14));
  column->addLayout(grid_);
  // The cards are created without a parent; they become children of this section when arrange puts
  // them into the grid.
  for (const DetailField& field : section.fields) cards_ << new CircuitFieldCard(field, metrics);
  // columns_ must start at something other than 1, or arrange would return early and leave the
  // cards out of the grid.
  arrange(1);
}

// Does nothing if the count is unchanged, so ordinary resizing does not rebuild the grid. Cards
// fill row by row: with two columns, card 4 goes to row 2, column 0.
void FieldCardsSection::arrange(int columns) {
  if (columns == columns_) return;
  columns_ = columns;
  for (QWidget* card : cards_) grid_->removeWidget(card);
  for (int i = 0; i < cards_.size(); ++i) grid_->addWidget(cards_[i], i / columns, i % columns);
  // Both possible columns are set each time. Going back from two to one must clear the second
  // one's stretch, or the empty column would keep its share of the width.
  for (int c = 0; c < 2; ++c) grid_->setColumnStretch(c, c < columns ? 1 : 0);
}

void FieldCardsSection::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The threshold is compared in design units, not pixels. At a design width of 700, three cards
  // take two columns, while a single card keeps the full width.
  arrange(metrics_.designWidth(width()) >= 650 && cards_.size() > 1 ? 2 : 1);
}

}  // namespace desktop_workspace
