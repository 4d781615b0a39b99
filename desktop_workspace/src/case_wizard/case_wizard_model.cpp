/*
 * Holds the state behind the wizard and works out which steps it shows. The step list is not
 * stored: flow() derives it from settlement() and the chosen action, and stepIndex_ is a position
 * in that list, so a choice can change which step an index means. Typed texts live in controllers
 * that the model makes on first request and owns, so they outlast the widgets of a step. Moving
 * between steps emits stepChanged, while markSaved(), attach(), removeDocument() and the party
 * setters emit nothing. When the input is complete, buildData() copies it into one plain value and
 * reviewSections() turns the same state into display rows.
 */
#include "desktop_workspace/src/case_wizard/case_wizard_model.h"

#include <QDate>
#include <QPromise>
#include <QRegularExpression>
#include <QTime>

#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

namespace desktop_workspace {
namespace {

// When textValue() yields nothing the result is an empty string, so callers can join it to other
// text without a check.
QString trimmedText(const Json& value) { return textValue(value).value_or(QString()); }

// The parties of an appeal source: its list when it has one, else the names and ids as texts.
QList<Json> appealParties(const Json& source, std::string_view listKey, std::string_view idKey,
                          std::string_view nameKey) {
  QList<Json> parties;
  const Json& list = member(source, listKey);
  // An array wins even when it is empty: the flat texts are then ignored, and entries that are not
  // objects are dropped.
  if (list.is_array()) {
    for (const Json& item : list)
      if (item.is_object()) parties.append(item);
    return parties;
  }
  // Blank pieces are dropped before the counts are compared below, so "A, ,B" counts as two names.
  const auto pieces = [](const QString& text, const QRegularExpression& separators) {
    QStringList kept;
    for (const QString& piece : text.split(separators)) {
      const QString trimmed = piece.trimmed();
      if (!trimmed.isEmpty()) kept.append(trimmed);
    }
    return kept;
  };
  static const QRegularExpression comma(QStringLiteral(","));
  // Names may be separated by the Arabic comma as well as the Latin one, while ids are split at
  // the Latin comma only.
  static const QRegularExpression commas(QStringLiteral("[,،]"));
  const QStringList ids = pieces(textValue(member(source, idKey)).value_or(QString()), comma);
  const QStringList names = pieces(textValue(member(source, nameKey)).value_or(QString()), commas);
  for (int i = 0; i < names.size(); ++i) {
    Json row = Json::object();
    row["name"] = names.at(i).toStdString();
    // Ids are matched to names by position, which only makes sense when the counts agree. With ids
    // "4,7" and names "A,B,C" no row gets an id, rather than some rows getting the wrong one.
    if (ids.size() == names.size()) row["id"] = ids.at(i).toStdString();
    parties.append(row);
  }
  return parties;
}

}  // namespace

QString wizardStepName(WizardStep step) {
  // There is no default case, so a compiler that checks enum switches can warn when a new step is
  // added without a name here.
  switch (step) {
    case WizardStep::caseType: return QStringLiteral("caseType");
    case WizardStep::degree: return QStringLiteral("degree");
    case WizardStep::mandatory: return QStringLiteral("mandatory");
    case WizardStep::optional: return QStringLiteral("optional");
    case WizardStep::session: return QStringLiteral("session");
    case WizardStep::settlementAction: return QStringLiteral("settlementAction");
    case WizardStep::settlementFile: return QStringLiteral("settlementFile");
    case WizardStep::settlementSession: return QStringLiteral("settlementSession");
    case WizardStep::documents: return QStringLiteral("documents");
    case WizardStep::review: return QStringLiteral("review");
  }
  return QString();
}

QString wizardStepTitle(WizardStep step) {
  switch (step) {
    case WizardStep::caseType: return QStringLiteral("نوع القضية");
    case WizardStep::degree: return QStringLiteral("درجة التقاضي");
    case WizardStep::mandatory: return QStringLiteral("البيانات الإجبارية");
    case WizardStep::optional: return QStringLiteral("البيانات الاختيارية");
    case WizardStep::session: return QStringLiteral("الجلسة");
    case WizardStep::settlementAction: return QStringLiteral("الإجراء في التسوية");
    case WizardStep::settlementFile: return QStringLiteral("ملف التسوية");
    case WizardStep::settlementSession: return QStringLiteral("جلسة التسوية");
    case WizardStep::documents: return QStringLiteral("المستندات");
    case WizardStep::review: return QStringLiteral("المراجعة");
  }
  return QString();
}

MaterialIcon wizardStepIcon(WizardStep step) {
  switch (step) {
    case WizardStep::caseType: return MaterialIcon{0xe574};  // category
    case WizardStep::degree: return MaterialIcon{0xe922};    // timeline
    case WizardStep::mandatory: return icons::assignment;
    case WizardStep::optional: return icons::notes;
    case WizardStep::session: return icons::event;
    case WizardStep::settlementAction: return icons::handshake;
    case WizardStep::settlementFile: return icons::description;
    case WizardStep::settlementSession: return icons::eventAvailable;
    case WizardStep::documents: return icons::folderOpen;
    case WizardStep::review: return MaterialIcon{0xf0c5};  // fact check
  }
  return icons::assignment;
}

// Any action other than writeFile yields "session", so a third action would need its own branch
// here.
QString settlementActionKey(SettlementAction action) {
  return action == SettlementAction::writeFile ? QStringLiteral("writeFile") : QStringLiteral("session");
}

// Both flows begin with type, degree and mandatory data, so indexes 0 to 2 mean the same step
// whatever the degree is. pickType(), pickDegree() and startAppeal() set the index by number and
// rely on this.
QList<WizardStep> flowFor(bool settlement, std::optional<SettlementAction> action) {
  using S = WizardStep;
  if (!settlement) return {S::caseType, S::degree, S::mandatory, S::optional, S::session, S::documents, S::review};
  QList<WizardStep> flow{S::caseType, S::degree, S::mandatory, S::documents, S::settlementAction};
  // An empty action matches neither test, so the flow has six steps and review sits at index 5.
  // Once an action is chosen its own step takes index 5 and review moves to 6.
  if (action == SettlementAction::writeFile) flow.append(S::settlementFile);
  if (action == SettlementAction::session) flow.append(S::settlementSession);
  flow.append(S::review);
  return flow;
}

// The order matters: degreesFor() refers to these entries by position, so inserting or moving one
// changes which degrees a type offers.
const QList<CaseTypeOption>& caseTypeOptions() {
  static const QList<CaseTypeOption> options{{QStringLiteral("مدني"), icons::balance},
                                             {QStringLiteral("أسرة"), MaterialIcon{0xf1a2}},  // family
                                             {QStringLiteral("جنايات"), icons::gavel}};
  return options;
}

QList<CourtDegree> degreesFor(const QString& caseType) {
  using D = CourtDegree;
  const QString type = caseType.trimmed();
  if (type == caseTypeOptions().at(0).label) return {D::first, D::appeal, D::cassation};
  if (type == caseTypeOptions().at(1).label) return {D::settlement, D::first, D::appeal};
  if (type == caseTypeOptions().at(2).label) return {D::investigation, D::first, D::appeal, D::cassation};
  // A type that matches no option, such as one carried over from an appeal source, still gets the
  // three ordinary degrees.
  return {D::first, D::appeal, D::cassation};
}

QString courtDegreeDescription(CourtDegree degree) {
  switch (degree) {
    case CourtDegree::investigation:
    // Detention renewal shares the text and the icon of investigation, although degreesFor() never
    // offers it as a choice.
    case CourtDegree::detentionRenewal: return QStringLiteral("تحقيقات النيابة وتجديد الحبس قبل الإحالة");
    case CourtDegree::settlement: return QStringLiteral("طلب تسوية أمام مكتب تسوية المنازعات الأسرية");
    case CourtDegree::first: return QStringLiteral("القضية تُنظر لأول مرة أمام المحكمة");
    case CourtDegree::appeal: return QStringLiteral("طعن بالاستئناف على حكم أول درجة");
    case CourtDegree::cassation: return QStringLiteral("طعن بالنقض أمام محكمة النقض");
  }
  return QString();
}

MaterialIcon courtDegreeIcon(CourtDegree degree) {
  switch (degree) {
    case CourtDegree::investigation:
    case CourtDegree::detentionRenewal: return MaterialIcon{0xef56};  // local police
    case CourtDegree::settlement: return icons::handshake;
    case CourtDegree::first: return icons::accountBalance;
    case CourtDegree::appeal: return MaterialIcon{0xe8e5};  // trending up
    case CourtDegree::cassation: return icons::gavel;
  }
  return icons::gavel;
}

// Only the captions depend on the degree. The field keys stay the same, so a court name typed
// under one degree is still there after switching to another. An empty degree gets the general
// court wording.
CourtLabels courtLabelsFor(std::optional<CourtDegree> degree) {
  if (degree == CourtDegree::settlement)
    return {QStringLiteral("تفاصيل مكتب التسوية"), QStringLiteral("رقم الطلب"), QStringLiteral("اسم المحكمة"),
            QStringLiteral("دائرة مكتب التسوية")};
  if (degree == CourtDegree::investigation)
    return {QStringLiteral("تفاصيل المحضر"), QStringLiteral("رقم المحضر"), QStringLiteral("قسم الشرطة"),
            QStringLiteral("النيابة")};
  return {QStringLiteral("تفاصيل المحكمة"), QStringLiteral("رقم الدعوى"), QStringLiteral("اسم المحكمة"),
          QStringLiteral("رقم الدائرة")};
}

QString wizardDateText(const QDate& date) {
  // Day and month are not padded: 5 March 2024 becomes 5/3/2024.
  return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

QString wizardTimeText(const QTime& time) {
  // Uses the 24-hour clock with both parts padded to two digits, so five past nine in the morning
  // becomes 09:05.
  return QStringLiteral("%1:%2").arg(time.hour(), 2, 10, QLatin1Char('0')).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

// attach() looks for an exact, case-sensitive match in this list, so extensions have to arrive in
// lower case and without the dot.
const QStringList& wizardDocumentExtensions() {
  static const QStringList extensions{QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx"),
                                      QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
  return extensions;
}

CaseWizardModel::CaseWizardModel(bool connected, std::optional<Json> appealFrom, std::optional<Json> pending,
                                 QObject* parent)
    : QObject(parent), connected_(connected) {
  // An appeal source takes precedence: when it is an object, the pending client is not used at
  // all. A source that is not an object counts as absent.
  if (appealFrom && appealFrom->is_object()) {
    startAppeal(*appealFrom);
  } else if (pending && pending->is_object()) {
    clients_.append(std::make_shared<const Json>(*pending));
    fixedClientId_ = textValue(member(*pending, "id"));
  }
}

QList<WizardStep> CaseWizardModel::flow() const { return flowFor(settlement(), action_); }

WizardStep CaseWizardModel::step() const {
  const QList<WizardStep> steps = flow();
  // An index past the end of the current list reads as the first step instead of running out of
  // range.
  return stepIndex_ < steps.size() ? steps.at(stepIndex_) : WizardStep::caseType;
}

// On these steps the pick itself moves the wizard on: pickType() sets the index, while
// pickDegree() and chooseSettlementAction() end in next().
bool CaseWizardModel::advancesBySelection() const {
  const WizardStep current = step();
  return current == WizardStep::caseType || current == WizardStep::degree || current == WizardStep::settlementAction;
}

// Until a degree is chosen the later steps are not settled, so only positions up to the current
// one can be opened. With a degree, later positions open too, even if the steps between were not
// filled in.
bool CaseWizardModel::chipUsable(int position) const { return position <= stepIndex_ || degree_.has_value(); }

void CaseWizardModel::next() {
  // On the last step nothing changes and no signal is sent.
  if (stepIndex_ < flow().size() - 1) {
    ++stepIndex_;
    emit stepChanged();
  }
}

void CaseWizardModel::back() {
  if (stepIndex_ > 0) {
    --stepIndex_;
    emit stepChanged();
  }
}

void CaseWizardModel::goTo(WizardStep target) {
  // indexOf() gives -1 for a step that the current flow lacks, and the maximum turns that into the
  // first step. The signal follows even when the index stays the same.
  stepIndex_ = std::max<qsizetype>(0, flow().indexOf(target));
  emit stepChanged();
}

void CaseWizardModel::jumpTo(int position) {
  // Unlike goTo(), a position that cannot be opened is ignored and leaves the wizard where it is.
  if (position < 0 || position >= flow().size() || !chipUsable(position)) return;
  stepIndex_ = position;
  emit stepChanged();
}

void CaseWizardModel::pickType(const QString& label) {
  caseType_ = label;
  // The new type may not offer the old degree, and the settlement action only has meaning under a
  // degree, so both are dropped. Typed fields, parties and documents are kept.
  degree_.reset();
  action_.reset();
  stepIndex_ = 1;
  emit stepChanged();
}

void CaseWizardModel::pickDegree(CourtDegree degree) {
  degree_ = degree;
  // Setting the index to the degree step first makes next() land on index 2, the mandatory data,
  // wherever the wizard stood before.
  stepIndex_ = 1;
  next();
}

void CaseWizardModel::chooseSettlementAction(SettlementAction action) {
  // The action must be stored before next() emits. From index 4 the wizard moves to 5, which is
  // the step of the chosen action; with the action still empty, listeners would find review there.
  action_ = action;
  next();
}

void CaseWizardModel::setReportType(const QString& type) { reportType_ = type; }

TextController* CaseWizardModel::field(const QString& key) {
  // The reference points into the map, so the new controller is stored by assigning through it.
  // Merely asking for a key therefore creates an entry, and buildData() then includes that key
  // with an empty text.
  TextController*& controller = fields_[key];
  if (!controller) controller = new TextController(QString(), this);
  return controller;
}

QString CaseWizardModel::fieldText(const QString& key) { return field(key)->text().trimmed(); }

// The role and fee controllers of rows that drop out are kept, so the same row picked again shows
// its earlier texts.
void CaseWizardModel::setClients(QList<PartyRow> rows) { clients_ = std::move(rows); }
void CaseWizardModel::setOpponents(QList<PartyRow> rows) { opponents_ = std::move(rows); }

TextController* CaseWizardModel::roleFor(const PartyRow& row) {
  // The key is the row pointer, not its content: two rows with equal JSON have separate roles.
  // Rows must therefore be passed on as the same pointer, which the cache in options() makes
  // possible. The map also keeps the row alive, so its address cannot be reused by another.
  TextController*& controller = roles_[row];
  if (!controller) controller = new TextController(QString(), this);
  return controller;
}

TextController* CaseWizardModel::feeFor(const PartyRow& row) {
  TextController*& controller = fees_[row];
  if (!controller) controller = new TextController(QString(), this);
  return controller;
}

QFuture<QList<PartyRow>> CaseWizardModel::options(
    const QString& kind, const std::function<QFuture<QList<Json>>(const QString&)>& loadRows) {
  // The future is cached, not just its rows, so a second request during loading joins the first
  // load. An empty result after a failure is cached too, so that kind is not loaded again.
  if (auto found = options_.constFind(kind); found != options_.constEnd()) return *found;
  QFuture<QList<Json>> loading;
  // If loadRows throws, loading stays a default-made future, which reports itself as cancelled and
  // finished and is settled as empty below.
  try {
    loading = loadRows ? loadRows(kind) : QFuture<QList<Json>>();
  } catch (...) {
  }
  QPromise<QList<PartyRow>> promise;
  QFuture<QList<PartyRow>> rows = promise.future();
  promise.start();
  // A QPromise can be moved but not copied, while settle is copied into three handlers, so they
  // share it through a pointer. The future has to be taken before this move.
  auto shared = std::make_shared<QPromise<QList<PartyRow>>>(std::move(promise));
  const auto settle = [shared](QList<Json> delivered) {
    shared->addResult(sharedParties(delivered));
    shared->finish();
  };
  // With no loader, or a load already cancelled, the promise is finished at once, so whoever waits
  // on the rows still gets an answer.
  if (!loadRows || (loading.isCanceled() && loading.isFinished())) {
    settle({});
  } else {
    // A failed load counts as no options, and the rows are made once for every drawing.
    loading.then([settle](QList<Json> delivered) { settle(delivered); })
        .onFailed([settle] { settle({}); })
        .onCanceled([settle] { settle({}); });
  }
  options_.insert(kind, rows);
  return rows;
}

// Returns how many files were accepted; files with other extensions are skipped, so a result below
// files.size() means some were left out. Each name starts empty, which later stands for the file's
// own name.
int CaseWizardModel::attach(const QList<PickedFile>& files) {
  int kept = 0;
  for (const PickedFile& file : files) {
    if (!wizardDocumentExtensions().contains(file.extension())) continue;
    documents_.append({file, new TextController(QString(), this)});
    ++kept;
  }
  return kept;
}

void CaseWizardModel::removeDocument(int index) {
  if (index < 0 || index >= documents_.size()) return;
  // Widgets bound to the name may still be on screen until the step redraws.
  documents_.takeAt(index).name->deleteLater();
}

QString CaseWizardModel::appealBannerText() const {
  if (!appealSource_) return QString();
  QString text = QStringLiteral("طعن على القضية «") + trimmedText(member(*appealSource_, "case_title")) +
                 QStringLiteral("»");
  if (const auto number = textValue(member(*appealSource_, "case_number")))
    text += QStringLiteral(" رقم ") + *number;
  return text + QStringLiteral(" — الدرجة الجديدة تُربط بها بنفس الموكلين والخصوم.");
}

// An empty answer still counts as saved; savedMessage() then uses its own text.
void CaseWizardModel::markSaved(std::optional<CaseWizardSaved> answer) {
  answer_ = std::move(answer);
  saved_ = true;
}

void CaseWizardModel::reset() {
  caseType_.clear();
  degree_.reset();
  reportType_.reset();
  action_.reset();
  answer_.reset();
  saved_ = false;
  clients_.clear();
  opponents_.clear();
  for (WizardDocument& document : documents_) document.name->deleteLater();
  documents_.clear();
  // Field controllers are blanked rather than deleted, because fields_ keeps them and widgets may
  // still be bound to them.
  for (TextController* controller : std::as_const(fields_)) controller->setText(QString());
  stepIndex_ = 0;
  // Emitted last, so listeners that redraw see the cleared state and not a half-reset one.
  emit stepChanged();
}

// Fills in what the source allows and stops where it cannot go on. Without a type the wizard stays
// at index 0 with the parties filled in; with a type but no usable next degree it opens on the
// degree step; with both it opens on the mandatory data.
void CaseWizardModel::startAppeal(const Json& source) {
  appealSource_ = source;
  const auto carry = [this](const QList<Json>& rows, QList<PartyRow>& into) {
    for (const Json& row : rows) {
      // One pointer serves both the list and the role lookup. A second copy of the row would have
      // a different key, and its role would appear empty.
      PartyRow shared = std::make_shared<const Json>(row);
      into.append(shared);
      if (const auto role = textValue(member(row, "role"))) roleFor(shared)->setText(*role);
    }
  };
  carry(appealParties(source, "_clients", "client_id", "client"), clients_);
  carry(appealParties(source, "_opponents", "opponent_id", "opponent"), opponents_);

  // The case type is read from the key "lawyer"; this is the text that degreesFor() gets below.
  const std::optional<QString> type = textValue(member(source, "lawyer"));
  if (!type) return;
  caseType_ = *type;
  stepIndex_ = 1;
  // Degrees are compared by label, so an unknown or absent degree matches none of the tests. First
  // leads to appeal, appeal to cassation, and settlement or investigation to first; cassation
  // leads nowhere.
  const std::optional<QString> from = courtDegreeLabel(textValue(member(source, "court_degree_type")));
  std::optional<CourtDegree> nextDegree;
  if (from == courtDegreeLabel(CourtDegree::first)) nextDegree = CourtDegree::appeal;
  else if (from == courtDegreeLabel(CourtDegree::appeal)) nextDegree = CourtDegree::cassation;
  else if (from == courtDegreeLabel(CourtDegree::settlement) || from == courtDegreeLabel(CourtDegree::investigation))
    nextDegree = CourtDegree::first;
  // The title becomes the subject only when the case moves on to first degree; for an appeal or
  // cassation the subject is left blank.
  if (nextDegree == CourtDegree::first)
    if (const auto title = textValue(member(source, "case_title"))) field(QStringLiteral("subject"))->setText(*title);
  // The next degree must also exist for this type. A family case already on appeal would go to
  // cassation, which its list lacks, so the user is left on the degree step with no degree set.
  if (!nextDegree || !degreesFor(caseType_).contains(*nextDegree)) return;
  degree_ = nextDegree;
  stepIndex_ = 2;
}

QString CaseWizardModel::degreeLabel() const { return degree_ ? courtDegreeLabel(*degree_) : QString(); }

CaseWizardData CaseWizardModel::buildData() const {
  CaseWizardData data;
  data.caseType = caseType_;
  data.degree = degree_ ? courtDegreeKey(*degree_) : QString();
  for (auto it = fields_.constBegin(); it != fields_.constEnd(); ++it) data.fields.insert(it.key(), it.value()->text().trimmed());
  // Looks controllers up without creating them, since this method is const. A row whose role or
  // fee was never asked for gives an empty text.
  const auto textOfController = [](const std::map<PartyRow, TextController*>& controllers, const PartyRow& row) {
    const auto found = controllers.find(row);
    return found == controllers.end() ? QString() : found->second->text().trimmed();
  };
  for (const PartyRow& row : clients_) {
    // Rows are shared and constant, so the role and fees go into a copy. They replace whatever the
    // row held under those keys, even with an empty text, and a null row becomes an object with
    // just these entries.
    Json copy = row ? *row : Json::object();
    copy["role"] = textOfController(roles_, row).toStdString();
    copy["fees"] = textOfController(fees_, row).toStdString();
    data.clients.append(copy);
  }
  for (const PartyRow& row : opponents_) {
    Json copy = row ? *row : Json::object();
    copy["role"] = textOfController(roles_, row).toStdString();
    data.opponents.append(copy);
  }
  for (const WizardDocument& document : documents_) {
    const QString typed = document.name->text().trimmed();
    // A name left empty or made of spaces falls back to the file's own name; reviewSections()
    // applies the same rule, so the user reviews what is handed over.
    data.documents.append({document.file.path, typed.isEmpty() ? document.file.name : typed});
  }
  data.reportType = reportType_;
  if (action_) data.settlementAction = settlementActionKey(*action_);
  if (appealSource_) data.appealFromId = textValue(member(*appealSource_, "id"));
  return data;
}

QString CaseWizardModel::headerLine() const {
  // The line follows the choices made so far: first it asks for a type, then for a degree, and
  // finally it states both.
  if (caseType_.isEmpty()) return QStringLiteral("اختر نوع القضية لتتحدد درجات التقاضي والخطوات المناسبة لها.");
  if (!degree_) return QStringLiteral("قضية (") + caseType_ + QStringLiteral(") — اختر درجة التقاضي.");
  return QStringLiteral("قضية (") + caseType_ + QStringLiteral(") — ") + degreeLabel() + QStringLiteral(".");
}

// Each section carries the step its values come from and, last, a text for when it has no rows.
// The method is not const because reading a field through fieldText() may create its controller.
QList<ReviewSection> CaseWizardModel::reviewSections() {
  using S = WizardStep;
  const auto f = [this](const char* key) { return fieldText(QString::fromUtf8(key)); };
  QList<ReviewSection> sections;
  sections.append({QStringLiteral("بيانات أساسية"),
                   MaterialIcon{0xe88e},  // info
                   S::caseType,
                   {{QStringLiteral("نوع القضية"), caseType_},
                    {QStringLiteral("درجة التقاضي"), degreeLabel()},
                    {QStringLiteral("موضوع القضية"), f("subject")}},
                   {}});

  const CourtLabels labels = courtLabelsFor(degree_);
  ReviewSection court{labels.section, MaterialIcon{0xe7ee} /* domain */, S::mandatory, {}, {}};
  court.rows.append({labels.courtName, f("courtName")});
  court.rows.append({labels.courtNumber, f("courtNumber")});
  if (investigation()) court.rows.append({QStringLiteral("نوع المحضر"), reportType_.value_or(QString())});
  court.rows.append({labels.caseNumber, f("caseNumber")});
  sections.append(court);

  ReviewSection parties{QStringLiteral("بيانات الأطراف"), icons::group, S::mandatory, {}, {}};
  // The role is added in brackets only when connected, as in "name (role)", and a null row gives
  // an empty name.
  const auto partyValue = [this](const PartyRow& row) {
    QString name = row ? trimmedText(member(*row, "name")) : QString();
    if (connected_) {
      const auto role = roles_.find(row);
      const QString text = role == roles_.end() ? QString() : role->second->text().trimmed();
      if (!text.isEmpty()) name += QStringLiteral(" (") + text + QStringLiteral(")");
    }
    return name;
  };
  for (const PartyRow& row : clients_) parties.rows.append({QStringLiteral("الموكل"), partyValue(row)});
  for (const PartyRow& row : opponents_) parties.rows.append({QStringLiteral("الخصم"), partyValue(row)});
  sections.append(parties);

  // The settlement flow has neither an optional nor an ordinary session step, so both sections are
  // left out for it.
  if (!settlement()) {
    sections.append({QStringLiteral("البيانات الاختيارية"),
                     icons::notes,
                     S::optional,
                     {{QStringLiteral("تاريخ القيد"), f("registrationDate")},
                      {QStringLiteral("تفاصيل القضية"), f("details")},
                      {QStringLiteral("ملاحظات إضافية"), f("notes")}},
                     {}});
    ReviewSection session{QStringLiteral("الجلسة"), icons::eventNote, S::session, {}, QStringLiteral("لم تُضف جلسة")};
    // The title decides whether there is a session: without one, a date or time already typed is
    // not shown and the section keeps its empty text. Investigation shows an exact time, other
    // degrees a period.
    if (!f("sessionTitle").isEmpty()) {
      session.rows.append({QStringLiteral("عنوان الجلسة"), f("sessionTitle")});
      session.rows.append({QStringLiteral("تاريخ الجلسة"), f("sessionDate")});
      if (investigation())
        session.rows.append({QStringLiteral("الوقت"), f("sessionTime")});
      else
        session.rows.append({QStringLiteral("الموعد"), f("sessionPeriod")});
    }
    sections.append(session);
  }

  ReviewSection documents{QStringLiteral("المستندات"), icons::folderOpen, S::documents, {}, QStringLiteral("لم تُرفق مستندات")};
  for (int i = 0; i < documents_.size(); ++i) {
    const QString typed = documents_.at(i).name->text().trimmed();
    // Numbers follow the position in the list, starting at 1, so removing a document renumbers
    // those after it.
    documents.rows.append({QStringLiteral("مستند ") + QString::number(i + 1), typed.isEmpty() ? documents_.at(i).file.name : typed});
  }
  sections.append(documents);

  if (settlement()) {
    const bool file = action_ == SettlementAction::writeFile;
    ReviewSection action{QStringLiteral("الإجراء في التسوية"), icons::handshake,
                         file ? S::settlementFile : S::settlementSession, {}, {}};
    if (file) {
      // The last row is a fixed notice that the file is made after saving; only the dispute type
      // comes from a field.
      action.rows = {{QStringLiteral("الإجراء"), QStringLiteral("كتابة ملف تسوية")},
                     {QStringLiteral("نوع النزاع"), f("disputeType")},
                     {QStringLiteral("الملف"), QStringLiteral("يُنشأ بعد الحفظ ويُرفع على مستندات القضية")}};
    } else {
      // These are the same field keys as in the ordinary session section, so a session title typed
      // under another degree appears here as well.
      action.rows = {{QStringLiteral("الإجراء"), QStringLiteral("تحديد جلسة تسوية")},
                     {QStringLiteral("عنوان الجلسة"), f("sessionTitle")},
                     {QStringLiteral("تاريخ الجلسة"), f("sessionDate")},
                     {QStringLiteral("الوقت"), f("sessionTime")}};
    }
    sections.append(action);
  }
  return sections;
}

QString CaseWizardModel::savedMessage() const {
  // A message in the stored answer takes precedence over the built-in success text.
  if (answer_ && answer_->message) return *answer_->message;
  return QStringLiteral("تم حفظ القضية بنجاح");
}

QString CaseWizardModel::previewNote() const {
  QString inside;
  // The separator is added together with the type, so without a type the brackets hold the degree
  // alone.
  if (!caseType_.isEmpty()) inside += caseType_ + QStringLiteral("، ");
  inside += degreeLabel();
  return QStringLiteral("معاينة فقط — لم يُرسل أي شيء إلى الخادم. في التطبيق الفعلي تصبح القضية (") + inside +
         QStringLiteral(") متاحة للمتابعة من صفحة القضايا.");
}

}  // namespace desktop_workspace
