/*
 * Shows the form for recording what happened in one session and sends the result through the save
 * callback. The constructor picks a form from the session's nature and builds only that one,
 * registering its cards, chips and collapsible parts in maps by key. Typed values live in text
 * controllers shared by key, and clicks change a few choice fields; refresh() then derives
 * visibility, marks and the save button from that state. submit() collects the state with data(),
 * waits for the answer, and either replaces the form with a banner or shows an error and leaves
 * the form in place.
 */
#include "desktop_workspace/src/session_outcome/session_outcome_panel.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/entry_form/busy_indicator.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/entry_form/entry_field_decoration.h"
#include "desktop_workspace/src/entry_form/text_controller.h"
#include "desktop_workspace/src/entry_form/time_dialog.h"
#include "desktop_workspace/src/office_pages/detail_widgets.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/session_decision/session_form_parts.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {
namespace {

using namespace std::chrono_literals;

constexpr QRgb kBannerGreen = 0xFF2F8F5B;
constexpr QRgb kNoticeOrange = 0xFFC07A3A;
constexpr QRgb kInvestigationColor = 0xFF344D70;
constexpr MaterialIcon kCheck{0xe86c};
constexpr MaterialIcon kImage{0xe3f4};
constexpr MaterialIcon kAttach{0xe226};
constexpr MaterialIcon kNewExpert{0xea4b};
constexpr MaterialIcon kToCourt{0xe84f};
constexpr MaterialIcon kInfo{0xe88e};

// Gives each part the same stretch, so cards or fields side by side share the width. The layout
// hands the parts to the new box, which then owns them.
QWidget* inRow(const QList<QWidget*>& parts, int spacing) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(spacing);
  for (QWidget* part : parts) row->addWidget(part, 1);
  return box;
}

}  // namespace

SessionOutcomePanel::SessionOutcomePanel(Json row, bool detentionAppeal, Save save, PickImage pickImage,
                                         const Metrics& metrics, QWidget* parent)
    : QWidget(parent),
      row_(std::move(row)),
      detentionAppeal_(detentionAppeal),
      save_(std::move(save)),
      pickImage_(std::move(pickImage)),
      metrics_(metrics),
      now_([] { return QDateTime::currentDateTime(); }) {
  // A row without an id still gets a usable object name, ending in "null".
  setObjectName(QStringLiteral("session-outcome-") + textValue(member(row_, "id")).value_or(QStringLiteral("null")));
  nature_ = textValue(member(row_, "session_nature"));
  form_ = outcomeFormFor(nature_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // An ordinary session gets only an explanatory panel. Returning here leaves the form body and
  // the save button unset, which is why refresh() and submit() test for them before doing
  // anything.
  if (form_ == OutcomeForm::ordinary) {
    layout->addWidget(new StatePanel(
        QStringLiteral("جلسة عادية"),
        QStringLiteral("قرار هذه الجلسة (تأجيل / شطب / حكم / خبراء) معروض في تبويب «الجلسة»؛ هذه اللوحة مخصّصة فقط لجلسات مكتب "
                       "التسوية وتحقيق النيابة."),
        {}, icons::gavel, metrics_));
    return;
  }
  // The appeal form has no cards or mode chips, so both choices are fixed here. The title is set
  // before its field exists; the field picks it up later by binding to the same controller.
  if (detentionAppeal_) {
    choice_.decision = InvestigationDecision::detention;
    choice_.detentionMode = QStringLiteral("appeal");
    controller(QStringLiteral("nextTitle"))->setText(QStringLiteral("استئناف حبس"));
  }
  body_ = new QWidget;
  body_->setObjectName(QStringLiteral("session-outcome-form"));
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(12));
  // An embedded panel is the detention appeal's own form, whatever the row's nature.
  if (form_ == OutcomeForm::investigation || detentionAppeal_) {
    // `form_` is overwritten as well, because data(), ownMessage() and refresh() all branch on it
    // and must agree with the widgets that were built.
    form_ = OutcomeForm::investigation;
    buildInvestigation(column);
  } else if (form_ == OutcomeForm::expert) {
    buildExpert(column);
  } else {
    buildSettlement(column);
  }
  layout->addWidget(body_);

  const QColor green = QColor::fromRgba(kBannerGreen);
  // The banner sits beside the body, not inside it, so refresh() can hide one and show the other.
  banner_ = new TintedBox({withOpacity(green, 0.1), withOpacity(green, 0.4), false, 1, 12}, metrics_);
  banner_->setObjectName(QStringLiteral("session-outcome-banner"));
  auto* bannerRow = new QHBoxLayout(banner_);
  bannerRow->setContentsMargins(metrics_.px(14), metrics_.px(12), metrics_.px(14), metrics_.px(12));
  auto* glyph = plainTextLabel();
  glyph->setPixmap(iconPixmap(kCheck, green, metrics_.px(22)));
  bannerRow->addWidget(glyph);
  bannerText_ = plainTextLabel();
  bannerText_->setObjectName(QStringLiteral("session-outcome-banner-text"));
  bannerText_->setWordWrap(true);
  bannerText_->setStyleSheet(
      QStringLiteral("QLabel { color: %1; font-weight: 700; font-size: %2px; }").arg(green.name()).arg(metrics_.body()));
  bannerRow->addWidget(bannerText_, 1);
  banner_->hide();
  layout->addWidget(banner_);
  // The first refresh has to wait until body, banner and save button all exist, since it touches
  // each of them.
  refresh();
}

// Returns the one controller for a key, creating it on first use. Fields, click handlers and
// data() thus share the same text whichever asks first. The panel is its parent and so deletes it.
TextController* SessionOutcomePanel::controller(const QString& key) {
  auto found = texts_.constFind(key);
  if (found != texts_.constEnd()) return *found;
  auto* text = new TextController({}, this);
  connect(text, &TextController::textChanged, this, [this] {
    // While the form is being built there is no save button yet, and a refresh would reach widgets
    // that do not exist. Once it is set, each text change updates the form.
    if (saveButton_ != nullptr) refresh();
  });
  texts_.insert(key, text);
  return text;
}

// Reads without creating: an unknown key gives an empty string and leaves the map as it was.
QString SessionOutcomePanel::text(const QString& key) const {
  auto found = texts_.constFind(key);
  return found == texts_.constEnd() ? QString() : (*found)->text();
}

// A snapshot of each controller made so far, including those whose fields are hidden at the
// moment. Changing the returned map does not change the fields.
std::map<QString, QString> SessionOutcomePanel::texts() const {
  std::map<QString, QString> all;
  for (auto it = texts_.constBegin(); it != texts_.constEnd(); ++it) all[it.key()] = it.value()->text();
  return all;
}

QWidget* SessionOutcomePanel::textField(const QString& key, const QString& label, const QString& hint, bool multiLine) {
  QWidget* input;
  if (multiLine) {
    // Starts two lines high and grows to four before it scrolls.
    auto* edit = new GrowingTextEdit(2, 4);
    bindText(edit, controller(key));
    input = edit;
  } else {
    auto* edit = new QLineEdit;
    bindText(edit, controller(key));
    input = edit;
  }
  input->setObjectName(QStringLiteral("outcome-field-") + key);
  input->setLayoutDirection(Qt::RightToLeft);
  return new DecoratedField(entryFieldDecoration(label, {}, hint), input);
}

QWidget* SessionOutcomePanel::pickerField(const QString& key, const QString& label, bool time) {
  auto* line = new PickerLine;
  line->setObjectName(QStringLiteral("outcome-field-") + key);
  // Dates and times read left to right even though the form around them runs right to left.
  line->setLayoutDirection(Qt::LeftToRight);
  TextController* text = controller(key);
  bindText(line, text);
  // The dialog answers later, when the panel may be gone. The controller is the panel's child, so
  // testing the panel also covers `text`.
  QPointer<SessionOutcomePanel> self(this);
  connect(line, &PickerLine::activated, this, [this, self, text, time, line] {
    if (time) {
      timeDialogs().pickTime(line, QTime(10, 0), [self, text](std::optional<QTime> picked) {
        // Cancelling gives no value and leaves the earlier text alone; the dialog itself opens at
        // 10:00.
        if (self && picked) text->setText(writtenTime(*picked));
      });
      return;
    }
    // Taken at the click, not when the form is built, so a panel left open past midnight offers
    // the new day.
    const QDate today = now_().date();
    dateDialogs().pickDate(line, QDate(2000, 1, 1), today, outcomeLastDay(today), [self, text](std::optional<QDate> picked) {
      // The field holds the written day, such as "2025-03-07", and this text is what data() passes
      // on.
      if (self && picked) text->setText(writtenDay(*picked));
    });
  });
  return new DecoratedField(entryFieldDecoration(label, {}), line);
}

QPushButton* SessionOutcomePanel::chip(const QString& label, const QString& key) {
  auto* button = new QPushButton(label);
  button->setObjectName(key);
  button->setProperty("variant", QStringLiteral("chip"));
  // Qt flips a checkable button on each click, even when it was already the chosen one. The
  // handlers therefore call refresh(), which sets the mark again from the panel's state.
  button->setCheckable(true);
  button->setCursor(Qt::PointingHandCursor);
  chips_.insert(key, button);
  return button;
}

void SessionOutcomePanel::buildInvestigation(QVBoxLayout* column) {
  const Metrics& m = metrics_;
  // The embedded appeal skips the heading, the cards and both rows of modes, because the
  // constructor has already made those choices.
  if (!detentionAppeal_) {
    column->addWidget(new SectionHeading(
        investigationHeading(nature_),
        QStringLiteral("النيابة لا تحكم: الحفظ يُنهي القضية، والمتابعة عملٌ إداري، والحبس جلسةٌ تالية أو استئناف، والإحالة تفتح أول درجة."),
        nullptr, m));
    QList<QWidget*> cards;
    for (InvestigationDecision decision : investigationDecisionsFor(nature_)) {
      auto* card = new ChoiceCard(investigationIcon(decision), investigationLabel(decision), {},
                                  QColor::fromRgba(kInvestigationColor), m);
      const QString member = investigationMember(decision);
      card->setObjectName(QStringLiteral("investigation-decision-") + member);
      connect(card, &ChoiceCard::clicked, this, [this, decision] {
        // The rules function changes the choice and refresh() shows the outcome; the card does not
        // mark itself.
        chooseInvestigation(choice_, decision);
        refresh();
      });
      cards_.insert(member, card);
      cards << card;
    }
    column->addWidget(inRow(cards, m.px(10)));
    // Builds one row of mode chips and registers it under `part`, so that it is shown or hidden as
    // a whole. The builder runs only within this method, but the click handlers outlive it and so
    // copy `key` and `detention`.
    auto modeChips = [&](const QString& part, const QList<std::pair<QString, QString>>& modes, bool detention) {
      QList<QWidget*> chips;
      for (const auto& [label, key] : modes) {
        QPushButton* button = chip(label, QStringLiteral("investigation-mode-") + key);
        connect(button, &QPushButton::clicked, this, [this, key, detention] {
          if (detention) {
            auto all = texts();
            // The rules function works on a copy of the texts, and only the next session's title
            // is written back to its field.
            chooseDetentionMode(choice_, key, all);
            controller(QStringLiteral("nextTitle"))->setText(all[QStringLiteral("nextTitle")]);
          } else {
            choice_.releaseMode = key;
          }
          // Needed even after setText(): when the title stays the same no change is signalled, and
          // the chips and parts would keep their old state.
          refresh();
        });
        chips << button;
      }
      auto* row = new QWidget;
      auto* layout = new QHBoxLayout(row);
      layout->setContentsMargins(0, 0, 0, 0);
      for (QWidget* c : chips) layout->addWidget(c);
      layout->addStretch(1);
      parts_.insert(part, row);
      column->addWidget(row);
    };
    modeChips(QStringLiteral("releaseModes"), {{QStringLiteral("حفظ"), QStringLiteral("save")}, {QStringLiteral("متابعة"), QStringLiteral("followUp")}},
              false);
    modeChips(QStringLiteral("detentionModes"),
              {{QStringLiteral("حبس"), QStringLiteral("detention")}, {QStringLiteral("استئناف حبس"), QStringLiteral("appeal")}}, true);
  }
  QWidget* decisionText = textField(QStringLiteral("decisionText"), QStringLiteral("القرار *"), QStringLiteral("اكتب نص القرار"), true);
  // Built for each investigation form; refresh() shows it only for a complete choice that needs a
  // decision text.
  parts_.insert(QStringLiteral("decisionText"), decisionText);
  column->addWidget(decisionText);

  auto* followUp = new QWidget;
  auto* followColumn = new QVBoxLayout(followUp);
  followColumn->setContentsMargins(0, 0, 0, 0);
  followColumn->setSpacing(m.px(10));
  const QColor orange = QColor::fromRgba(kNoticeOrange);
  auto* notice = new TintedBox({withOpacity(orange, 0.1), withOpacity(orange, 0.4), false, 1, 10}, m);
  notice->setObjectName(QStringLiteral("investigation-follow-up-notice"));
  auto* noticeRow = new QHBoxLayout(notice);
  noticeRow->setContentsMargins(m.px(12), m.px(10), m.px(12), m.px(10));
  auto* noticeIcon = plainTextLabel();
  noticeIcon->setPixmap(iconPixmap(kInfo, orange, m.px(18)));
  noticeRow->addWidget(noticeIcon, 0, Qt::AlignTop);
  auto* noticeText = plainTextLabel(QStringLiteral("المتابعة عملٌ إداري «متابعة قرار جلسة التحقيق» — ما تم فيه حفظ أو متابعة"));
  noticeText->setWordWrap(true);
  noticeText->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: 600; }").arg(orange.name()));
  noticeRow->addWidget(noticeText, 1);
  followColumn->addWidget(notice);
  auto* work = new FramedGroup(QStringLiteral("العمل الإداري *"), MaterialIcon{0xe85d}, m);
  work->setObjectName(QStringLiteral("investigation-admin-work"));
  work->body()->addWidget(pickerField(QStringLiteral("adminWorkDate"), QStringLiteral("تاريخ العمل الإداري"), false));
  work->body()->addWidget(textField(QStringLiteral("adminRequirements"), QStringLiteral("المطلوب في العمل الإداري"), {}, true));
  work->body()->addWidget(textField(QStringLiteral("adminPlace"), QStringLiteral("مكان العمل"), {}, false));
  followColumn->addWidget(work);
  // The notice and the administrative work fields share one parent, so a single entry shows or
  // hides them together.
  parts_.insert(QStringLiteral("followUp"), followUp);
  column->addWidget(followUp);

  // The expert form uses the same member for its own group. refresh() changes the title to suit
  // the choice.
  group_ = new FramedGroup(QStringLiteral("جلسة استئناف الحبس"), icons::event, m);
  group_->setObjectName(QStringLiteral("investigation-next-session"));
  group_->body()->addWidget(textField(QStringLiteral("nextTitle"), QStringLiteral("عنوان الجلسة"), {}, false));
  group_->body()->addWidget(inRow({pickerField(QStringLiteral("nextDate"), QStringLiteral("تاريخ الجلسة"), false),
                                   pickerField(QStringLiteral("nextTime"), QStringLiteral("الوقت"), true)},
                                  m.px(10)));
  group_->body()->addWidget(textField(QStringLiteral("nextRequirements"), QStringLiteral("المطلوب"), {}, true));
  group_->body()->addWidget(textField(QStringLiteral("nextNotes"), QStringLiteral("ملاحظات"), {}, true));
  parts_.insert(QStringLiteral("next"), group_);
  column->addWidget(group_);

  // Created last on purpose: controllers start calling refresh() once this member is set, and by
  // now the parts it updates are in place.
  saveButton_ = new QPushButton(QStringLiteral("حفظ الجلسة"));
  saveButton_->setObjectName(QStringLiteral("investigation-outcome-save"));
  connect(saveButton_, &QPushButton::clicked, this, &SessionOutcomePanel::submit);
  column->addWidget(saveButton_, 0, Qt::AlignLeading);
}

void SessionOutcomePanel::buildExpert(QVBoxLayout* column) {
  const Metrics& m = metrics_;
  column->addWidget(new SectionHeading(QStringLiteral("ما تم في جلسة الخبراء"),
                                       QStringLiteral("إمّا تُحدَّد جلسة خبراء جديدة، أو تُحال الدعوى إلى المحكمة فتُضاف جلستها."),
                                       nullptr, m));
  QList<QWidget*> cards;
  // The first word of each pair is the value kept in `expertAction_` and passed to expertData();
  // the label and icon are only for show.
  const std::pair<QString, std::pair<QString, MaterialIcon>> actions[] = {
      {QStringLiteral("postpone"), {QStringLiteral("جلسة خبراء جديدة"), kNewExpert}},
      {QStringLiteral("refer"), {QStringLiteral("إحالة للمحكمة"), kToCourt}}};
  for (const auto& [action, look] : actions) {
    auto* card = new ChoiceCard(look.second, look.first, {}, QColor::fromRgba(0xFF6C6FB5), m);
    card->setObjectName(QStringLiteral("expert-action-") + action);
    connect(card, &ChoiceCard::clicked, this, [this, action = action] {
      // Both actions store into the same "time" text, but one holds a clock time such as "10:00"
      // and the other a period word. Switching clears it so a value of one kind is not sent with
      // the other; clicking the current card again keeps it.
      if (expertAction_ != action) {
        controller(QStringLiteral("time"))->setText(QString());
        expertAction_ = action;
      }
      refresh();
    });
    cards_.insert(action, card);
    cards << card;
  }
  column->addWidget(inRow(cards, m.px(10)));

  auto* details = new QWidget;
  auto* detailColumn = new QVBoxLayout(details);
  detailColumn->setContentsMargins(0, 0, 0, 0);
  detailColumn->setSpacing(m.px(10));
  auto* decision = new GrowingTextEdit(2, 4);
  // The decision and the session group sit in one container that stays hidden until an action is
  // chosen.
  decision->setObjectName(QStringLiteral("expert-decision"));
  bindText(decision, controller(QStringLiteral("decision")));
  detailColumn->addWidget(
      new DecoratedField(entryFieldDecoration(QStringLiteral("القرار *"), {}, QStringLiteral("اكتب ما تم في جلسة الخبراء")), decision));
  group_ = new FramedGroup(QStringLiteral("جلسة الخبراء الجديدة"), icons::event, m);
  group_->setObjectName(QStringLiteral("expert-next-session"));
  group_->body()->addWidget(pickerField(QStringLiteral("date"), QStringLiteral("تاريخ الجلسة *"), false));
  QWidget* time = pickerField(QStringLiteral("time"), QStringLiteral("وقت الجلسة"), true);
  // Shown for a new expert session, while the row of periods below takes its place for a referral
  // to court.
  parts_.insert(QStringLiteral("time"), time);
  group_->body()->addWidget(time);
  auto* periods = new QWidget;
  auto* periodRow = new QHBoxLayout(periods);
  periodRow->setContentsMargins(0, 0, 0, 0);
  for (const QString& word : {QStringLiteral("صباحي"), QStringLiteral("مسائي")}) {
    QPushButton* button = chip(word, QStringLiteral("expert-period-") + word);
    connect(button, &QPushButton::clicked, this, [this, word] {
      // The chip's own label becomes the stored time. refresh() finds the chip to mark by joining
      // the same word to the "expert-period-" prefix.
      controller(QStringLiteral("time"))->setText(word);
      refresh();
    });
    periodRow->addWidget(button);
  }
  periodRow->addStretch(1);
  parts_.insert(QStringLiteral("periods"), periods);
  group_->body()->addWidget(periods);
  group_->body()->addWidget(textField(QStringLiteral("required"), QStringLiteral("المطلوب"), {}, true));
  detailColumn->addWidget(group_);
  parts_.insert(QStringLiteral("expertDetails"), details);
  column->addWidget(details);

  saveButton_ = new QPushButton(QStringLiteral("حفظ القرار"));
  saveButton_->setObjectName(QStringLiteral("expert-outcome-save"));
  connect(saveButton_, &QPushButton::clicked, this, &SessionOutcomePanel::submit);
  column->addWidget(saveButton_, 0, Qt::AlignLeading);
}

void SessionOutcomePanel::buildSettlement(QVBoxLayout* column) {
  const Metrics& m = metrics_;
  column->addWidget(new SectionHeading(QStringLiteral("ما تم في جلسة التسوية"),
                                       QStringLiteral("مكتب التسوية لا يُصدر أحكامًا؛ ما يخرج منه شهادة تُفتح بها أول درجة."), nullptr,
                                       m));
  column->addWidget(textField(QStringLiteral("decision"), QStringLiteral("القرار *"),
                              QStringLiteral("اكتب قرار مكتب التسوية في الجلسة"), true));
  certificate_ = new QCheckBox(QStringLiteral("تم استلام شهادة التسوية"));
  certificate_->setObjectName(QStringLiteral("settlement-certificate"));
  // Switching the certificate off also forgets the attachment and its path, so data() cannot send
  // an image for a certificate that was not received, and switching it on again starts without
  // one.
  connect(certificate_, &QCheckBox::toggled, this, [this](bool on) {
    certificateReceived_ = on;
    if (!on) {
      certificateAttached_ = false;
      certificateImage_.reset();
    }
    refresh();
  });
  column->addWidget(certificate_);
  certificateSubtitle_ = plainTextLabel();
  certificateSubtitle_->setObjectName(QStringLiteral("settlement-certificate-subtitle"));
  certificateSubtitle_->setProperty("textStyle", QStringLiteral("smallBody"));
  column->addWidget(certificateSubtitle_);

  auto* attached = new QWidget;
  attached->setObjectName(QStringLiteral("settlement-attached"));
  auto* attachedRow = new QHBoxLayout(attached);
  attachedRow->setContentsMargins(0, 0, 0, 0);
  auto* imageIcon = plainTextLabel();
  imageIcon->setPixmap(iconPixmap(kImage, QColor::fromRgba(kBannerGreen), m.px(20)));
  attachedRow->addWidget(imageIcon);
  attachedRow->addWidget(plainTextLabel(QStringLiteral("صورة الشهادة مرفقة")), 1);
  auto* remove = new QPushButton(QStringLiteral("حذف"));
  remove->setObjectName(QStringLiteral("settlement-remove-image"));
  remove->setProperty("variant", QStringLiteral("text"));
  connect(remove, &QPushButton::clicked, this, [this] {
    // The flag and the path are cleared together; the refresh then brings the attach button back
    // in place of this row.
    certificateAttached_ = false;
    certificateImage_.reset();
    refresh();
  });
  attachedRow->addWidget(remove);
  parts_.insert(QStringLiteral("attached"), attached);
  column->addWidget(attached);

  auto* attach = new QPushButton(QStringLiteral("إرفاق صورة الشهادة (اختياري)"));
  attach->setObjectName(QStringLiteral("settlement-attach"));
  attach->setProperty("variant", QStringLiteral("outlined"));
  attach->setIcon(iconOf(kAttach, QColor::fromRgba(tokens::navy), m.px(18)));
  connect(attach, &QPushButton::clicked, this, [this] {
    // Without a picker the panel only marks an image as attached, and no path is stored.
    if (!pickImage_) {
      certificateAttached_ = true;
      refresh();
      return;
    }
    // The picker answers later, and its result is handled with the panel as context. A failure is
    // ignored and leaves the form as it was.
    whenAnswered(
        this, futureOf<std::optional<QString>>([this] { return pickImage_(); }),
        [this](std::optional<QString> path) {
          // A switch turned off meanwhile has dropped the attachment.
          if (!path || !certificateReceived_) return;
          certificateImage_ = *path;
          certificateAttached_ = true;
          refresh();
        },
        [](std::exception_ptr) {});
  });
  // This button and the "attached" row swap places: with a certificate received exactly one of
  // them is shown, and without it neither.
  parts_.insert(QStringLiteral("attach"), attach);
  column->addWidget(attach, 0, Qt::AlignLeading);

  saveButton_ = new QPushButton(QStringLiteral("حفظ الجلسة"));
  saveButton_->setObjectName(QStringLiteral("settlement-outcome-save"));
  connect(saveButton_, &QPushButton::clicked, this, &SessionOutcomePanel::submit);
  column->addWidget(saveButton_, 0, Qt::AlignLeading);
}

Json SessionOutcomePanel::data() const {
  // Depends on `form_` matching the form that was built. Each branch passes the current choices
  // and a fresh snapshot of the texts to a rules function; an ordinary session has nothing to send
  // and gives an empty object.
  switch (form_) {
    case OutcomeForm::investigation:
      return investigationData(nature_, choice_, texts());
    case OutcomeForm::expert:
      return expertData(expertAction_.value_or(QString()), texts());
    case OutcomeForm::settlement:
      return settlementData(texts(), certificateReceived_, certificateImage_);
    case OutcomeForm::ordinary:
      break;
  }
  return Json::object();
}

// The banner's text when the save callback returned none. The last line covers the investigation
// form, where the wording depends on the choice.
QString SessionOutcomePanel::ownMessage() const {
  if (form_ == OutcomeForm::expert) return QStringLiteral("تم حفظ ما تم في جلسة الخبراء");
  if (form_ == OutcomeForm::settlement) return QStringLiteral("تم حفظ ما تم في جلسة التسوية");
  return investigationSavedMessage(choice_);
}

// Derives what is shown from the panel's state alone, so it can be called after any change and as
// often as needed. Handlers change the state first and then call it.
void SessionOutcomePanel::refresh() {
  if (body_ == nullptr) return;
  body_->setVisible(!saved_);
  banner_->setVisible(saved_);
  // Once saved, only the banner matters, so the form's parts are left untouched behind it.
  if (saved_) {
    bannerText_->setText(result_.value_or(ownMessage()));
    return;
  }
  auto show = [this](const QString& part, bool visible) {
    // A part that was never built is skipped: the embedded appeal, for example, has no rows of
    // modes.
    if (QWidget* widget = parts_.value(part)) widget->setVisible(visible);
  };
  // A save in progress keeps the button disabled whatever the form holds; the branches below can
  // only narrow this further.
  bool enabled = !saving_;
  if (form_ == OutcomeForm::investigation) {
    for (auto it = cards_.constBegin(); it != cards_.constEnd(); ++it)
      it.value()->setChosen(choice_.decision && investigationMember(*choice_.decision) == it.key());
    show(QStringLiteral("releaseModes"), choice_.decision == InvestigationDecision::release);
    show(QStringLiteral("detentionModes"), choice_.decision == InvestigationDecision::detention);
    for (auto it = chips_.constBegin(); it != chips_.constEnd(); ++it) {
      // Removes the prefix to get the mode back: "investigation-mode-followUp" becomes "followUp".
      // That key belongs to the release modes and is compared with `releaseMode`; the others are
      // compared with `detentionMode`.
      const QString key = it.key().mid(QStringLiteral("investigation-mode-").size());
      const bool release = key == u"save" || key == u"followUp";
      it.value()->setChecked(release ? choice_.releaseMode == key : choice_.detentionMode == key);
    }
    const bool complete = choice_.complete();
    // Both parts wait for a complete choice, so choosing release without a mode shows the chips
    // but no fields yet.
    show(QStringLiteral("decisionText"), complete && choice_.needsDecisionText());
    show(QStringLiteral("followUp"), complete && choice_.isFollowUp());
    // The next session appears once either detention mode is chosen; the title below tells an
    // appeal from a following session.
    show(QStringLiteral("next"), choice_.decision == InvestigationDecision::detention && choice_.detentionMode);
    group_->setTitle(choice_.isAppeal() ? QStringLiteral("جلسة استئناف الحبس") : QStringLiteral("الجلسة التالية (بعد الحبس)"));
    enabled = enabled && complete;
  } else if (form_ == OutcomeForm::expert) {
    for (auto it = cards_.constBegin(); it != cards_.constEnd(); ++it) it.value()->setChosen(expertAction_ == it.key());
    show(QStringLiteral("expertDetails"), expertAction_.has_value());
    const bool refer = expertAction_ == QStringLiteral("refer");
    show(QStringLiteral("time"), !refer);
    show(QStringLiteral("periods"), refer);
    group_->setTitle(refer ? QStringLiteral("جلسة المحكمة") : QStringLiteral("جلسة الخبراء الجديدة"));
    const QString time = text(QStringLiteral("time"));
    // A clock time marks no chip, since "expert-period-10:00" matches no key. After a period is
    // clicked, exactly that chip is marked.
    for (auto it = chips_.constBegin(); it != chips_.constEnd(); ++it)
      it.value()->setChecked(it.key() == QStringLiteral("expert-period-") + time);
    enabled = enabled && expertComplete(expertAction_, texts());
  } else if (form_ == OutcomeForm::settlement) {
    certificateSubtitle_->setText(certificateReceived_ ? QStringLiteral("يمكنك إرفاق صورة الشهادة (اختياري)")
                                                       : QStringLiteral("لم تُستلم الشهادة بعد"));
    // The two conditions differ only in whether an image is attached, so the row and the button
    // are not shown at once.
    show(QStringLiteral("attached"), certificateReceived_ && certificateAttached_);
    show(QStringLiteral("attach"), certificateReceived_ && !certificateAttached_);
  }
  saveButton_->setEnabled(enabled);
  showBusySpinner(saveButton_, saving_);
}

// An empty result counts as none, so the banner falls back to ownMessage() instead of appearing
// blank. The state is set before the refresh, which reads it to swap form and banner.
void SessionOutcomePanel::markSaved(std::optional<QString> result) {
  saved_ = true;
  result_ = result && !result->isEmpty() ? result : std::nullopt;
  refresh();
}

void SessionOutcomePanel::submit() {
  // Repeats the button's own condition, so a call from elsewhere cannot send twice, send again
  // after a save, or send an incomplete form.
  if (saving_ || saved_ || saveButton_ == nullptr || !saveButton_->isEnabled()) return;
  // With no save callback the panel runs as a preview: it opens a notice, and confirming that
  // shows the saved banner although nothing was sent.
  if (!save_) {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("session-outcome-preview"));
    dialog->setWindowTitle(QStringLiteral("تمت مراجعة البيانات"));
    // The dialog is opened without waiting and deletes itself once closed, so nothing else has to
    // keep track of it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(dialog);
    auto* head = new QHBoxLayout;
    auto* glyph = plainTextLabel();
    glyph->setPixmap(iconPixmap(kCheck, QColor::fromRgba(kBannerGreen), metrics_.px(24)));
    head->addWidget(glyph);
    auto* title = plainTextLabel(QStringLiteral("تمت مراجعة البيانات"));
    title->setProperty("textStyle", QStringLiteral("mediumTitle"));
    head->addWidget(title, 1);
    column->addLayout(head);
    auto* text = plainTextLabel(QStringLiteral("معاينة فقط: لم يُتحقق من البيانات. لا يتم حفظ أو إرسال أي بيانات من هذه المعاينة — حفظ "
                                           "نتيجة الجلسة الفعلي يتم من التطبيق المضيف."));
    text->setObjectName(QStringLiteral("session-outcome-preview-text"));
    text->setWordWrap(true);
    column->addWidget(text);
    auto* ok = new QPushButton(QStringLiteral("حسنًا"));
    ok->setObjectName(QStringLiteral("session-outcome-preview-ok"));
    // Closing the dialog may run other code, so the panel is tested again before it is marked as
    // saved. Closing it any other way than by this button leaves the form open.
    QPointer<SessionOutcomePanel> self(this);
    connect(ok, &QPushButton::clicked, dialog, [dialog, self] {
      dialog->accept();
      if (self) self->markSaved(std::nullopt);
    });
    column->addWidget(ok, 0, Qt::AlignLeading);
    dialog->open();
    return;
  }
  // Set before the callback runs, so the button is already disabled and shows its spinner while
  // the answer is awaited.
  saving_ = true;
  refresh();
  // The data is fixed at this moment, and later typing does not change what is sent. The callback
  // below refers to this local by reference, so it has to be started before the method returns.
  const Json sent = data();
  whenAnswered(
      this, futureOf<QString>([&] { return save_(sent); }),
      [this](QString result) {
        // Cleared first, so the refresh inside markSaved() sees a finished save.
        saving_ = false;
        markSaved(result);
      },
      [this](std::exception_ptr failure) {
        // The form was not hidden and its texts were not cleared, so the refresh makes the button
        // usable again and the user can retry with the same entries. The error is shown for four
        // seconds.
        saving_ = false;
        refresh();
        showTransientError(this, actionErrorText(failure), 4s);
      });
}

}  // namespace desktop_workspace
