/*
 * Keeps one workspace root widget inside the screen and hands it a fresh configuration when the
 * user, the offline flag, the office logo or the change marks move. Those events end in rebuild(),
 * which collects the values through buildConfig() and buildConnection() and then updates the root,
 * or replaces it when the account key differs. The callbacks in a configuration hold copied
 * values, shared services, the registry pointer or a QPointer to the screen, so they do not count
 * on the screen still existing. Two streams made once in the constructor carry navigation requests
 * and data changes across rebuilds. A mandatory update ends the cycle: from then on rebuild()
 * returns at once.
 */
#include "corvel/features/workspace/presentation/workspace_screen.h"

#include <QHash>
#include <QTimer>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/navigation/workspace_navigation.h"
#include "corvel/core/services/desktop_file_picker.h"
#include "corvel/core/services/offline_sync_manager.h"
#include "corvel/core/services/refresh_service.h"
#include "corvel/core/utils/external_links.h"
#include "corvel/features/auth/domain/phone_requirement_use_cases.h"
#include "corvel/features/app_update/domain/app_update_use_cases.h"
#include "corvel/features/app_update/presentation/force_update_page.h"
#include "corvel/features/auth/presentation/widgets/phone_required_gate.h"
#include "corvel/features/reminders/reminders_injection.h"
#include "corvel/features/settings/domain/display_settings_use_cases.h"
#include "corvel/features/settings/domain/office_logo_use_case.h"
#include "corvel/features/workspace/data/feature_desktop_content.h"
#include "corvel/features/workspace/domain/local_action_required.h"
#include "corvel/features/workspace/domain/workspace_access.h"
#include "corvel/features/workspace/domain/workspace_use_cases.h"
#include "corvel/features/workspace/presentation/change_toasts.h"
#include "corvel/features/workspace/presentation/change_watch_cubit.h"
#include "corvel/features/workspace/domain/worksheet_use_cases.h"
#include "corvel/features/workspace/presentation/judicial_bindings.h"
#include "corvel/features/workspace/presentation/live_worksheet.h"
#include "corvel/features/workspace/presentation/workspace_bindings.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/workspace/desktop_workspace_app.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

// The refresh events that change what the frame shows (its agenda and counts).
bool changesTheFrame(RefreshType type) {
  switch (type) {
    case RefreshType::agenda:
    case RefreshType::session:
    case RefreshType::administrativeWork:
    case RefreshType::courtOfficerReport:
    case RefreshType::caseEntity:
    case RefreshType::all:
      return true;
    default:
      return false;
  }
}

// The reminders flag is worked out from the user's access at this moment, so a user with other
// rights needs a new content object; setUser() makes one.
std::shared_ptr<FeatureDesktopContent> contentFor(const SessionUser& user, di::Registry& registry) {
  const bool withReminders = WorkspaceAccess::availableScreens(user).contains(QStringLiteral("reminders"));
  return std::make_shared<FeatureDesktopContent>(withReminders, deviceReminderReader(registry), registry);
}

// The worksheet bindings look the use cases up on each call, so a registry reset in between is seen.
QCoro::Task<dw::DaySnapshot> preparedWorksheetDay(di::Registry* registry, QDate date) {
  // The shared pointer lives in the coroutine's frame, which keeps the use cases alive across the
  // co_await even if the registry drops them meanwhile.
  const std::shared_ptr<WorksheetUseCases> useCases = registry->get<WorksheetUseCases>();
  WorksheetDay day = co_await unwrapResult(useCases->day(date, true));
  co_return std::move(day.snapshot);
}

QCoro::Task<std::vector<dw::AgendaEntry>> allWorksheetEntries(di::Registry* registry, dw::TaskKind kind) {
  const std::shared_ptr<WorksheetUseCases> useCases = registry->get<WorksheetUseCases>();
  std::vector<dw::AgendaEntry> entries = co_await unwrapResult(useCases->allOf(kind));
  co_return entries;
}

// Date and items are taken by value because the coroutine may go on after the callback that
// started it has returned, when references to its arguments would dangle. The registry is a bare
// pointer and must outlive the call.
QCoro::Task<void> saveWorksheetOf(di::Registry* registry, QDate date, QList<Json> items) {
  const std::shared_ptr<WorksheetUseCases> useCases = registry->get<WorksheetUseCases>();
  co_await unwrapResult(useCases->save(date, std::move(items)));
}

// Runs the work once the event loop has gone round `turns` times, each time after the events posted
// and the timers due by then: what the window builds on the next turn (the home page) keeps a turn
// of its own. A zero single shot of QTimer's own is a posted call that runs before any timer.
void afterTurns(QObject* context, int turns, std::function<void()> work) {
  // The timer is a child of the context: if the context is destroyed first, the timer goes with it
  // and the work is never run.
  auto* timer = new QTimer(context);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, context, [context, timer, turns, work = std::move(work)]() mutable {
    // Deleted later, not here: the running lambda belongs to this timer's connection, and deleting
    // the timer now would destroy the captures still in use below.
    timer->deleteLater();
    // With turns = 2 the first timeout arms a second timer with turns = 1, and that one runs the
    // work. A count of 1 or less runs it on the first timeout.
    if (turns > 1)
      afterTurns(context, turns - 1, std::move(work));
    else
      work();
  });
  timer->start(0);
}

}  // namespace

QString refusedChangeText(const QString& entityType, const QString& op, const QString& name, const QString& error) {
  static const QHash<QString, QString> nouns{{QStringLiteral("client"), QStringLiteral("الموكل")},
                                             {QStringLiteral("corporate_client"), QStringLiteral("الشركة")},
                                             {QStringLiteral("case"), QStringLiteral("القضية")},
                                             {QStringLiteral("session"), QStringLiteral("الجلسة")},
                                             {QStringLiteral("administrative_work"), QStringLiteral("العمل الإداري")},
                                             {QStringLiteral("court_officer_report"), QStringLiteral("المحضر")},
                                             {QStringLiteral("opponent"), QStringLiteral("الخصم")},
                                             {QStringLiteral("employee"), QStringLiteral("الموظف")},
                                             {QStringLiteral("reminder"), QStringLiteral("التذكير")}};
  // A type the table does not list still gets a readable sentence, through the general word for a
  // record.
  QString noun = nouns.value(entityType, QStringLiteral("السجل"));
  // The name is the office's own text: isolated, so that a Latin or numbered name keeps its order.
  if (!name.isEmpty()) noun += QStringLiteral(" «") + QChar(0x2068) + name + QChar(0x2069) + QStringLiteral("»");
  // Whatever is neither "delete" nor "update" counts as a create, an empty op included, and this
  // picks both the opening sentence and the closing one.
  const bool created = op != QLatin1String("delete") && op != QLatin1String("update");
  QString text = op == QLatin1String("delete") ? QStringLiteral("لم يقبل الخادم حذف %1 المحفوظ دون اتصال").arg(noun)
                 : created ? QStringLiteral("لم يقبل الخادم إضافة %1 المحفوظة دون اتصال").arg(noun)
                           : QStringLiteral("لم يقبل الخادم التعديل المحفوظ دون اتصال على %1").arg(noun);
  // Each reason once: a server's message often repeats its first error.
  QStringList reasons;
  // The order of first appearance is kept and blank lines are dropped: "A\nA \n\nB" leaves the two
  // reasons A and B, since lines are trimmed before they are compared.
  for (const QString& line : error.split(QLatin1Char('\n'))) {
    const QString reason = line.trimmed();
    if (!reason.isEmpty() && !reasons.contains(reason)) reasons << reason;
  }
  // The reasons are appended after arg() has run, so a "%1" inside the server's text stays as it
  // is. With no reasons the colon is left out too.
  if (!reasons.isEmpty()) text += QStringLiteral(": ") + reasons.join(QStringLiteral("، "));
  // A refused create was never saved: it stays listed, marked, until the office deletes it.
  return text + (created ? QStringLiteral(". لم يُحفظ على الخادم، ويبقى معلَّمًا في قائمته.")
                         : QStringLiteral(". تُعرض الآن بيانات الخادم."));
}

WorkspaceScreen::WorkspaceScreen(const AuthSignedIn& signedIn, AuthStateHolder* session, SignOut signOut,
                                 di::Registry& registry, QWidget* parent)
    : QWidget(parent),
      user_(signedIn.user),
      session_(session),
      signOut_(std::move(signOut)),
      registry_(&registry),
      offline_(signedIn.serverOffline),
      navigationRequests_(new dw::TextStream(this)),
      dataChanges_(new dw::SignalStream(this)) {
  setObjectName(QStringLiteral("workspaceScreen"));
  setLayoutDirection(Qt::RightToLeft);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  // The use cases come first because the change watch is built on them. This and the services
  // fetched below must all be set before rebuild(), since buildConfig() reads them without a null
  // check.
  useCases_ = registry_->create<WorkspaceUseCases, SessionUser>(*user_);
  changeWatch_ = registry_->create<ChangeWatchCubit, std::shared_ptr<WorkspaceUseCases>>(useCases_);
  display_ = registry_->get<DisplaySettingsUseCases>();
  logo_ = registry_->get<OfficeLogoUseCase>();
  screens_ = registry_->get<WorkspaceScreenTable>();
  content_ = contentFor(*user_, *registry_);
  // Without a session holder the screen keeps the offline flag it was constructed with.
  if (session_) connect(session_, &StateHolder::stateChanged, this, &WorkspaceScreen::sessionChanged);
  // The stream is a child of this screen; the QPointer turns null when it is destroyed, so a late
  // refresh event is dropped.
  QPointer<dw::SignalStream> changes(dataChanges_);
  RefreshService::listen(this, [changes](const RefreshEvent& event) {
    if (changes && changesTheFrame(event.type)) changes->add();
  });
  // The root exists before the change watch and the logo are connected, so their signals find a
  // frame to update rather than build the first one.
  rebuild();

  connect(&OfflineSyncManager::instance(), &OfflineSyncManager::writeRefused, this, &WorkspaceScreen::changeRefused);
  changeWatch_->followApplicationState();
  connect(changeWatch_.get(), &ChangeWatchCubit::announcements, this,
          [this](const QList<WatchedChange>& changes) { announceChanges(changes, alerts_, toastTarget()); });
  connect(changeWatch_.get(), &StateHolder::stateChanged, this, &WorkspaceScreen::marksChanged);
  // The new image is not passed along: buildConfig() reads it from the use case again during the
  // rebuild.
  connect(logo_.get(), &OfficeLogoUseCase::changes, this, [this] { rebuild(); });
  // The frame is shown first, and its page is built on the next turn; the checks that start
  // loads (changes, an update, the office's logo) follow on a turn of their own.
  afterTurns(this, 2, [this] {
    // The watch starts after its announcement and state signals were connected above, so what its
    // first check finds is not missed.
    async::runDetached(changeWatch_->start());
    async::runDetached(checkForUpdate(QPointer<WorkspaceScreen>(this)));
    async::runDetached(logo_->refresh());
  });
}

// Closed in the body because members are destroyed only after it: the use cases and the alerts
// still exist while the watch shuts down.
WorkspaceScreen::~WorkspaceScreen() { changeWatch_->close(); }

// Users are compared by pointer, not by content: a new object with equal values still refreshes
// the access rules and the frame. A null user leaves the present one in place, so user_ stays
// dereferenceable.
void WorkspaceScreen::setUser(std::shared_ptr<const SessionUser> user) {
  if (!user || user == user_) return;
  user_ = std::move(user);
  // The change watch stays with its marks and watermarks; the access rules follow the new user.
  useCases_ = registry_->create<WorkspaceUseCases, SessionUser>(*user_);
  // The content and the use cases are both derived from user_, so they are renewed after it
  // changes and before rebuild() puts them into the configuration.
  content_ = contentFor(*user_, *registry_);
  rebuild();
}

void WorkspaceScreen::changeRefused(const QString& entityType, const QString& op, const QString& name,
                                    const QString& error) {
  const QString text = refusedChangeText(entityType, op, name, error);
  dw::showTransientError(this, text, std::chrono::seconds(12));
  alerts_.show(QStringLiteral("لم يُحفظ تغيير على الخادم"), text);
}

void WorkspaceScreen::sessionChanged() {
  if (!session_) return;
  // Null for any state other than signed in, which then also counts as not offline.
  const auto* signedIn = std::get_if<AuthSignedIn>(&session_->state());
  const bool offline = signedIn && signedIn->serverOffline;
  // Both the previous and the present state must be signed in. Going from signed in offline to
  // signed out also turns the flag from true to false, and without this test it would pass for a
  // restored connection.
  const bool bothSignedIn = signedIn && signedIn_;
  const bool wasOffline = offline_;
  signedIn_ = signedIn != nullptr;
  // Stored before rebuild(), because the footer text is made from this member.
  offline_ = offline;
  // Back online, the same check that refreshAll makes is run at once; going offline only changes
  // the footer.
  if (bothSignedIn && wasOffline && !offline) async::runDetached(changeWatch_->check(true));
  if (bothSignedIn && wasOffline != offline) rebuild();
}

void WorkspaceScreen::marksChanged() {
  const ChangeWatchState& marks = changeWatch_->state();
  // Compared with the values buildConfig() last put into the frame, so a state change that touches
  // neither mark costs no rebuild. The remembered values are not set here; buildConfig() does
  // that.
  if (marks.unread == unreadShown_ && marks.newActivity == newActivityShown_) return;
  rebuild();
}

ChangeToastTarget WorkspaceScreen::toastTarget() {
  QPointer<WorkspaceScreen> self(this);
  ChangeToastTarget target;
  target.screen = this;
  target.navigationRequests = navigationRequests_;
  // Looked up when asked, not when the target is made: a toast clicked after setUser() is judged
  // by the new user's screens. Once the screen is gone the set is empty.
  target.allowedScreens = [self] { return self ? self->useCases_->availableScreens() : QSet<QString>{}; };
  return target;
}

// Static and given a QPointer because the screen may be closed while the check is awaited. The
// caller must pass a live screen, since self is used before the first co_await.
QCoro::Task<void> WorkspaceScreen::checkForUpdate(QPointer<WorkspaceScreen> self) {
  const OwnerGuard owner(self.data());
  const std::shared_ptr<AppUpdateUseCases> updates = self->registry_->get<AppUpdateUseCases>();
  const UpdateInfo info = co_await updates->check();
  // Asked again after the wait; without it the result could be delivered to a destroyed screen.
  if (owner) self->updateFound(info);
}

void WorkspaceScreen::updateFound(const UpdateInfo& info) {
  // Once the forced page is up, later results are ignored, so a second page is never stacked on
  // it.
  if (!info.updateAvailable || forcedUpdate_) return;
  if (info.forceUpdate) {
    // For the rest of this screen's life: there is no way back to the workspace.
    forcedUpdate_ = new ForceUpdateApp(info);
    // The root is hidden at once, as deleteLater() frees it only when control is back in the event
    // loop. Clearing the pointer makes root() report that the workspace is gone.
    if (root_) {
      layout()->removeWidget(root_);
      root_->hide();
      root_->deleteLater();
      root_ = nullptr;
    }
    // The page was created without a parent; adding it to the layout makes it a child of this
    // screen, which then owns it.
    layout()->addWidget(forcedUpdate_);
    return;
  }
  const QString title = info.title.isEmpty() ? QStringLiteral("يتوفر إصدار جديد من كورفيل") : info.title;
  // Either part may be missing: with version 2.4.0 and a store address both are joined by the
  // dash, with just one no dash appears, and with none the body is empty.
  QStringList parts;
  if (!info.latestVersion.isEmpty()) parts << QStringLiteral("الإصدار ") + info.latestVersion;
  if (info.storeUrl) parts << QStringLiteral("اضغط للتنزيل");
  std::function<void()> onClick;
  // The address is copied because the click may come long after info is gone. Without an address
  // the function stays empty and the notice has no action.
  if (info.storeUrl) onClick = [address = *info.storeUrl] { async::runDetached(openExternalLink(address)); };
  alerts_.show(title, parts.join(QStringLiteral(" — ")), std::move(onClick));
}

void WorkspaceScreen::rebuild() {
  // Session, logo and mark signals stay connected after a mandatory update; this test keeps them
  // from putting a workspace back beside the forced page.
  if (forcedUpdate_) return;
  dw::WorkspaceAppConfig config = buildConfig();
  const QString key = workspaceRootKey(*user_);
  // The same account keeps its root, and with it the frame's own state; the new configuration
  // replaces the old callbacks and the access set they captured.
  if (root_ && key == rootKey_) {
    root_->update(std::move(config));
    return;
  }
  // Built inside this screen from the start: the root carries its own style sheet, and moving a
  // styled tree under another parent polishes every widget of it once more.
  auto* next = new dw::DesktopWorkspaceApp(std::move(config), this);
  // The old root is deleted later rather than here, so a call still running inside it can return
  // first. It leaves the layout before the new one is added.
  if (root_) {
    layout()->removeWidget(root_);
    root_->hide();
    root_->deleteLater();
  }
  root_ = next;
  // Stored together with root_, so that the next rebuild compares against the account this root
  // was built for.
  rootKey_ = key;
  layout()->addWidget(root_);
}

dw::WorkspaceAppConfig WorkspaceScreen::buildConfig() {
  // One snapshot of the access set serves the row callbacks, the page callback and the connection.
  // It does not follow later changes by itself; a rebuild is what renews it.
  const QSet<QString> allowed = useCases_->availableScreens();
  dw::WorkspaceAppConfig config;
  config.content = content_;
  config.identity.displayName = user_->name;
  config.identity.teamName = user_->officeName;
  config.identity.degreeOfRestriction = user_->degreeOfRestriction;
  config.identity.photo = logo_->logo();
  config.darkMode = display_->darkMode();
  config.textScale = display_->textScale();
  // The setters share ownership of the settings instead of capturing the screen, so they work
  // without it.
  std::shared_ptr<DisplaySettingsUseCases> display = display_;
  config.setDarkMode = [display](bool dark) { display->setDarkMode(dark); };
  config.setTextScale = [display](double scale) { display->setTextScale(scale); };
  config.openLink = [](const QString& address) { return async::toFuture(openExternalLink(address)); };
  config.pickFiles = [](const QStringList& extensions, bool multiple) {
    return async::toFuture(desktop_file_picker::pickDesktopFiles(extensions, multiple));
  };
  config.screenRows = [allowed, rows = screens_->liveRows](const QString& screenId) {
    return async::toFuture(workspaceLiveRows(screenId, allowed, rows));
  };
  config.actionRequired = [allowed](const QDate& date) {
    return async::toFuture(localActionRequired(date, allowed));
  };
  // Remembered as shown, which is what marksChanged() compares with. Building a configuration
  // therefore has a side effect, and the result should go to the frame.
  unreadShown_ = changeWatch_->state().unread;
  newActivityShown_ = changeWatch_->state().newActivity;
  config.hasUnreadNotifications = unreadShown_;
  config.hasNewActivity = newActivityShown_;
  config.connection = buildConnection(allowed);

  QPointer<WorkspaceScreen> self(this);
  // Copied by value: the phone gate may be created later, and user_ can point to another user by
  // then.
  const SessionUser user = *user_;
  config.wrapHome = [self, user](QWidget* frame) -> QWidget* {
    auto signOut = [self] {
      if (self) self->signOutNow();
    };
    return new PhoneRequiredGate(user, signOut, frame,
                                 self ? self->registry_->get<PhoneRequirementUseCases>() : nullptr);
  };
  return config;
}

// Callbacks that need the screen go through self and answer with a finished future, nullptr or
// nothing once it is gone. The others capture the registry pointer or copies.
dw::WorkspaceConnection WorkspaceScreen::buildConnection(const QSet<QString>& allowed) {
  dw::WorkspaceConnection connection;
  QPointer<WorkspaceScreen> self(this);
  connection.allowedScreens = allowed;
  connection.footerText = workspaceFooterText(offline_);
  connection.logout = [self]() -> QFuture<void> {
    if (!self || !self->signOut_) return QtFuture::makeReadyFuture();
    return async::toFuture(self->signOut_());
  };
  di::Registry* registry = registry_;
  connection.details = [registry](const QString& screenId, const Json& row) {
    return async::toFuture(workspaceRecordDetails(screenId, row, *registry));
  };
  connection.savedScreenRows = [allowed, rows = screens_->savedRows](const QString& screenId) {
    return async::toFuture(workspaceSavedRows(screenId, allowed, rows));
  };
  connection.page = [self, allowed](const QString& screenId, const QDateTime& selectedDate,
                                    const std::optional<QString>& filter,
                                    const dw::Navigate& navigate) -> QWidget* {
    return self ? self->hostPage(allowed, screenId, selectedDate, filter, navigate) : nullptr;
  };
  connection.pageOpened = [self](const QString& screenId) {
    if (self) self->changeWatch_->pageOpened(screenId);
  };
  connection.refreshAll = [self]() -> QFuture<void> {
    if (!self) return QtFuture::makeReadyFuture();
    return async::toFuture(self->changeWatch_->check(true));
  };
  // The same stream that toastTarget() hands to the toasts, which is how a clicked notice reaches
  // the frame.
  connection.navigationRequests = navigationRequests_;
  connection.addJudicialAgenda = [registry](const QString& name, const QString& link) {
    return async::toFuture(workspaceAddJudicialAgenda(name, link, *registry));
  };
  // Left unset for an account without the office profile screen, so the frame gets no logo action
  // to call.
  if (allowed.contains(QStringLiteral("officeProfile"))) {
    connection.changeOfficeLogo = [registry] { return async::toFuture(changeWorkspaceLogo(registry)); };
  }
  connection.shareText = [](const QString& text) { return async::toFuture(shareWorkspaceText(text)); };
  connection.dataChanges = dataChanges_;
  connection.worksheetDay = [registry](const QDate& date) {
    return async::toFuture(preparedWorksheetDay(registry, date));
  };
  connection.worksheetAllOf = [registry](dw::TaskKind kind) {
    return async::toFuture(allWorksheetEntries(registry, kind));
  };
  connection.saveWorksheet = [registry](const QDate& date, const QList<Json>& items) {
    return async::toFuture(saveWorksheetOf(registry, date, items));
  };
  return connection;
}

QWidget* WorkspaceScreen::hostPage(const QSet<QString>& allowed, const QString& screenId,
                                   const QDateTime& selectedDate, const std::optional<QString>& filter,
                                   const dw::Navigate& navigate) {
  // The application's own table is asked first, so a page it offers for an id wins over the
  // worksheet case below.
  if (QWidget* page = screens_->page(screenId, filter, navigate)) {
    // The wrapper receives a copy of the access set, so its check does not depend on this screen's
    // lifetime.
    return new WorkspaceNavigation(page, navigate,
                                   [allowed](const QString& id) { return allowed.contains(id); });
  }
  // Both ids open the same view and differ in the embedded flag; just the day of the selected date
  // matters, its time is dropped.
  if (screenId == QLatin1String("worksheet") || screenId == QLatin1String("worksheetEmbedded")) {
    const QDate date = selectedDate.date();
    auto* view = new LiveWorksheet(screenId == QLatin1String("worksheetEmbedded"), date, navigate,
                                   registry_->get<WorksheetUseCases>());
    // One view per screen and day: another date is a fresh view, never a reused one.
    view->setObjectName(screenId + QLatin1Char(':') + dw::dateKey(date));
    return view;
  }
  // No page here for this id; the caller has to expect a null page.
  return nullptr;
}

// The qualified name is needed: an unqualified call would find this member and not the free
// function that takes a target.
void WorkspaceScreen::openFromAlert(const QString& screenId) { corvel::openFromAlert(screenId, toastTarget()); }

void WorkspaceScreen::signOutNow() {
  // Nobody waits for this one, unlike the connection's logout, which returns the future to the
  // frame.
  if (signOut_) async::runDetached(signOut_());
}

}  // namespace corvel
