/*
 * Builds the page of one catalog section from its spec and keeps its rows flowing into the body.
 * reload() asks the host for rows, setData() stores the resulting future and counts it, and
 * handRows() passes it to the current body; build() throws the frame away and makes a new one from
 * config_, data_ and metrics_. State that has to survive such a rebuild, such as the judicial
 * selection and the cards mode, therefore lives in the page and is lent to the bodies by pointer.
 * Two counters keep order: one drops late live answers of an older reload, the other numbers each
 * set of rows.
 */
#include "desktop_workspace/src/catalog_page/catalog_page.h"

#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop_workspace/src/catalog_page/activity_page.h"
#include "desktop_workspace/src/catalog_page/catalog_icons.h"
#include "desktop_workspace/src/catalog_page/conversation_design.h"
#include "desktop_workspace/src/catalog_page/draft_form.h"
#include "desktop_workspace/src/catalog_page/hub_cards.h"
#include "desktop_workspace/src/catalog_page/judicial_agendas_screen.h"
#include "desktop_workspace/src/catalog_page/judicial_distributions_screen.h"
#include "desktop_workspace/src/catalog_page/preferences_design.h"
#include "desktop_workspace/src/catalog_page/records_view.h"
#include "desktop_workspace/src/catalog_page/settings_design.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/document_prep_page/document_prep_design.h"
#include "desktop_workspace/src/employees_page/employee_form_design.h"
#include "desktop_workspace/src/employees_page/employees_design.h"
#include "desktop_workspace/src/office_forms/office_entry_design.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/portfolio_page/portfolio_page.h"
#include "desktop_workspace/src/screen_catalog/catalog_frame.h"
#include "desktop_workspace/src/special_pages/special_page.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"

namespace desktop_workspace {

namespace {

// The list is const and shared, so handing it from view to view copies a pointer and not the rows.
RowList sharedRows(QList<Json> rows) { return std::make_shared<const QList<Json>>(std::move(rows)); }

// The sync continuation runs where the source future finishes, or at once if it already has. A
// failure skips the lambda and passes into the returned future.
QFuture<RowList> asRowList(QFuture<QList<Json>> rows) {
  return rows.then(QtFuture::Launch::Sync, [](QList<Json> list) { return sharedRows(std::move(list)); });
}

// Completes the promise as the live rows complete, value or failure.
void settleLike(QObject* context, QFuture<QList<Json>> live, std::shared_ptr<QPromise<RowList>> promise) {
  // Both handlers share the promise and so keep it alive until an answer comes. finish() is needed
  // in each: a result or an exception alone does not mark the future as finished.
  whenAnswered(
      context, std::move(live),
      [promise](QList<Json> rows) {
        promise->addResult(sharedRows(std::move(rows)));
        promise->finish();
      },
      [promise](std::exception_ptr error) {
        // A null exception_ptr must not be rethrown, so it is replaced by a general loading
        // failure.
        promise->setException(error ? error
                                    : std::make_exception_ptr(WorkspaceActionException(QStringLiteral("تعذّر تحميل البيانات"))));
        promise->finish();
      });
}

}  // namespace

// Rows come before widgets: reload() only stores its future while there is no body, and build()
// then hands that future to the body it creates. The config must carry a spec, since the rest of
// the class dereferences it unasked.
CatalogPage::CatalogPage(CatalogPageConfig config, QWidget* parent) : QWidget(parent), config_(std::move(config)) {
  Q_ASSERT(config_.spec != nullptr);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  data_ = readyFuture(sharedRows({}));
  reload();
  build();
}

CatalogPage::~CatalogPage() = default;

void CatalogPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Built before the frame took it: once inside, it takes the frame's sizes (zoom and text size).
  const Metrics frame = DesktopWorkspace::metricsOf(this);
  // Compared first because a page is shown many times and a rebuild discards the body's own state.
  // The rows are not fetched again; the new body takes data_ as it stands.
  if (frame.scale != metrics_.scale || frame.textScale != metrics_.textScale) {
    metrics_ = frame;
    build();
  }
}

void CatalogPage::update(CatalogPageConfig config) {
  // Both comparisons need the old config, so they come before the move.
  const bool otherId = config.spec->id != config_.spec->id;
  const bool otherReader = config.screenRowsGeneration != config_.screenRowsGeneration;
  config_ = std::move(config);
  if (otherId) judicialState_.resetSelection();
  // The same section with the same reader keeps its rows and merely gets a new body. When it does
  // reload, handRows() still addresses the old body by its old kind, until build() replaces both.
  if (otherId || otherReader) reload();
  // The settings keep their open section through new inputs such as a changed dark mode.
  if (!otherId && bodyKind_ == CatalogBody::settings) {
    if (auto* settings = qobject_cast<SettingsDesign*>(body_)) {
      settings->setInputs(settingsInputs());
      return;
    }
  }
  build();
}

SettingsInputs CatalogPage::settingsInputs() const {
  SettingsInputs inputs;
  inputs.identity = config_.identity;
  inputs.open = config_.link;
  // Captures its own copy of the allowed ids, so it stays valid after config_ is replaced; a
  // changed set arrives with the next inputs.
  inputs.canOpen = [allowed = config_.connection.allowedScreens](const QString& id) { return allowed.contains(id); };
  inputs.darkMode = config_.darkMode;
  inputs.setDarkMode = config_.setDarkMode;
  inputs.openLink = config_.openLink;
  inputs.logout = config_.connection.logout;
  inputs.shareText = config_.connection.shareText;
  return inputs;
}

bool CatalogPage::canOpen(const QString& screenId) const { return config_.connection.allowedScreens.contains(screenId); }

void CatalogPage::navigate(const QString& target) const {
  // Without a link callback navigation does nothing.
  if (config_.link) config_.link(target);
}

// --- Rows ---------------------------------------------------------------------------------------------

void CatalogPage::reload() {
  // Marks the answers still under way as old. With reload 1 waiting for live rows, reload 2 raises
  // the counter to 2 and the late answer of 1 is dropped below.
  const quint64 generation = ++reloadGeneration_;
  const ScreenSpec& spec = *config_.spec;
  // Other layouts get a finished empty list here; the portfolio and the office entry are given
  // config_.screenRows to load with instead.
  if (spec.layout != ScreenLayout::records) {
    setData(readyFuture(sharedRows({})));
    return;
  }
  const QString id = spec.id.toString();
  // The live rows are requested before the saved ones are looked at, so both run side by side. A
  // missing reader becomes a failed future, not an empty list.
  QFuture<QList<Json>> live =
      config_.screenRows
          ? futureOf<QList<Json>>([&] { return config_.screenRows(id); })
          : failedFuture<QList<Json>>(std::make_exception_ptr(WorkspaceActionException(QStringLiteral("هذا القسم لم يُربط بعد"))));
  std::optional<QFuture<QList<Json>>> saved;
  if (config_.connection.savedScreenRows) {
    QFuture<QList<Json>> stored = futureOf<QList<Json>>([&] { return config_.connection.savedScreenRows(id); });
    // A store that returns an invalid future is treated like no store: the live rows alone decide.
    if (stored.isValid()) saved = std::move(stored);
  }
  if (!saved) {
    setData(asRowList(std::move(live)));
    return;
  }
  // Started and published before any answer, so the body has a pending future to show while the
  // saved rows are read.
  auto promise = std::make_shared<QPromise<RowList>>();
  promise->start();
  setData(promise->future());
  const QPointer<CatalogPage> self(this);
  whenAnswered(
      this, std::move(*saved),
      [self, generation, live, promise](QList<Json> rows) {
        if (!self) return;
        // Empty saved rows are not shown as a result; the same pending future waits for the live
        // ones. Saved 0 and live 3 shows 3 directly, while saved 5 and live 0 shows 5 and then
        // none.
        if (rows.isEmpty()) {
          settleLike(self, live, promise);
          return;
        }
        // Needs no generation check: it settles the promise of its own reload, which a newer
        // setData() has already replaced in data_.
        promise->addResult(sharedRows(std::move(rows)));
        promise->finish();
        // The live rows replace the saved ones, even when there are none; a live failure keeps them,
        // unless the server refuses the section to the account.
        whenAnswered(
            self.data(), live,
            [self, generation](QList<Json> fresh) {
              // The promise is already finished with the saved rows, so the fresh ones need a new
              // future and go through setData().
              if (self && self->reloadGeneration_ == generation) self->setData(readyFuture(sharedRows(std::move(fresh))));
            },
            [self, generation](std::exception_ptr error) {
              if (self && self->reloadGeneration_ == generation && refusesSection(error))
                self->setData(failedFuture<RowList>(error));
            });
      },
      [self, live, promise](std::exception_ptr) {
        // A failed read of the saved rows is not reported; the live answer decides in its place.
        if (self) settleLike(self, live, promise);
      });
}

// The future and its number are set before handRows(), because the configs made there copy both.
void CatalogPage::setData(QFuture<RowList> rows) {
  data_ = std::move(rows);
  // Travels with the rows as rowsGeneration and changes for each new future, even one holding
  // equal rows.
  ++dataGeneration_;
  handRows();
}

void CatalogPage::handRows() {
  // True during construction and for sections without a body; build() passes data_ to the next
  // body itself.
  if (!body_) return;
  switch (bodyKind_) {
    case CatalogBody::genericRecords:
      if (auto* view = qobject_cast<GenericRecordsView*>(body_)) view->setRows(data_);
      break;
    case CatalogBody::activityTimeline:
      if (auto* timeline = qobject_cast<ActivityTimelineDesign*>(body_)) timeline->setRows(data_);
      break;
    case CatalogBody::officeRecords:
      if (auto* board = qobject_cast<OfficeRecordsDesign*>(body_)) board->update(boardConfig());
      break;
    case CatalogBody::employees:
      if (auto* employees = qobject_cast<EmployeesDesign*>(body_)) {
        // Fills the same fields as buildBody(). A field added there belongs here too, since
        // setConfig() receives a whole new config.
        EmployeesConfig config;
        config.rows = data_;
        config.rowsGeneration = dataGeneration_;
        config.navigate = config_.link;
        employees->setConfig(std::move(config));
      }
      break;
    case CatalogBody::judicialDistributions:
      if (auto* screen = qobject_cast<JudicialDistributionsScreen*>(body_)) screen->update(judicialHost());
      break;
    case CatalogBody::judicialAgendas:
      if (auto* screen = qobject_cast<JudicialAgendasScreen*>(body_)) screen->update(judicialHost());
      break;
    default:
      break;
  }
}

JudicialScreenHost CatalogPage::judicialHost() {
  JudicialScreenHost host;
  host.rows = data_;
  host.rowsGeneration = dataGeneration_;
  // Guarded, since a replaced body lives on until the event loop deletes it and may still hold
  // this callback.
  host.reload = [page = QPointer(this)] {
    if (page) page->reload();
  };
  host.details = config_.connection.details;
  host.addAgenda = config_.connection.addJudicialAgenda;
  // Stays unset when the host cannot open links. The wrapper drops whatever the opener returns.
  if (config_.openLink) {
    host.openLink = [open = config_.openLink](const QString& link) { open(link); };
  }
  // Looks up the section with the id "judicial" instead of using this page's own spec; if it is
  // not found, the host keeps its default spec.
  if (const ScreenSpec* spec = screenById(u"judicial")) host.spec = *spec;
  return host;
}

OfficeRecordsConfig CatalogPage::boardConfig() {
  OfficeRecordsConfig board;
  board.spec = *config_.spec;
  board.canOpen = [allowed = config_.connection.allowedScreens](const QString& id) { return allowed.contains(id); };
  board.initialFilter = config_.pendingFilter;
  board.reload = [page = QPointer(this)] {
    if (page) page->reload();
  };
  board.rows = data_;
  board.rowsGeneration = dataGeneration_;
  // Falls back to an empty function, so the board can call navigate without testing it, unlike
  // openLink below.
  board.navigate = config_.link ? config_.link : [](const QString&) {};
  board.details = config_.connection.details;
  board.pickFiles = config_.pickFiles;
  if (config_.openLink) {
    board.openLink = [open = config_.openLink](const QString& link) { open(link); };
  }
  return board;
}

// --- Composition ------------------------------------------------------------------------------------

void CatalogPage::build() {
  const ScreenSpec& spec = *config_.spec;
  // Set on each build, as update() may have brought another section.
  setObjectName(QStringLiteral("catalog-") + spec.id.toString());
  if (frame_) {
    // The old body may be running the callback that led here: it goes once that has returned.
    layout()->removeWidget(frame_);
    frame_->hide();
    // Detached at once so that a search by object name under the page finds the new widgets and
    // not those awaiting deletion.
    frame_->setParent(nullptr);
    frame_->deleteLater();
    frame_ = nullptr;
  }
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(22));
  // Embedded sections show their body alone, without hero or related cards.
  if (!isEmbeddedCatalogId(spec.id)) {
    auto* hero = new PageHero(spec.title.toString(), catalogHeroSubtitle(spec), QStringLiteral("كورفيل"), nullptr, metrics_);
    hero->setObjectName(QStringLiteral("catalog-hero"));
    column->addWidget(hero);
    if (QWidget* cards = relatedCards()) column->addWidget(cards);
  }
  // Set before buildBody(), which switches on it. handRows() relies on the kind and body_
  // matching, so change them together.
  bodyKind_ = catalogBodyFor(spec.layout, spec.id);
  body_ = buildBody();
  if (body_) column->addWidget(body_, 1);
  // Takes the spare height when there is no body and so keeps the hero at the top.
  column->addStretch(0);
  frame_ = new CatalogFrame(spec, content, metrics_);
  layout()->addWidget(frame_);
}

QWidget* CatalogPage::relatedCards() {
  const ScreenSpec& spec = *config_.spec;
  const RelatedCards cards = relatedCardsFor(spec);
  const QSet<QString>& allowed = config_.connection.allowedScreens;
  // Goes through the page, so a click uses the link callback of the latest config, not the one
  // present when the cards were built.
  const OpenScreen open = [page = QPointer(this)](const QString& id) {
    if (page) page->navigate(id);
  };
  switch (cards.form) {
    case RelatedCardsForm::none:
      return nullptr;
    case RelatedCardsForm::office:
      return new OfficeHubTiles(hubCardSpecs(spec.relatedIds, allowed, CardSource::office), open, metrics_);
    case RelatedCardsForm::community:
      return new CommunityHubCards(hubCardSpecs(spec.relatedIds, allowed, CardSource::community), open, metrics_);
    case RelatedCardsForm::generic:
      return new GenericHubCards(hubCardSpecs(spec.relatedIds, allowed, CardSource::generic), cards.featured, cards.large,
                                 open, metrics_);
  }
  return nullptr;
}

QWidget* CatalogPage::buildBody() {
  const ScreenSpec& spec = *config_.spec;
  const QString id = spec.id.toString();
  switch (bodyKind_) {
    case CatalogBody::none:
      return nullptr;
    case CatalogBody::judicialDistributions:
      // The page owns this state, so a rebuild for a new zoom keeps the selection; update() resets
      // it when the section changes.
      return new JudicialDistributionsScreen(&judicialState_, judicialHost(), metrics_);
    case CatalogBody::judicialAgendas:
      return new JudicialAgendasScreen(&judicialState_, judicialHost(), metrics_);
    case CatalogBody::employees: {
      EmployeesConfig employees;
      employees.rows = data_;
      employees.rowsGeneration = dataGeneration_;
      employees.navigate = config_.link;
      return new EmployeesDesign(std::move(employees), metrics_);
    }
    case CatalogBody::officeRecords:
      return new OfficeRecordsDesign(boardConfig(), metrics_);
    case CatalogBody::genericRecords: {
      RecordsViewInputs inputs;
      inputs.spec = spec;
      inputs.rows = data_;
      // Both pointers lead to members of the page, so the chosen view and the typed search outlast
      // this widget. The search text is the one in the judicial state, not a separate copy.
      inputs.cardsMode = &cardsMode_;
      inputs.searchText = &judicialState_.searchText;
      inputs.reload = [page = QPointer(this)] {
        if (page) page->reload();
      };
      inputs.navigate = config_.link;
      return new GenericRecordsView(std::move(inputs), metrics_);
    }
    case CatalogBody::portfolio: {
      PortfolioConfig portfolio;
      portfolio.loader = config_.screenRows;
      return new PortfolioDesign(std::move(portfolio), metrics_);
    }
    case CatalogBody::employeeForm: {
      EmployeeFormConfig form;
      form.navigate = config_.link;
      return new EmployeeFormDesign(std::move(form), metrics_);
    }
    case CatalogBody::officeEntry: {
      OfficeEntryInputs entry;
      entry.screenId = id;
      entry.loadRows = config_.screenRows;
      entry.pickFiles = config_.pickFiles;
      return new OfficeEntryDesign(std::move(entry));
    }
    case CatalogBody::draftForm:
      return new DraftForm(spec, Json::object(), metrics_);
    case CatalogBody::conversation:
      // An icon name that is not known falls back to autoAwesome.
      return new ConversationDesign(spec.title.toString(), materialIconNamed(spec.icon.toString()).value_or(icons::autoAwesome),
                                    std::nullopt, {}, metrics_);
    case CatalogBody::pending:
      return pendingScreen();
    case CatalogBody::documentPrep:
      return new DocumentPrepDesign(config_.pickFiles, {}, metrics_);
    case CatalogBody::special:
      return new SpecialPage(id, config_.link, metrics_);
    case CatalogBody::preferences:
      // Gets the current values here; a later change reaches it through update(), which builds a
      // new body.
      return new PreferencesDesign(config_.darkMode, config_.textScale, config_.setDarkMode, config_.setTextScale, metrics_);
    case CatalogBody::activityTimeline:
      // Starts with the current future; later ones arrive through handRows().
      return new ActivityTimelineDesign(data_, config_.link, metrics_);
    case CatalogBody::settings:
      return new SettingsDesign(settingsInputs(), metrics_);
    case CatalogBody::dailyServices:
      return new DailyServiceTiles(
          [page = QPointer(this)](const QString& id) {
            if (page) page->navigate(id);
          },
          metrics_);
  }
  return nullptr;
}

// Shows the section's icon, title and message, and a button to its external address when
// pendingTextsFor() offers one.
QWidget* CatalogPage::pendingScreen() {
  const ScreenSpec& spec = *config_.spec;
  const PendingTexts texts = pendingTextsFor(spec);
  const Metrics& m = metrics_;
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setSpacing(m.px(12));
  column->addWidget(new Glyph(materialIconNamed(spec.icon).value_or(icons::folderOpen), rgba(tokens::gold), 70, m), 0,
                    Qt::AlignHCenter);
  auto* title = plainTextLabel(texts.title);
  title->setObjectName(QStringLiteral("pending-title"));
  title->setProperty("textStyle", QStringLiteral("mediumTitle"));
  title->setAlignment(Qt::AlignCenter);
  title->setWordWrap(true);
  column->addWidget(title);
  auto* message = plainTextLabel(texts.message);
  message->setObjectName(QStringLiteral("pending-message"));
  message->setProperty("textStyle", QStringLiteral("muted"));
  message->setAlignment(Qt::AlignCenter);
  message->setWordWrap(true);
  column->addWidget(message);
  if (texts.offersLink) {
    auto* open = new QPushButton(QStringLiteral("فتح ") + spec.title.toString());
    open->setObjectName(QStringLiteral("open-external-") + spec.id.toString());
    open->setIcon(iconOf(catalog_icons::openInNew, rgba(tokens::white), m.px(18)));
    // Reads config_ at the click, so the latest opener is used; without an opener or an external
    // address nothing happens. With the page as context, the connection ends when the page is
    // destroyed.
    connect(open, &QPushButton::clicked, this, [this] {
      // The opener itself refuses anything but an https address with a host and no user part.
      if (config_.openLink && config_.spec->externalUrl) config_.openLink(config_.spec->externalUrl->toString());
    });
    column->addWidget(open, 0, Qt::AlignHCenter);
  }
  auto* card = new Surface(content, std::nullopt, std::nullopt, m);
  card->setObjectName(QStringLiteral("catalog-pending"));
  return card;
}

}  // namespace desktop_workspace
