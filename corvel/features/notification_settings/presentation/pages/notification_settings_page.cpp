/*
 * Shows the notification settings as a right-to-left page that follows its cubit. Every state
 * change builds a whole new view, either a spinner, an error panel with a retry, or the settings
 * with their controls, and swaps it into the stack. Controls never edit the page directly: they
 * call the cubit, whose next state produces the next view. All wording and checked states are
 * therefore read from the model at build time.
 */
#include "corvel/features/notification_settings/presentation/pages/notification_settings_page.h"

#include <QAbstractButton>
#include <QPainter>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/features/notification_settings/domain/agenda_time_slots.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace settings_page {
// The values stored in the model and sent to the server; agendaDayLabel supplies the words shown
// for them.
const QString kDays[] = {QStringLiteral("today"), QStringLiteral("tomorrow")};

// An on/off switch: a pill with a knob that sits at the leading end when on.
class OnOffSwitch : public QAbstractButton {
 public:
  explicit OnOffSwitch(QWidget* parent = nullptr) : QAbstractButton(parent) {
    // Being checkable, the button flips its checked state before clicked is emitted, so the
    // handler receives the new value.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
  }
  QSize sizeHint() const override { return {46, 26}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At the hinted 46 by 26 the track is 44 by 24 and the knob 18 wide, with a gap of 3 around
    // it.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const dw::DesignTokens& tokens = dw::tokensFor(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? QColor(dw::tokens::gold) : QColor(tokens.divider));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal knob = track.height() - 6;
    // The two comparisons give the right side for on in a right-to-left layout and for off in a
    // left-to-right one. At the hinted size the knob's x is 24 on the right and 4 on the left.
    const bool atRight = isChecked() == (layoutDirection() == Qt::RightToLeft);
    const qreal x = atRight ? track.right() - 3 - knob : track.left() + 3;
    painter.setBrush(QColor(dw::tokens::white));
    painter.drawEllipse(QRectF(x, track.top() + 3, knob, knob));
  }
};
}  // namespace settings_page

NotificationSettingsPage::NotificationSettingsPage(QWidget* parent) : QWidget(parent) {
  cubit_ = di::Registry::instance().create<NotificationSettingsCubit>();
  setLayoutDirection(Qt::RightToLeft);
  stack_ = new QStackedLayout(this);
  // Connected before the load starts, so none of its states is missed. The direct call below
  // builds the view for the state the cubit was created with, which was set before anyone could
  // listen.
  connect(cubit_.get(), &StateHolder::stateChanged, this, &NotificationSettingsPage::stateChanged);
  stateChanged();
  async::runDetached(cubit_->load());
}

NotificationSettingsPage::~NotificationSettingsPage() { cubit_->close(); }

void NotificationSettingsPage::stateChanged() {
  const NotificationSettingsState& state = cubit_->state();
  QWidget* next = nullptr;
  if (std::holds_alternative<NotificationSettingsLoading>(state)) {
    next = new QWidget;
    auto* layout = new QVBoxLayout(next);
    layout->addWidget(new dw::Spinner(QColor(dw::tokens::gold), 32), 0, Qt::AlignCenter);
    next->setObjectName(QStringLiteral("notification-settings-loading"));
  } else if (const auto* error = std::get_if<NotificationSettingsError>(&state)) {
    // The retry callback lives in the panel, so it holds a guarded pointer that turns null when
    // the page is destroyed.
    const QPointer<NotificationSettingsPage> self(this);
    auto* panel = new dw::StatePanel(QStringLiteral("تعذّر تحميل إعدادات الإشعارات"), error->message,
                                     [self] {
                                       if (self) async::runDetached(self->cubit_->load());
                                     },
                                     dw::icons::cloudOff);
    panel->setRefused(error->refused);
    next = new dw::Surface(panel);
    next->setObjectName(QStringLiteral("notification-settings-error"));
  } else {
    const auto& loaded = std::get<NotificationSettingsLoaded>(state);
    next = settingsView(loaded.model);
    // The note belongs to the page and not to the view, which the next state replaces. The message
    // travels in a single state, so later rebuilds don't repeat it.
    if (loaded.message) dw::showTransientNote(this, *loaded.message, std::chrono::seconds(4));
  }
  // Null only on the first call, from the constructor. Removing a widget from the stack doesn't
  // delete it, so the old view is hidden at once and deleted later.
  if (current_) {
    stack_->removeWidget(current_);
    current_->hide();
    current_->deleteLater();  // a control of the old view may be the one that changed the state
  }
  current_ = next;
  stack_->addWidget(current_);
  stack_->setCurrentWidget(current_);
}

QWidget* NotificationSettingsPage::settingsView(const NotificationSettingsModel& model) {
  // Member destruction comes before QWidget deletes its children, so the controls outlive the
  // cubit for a moment; the guarded pointer is null by then.
  const QPointer<NotificationSettingsCubit> cubit(cubit_.get());
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("notification-settings"));
  auto* column = new QVBoxLayout(view);
  column->setSpacing(16);

  // The master switch.
  auto* switchRow = new QWidget;
  auto* switchLayout = new QHBoxLayout(switchRow);
  auto* bell = desktop_workspace::plainTextLabel();
  bell->setPixmap(dw::iconPixmap(dw::icons::notificationsActive, QColor(dw::tokens::gold), 24));
  switchLayout->addWidget(bell);
  auto* texts = new QVBoxLayout;
  auto* title = desktop_workspace::plainTextLabel(QStringLiteral("تفعيل الإشعارات"));
  title->setProperty("textStyle", QStringLiteral("strong"));
  // The subtitle follows the master switch alone, while the toggle below needs every category on
  // too. With the master on and one category off, the text says alerts arrive but the toggle
  // stands off, and clicking it turns on what is missing.
  auto* subtitle = desktop_workspace::plainTextLabel(model.enabled ? QStringLiteral("تصلك التنبيهات على الهاتف وفي هذا البرنامج.")
                                            : QStringLiteral("لن تصلك تنبيهات؛ الإشعارات تبقى محفوظة في صفحة الإشعارات."));
  subtitle->setObjectName(QStringLiteral("notifications-enabled-subtitle"));
  subtitle->setProperty("textStyle", QStringLiteral("muted"));
  subtitle->setWordWrap(true);
  texts->addWidget(title);
  texts->addWidget(subtitle);
  switchLayout->addLayout(texts, 1);
  auto* toggle = new settings_page::OnOffSwitch;
  toggle->setObjectName(QStringLiteral("notifications-enabled"));
  toggle->setChecked(NotificationSettingsCubit::allEnabled(model));
  // Uses clicked and not toggled, so the setChecked above doesn't send a request. Switching off
  // changes only the master switch; the categories keep their values for the next time.
  connect(toggle, &QAbstractButton::clicked, this, [cubit](bool on) {
    if (!cubit) return;
    async::runDetached(on ? cubit->enableAll() : cubit->setEnabled(false));
  });
  switchLayout->addWidget(toggle);
  column->addWidget(new dw::Surface(switchRow));

  // The digest card.
  auto* agenda = new QWidget;
  auto* agendaColumn = new QVBoxLayout(agenda);
  agendaColumn->addWidget(
      new dw::SectionHeading(QStringLiteral("ملخّص الشغل اليومي"), QStringLiteral("اختر متى يصلك ملخّص جلساتك وأعمالك.")));
  auto* choicesRow = new QWidget;
  auto* choices = new dw::FlowLayout(16, 12, choicesRow);
  auto* timeBox = new QWidget;
  auto* timeLayout = new QVBoxLayout(timeBox);
  timeLayout->setContentsMargins(0, 0, 0, 0);
  auto* labelRow = new QHBoxLayout;
  auto* clock = desktop_workspace::plainTextLabel();
  clock->setPixmap(dw::iconPixmap(dw::icons::schedule, QColor(dw::tokens::gold), 18));
  auto* timeLabel = desktop_workspace::plainTextLabel(QStringLiteral("الوقت"));
  timeLabel->setProperty("textStyle", QStringLiteral("fieldLabel"));
  labelRow->addWidget(clock);
  labelRow->addWidget(timeLabel);
  labelRow->addStretch();
  timeLayout->addLayout(labelRow);
  auto* time = new QComboBox;
  // The name ends in the current time, such as "agenda-time-21:00", so it changes with the model
  // on each rebuild.
  time->setObjectName(QStringLiteral("agenda-time-") + model.agenda.time);
  time->setFixedWidth(220);
  const QStringList times = agendaTimeSlots(model.agenda.time);
  // The item shows the 12-hour label and carries the 24-hour text as its data, which is what gets
  // saved.
  for (const QString& slot : times) time->addItem(agendaTimeLabel(slot), slot);
  // A stored "21:15" is in the list and gets index 43, after the 42 entries of hours 0 to 20 and
  // "21:00". A stored time that isn't a quarter hour, such as "21:10", isn't in the list; the
  // index is then -1 and the box shows no choice.
  time->setCurrentIndex(int(times.indexOf(model.agenda.time)));
  // Emitted only when the user picks an entry, so setting the index above saves nothing.
  connect(time, &QComboBox::activated, this, [cubit, time](int index) {
    const QString chosen = time->itemData(index).toString();
    if (cubit && isQuarterHour(chosen)) async::runDetached(cubit->setAgendaTime(chosen));
  });
  timeLayout->addWidget(time);
  choices->addWidget(timeBox);
  for (const QString& day : settings_page::kDays) {
    auto* chip = new QPushButton(agendaDayLabel(day));
    chip->setObjectName(QStringLiteral("agenda-day-") + day);
    chip->setProperty("variant", QStringLiteral("chip"));
    chip->setCheckable(true);
    // The chips aren't grouped as exclusive buttons. A click sends the day, and the view built
    // from the following state decides which chip is checked.
    chip->setChecked(model.agenda.day == day);
    connect(chip, &QPushButton::clicked, this, [cubit, day] {
      if (cubit) async::runDetached(cubit->setAgendaDay(day));
    });
    choices->addWidget(chip);
  }
  agendaColumn->addWidget(choicesRow);
  auto* agendaCard = new dw::Surface(agenda);
  agendaCard->setObjectName(QStringLiteral("agenda-card"));
  // Switched off: dimmed and deaf to input until notifications are on again.
  agendaCard->setEnabled(model.enabled);
  if (!model.enabled) {
    // The card takes ownership of the effect. There is no need to remove it later, because
    // switching on again builds a new card without one.
    auto* dim = new QGraphicsOpacityEffect(agendaCard);
    dim->setOpacity(0.5);
    agendaCard->setGraphicsEffect(dim);
  }
  column->addWidget(agendaCard);
  // Takes up the spare height, so the cards stay together at the top.
  column->addStretch();
  return view;
}

}  // namespace corvel
