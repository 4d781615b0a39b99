// The detail panel's tab chips and tab contents: field cards, link cards, text cards, relation
// rows, the parties of a case, the client and opponent tabs, documents and accounts.

#include <QFrame>
#include <QPushButton>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/client_details/client_details_views.h"
#include "desktop_workspace/src/client_details/client_relation.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/clamped_label.h"
#include "desktop_workspace/src/design/column_grid.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/documents_panel/documents_panel.h"
#include "desktop_workspace/src/employees_page/account_credentials_card.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/office_pages/case_file_rules.h"
#include "desktop_workspace/src/office_pages/detail_icons.h"
#include "desktop_workspace/src/office_pages/detail_panel.h"
#include "desktop_workspace/src/office_pages/detail_parts.h"
#include "desktop_workspace/src/office_pages/detail_widgets.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/session_decision/session_decision_panel.h"
#include "desktop_workspace/src/session_outcome/session_outcome_panel.h"
#include "desktop_workspace/src/office_pages/detail_dialogs.h"

namespace desktop_workspace {

namespace dp = detail_parts;

namespace {

// The mark may arrive as a JSON boolean or as text, so both true and "true" count as live. Any
// other text, such as "1", counts as not live. In tabContent this decides whether parties and
// relation rows are tried before the plain field cards.
bool isLiveDetail(const Json& detail) {
  const Json& mark = member(detail, "_live_details");
  return mark.is_boolean() ? mark.get<bool>() : textValue(mark) == QStringLiteral("true");
}

// A long value as escaped rich text, for its line height; a cut value is whole in the tooltip.
void setRichValue(QLabel* label, const QString& text) {
  // Filled in by breakAnywhere while the label text is being built, so it can only be read after
  // setText.
  bool cut = false;
  label->setTextFormat(Qt::RichText);
  // The order matters. Numbers are isolated and break points added on the raw text, then the
  // result is escaped, and only then do newlines become <br>. Escaping last would show the <br>
  // tags as text, and not escaping would let a value like "a<b" be read as markup.
  label->setText(QStringLiteral("<div style=\"line-height: 170%;\">") +
                 breakAnywhere(isolateNumbers(text), &cut).toHtmlEscaped().replace(QLatin1Char('\n'), "<br>") +
                 QStringLiteral("</div>"));
  if (cut) label->setToolTip(plainToolTip(text));
}

}  // namespace

// Spacing is given in design units and scaled here, so callers pass 12 or 20 and not a px()
// result. The list may hold a null entry, because linkCards returns null when it has no cards and
// tabContent appends that result untested.
QWidget* RecordDetailPanel::column(QList<QWidget*> parts, int spacing) { return dp::column(parts, metrics_.px(spacing)); }

// --- Tab chips -------------------------------------------------------------------------------------

QWidget* RecordDetailPanel::tabChips(const Json& detail, const QList<OfficeTab>& tabs, int shownTab) {
  // Builds one chip per tab in a wrapping flow. The chips keep no selection of their own in this
  // code: the checked one comes from shownTab, and a click goes through the model and a board
  // refresh.
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("office-tabs"));
  auto* flow = new FlowLayout(metrics_.px(7), metrics_.px(8), box);
  const BoardScreen screen = board_->model_.screen();
  const QString screenId = board_->config_.spec.id.toString();
  for (int i = 0; i < tabs.size(); ++i) {
    auto* chip = new DetailTabChip(tabs[i].icon, tabs[i].title, metrics_);
    // The name joins the screen id and the tab's position, so the first tab of a screen with id
    // "cases" is "office-tab-cases-0". Reordering tabs changes these names.
    chip->setObjectName(QStringLiteral("office-tab-") + screenId + QLatin1Char('-') + QString::number(i));
    chip->setChecked(i == shownTab);
    // Counts appear on the clients screen alone, and just for the tabs that list records. The
    // match is on the exact Arabic title, so renaming a tab elsewhere drops its count here.
    if (screen == BoardScreen::clients) {
      const QString& title = tabs[i].title;
      if (title == u"القضايا" || title == u"المستندات" || title == u"التوكيلات" || title == u"الأعمال الإدارية" ||
          title == u"المحضرين")
        chip->setCount(clientTabCount(detail, title));
    }
    // The index is captured by value because the loop variable is gone by the time of a click. The
    // model must be told before refresh, which redraws from the model's state.
    connect(chip, &DetailTabChip::clicked, this, [this, i] {
      board_->model_.setTabIndex(i);
      board_->refresh();
    });
    flow->addWidget(chip);
  }
  return box;
}

// --- Tab contents ----------------------------------------------------------------------------------

QWidget* RecordDetailPanel::tabContent(const Json& detail, const OfficeTab& tab) {
  // The checks run from most specific to most general and the first match returns, so their order
  // is part of the behaviour. Host tabs come first, then whole screens, then tabs matched by
  // title, then session kinds, then live relations, and last the plain field cards or the empty
  // state.
  const BoardScreen screen = board_->model_.screen();
  const ScreenSpec& spec = board_->config_.spec;
  const QString& title = tab.title;
  const bool cases = screen == BoardScreen::cases;

  if (tab.hostTab >= 0) {
    // hostTab is an index into the action bundle's extraTabs, so a tab may carry one only while
    // the bundle exists.
    const auto& extra = actions()->extraTabs;
    // An index past the end, an entry without a builder and a builder that returns null all end in
    // a blank widget, so a host tab never yields a null pointer.
    QWidget* content = tab.hostTab < extra.size() && extra[tab.hostTab].builder ? extra[tab.hostTab].builder(detail) : nullptr;
    return content ? content : new QWidget;
  }
  if (screen == BoardScreen::sessions && title == u"تفاصيل الجلسة") {
    QList<QWidget*> parts;
    // Only fields with something to show for this record are laid out; when there are none, the
    // cards and the gap below them are both left out so the tab does not start with a hole.
    const QList<FieldSpec> fields = availableFields(spec, detail, tab.fields);
    if (!fields.isEmpty()) parts << fieldCards(detail, fields) << dp::gap(metrics_.px(18));
    // A session the server refused to create has nothing there to record a decision on.
    if (refusedCreate(detail)) {
      // Returns early with the links alone, so neither the outcome section nor its anchor exists
      // for such a session.
      parts << linkCards(detail, QStringLiteral("القضية والأطراف — اضغط للانتقال"), sessionLinkEntries());
      return column(parts, 0);
    }
    // The anchor the header's "تسجيل قرار الجلسة" and a deep link's "@outcome" bring into view.
    auto* anchor = new QWidget;
    // The row key makes the anchor's name unique to the session. Code that scrolls to it has to
    // build the same name, so the prefix and the key must change together on both sides.
    anchor->setObjectName(QStringLiteral("office-outcome-") + rowKey(detail));
    auto* anchorLayout = new QVBoxLayout(anchor);
    anchorLayout->setContentsMargins(0, 0, 0, 0);
    anchorLayout->addWidget(sessionOutcomeBlock(detail));
    parts << sectionTitle(QStringLiteral("ما تم في الجلسة")) << anchor
          << linkCards(detail, QStringLiteral("القضية والأطراف — اضغط للانتقال"), sessionLinkEntries());
    return column(parts, 0);
  }
  // These two screens ignore the tab title: every tab that is not a host tab gets its own fields
  // followed by the links to related records.
  if (screen == BoardScreen::tasks || screen == BoardScreen::reports) {
    QList<QWidget*> parts;
    const QList<FieldSpec> fields = availableFields(spec, detail, tab.fields);
    if (!fields.isEmpty()) parts << fieldCards(detail, fields);
    parts << linkCards(detail, QStringLiteral("مرتبط بـ"), workLinkEntries());
    return column(parts, 0);
  }
  // From here tabs are told apart by their exact title text. A title changed in the tab list but
  // not here would quietly fall through to the generic field cards or the empty state below.
  if (cases && title == u"الأعمال الإدارية")
    return withCaseAdd(detail, title, QStringLiteral("إضافة عمل إداري"), caseTasks(detail));
  if (cases && title == u"المحضرين") return withCaseAdd(detail, title, QStringLiteral("إضافة محضر"), caseReports(detail));
  if (cases && title == u"المالية") return caseFinance(member(detail, "finance"));
  // An empty open callback is passed, unlike in clientRelatedTab, so entries in this view have no
  // navigation target from here.
  if (cases && title == u"النماذج") return new ClientRelatedDetails(detail, title, {}, metrics_);
  if (cases && title == u"التوزيع القضائي") return judicialDistributionTab(detail, tab);
  if (cases && title == u"المعلومات") return caseInfoTab(detail, tab);
  if ((cases || screen == BoardScreen::clients) && title == u"المستندات") return documentsTab(detail);
  if (screen == BoardScreen::clients && title == u"البيانات والتواصل") return clientContactTab(detail);
  if (screen == BoardScreen::clients &&
      (title == u"القضايا" || title == u"التوكيلات" || title == u"الأعمال الإدارية" || title == u"المحضرين"))
    return clientRelatedTab(detail, title);
  if (screen == BoardScreen::opponents && title == u"المعلومات والتواصل") return opponentInfoTab(detail, tab);
  // Session tabs are recognised by kind and not by title. The test comes after the title matches,
  // so a tab that satisfies both is handled by its title.
  if (tab.kind != SessionTabKind::none) return caseSessionsTab(detail, tab.kind);
  const bool live = isLiveDetail(detail);
  if (live && cases && title == u"الأطراف") return partiesTab(detail);
  if (live) {
    // Related rows win when there are any. An empty result does not end the search: a live record
    // without relations still reaches the account card or the field cards further down.
    const std::vector<Json> related = relationRowsFor(detail, title);
    if (!related.empty()) return relationRows(related);
    if (title == u"الحساب") return accountCard(detail);
  }
  // A live record never gets this far with the account tab, since the live branch has already
  // returned either rows or the bare card. The statistics above the credentials are therefore
  // shown for details that are not live.
  if (screen == BoardScreen::clients && title == u"الحساب") {
    const QList<FieldSpec> stats = presentFields(detail, clientAccountFields());
    if (stats.isEmpty()) return accountCard(detail);
    auto* box = column({fieldCards(detail, stats), accountCard(detail)}, 0);
    // The column is built with spacing 0 and the single gap is inserted at index 1, between the
    // statistics and the credentials card. The cast is unchecked and relies on column() giving its
    // widget a QVBoxLayout.
    static_cast<QVBoxLayout*>(box->layout())->insertSpacing(1, metrics_.px(16));
    return box;
  }
  // The general case: show whatever fields the tab declares and the record can fill, and fall back
  // to the empty state so that the tab is not left blank.
  const QList<FieldSpec> fields = availableFields(spec, detail, tab.fields);
  if (!fields.isEmpty()) return fieldCards(detail, fields);
  return emptyTab(tab, QStringLiteral("لا توجد بيانات متاحة في هذا التبويب"), emptyTabDescription(title));
}

// Gives every empty tab the same look and the same object name, with the tab's own icon, while the
// caller supplies the wording.
QWidget* RecordDetailPanel::emptyTab(const OfficeTab& tab, const QString& title, const QString& message) {
  auto* panel = new StatePanel(title, message, {}, tab.icon, metrics_);
  panel->setObjectName(QStringLiteral("office-tab-empty"));
  return panel;
}

// --- Field cards -----------------------------------------------------------------------------------

QWidget* RecordDetailPanel::fieldCards(const Json& row, const QList<FieldSpec>& fields) {
  // fieldCardPlan decides where each value goes, and this method only draws the plan from top to
  // bottom: reference line, narrow grid, wide boxes, then the note on what was done. A part the
  // plan leaves out adds nothing, and the box itself is returned even when it is empty.
  const Metrics& m = metrics_;
  const DesignTokens& theme = tokensFor(board_);
  const FieldCardPlan plan = fieldCardPlan(board_->model_.screen(), row, fields);
  // A value with a data kind takes that kind's colour, and one without takes the normal text
  // colour. The lambda holds the theme by reference, which is fine because it is not used after
  // this method returns.
  auto colorOf = [&theme](const std::optional<DataKind>& kind) {
    return kind ? dataColor(theme, *kind) : rgba(theme.onSurface);
  };
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("office-field-cards"));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(m.px(12));

  if (plan.reference) {
    const QColor refColor = dataColor(theme, DataKind::caseRef);
    auto* line = new TintedBox({withOpacity(refColor, 0.08), std::nullopt, false, 1, 10, refColor, 4}, m);
    line->setObjectName(QStringLiteral("case-reference-line"));
    // Here and in the grid below, row names a layout and hides the Json parameter. The record was
    // already read into the plan, so nothing after this needs it.
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(m.px(14), m.px(10), m.px(14), m.px(10));
    row->setSpacing(m.px(8));
    row->addWidget(dp::icon(detail_icons::label, refColor, m.px(18), devicePixelRatioF()), 0, Qt::AlignTop);
    auto* text = dp::label(*plan.reference, m, 14, 700, refColor, QStringLiteral("case-reference-text"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(text, 1);
    layout->addWidget(line);
  }
  if (!plan.narrow.isEmpty()) {
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("office-field-grid"));
    // The breakpoint is compared in design units, so scaling does not shift it: a design width of
    // 620 gives two columns and 619 gives one. The metrics are captured by copy because the layout
    // keeps calling this function after the method has returned.
    auto* cells = new ColumnGridLayout([m](int width) { return m.designWidth(width) >= 620 ? 2 : 1; }, m.px(18),
                                       m.px(4), grid);
    for (const FieldCard& card : plan.narrow) {
      auto* cell = new QFrame;
      cell->setObjectName(QStringLiteral("field-") + card.key);
      // The selector names this one frame. QLabel derives from QFrame, so a plain QFrame rule
      // would also draw the bottom border under the caption and the value inside the cell.
      cell->setStyleSheet(QStringLiteral("QFrame#field-%1 { border: none; border-bottom: 1px solid %2; }")
                              .arg(card.key, dp::css(rgba(theme.divider))));
      auto* row = new QHBoxLayout(cell);
      row->setContentsMargins(0, m.px(8), 0, m.px(8));
      row->setSpacing(m.px(10));
      auto* caption = dp::small(card.label);
      // A fixed caption width makes the values of all cells in a column start at the same place,
      // whatever the length of their captions.
      caption->setFixedWidth(m.px(120));
      caption->setAlignment(Qt::AlignLeading | Qt::AlignTop);
      row->addWidget(caption, 0, Qt::AlignTop);
      auto* value = dp::label(card.value, m, 14, 600, colorOf(card.kind), QStringLiteral("field-value-") + card.key);
      value->setTextInteractionFlags(Qt::TextSelectableByMouse);
      value->setProperty("value", card.value);
      row->addWidget(value, 1);
      cells->addWidget(cell);
    }
    layout->addWidget(grid);
  }
  // Wide values get a full line each, with the caption above a tinted box, instead of sharing a
  // row with the caption as in the grid.
  for (const FieldCard& card : plan.wide) {
    const QColor color = colorOf(card.kind);
    auto* wide = new QWidget;
    wide->setObjectName(QStringLiteral("field-") + card.key);
    auto* column = new QVBoxLayout(wide);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m.px(6));
    column->addWidget(dp::small(card.label));
    // A value without a kind is tinted with navy while its text keeps the normal colour; with a
    // kind, the box and the text share the same colour.
    auto* tint = new TintedBox({withOpacity(card.kind ? color : rgba(tokens::navy), 0.06), std::nullopt, false, 1, 10}, m);
    auto* inner = new QVBoxLayout(tint);
    inner->setContentsMargins(m.px(14), m.px(10), m.px(14), m.px(10));
    // Created empty because setRichValue has to switch the label to rich text before the value
    // goes in.
    auto* value = dp::label(QString(), m, 14, 500, color, QStringLiteral("field-value-") + card.key);
    setRichValue(value, card.value);
    // The label now holds HTML with added break points, so the original string is kept in a
    // property for code that needs to read the value back.
    value->setProperty("value", card.value);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    inner->addWidget(value);
    column->addWidget(tint);
    layout->addWidget(wide);
  }
  if (plan.doneNote) {
    const QColor green = rgba(kSuccessGround);
    auto* note = new QWidget;
    note->setObjectName(QStringLiteral("task-done-details"));
    auto* column = new QVBoxLayout(note);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m.px(6));
    auto* heading = dp::row(m.px(6));
    heading->addWidget(dp::icon(detail_icons::checkCircle, green, m.px(18), devicePixelRatioF()));
    heading->addWidget(dp::label(QStringLiteral("ما تم فيه"), m, 14, 800, green), 1);
    column->addLayout(heading);
    auto* tint = new TintedBox({withOpacity(green, 0.08), std::nullopt, false, 1, 10, green, 4}, m);
    auto* inner = new QVBoxLayout(tint);
    inner->setContentsMargins(m.px(14), m.px(10), m.px(14), m.px(10));
    auto* text = dp::label(*plan.doneNote, m, 14, 500, std::nullopt, QStringLiteral("task-done-text"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    inner->addWidget(text);
    column->addWidget(tint);
    layout->addWidget(note);
  }
  return box;
}

// The space under the title is part of the label's own margins, so it also holds in columns built
// with spacing 0.
QWidget* RecordDetailPanel::sectionTitle(const QString& text) {
  auto* title = dp::label(text, metrics_, 16, 800, rgba(tokensFor(board_).onSurface), QStringLiteral("office-section-title"));
  title->setContentsMargins(0, 0, 0, metrics_.px(8));
  return title;
}

// The caller's key becomes the name of the card surface, and the same key with "-text" names the
// body, so keys must differ between cards of one panel.
QWidget* RecordDetailPanel::textCard(const QString& key, const QString& title, MaterialIcon icon, const QString& text) {
  const Metrics& m = metrics_;
  auto* holder = new QWidget;
  auto* outer = new QVBoxLayout(holder);
  // The gap above sits on an outer holder and not on the card, which keeps it outside the painted
  // surface and separates cards stacked without spacing.
  outer->setContentsMargins(0, m.px(16), 0, 0);
  auto* inner = new QWidget;
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(m.px(8));
  auto* heading = dp::row(m.px(8));
  heading->addWidget(dp::icon(icon, rgba(tokens::gold), m.px(18), devicePixelRatioF()));
  heading->addWidget(dp::label(title, m, 16, 800), 1);
  column->addLayout(heading);
  auto* body = dp::label(QString(), m, 14, 400, std::nullopt, key + QStringLiteral("-text"));
  setRichValue(body, text);
  body->setProperty("value", text);
  body->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(body);
  auto* surface = new Surface(inner, QMargins(16, 16, 16, 16), std::nullopt, m);
  surface->setObjectName(key);
  outer->addWidget(surface);
  return holder;
}

QWidget* RecordDetailPanel::linkCards(const Json& row, const QString& heading, std::span<const LinkEntry> entries) {
  // The namespace is spelled out because the member function of the same name hides the free one,
  // which picks the cards for this record.
  const QList<LinkCard> cards = desktop_workspace::linkCards(row, entries);
  // No cards means no heading either, so callers get a null pointer and must allow for it.
  if (cards.isEmpty()) return nullptr;
  const Metrics& m = metrics_;
  const QColor navy = rgba(tokens::navy);
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("office-link-cards"));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, m.px(18), 0, 0);
  layout->setSpacing(0);
  layout->addWidget(sectionTitle(heading));
  auto* wrap = new QWidget;
  auto* flow = new FlowLayout(m.px(12), m.px(12), wrap);
  for (const LinkCard& card : cards) {
    auto* button = new TintedButton({withOpacity(navy, 0.08), std::nullopt, false, 1, 14, std::nullopt, 3,
                                     withOpacity(navy, 0.14)},
                                    m);
    button->setObjectName(card.key);
    // Equal widths let the flow layout wrap the cards into even columns, and they give the title a
    // known width to be clamped to two lines in.
    button->setFixedWidth(m.px(260));
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(m.px(14), m.px(14), m.px(14), m.px(14));
    row->setSpacing(m.px(10));
    row->addWidget(dp::icon(card.icon, navy, m.px(22), devicePixelRatioF()));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(m.px(2));
    texts->addWidget(dp::small(card.label));
    auto* title = new ClampedLabel(card.title, 2);
    title->setObjectName(card.key + QStringLiteral("-title"));
    title->setStyleSheet(QStringLiteral("font-weight: 800;"));
    texts->addWidget(title);
    row->addLayout(texts, 1);
    row->addWidget(dp::icon(detail_icons::arrowBack, navy, m.px(18), devicePixelRatioF()));
    // Copied out of the card because the card list is local to this method, while the click comes
    // long after it has ended.
    const QString target = card.target;
    connect(button, &TintedButton::clicked, this, [this, target] {
      // Navigation is optional in the board's configuration, so it is tested at click time and the
      // card does nothing without it.
      if (board_->config_.navigate) board_->config_.navigate(target);
    });
    flow->addWidget(button);
  }
  layout->addWidget(wrap);
  return box;
}

QWidget* RecordDetailPanel::relationRows(const std::vector<Json>& rows) {
  const Metrics& m = metrics_;
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("office-relation-rows"));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const QColor divider = rgba(tokensFor(board_).divider);
  for (const Json& related : rows) {
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("office-relation-row"));
    auto* flow = new FlowLayout(m.px(18), m.px(8), block);
    flow->setContentsMargins(0, m.px(10), 0, m.px(10));
    // Each label and value pair is its own item in the flow, so a row with many pairs wraps
    // between pairs and a long value wraps inside its own label.
    for (const auto& [label, value] : relationPairs(related)) {
      auto* pair = plainTextLabel();
      dp::setShown(pair, label + QStringLiteral(": ") + value);
      pair->setObjectName(QStringLiteral("office-relation-pair"));
      pair->setWordWrap(true);
      pair->setTextInteractionFlags(Qt::TextSelectableByMouse);
      flow->addWidget(pair);
    }
    layout->addWidget(block);
    // A line follows every row, the last one included. Its height is one raw pixel and is not
    // scaled with the metrics.
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: none; }").arg(dp::css(divider)));
    layout->addWidget(line);
  }
  return box;
}

// --- Parties ---------------------------------------------------------------------------------------

QWidget* RecordDetailPanel::partiesTab(const Json& detail) {
  const Metrics& m = metrics_;
  const auto& bundle = actions();
  // Adding needs a host callback, an explicit edit right and a record the server has accepted. An
  // edit right that is not known is treated as refused, because only true passes.
  const bool canAddParty =
      bundle && bundle->addParty && bundle->canEdit == std::optional<bool>(true) && !refusedCreate(detail);
  // Builds one side of the case: true gives the clients and false the opponents. Both share the
  // layout and differ in source list, colour, icon, wording and object names. Capturing by
  // reference works because both calls happen before the method returns.
  auto section = [&](bool client) {
    const std::vector<Json> parties = objects(member(detail, client ? "clients" : "opponents"));
    const QColor color = rgba(client ? tokens::navy : board_colors::red);
    auto* box = new QWidget;
    box->setObjectName(client ? QStringLiteral("case-parties-clients") : QStringLiteral("case-parties-opponents"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m.px(8));
    auto* head = dp::row(m.px(8));
    head->addWidget(dp::icon(client ? icons::person : icons::gavel, color, m.px(20), devicePixelRatioF()));
    const QString title = client ? QStringLiteral("الموكلون") : QStringLiteral("الخصوم");
    head->addWidget(dp::label(title + QStringLiteral(" (") + QString::number(parties.size()) + QLatin1Char(')'), m, 16, 800,
                              std::nullopt, client ? QStringLiteral("case-parties-clients-title")
                                                   : QStringLiteral("case-parties-opponents-title")),
                    1);
    if (canAddParty) {
      // The same busy key goes to the button and to addPartyFlow, which ties the running request
      // to the button that started it. Each side has its own key, so the two are tracked apart.
      const QString busyKey = busyKeyFor(client ? QStringLiteral("case-add-client") : QStringLiteral("case-add-opponent"));
      // The record is captured by copy since the click handler outlives the reference passed to
      // this method.
      head->addWidget(button({client ? QStringLiteral("case-add-client") : QStringLiteral("case-add-opponent"),
                              client ? QStringLiteral("إضافة موكل") : QStringLiteral("إضافة خصم"), detail_icons::add,
                              ButtonStyle::text},
                             [this, detail, client, busyKey] { addPartyFlow(detail, client, busyKey); }, busyKey));
    }
    layout->addLayout(head);
    // The heading with its "(0)" count and the add button stay in place, so the first party can
    // still be added from an empty section.
    if (parties.empty()) {
      layout->addWidget(dp::small(client ? QStringLiteral("لا يوجد موكلون.") : QStringLiteral("لا يوجد خصوم."),
                                  client ? QStringLiteral("case-parties-clients-empty")
                                         : QStringLiteral("case-parties-opponents-empty")));
    }
    for (const Json& party : parties) {
      const PartyCard card = partyCard(party, client);
      // A party without a target is drawn with the same button class but without the last colour,
      // the chevron or a click handler, and the arrow cursor below tells the user it leads
      // nowhere.
      auto* button = new TintedButton({withOpacity(color, 0.05), std::nullopt, false, 1, 12, color, 3,
                                       card.target ? std::optional<QColor>(withOpacity(color, 0.10)) : std::nullopt},
                                      m);
      button->setObjectName(card.key);
      if (!card.target) button->setCursor(Qt::ArrowCursor);
      auto* row = new QHBoxLayout(button);
      row->setContentsMargins(m.px(16), m.px(10), m.px(14), m.px(10));
      row->setSpacing(m.px(10));
      auto* texts = new QVBoxLayout;
      texts->setSpacing(m.px(2));
      texts->addWidget(dp::label(card.name, m, 14, 800, std::nullopt, card.key + QStringLiteral("-name")));
      if (card.detail) texts->addWidget(dp::small(*card.detail, card.key + QStringLiteral("-detail")));
      row->addLayout(texts, 1);
      if (card.target) {
        auto* chevron = dp::icon(icons::chevronLeft, color, m.px(20), devicePixelRatioF());
        chevron->setObjectName(card.key + QStringLiteral("-chevron"));
        row->addWidget(chevron);
        const QString target = *card.target;
        connect(button, &TintedButton::clicked, this, [this, target] {
          if (board_->config_.navigate) board_->config_.navigate(target);
        });
      }
      layout->addWidget(button);
    }
    return box;
  };
  // The braced list is evaluated left to right, so clients are built first and stand above the
  // opponents.
  auto* box = column({section(true), section(false)}, 20);
  box->setObjectName(QStringLiteral("case-parties"));
  return box;
}

// --- Client, opponent, documents and account tabs --------------------------------------------------

QWidget* RecordDetailPanel::clientContactTab(const Json& detail) {
  const Metrics& m = metrics_;
  // Buttons are collected before any layout is made, so the row above the profile exists only when
  // there is at least one to put in it.
  QList<QWidget*> buttons;
  const auto& bundle = actions();
  if (bundle && bundle->addRelated) {
    // The Latin word does two jobs: it tells the host what to add and it completes the button's
    // object name, as in "client-add-phone".
    const std::pair<const char*, std::pair<const char16_t*, MaterialIcon>> whats[] = {
        {"phone", {u"إضافة رقم هاتف", detail_icons::addCall}}, {"address", {u"إضافة عنوان", detail_icons::addLocation}}};
    for (const auto& [what, look] : whats) {
      std::function<void()> run = bundle->addRelated(detail, QString::fromLatin1(what));
      // The host answers with an empty function when this addition is not on offer for the record,
      // and then no button is made.
      if (!run) continue;
      auto* add = button({QStringLiteral("client-add-") + QString::fromLatin1(what), QString::fromUtf16(look.first),
                          look.second, ButtonStyle::outlined},
                         run);
      add->setIconSize(QSize(m.px(17), m.px(17)));
      buttons << add;
    }
  }
  auto* profile = new ClientProfileDetails(detail, metrics_);
  if (buttons.isEmpty()) return profile;
  auto* wrap = new QWidget;
  auto* flow = new FlowLayout(m.px(10), m.px(8), wrap);
  for (QWidget* add : buttons) flow->addWidget(add);
  auto* box = column({wrap, profile}, 12);
  return box;
}

QWidget* RecordDetailPanel::clientRelatedTab(const Json& detail, const QString& title) {
  std::function<void(const Json&)> open;
  QString target;
  // The powers of attorney title has no match here, so target stays empty and that list gets no
  // open callback.
  if (title == u"القضايا") target = QStringLiteral("cases");
  if (title == u"الأعمال الإدارية") target = QStringLiteral("tasks");
  if (title == u"المحضرين") target = QStringLiteral("reports");
  if (!target.isEmpty()) {
    // Builds the target from the section name and the record's id, so a case with id 17 opens
    // "cases#17".
    open = [this, target](const Json& record) {
      if (board_->config_.navigate)
        board_->config_.navigate(target + QLatin1Char('#') + textValue(member(record, "id")).value_or(QString()));
    };
  }
  auto* view = new ClientRelatedDetails(detail, title, open, metrics_);
  const auto& bundle = actions();
  // The host is asked with the tab's title here, while the contact tab asks with "phone" or
  // "address", so its callback has to understand both sets of names. Without an action the list is
  // returned with no button row.
  std::function<void()> run = bundle && bundle->addRelated ? bundle->addRelated(detail, title) : std::function<void()>();
  if (!run) return view;
  // The wording for a new case is the default, and the other three titles replace it.
  QString label = QStringLiteral("إضافة قضية");
  if (title == u"التوكيلات") label = QStringLiteral("إضافة توكيل");
  if (title == u"الأعمال الإدارية") label = QStringLiteral("إضافة عمل إداري");
  if (title == u"المحضرين") label = QStringLiteral("إضافة محضر");
  auto* add = button({QStringLiteral("client-add-") + title, label, detail_icons::add, ButtonStyle::filled}, run);
  auto* addRow = new QWidget;
  auto* rowLayout = new QHBoxLayout(addRow);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->addWidget(add);
  // The stretch takes up the rest of the row so the button keeps its natural width instead of
  // filling the panel.
  rowLayout->addStretch();
  return column({addRow, view}, 12);
}

QWidget* RecordDetailPanel::accountCard(const Json& detail) {
  const auto& bundle = actions();
  // Stays empty when the host offers no account actions. The card is still created and receives
  // that empty value, along with an empty name or phone if the record has none.
  std::optional<AccountActions> account;
  if (bundle && bundle->account) account = bundle->account(detail);
  return new AccountCredentialsCard(account, QStringLiteral("حساب الموكل"),
                                    textValue(member(detail, "name")).value_or(QString()),
                                    textValue(member(detail, "phone")).value_or(QString()), metrics_);
}

QWidget* RecordDetailPanel::documentsTab(const Json& detail) {
  const BoardScreen screen = board_->model_.screen();
  const auto& bundle = actions();
  std::optional<DocumentActions> documents;
  if (bundle && bundle->documents) documents = bundle->documents(detail);
  // The cases screen makes the case file the owner of the documents, and any other screen makes it
  // the client. tabContent calls this for those two screens only.
  auto* panel = new DocumentsPanel(documents, screen == BoardScreen::cases ? DocumentOwner::caseFile : DocumentOwner::client,
                                   detail, board_->config_.pickFiles, board_->config_.openLink, metrics_);
  // The screen id and record id together name the panel, for example "documents-cases-17", so
  // panels of different records can be told apart. A record without an id ends in "null".
  panel->setObjectName(QStringLiteral("documents-") + board_->config_.spec.id.toString() + QLatin1Char('-') +
                       textValue(member(detail, "id")).value_or(QStringLiteral("null")));
  return panel;
}

QWidget* RecordDetailPanel::opponentInfoTab(const Json& detail, const OfficeTab& tab) {
  // Phones come first and addresses after them, merged into one list so that relationRows can draw
  // them alike.
  std::vector<Json> contacts = objects(member(detail, "phones"));
  for (Json& address : objects(member(detail, "addresses"))) contacts.push_back(std::move(address));
  const QList<FieldSpec> fields = opponentFields(board_->config_.spec, detail);
  // The empty state needs both parts to be missing; an opponent with only a phone number still
  // gets the contact rows.
  if (fields.isEmpty() && contacts.empty())
    return emptyTab(tab, QStringLiteral("لا توجد بيانات متاحة"), QStringLiteral("لم تصل بيانات معلومات أو تواصل لهذا الخصم."));
  QList<QWidget*> parts;
  if (!fields.isEmpty()) parts << fieldCards(detail, fields);
  // The heading is there to separate the two parts, so it is left out when only one of them is
  // shown.
  if (!fields.isEmpty() && !contacts.empty()) {
    auto* heading = dp::label(QStringLiteral("وسائل التواصل"), metrics_, 15, 800, std::nullopt,
                              QStringLiteral("opponent-contacts-heading"));
    heading->setContentsMargins(0, metrics_.px(18), 0, metrics_.px(8));
    parts << heading;
  }
  if (!contacts.empty()) parts << relationRows(contacts);
  return column(parts, 0);
}

QWidget* RecordDetailPanel::judicialDistributionTab(const Json& detail, const OfficeTab& tab) {
  // Works on a copy, because the detail is read-only and the case year is about to be added.
  Json distribution = member(detail, "judicial_distribution");
  // Anything that is not an object is replaced by an empty one, since writing a key into a JSON
  // string, number or array would throw.
  if (!distribution.is_object()) distribution = Json::object();
  const Json& year = member(detail, "year");
  // The year belongs to the case and not to its distribution, so it is copied in under the key
  // "dist_year", replacing any value already there. A case with a year but no distribution
  // therefore has an object with that one key to pick fields from.
  if (!year.is_null()) distribution["dist_year"] = year;
  const QList<FieldSpec> fields = presentFields(distribution, judicialDistributionFields());
  if (fields.isEmpty())
    return emptyTab(tab, QStringLiteral("لا توجد بيانات متاحة في هذا التبويب"), QStringLiteral("لم يصل توزيع قضائي لهذه القضية."));
  // The cards read from the assembled object and not from the detail, because the field keys are
  // looked up there.
  return fieldCards(distribution, fields);
}

// --- What happened in a session --------------------------------------------------------------------

QWidget* RecordDetailPanel::sessionOutcomeBlock(const Json& session) {
  const Metrics& m = metrics_;
  const QString id = textValue(member(session, "id")).value_or(QStringLiteral("null"));
  const auto& bundle = actions();
  OfficeRecordsModel& model = board_->model_;
  // Which panel appears depends on the session, today's date and the reports already handled in
  // the model's state. Each case returns its own widget except the decision case, which leaves the
  // switch.
  switch (outcomeBlockFor(session, today(), model.state().expertReportHandled)) {
    case OutcomeBlock::notDue: {
      const QColor navy = rgba(tokens::navy);
      auto* card = new TintedBox({withOpacity(navy, 0.06), withOpacity(navy, 0.2), false, 1, 12}, m);
      card->setObjectName(QStringLiteral("session-not-due-") + id);
      auto* row = new QHBoxLayout(card);
      row->setContentsMargins(m.px(14), m.px(12), m.px(14), m.px(12));
      row->setSpacing(m.px(10));
      row->addWidget(dp::icon(icons::event, navy, m.px(20), devicePixelRatioF()), 0, Qt::AlignTop);
      row->addWidget(dp::label(notDueText(session), m, 14, 600, std::nullopt, QStringLiteral("session-not-due-text")), 1);
      return card;
    }
    case OutcomeBlock::special: {
      // Left empty when the host cannot save outcomes, and passed to the panel like that.
      SessionOutcomePanel::Save save;
      if (bundle && bundle->saveSessionOutcome) {
        // The callback and the session are copied into the new function, so the panel does not
        // depend on the bundle or the caller's reference after this method returns.
        auto saveOutcome = bundle->saveSessionOutcome;
        save = [saveOutcome, session](const Json& data) { return saveOutcome(session, data); };
      }
      return new SessionOutcomePanel(session, false, save, bundle ? bundle->pickImage : SessionOutcomePanel::PickImage(), m);
    }
    case OutcomeBlock::expertReport: {
      const bool arrived = textValue(member(session, "expert_report_status")) == QStringLiteral("arrived");
      ExpertReportPanel::Postpone postpone;
      // Postponing goes through the panel's own postponeFor and not straight to the host, but it
      // is only offered when the host supports it.
      if (bundle && bundle->postponeReport)
        postpone = [this, session](const QString& date, const QString& title) { return postponeFor(session, date, title); };
      return new ExpertReportPanel(
          id, arrived,
          [this, id] {
            // Marking the report first and refreshing second matters: the refresh comes back to
            // the choice above, which then sees the updated state and can pick another panel.
            board_->model_.markReportArrived(id);
            board_->refresh();
          },
          postpone, today(), m);
    }
    case OutcomeBlock::decision:
      break;
  }
  // Reloading after a saved decision is offered only when the board is configured for it;
  // otherwise the panel receives an empty callback.
  std::function<void()> afterSave;
  if (board_->config_.reload) afterSave = [this] { reload(); };
  // The usual panel for a session whose decision can be recorded. Unlike the special outcome, its
  // save callback comes from the board's configuration and not from the action bundle.
  return new SessionDecisionPanel(session, board_->config_.saveDecision, afterSave, m);
}

}  // namespace desktop_workspace
