/*
 * Turns a ScreenSpec, and for records a JSON row, into plain decisions the page's widgets can
 * follow: body kind, card form, column count, matching rows and texts. The functions keep no state
 * beyond two constant id lists, so they can be called in any order. Membership in those lists
 * steers several answers at once: it picks a body in catalogBodyFor and, through
 * isEmbeddedCatalogId, suppresses the related cards. The row readers share fieldText, so display,
 * search and naming agree on when a value is present.
 */
#include "desktop_workspace/src/catalog_page/catalog_rules.h"

#include <array>

#include "desktop_workspace/src/contracts/readers.h"

namespace desktop_workspace {

namespace {

constexpr std::array<QStringView, 7> kRecordsIds = {u"clients", u"opponents", u"cases",    u"sessions",
                                                    u"tasks",   u"reports",   u"employees"};
constexpr std::array<QStringView, 6> kEditIds = {u"clientEdit", u"corporateClient", u"opponentEdit",
                                                 u"taskEdit",   u"reportEdit",      u"caseCreate"};

template <std::size_t N>
bool among(const std::array<QStringView, N>& ids, QStringView id) {
  for (QStringView candidate : ids)
    if (candidate == id) return true;
  return false;
}

// Absent covers three cases: a row that is no object, a missing key, and a value textValue yields
// nothing for.
std::optional<QString> fieldText(const Json& row, const FieldSpec& field) {
  if (!row.is_object()) return std::nullopt;
  const auto it = row.find(std::string(field.key));
  return it == row.end() ? std::nullopt : textValue(*it);
}

}  // namespace

CatalogBody catalogBodyFor(ScreenLayout layout, QStringView id) {
  switch (layout) {
    case ScreenLayout::hub:
      if (id == u"daily") return CatalogBody::dailyServices;
      if (id == u"settings") return CatalogBody::settings;
      return CatalogBody::none;
    case ScreenLayout::records:
      if (id == u"judicial") return CatalogBody::judicialDistributions;
      if (id == u"judicialAgendas") return CatalogBody::judicialAgendas;
      if (id == u"activity") return CatalogBody::activityTimeline;
      // Must precede the isCatalogRecordsId test: "employees" is in that list too and would
      // otherwise get the officeRecords body.
      if (id == u"employees") return CatalogBody::employees;
      if (isCatalogRecordsId(id)) return CatalogBody::officeRecords;
      return CatalogBody::genericRecords;
    case ScreenLayout::form:
      if (id == u"portfolio") return CatalogBody::portfolio;
      if (id == u"employeeEdit") return CatalogBody::employeeForm;
      if (isCatalogEditId(id)) return CatalogBody::officeEntry;
      return CatalogBody::draftForm;
    case ScreenLayout::conversation:
      return CatalogBody::conversation;
    case ScreenLayout::preferences:
      return CatalogBody::preferences;
    case ScreenLayout::notice:
      return CatalogBody::pending;
    case ScreenLayout::custom:
      return id == u"documents" ? CatalogBody::documentPrep : CatalogBody::special;
  }
  // Reached only by a layout value outside the cases above, since each case returns.
  return CatalogBody::pending;
}

bool isCatalogRecordsId(QStringView id) { return among(kRecordsIds, id); }
bool isCatalogEditId(QStringView id) { return among(kEditIds, id); }

bool isEmbeddedCatalogId(QStringView id) {
  return isCatalogRecordsId(id) || isCatalogEditId(id) || id == u"documents" || id == u"portfolio";
}

RelatedCards relatedCardsFor(const ScreenSpec& spec) {
  RelatedCards cards;
  // The early return leaves form at none, which is how a caller learns that no cards are to be
  // drawn.
  if (isEmbeddedCatalogId(spec.id) || spec.relatedIds.empty() || spec.id == u"daily" || spec.id == u"settings")
    return cards;
  if (spec.id == u"office") {
    cards.form = RelatedCardsForm::office;
  } else if (spec.id == u"community") {
    cards.form = RelatedCardsForm::community;
  } else {
    cards.form = RelatedCardsForm::generic;
    if (spec.id == u"forms")
      cards.featured = {QStringLiteral("settlement"), QStringLiteral("portfolio"), QStringLiteral("documents"),
                        QStringLiteral("templates")};
    cards.large = spec.id == u"accounts";
  }
  return cards;
}

QString catalogHeroSubtitle(const ScreenSpec& spec) {
  return spec.description.isEmpty() ? QStringLiteral("مساحة منظّمة للوصول إلى بياناتك ومتابعة أعمالك.")
                                    : spec.description.toString();
}

int recordColumns(double designWidth, bool cardsMode) {
  if (!cardsMode) return 1;
  // Thresholds are inclusive: in cards mode 1080 gives three columns, 1079 gives two, 630 still
  // two and 629 one.
  if (designWidth >= 1080) return 3;
  if (designWidth >= 630) return 2;
  return 1;
}

bool supportsManagement(const ScreenSpec& spec) {
  return spec.primaryAction.has_value() && spec.id != u"cases" && spec.id != u"sessions";
}

QList<LabelledValue> presentFields(const ScreenSpec& spec, const Json& row) {
  QList<LabelledValue> shown;
  for (const FieldSpec& field : spec.fields) {
    if (auto value = fieldText(row, field)) shown.append({field.label.toString(), *value});
  }
  return shown;
}

bool recordMatches(const ScreenSpec& spec, const Json& row, const QString& query) {
  // The query loses its outer spaces before matching, so " Ali " finds "ali". Each field is tested
  // alone; a query spanning two fields matches neither.
  const QString needle = query.trimmed().toLower();
  for (const FieldSpec& field : spec.fields) {
    if (fieldText(row, field).value_or(QString()).toLower().contains(needle)) return true;
  }
  return false;
}

QString recordName(const ScreenSpec& spec, const Json& row) {
  for (const FieldSpec& field : spec.fields) {
    if (auto value = fieldText(row, field)) return *value;
  }
  return spec.title.toString();
}

PendingTexts pendingTextsFor(const ScreenSpec& spec) {
  PendingTexts texts;
  texts.offersLink = spec.externalUrl.has_value();
  // Disabled wins over an outside address for the texts, while offersLink has already been set
  // from the address alone; a disabled screen with an address therefore shows the disabled texts
  // and still reports a link.
  if (spec.disabled) {
    texts.title = QStringLiteral("غير مفعّل في التطبيق حاليًا");
    texts.message = QStringLiteral("يظهر هنا تلقائيًا عند تفعيله في التطبيق.");
  } else if (!spec.externalUrl) {
    texts.title = QStringLiteral("هذا المسار لم يكتمل بعد");
    texts.message = QStringLiteral("المدخل محفوظ ضمن خريطة التطبيق، ولا يُحسب كشاشة مكتملة.");
  } else {
    texts.title = spec.title.toString() + QStringLiteral(" — رابط خارجي");
    texts.message = QStringLiteral("يفتح في المتصفح كما يفتحه التطبيق الحالي.");
  }
  return texts;
}

}  // namespace desktop_workspace
