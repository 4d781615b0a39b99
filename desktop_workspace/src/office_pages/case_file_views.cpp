// The case file: the information tab with its next steps and journey, the session tabs with their
// cards, the finance tab, and the works and reports of a case.

#include <QPushButton>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/case_record_cards/case_record_card.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/column_grid.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/office_pages/case_file_rules.h"
#include "desktop_workspace/src/office_pages/detail_icons.h"
#include "desktop_workspace/src/office_pages/detail_panel.h"
#include "desktop_workspace/src/office_pages/detail_parts.h"
#include "desktop_workspace/src/office_pages/detail_widgets.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"

namespace desktop_workspace {

namespace dc = detail_parts;

// --- Information tab -------------------------------------------------------------------------------

QWidget* RecordDetailPanel::caseInfoTab(const Json& detail, const OfficeTab& tab) {
  // Builds the tab from top to bottom as a list of parts that column() stacks at the end: next
  // steps, data card, notes, details, journey. The order of the list is the order on screen. Its
  // first entry is null when caseNextSteps has no step to offer, so column() has to be able to
  // take a null part.
  const Metrics& m = metrics_;
  QList<QWidget*> parts;
  parts << caseNextSteps(detail);
  // Some of the case's values sit in a nested "case" object instead of the record itself. It is
  // kept apart here because its fields must be read from that object, while the tab's own fields
  // are read from detail.
  const Json& nested = member(detail, "case");
  const QList<FieldSpec> tabFields = availableFields(board_->config_.spec, detail, tab.fields);
  const QList<FieldSpec> caseFields = presentFields(nested, caseCourtTypeFields());
  // The data card appears when either source has at least one field. With none in both, its
  // heading is left out too, so no empty card is shown.
  if (!tabFields.isEmpty() || !caseFields.isEmpty()) {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* heading = dc::row(m.px(8));
    heading->addWidget(dc::icon(detail_icons::info, rgba(tokens::gold), m.px(18), devicePixelRatioF()));
    heading->addWidget(dc::label(QStringLiteral("بيانات القضية"), m, 16, 800), 1);
    column->addLayout(heading);
    column->addSpacing(m.px(10));
    if (!tabFields.isEmpty()) column->addWidget(fieldCards(detail, tabFields));
    if (!caseFields.isEmpty()) {
      // The gap belongs between the two groups. With court fields alone there is nothing above
      // them but the heading, which already brings its own spacing.
      if (!tabFields.isEmpty()) column->addSpacing(m.px(10));
      column->addWidget(fieldCards(nested, caseFields));
    }
    auto* card = new Surface(inner, QMargins(16, 16, 16, 16), std::nullopt, m);
    card->setObjectName(QStringLiteral("case-data-card"));
    parts << card;
  }
  // A note on the record itself wins over one in the nested case: with "A" on the record and "B"
  // in the case the card shows "A". The nested text is dereferenced only when the first is absent,
  // and then the condition has already proved that it exists.
  if (auto notes = textOf(detail, {"notes"}); notes || textValue(member(nested, "notes")))
    parts << textCard(QStringLiteral("case-notes-card"), QStringLiteral("الملاحظات"), detail_icons::stickyNote,
                      notes ? *notes : *textValue(member(nested, "notes")));
  // Same rule as for the notes: the record's own details first, then those of the nested case, and
  // no card when neither has text.
  if (auto details = textOf(detail, {"details"}); details || textValue(member(nested, "details")))
    parts << textCard(QStringLiteral("case-details-card"), QStringLiteral("التفاصيل"), icons::notes,
                      details ? *details : *textValue(member(nested, "details")));
  // The journey closes the tab for each case, even one with no fields, notes or details.
  parts << dc::gap(m.px(16)) << caseJourney(detail);
  return column(parts, 0);
}

// Asks nextSteps() which steps the case offers and turns each into a wide button. The rules get
// the ids of cases already appealed and whether the host can run an appeal. Returns null when
// there is no step, so the caller gets no empty panel.
QWidget* RecordDetailPanel::caseNextSteps(const Json& detail) {
  const Metrics& m = metrics_;
  const bool hostAppeal = actions() && actions()->appeal;
  const auto steps = nextSteps(detail, board_->model_.appealedIds(), hostAppeal);
  if (!steps) return nullptr;
  const QColor green = rgba(0xFF6FBF94);
  auto* panel = new TintedBox({withOpacity(green, 0.08), green, false, 1.2, 16}, m);
  panel->setObjectName(QStringLiteral("case-next-steps"));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(m.px(18), m.px(16), m.px(18), m.px(18));
  column->setSpacing(m.px(6));
  column->addWidget(dc::label(steps->heading, m, 17, 800, std::nullopt, QStringLiteral("case-next-steps-heading")));
  column->addWidget(dc::small(QStringLiteral("اختر الخطوة التالية:")));
  column->addSpacing(m.px(8));
  auto* cards = new QWidget;
  const int count = int(steps->cards.size());
  // The cards stand side by side from a design width of 620, otherwise one under another: two
  // cards at 700 give two columns, at 500 one. The lambda holds its own copies of the metrics and
  // the count, because the layout may ask for the columns after this method has returned.
  auto* grid = new ColumnGridLayout([m, count](int width) { return m.designWidth(width) >= 620 ? count : 1; }, m.px(14),
                                    m.px(14), cards);
  for (const NextStepCard& card : steps->cards) {
    const QColor color = rgba(card.color);
    auto* button = new TintedButton({withOpacity(color, 0.12), withOpacity(color, 0.7), false, 1.2, 14, std::nullopt, 3,
                                     withOpacity(color, 0.18)},
                                    m);
    button->setObjectName(card.key);
    button->setMinimumHeight(m.px(112));
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(m.px(14), m.px(14), m.px(14), m.px(14));
    row->setSpacing(m.px(12));
    row->addWidget(new Glyph(card.icon, color, 54, m), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(m.px(4));
    texts->addWidget(dc::label(card.title, m, 19, 800, color, card.key + QStringLiteral("-title")));
    texts->addWidget(dc::label(card.text, m, 13, 500, std::nullopt, card.key + QStringLiteral("-text")));
    row->addLayout(texts, 1);
    row->addWidget(dc::icon(detail_icons::arrowBack, color, m.px(20), devicePixelRatioF()));
    // These cards are not made by button(), so the busy key is set by hand. It is the property
    // that applyBusy reads to disable a button while its callback runs, and the flow below must
    // get the same key or the two would not match.
    const QString busyKey = busyKeyFor(card.key);
    button->setProperty("busyKey", busyKey);
    // The action is copied out because card refers into steps, which is gone by the time of a
    // click. The lambda copies detail for the same reason, so the press acts on the record as it
    // was when the panel was built.
    const NextStepAction action = card.action;
    connect(button, &TintedButton::clicked, this, [this, detail, action, busyKey] {
      // Any action other than appeal leads to reactivation. A new kind of step needs its own
      // branch here, or pressing it would start the reactivation flow.
      if (action == NextStepAction::appeal)
        appealFlow(detail, busyKey);
      else
        reactivateFlow(detail, busyKey);
    });
    grid->addWidget(button);
  }
  column->addWidget(cards);
  return panel;
}

// Shows the degrees a case has passed through as a row of boxes, with its status in the heading.
// degreeChain finds the related cases through the model's lookup by "parent_degree_id" and returns
// pointers to them, not copies, so the chain is meant for use within this build.
QWidget* RecordDetailPanel::caseJourney(const Json& detail) {
  const Metrics& m = metrics_;
  const DesignTokens& theme = tokensFor(board_);
  const std::vector<const Json*> chain = degreeChain(detail, board_->model_.chainLookup("parent_degree_id"));
  auto* inner = new QWidget;
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(m.px(12));
  auto* heading = dc::row(m.px(8));
  heading->addWidget(dc::icon(detail_icons::tree, rgba(tokens::gold), m.px(20), devicePixelRatioF()));
  heading->addWidget(dc::label(QStringLiteral("مسار القضية"), m, 16, 800), 1);
  const QString status = caseStatusOf(detail);
  auto* statusTag = new Tag(status, rgba(caseStatusColor(status)), std::nullopt, m);
  statusTag->setObjectName(QStringLiteral("case-journey-status"));
  heading->addWidget(statusTag);
  column->addLayout(heading);

  auto* steps = new QWidget;
  steps->setObjectName(QStringLiteral("case-journey-steps"));
  auto* flow = new FlowLayout(m.px(8), m.px(10), steps);
  for (std::size_t i = 0; i < chain.size(); ++i) {
    // An arrow goes before each step but the first, so three degrees get two arrows and a single
    // degree none.
    if (i > 0) flow->addWidget(dc::icon(detail_icons::arrowBack, rgba(theme.smallText), m.px(18), devicePixelRatioF()));
    const Json& degree = *chain[i];
    // The open case is recognised by its address and not by its id: the chain holds a pointer to
    // this very detail object. Passing degreeChain a copy of detail would leave no step marked as
    // current.
    const bool current = chain[i] == &detail;
    const DegreeStep step = degreeStep(degree, current);
    const QColor gold = rgba(tokens::gold);
    auto* box = new TintedButton({current ? withOpacity(gold, 0.14) : QColor(Qt::transparent),
                                  current ? std::optional<QColor>(gold) : std::nullopt, !current, current ? 1.5 : 1.0,
                                  12, std::nullopt, 3,
                                  current ? std::nullopt : std::optional<QColor>(withOpacity(tokens::navy, 0.06))},
                                 m);
    // A degree without an id still gets a name, ending in "null". Two such degrees would therefore
    // share one object name.
    box->setObjectName(QStringLiteral("case-journey-step-") + rowId(degree).value_or(QStringLiteral("null")));
    // The property repeats the current state on the widget, where code that has only the box can
    // read it without comparing colours.
    box->setProperty("current", current);
    box->setToolTip(step.tooltip);
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(m.px(12), m.px(10), m.px(12), m.px(10));
    lines->setSpacing(m.px(3));
    auto* first = dc::row(m.px(6));
    auto* dot = dc::icon(detail_icons::circle, rgba(step.dot), m.px(10), devicePixelRatioF());
    first->addWidget(dot, 0, Qt::AlignVCenter);
    first->addWidget(dc::label(step.label, m, 14, 800));
    first->addStretch();
    lines->addLayout(first);
    for (const QString& line : step.lines) lines->addWidget(dc::small(line));
    // The box of the open case gets the plain arrow cursor and no click handler, as opening it
    // would lead to the same case again.
    if (current) {
      box->setCursor(Qt::ArrowCursor);
    } else {
      // The row is copied for the click, which comes after the chain and its pointers are gone.
      // Opening the case changes the model, and the refresh then makes the board show it.
      const Json target = degree;
      connect(box, &TintedButton::clicked, this, [this, target] {
        board_->model_.openCase(target);
        board_->refresh();
      });
    }
    flow->addWidget(box);
  }
  column->addWidget(steps);
  // The hint gets the length of the chain, open case included, so its text can differ between a
  // single degree and a longer journey.
  column->addWidget(dc::small(journeyHint(detail, chain.size()), QStringLiteral("case-journey-hint")));
  auto* surface = new Surface(inner, QMargins(16, 16, 16, 16), std::nullopt, m);
  surface->setObjectName(QStringLiteral("case-journey"));
  return surface;
}

// --- Session tabs ----------------------------------------------------------------------------------

QWidget* RecordDetailPanel::recordGrid(const QList<QWidget*>& cards) {
  // Lays the cards out in two columns from a design width of 900 and in one below it. Cards keep
  // the order of the list. The metrics are taken by value here and copied again into the lambda,
  // so later layout passes do not depend on this call.
  const Metrics m = metrics_;
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("case-record-grid"));
  auto* grid = new ColumnGridLayout([m](int width) { return m.designWidth(width) >= 900 ? 2 : 1; }, m.px(14), m.px(14),
                                    box);
  for (QWidget* card : cards) grid->addWidget(card);
  return box;
}

// Builds one of the three session tabs. sessionsForTab picks the sessions for the kind,
// orderSessionCards sorts them, and the rule functions say which buttons a card gets; this method
// only ties those buttons to the flows. The expert tab uses its own set of actions and its own
// related kind.
QWidget* RecordDetailPanel::caseSessionsTab(const Json& detail, SessionTabKind kind) {
  const Metrics& m = metrics_;
  const DesignTokens& theme = tokensFor(board_);
  OfficeRecordsModel& model = board_->model_;
  const auto& bundle = actions();
  const bool expert = kind == SessionTabKind::expert;
  const std::vector<Json> sessions = sessionsForTab(detail, kind);
  QList<QWidget*> parts;
  // The add button belongs to the court tab and needs a case that still accepts sessions. It is
  // placed before the check for an empty list, so a case without sessions can get its first one
  // from here.
  if (kind == SessionTabKind::court && canAddSession(detail)) {
    const QString busyKey = busyKeyFor(QStringLiteral("office-add-session"));
    auto* add = button({QStringLiteral("office-add-session"), QStringLiteral("إضافة جلسة"), icons::event,
                        ButtonStyle::filled},
                       [this, detail, busyKey] { addSessionFlow(detail, busyKey); }, busyKey);
    auto* addRow = new QWidget;
    auto* rowLayout = new QHBoxLayout(addRow);
    rowLayout->setContentsMargins(0, 0, 0, m.px(14));
    rowLayout->addWidget(add);
    rowLayout->addStretch();
    parts << addRow;
  }
  // An empty tab ends here with a text that fits its kind. The add row, if there is one, stays
  // above it because it is already in parts.
  if (sessions.empty()) {
    const QString empty = expert ? QStringLiteral("لا توجد جلسات خبراء لهذه القضية.")
                          : kind == SessionTabKind::special ? QStringLiteral("لا توجد جلسات بعد.")
                                                            : QStringLiteral("لا توجد جلسات محكمة لهذه القضية.");
    auto* panel = new StatePanel(QStringLiteral("لا توجد جلسات"), empty, {}, detail_icons::eventBusy, m);
    panel->setObjectName(QStringLiteral("case-sessions-empty"));
    parts << panel;
    return column(parts, 0);
  }
  // Whether the host can save an outcome is worked out once and given to the rules of both kinds
  // of session, so they can choose the buttons accordingly.
  const bool hostSaves = bundle && bundle->saveSessionOutcome;
  const bool firstDegree = offersFirstDegree(detail, model.appealedIds(), bundle && bundle->appeal);
  // Cards are built from the sorted copy, while caseSessionActions also gets the whole list in the
  // order of sessionsForTab. The two must not be swapped without checking what the rules read from
  // the list.
  const std::vector<Json> ordered = orderSessionCards(sessions);
  const int count = int(ordered.size());
  QList<QWidget*> cards;
  for (int k = 0; k < count; ++k) {
    const Json& session = ordered[std::size_t(k)];
    const bool first = k == 0;
    const QString id = textValue(member(session, "id")).value_or(QStringLiteral("null"));
    // The key names the outcome form of one session. It is made with the expert flag, and the same
    // key is used for the toggle and for the footer check below, so both must come from this one
    // value.
    const QString outcomeKey = outcomeKeyOf(session, expert);
    QList<QWidget*> buttons;
    const QList<ActionButton> specs = expert ? caseExpertActions(session, first, today(), hostSaves)
                                             : caseSessionActions(detail, session, sessions, first, today(), hostSaves,
                                                                  firstDegree);
    for (const ActionButton& spec : specs) {
      // The button's key decides what a press does. Recording an outcome and the detention appeal
      // get no busy key: the first just opens or closes a form in the board, the second opens a
      // dialog of its own.
      std::function<void()> press;
      QString busyKey;
      if (spec.key.startsWith(QStringLiteral("case-session-record-"))) {
        press = [this, outcomeKey] {
          board_->model_.toggleOutcome(outcomeKey);
          board_->refresh();
        };
      } else if (spec.key.startsWith(QStringLiteral("case-session-appeal-"))) {
        press = [this, detail, session] { detentionAppealFlow(detail, session); };
      } else {
        // Whatever key is left over starts an appeal. A new session action needs a branch above
        // this one, or its button would run the appeal flow.
        busyKey = busyKeyFor(spec.key);
        press = [this, detail, busyKey] { appealFlow(detail, busyKey); };
      }
      buttons << button(spec, press, busyKey);
    }
    // Edit and delete are offered on the first card alone, the one that orderSessionCards puts at
    // the front. Cards further down have just the buttons from the action rules.
    if (first) {
      const QString relatedKind = expert ? QStringLiteral("expert") : QStringLiteral("session");
      const QString title = relatedSessionTitle(session);
      for (const ActionButton& spec : relatedButtons(relatedKind, session, bundle)) {
        const QString busyKey = busyKeyFor(spec.key);
        // relatedButtons yields an edit or a delete button here: a key with the edit prefix opens
        // the editor, any other key asks to delete. The kind and title are copied along, since the
        // press happens after the loop has moved on.
        const bool edit = spec.key.startsWith(QStringLiteral("related-edit-"));
        buttons << button(spec,
                          [this, edit, relatedKind, session, title, busyKey] {
                            if (edit)
                              editRelated(relatedKind, session, busyKey);
                            else
                              confirmDeleteRelated(relatedKind, session, title, busyKey);
                          },
                          busyKey);
      }
    }
    QWidget* footer = nullptr;
    // The form shows under a card when the board's state names this session and no decision is
    // recorded yet. Once a decision exists the form stays away, even if the state still holds the
    // session's key.
    if (model.state().openOutcomeFor == outcomeKey && !hasDecision(session)) {
      auto* box = new TintedBox({Qt::transparent, std::nullopt, true, 1, 12}, m);
      box->setObjectName(QStringLiteral("case-outcome-") + id);
      auto* inner = new QVBoxLayout(box);
      inner->setContentsMargins(m.px(12), m.px(12), m.px(12), m.px(12));
      inner->addWidget(sessionOutcomeBlock(sessionRowOf(detail, session, expert)));
      footer = box;
    }
    // Cards are numbered downwards: with five sessions the first card gets 5 and the last gets 1.
    // The buttons and the footer go to the card here, and a null footer stands for no open form.
    auto* card = new CaseRecordCard(sessionCardContent(session, count - k, expert, today(), theme), buttons, footer, m);
    card->setObjectName(QStringLiteral("case-session-") + id);
    cards << card;
  }
  parts << recordGrid(cards);
  return column(parts, 0);
}

// --- Finance ---------------------------------------------------------------------------------------

QWidget* RecordDetailPanel::caseFinance(const Json& finance) {
  // Lays out what financeView has already worked out; no sum is made here. Three tiles come first,
  // then up to three sections of lines, each left out when it has nothing to show.
  const Metrics& m = metrics_;
  const DesignTokens& theme = tokensFor(board_);
  const FinanceView view = financeView(finance);
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("case-finance"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* totals = new QWidget;
  // The tiles stay in three columns at any width, unlike the card grids, which fall back to one.
  auto* grid = new ColumnGridLayout([](int) { return 3; }, m.px(12), m.px(12), totals);
  // One tile as data. The key is plain Latin text because it becomes the object name of the tile
  // and, with "-value" added, of its amount; the label is UTF-16 because it is Arabic text for the
  // screen.
  struct Total {
    const char* key;
    const char16_t* label;
    QString value;
    QColor color;
    MaterialIcon icon;
  };
  const Total tiles[] = {
      {"case-finance-billed", u"إجمالي الأتعاب", view.billed, rgba(tokens::navy), detail_icons::receipt},
      {"case-finance-paid", u"المدفوع", view.paid, dataColor(theme, DataKind::decision), detail_icons::payments},
      {"case-finance-pending", u"المتبقي", view.pending, rgba(kAmberStatus), detail_icons::hourglass}};
  for (const Total& total : tiles) {
    auto* inner = new QWidget;
    auto* tileColumn = new QVBoxLayout(inner);
    tileColumn->setContentsMargins(0, 0, 0, 0);
    tileColumn->setSpacing(m.px(6));
    tileColumn->addWidget(new Glyph(total.icon, total.color, 42, m), 0, Qt::AlignLeading);
    tileColumn->addWidget(dc::small(QString::fromUtf16(total.label)));
    tileColumn->addWidget(dc::label(total.value, m, 22, 900, total.color, QString::fromLatin1(total.key) + "-value"));
    auto* tile = new Surface(inner, QMargins(16, 16, 16, 16), std::nullopt, m);
    tile->setObjectName(QString::fromLatin1(total.key));
    grid->addWidget(tile);
  }
  column->addWidget(totals);

  // Draws a heading and one box per line for the sections below. It captures by reference, which
  // holds because it is called within this method and stored nowhere. Lines of one section share
  // their object names, so a lookup by name can find several.
  auto section = [&](const QString& title, const QString& key, const QList<FinanceLine>& lines) {
    auto* heading = dc::label(title, m, 16, 800, std::nullopt, key + QStringLiteral("-title"));
    heading->setContentsMargins(0, m.px(18), 0, m.px(8));
    column->addWidget(heading);
    for (const FinanceLine& line : lines) {
      auto* row = new TintedBox({withOpacity(theme.onSurface, 0.05), std::nullopt, false, 1, 12}, m);
      row->setObjectName(key + QStringLiteral("-line"));
      auto* layout = new QHBoxLayout(row);
      layout->setContentsMargins(m.px(14), m.px(10), m.px(14), m.px(10));
      layout->setSpacing(0);
      layout->addWidget(dc::label(line.main, m, 14, 800, std::nullopt, key + QStringLiteral("-main")), 1);
      // The middle text and the gap after it come together. Without the text the side value
      // follows the main one directly, with no hole left between them.
      if (line.extra) {
        layout->addWidget(dc::small(*line.extra, key + QStringLiteral("-extra")));
        layout->addSpacing(m.px(12));
      }
      QLabel* side = dc::small(line.side, key + QStringLiteral("-side"));
      // The side value must stay on one line. The main text has the stretch and gives way instead
      // when the row gets narrow.
      side->setWordWrap(false);
      layout->addWidget(side);
      column->addWidget(row);
      column->addSpacing(m.px(8));
    }
  };
  // The last payment is wrapped in a list of one so that it goes through the same drawing as the
  // full lists. The optional is read only after this check.
  if (view.lastPayment) section(QStringLiteral("آخر دفعة"), QStringLiteral("case-finance-last"), {*view.lastPayment});
  if (!view.payments.isEmpty()) section(QStringLiteral("الدفعات"), QStringLiteral("case-finance-payments"), view.payments);
  if (!view.clients.isEmpty()) section(QStringLiteral("حسب الموكل"), QStringLiteral("case-finance-clients"), view.clients);
  return box;
}

// --- Works and reports -----------------------------------------------------------------------------

QWidget* RecordDetailPanel::withCaseAdd(const Json& detail, const QString& tabTitle, const QString& label,
                                        QWidget* content) {
  // Puts an add button above a tab's content if the host offers one for it. The host is asked
  // while the tab is built and answers with the function to run; an empty function means no
  // button, and the content comes back unchanged.
  const auto& bundle = actions();
  std::function<void()> run = bundle && bundle->addRelated ? bundle->addRelated(detail, tabTitle) : std::function<void()>();
  if (!run) return content;
  // The tab's title is part of the object name as well as the host's argument, so changing a title
  // changes both. No busy key is passed, which means applyBusy leaves this button alone.
  auto* add = button({QStringLiteral("case-add-") + tabTitle, label, detail_icons::add, ButtonStyle::filled}, run);
  auto* addRow = new QWidget;
  auto* rowLayout = new QHBoxLayout(addRow);
  rowLayout->setContentsMargins(0, 0, 0, metrics_.px(14));
  rowLayout->addWidget(add);
  rowLayout->addStretch();
  return column({addRow, content}, 0);
}

// Builds a card for each administrative work of the case, sorted by workDate through byNewest, or
// a panel that says there are none. Returns a plain grid; the add button is a matter for
// withCaseAdd.
QWidget* RecordDetailPanel::caseTasks(const Json& detail) {
  const Metrics& m = metrics_;
  const DesignTokens& theme = tokensFor(board_);
  const std::vector<Json> works = byNewest(objects(member(detail, "tasks")), &workDate);
  if (works.empty()) {
    auto* panel = new StatePanel(QStringLiteral("لا توجد أعمال إدارية"),
                                 QStringLiteral("لا أعمال إدارية مسجّلة على هذه القضية."), {}, icons::assignment, m);
    panel->setObjectName(QStringLiteral("case-tasks-empty"));
    return panel;
  }
  const auto& locallyDone = board_->model_.state().locallyDone;
  const int count = int(works.size());
  QList<QWidget*> cards;
  for (int k = 0; k < count; ++k) {
    const Json& work = works[std::size_t(k)];
    // A work counts as done through its own data or through a mark kept in the board. That mark is
    // what updateTaskStatus sets when no host saves the status, so the card changes without a
    // reload.
    const bool done = isReceived(work, locallyDone);
    const QString title = workTitle(work);
    QList<QWidget*> buttons;
    // As with the sessions, the key's prefix chooses the flow. Here the leftover case is the
    // delete question, so a new action for works must get its own branch before it.
    for (const ActionButton& spec : workCardActions(work, done, actions())) {
      // The key is worked out once and shared by the button and its flow. The flow marks it busy,
      // and the button is disabled because it carries the same string.
      const QString busyKey = busyKeyFor(spec.key);
      std::function<void()> press;
      if (spec.key.startsWith(QStringLiteral("case-task-status-")))
        press = [this, work, busyKey] { updateTaskStatus(work, busyKey); };
      else if (spec.key.startsWith(QStringLiteral("related-edit-")))
        press = [this, work, busyKey] { editRelated(QStringLiteral("task"), work, busyKey); };
      else
        press = [this, work, title, busyKey] { confirmDeleteRelated(QStringLiteral("task"), work, title, busyKey); };
      buttons << button(spec, press, busyKey);
    }
    // The number counts down from the size of the list: of three works the first card is 3 and the
    // last is 1. There is no footer, as a work's status is changed in a dialog and not inside the
    // card.
    auto* card = new CaseRecordCard(workCardContent(work, count - k, done, theme), buttons, nullptr, m);
    card->setObjectName(QStringLiteral("case-task-") + rowId(work).value_or(QStringLiteral("null")));
    cards << card;
  }
  return recordGrid(cards);
}

// The counterpart of caseTasks for the court officer reports: sorted by reportDate, one card each,
// and a panel in place of the grid when the list is empty.
QWidget* RecordDetailPanel::caseReports(const Json& detail) {
  const Metrics& m = metrics_;
  const DesignTokens& theme = tokensFor(board_);
  const std::vector<Json> reports = byNewest(objects(member(detail, "court_officer_reports")), &reportDate);
  if (reports.empty()) {
    auto* panel = new StatePanel(QStringLiteral("لا توجد محضرين"), QStringLiteral("لا محضرين مسجّلة على هذه القضية."),
                                 {}, icons::markunreadMailbox, m);
    panel->setObjectName(QStringLiteral("case-reports-empty"));
    return panel;
  }
  const auto& locallyDone = board_->model_.state().locallyDone;
  const int count = int(reports.size());
  QList<QWidget*> cards;
  for (int k = 0; k < count; ++k) {
    const Json& report = reports[std::size_t(k)];
    // Received means either that the report says so or that it is marked in the board's local set.
    // The result steers both the buttons and the look of the card.
    const bool received = isReceived(report, locallyDone);
    const QString title = reportTitle(report);
    QList<QWidget*> buttons;
    // A press on the received button sends the receipt at once, with no question first. Edit opens
    // the related editor with the kind "report", and any other key leads to the delete question.
    for (const ActionButton& spec : reportCardActions(report, received, actions())) {
      const QString busyKey = busyKeyFor(spec.key);
      std::function<void()> press;
      if (spec.key.startsWith(QStringLiteral("case-report-received-")))
        press = [this, report, busyKey] { markReportReceived(report, busyKey); };
      else if (spec.key.startsWith(QStringLiteral("related-edit-")))
        press = [this, report, busyKey] { editRelated(QStringLiteral("report"), report, busyKey); };
      else
        press = [this, report, title, busyKey] { confirmDeleteRelated(QStringLiteral("report"), report, title, busyKey); };
      buttons << button(spec, press, busyKey);
    }
    auto* card = new CaseRecordCard(reportCardContent(report, count - k, received, theme), buttons, nullptr, m);
    card->setObjectName(QStringLiteral("case-report-") + rowId(report).value_or(QStringLiteral("null")));
    cards << card;
  }
  return recordGrid(cards);
}

}  // namespace desktop_workspace
