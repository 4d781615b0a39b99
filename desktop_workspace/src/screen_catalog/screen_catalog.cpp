/*
 * The catalog of the package's screens is held here as compile-time tables, and screens are found
 * in it by id. Field lists and lists of related screen ids come first, because the screen table
 * that follows refers to them by name. Screens link to one another only through id strings, so a
 * caller takes an id from an entry and resolves it with the lookup function at the end. The news
 * screen sits outside the table and has its own accessor. Everything is constant with static
 * storage, so returned spans, pointers and references stay valid for the whole run and need no
 * start-up order.
 */
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"

// The two outside addresses are deployment settings, handed in by the build (CMake cache).
#if !defined(CORVEL_LAWYER_RESOURCES_URL) || !defined(CORVEL_COOPERATION_URL)
#error "CORVEL_LAWYER_RESOURCES_URL and CORVEL_COOPERATION_URL must come from the build"
#endif

namespace desktop_workspace {
namespace {

// Each row gives a key, the Arabic label, the kind, the choices and a closing flag. The keys are
// narrow literals while the labels are UTF-16 literals, so the compiler must read this source as
// UTF-8. The two case totals are numbers, but the phone is plain text here, unlike in the client
// phone form.
constexpr FieldSpec kFields_clients[] = {
    {"name", u"الاسم", FieldKind::text, {}, false},
    {"phone", u"الهاتف", FieldKind::text, {}, false},
    {"nationalId", u"الرقم القومي", FieldKind::text, {}, false},
    {"totalCases", u"إجمالي القضايا", FieldKind::number, {}, false},
    {"activeCases", u"القضايا النشطة", FieldKind::number, {}, false},
};
// The form behind the clients list shares only name and nationalId with it; the totals and the
// phone of the list are absent, and phones and addresses have screens of their own. The flag is
// set on name alone, so nationalId and passportNumber can both be left unflagged for a person who
// has only one of them.
constexpr FieldSpec kFields_clientEdit[] = {
    {"name", u"الاسم", FieldKind::text, {}, true},
    {"nationalId", u"الرقم القومي", FieldKind::text, {}, false},
    {"nationality", u"الجنسية", FieldKind::text, {}, false},
    {"passportNumber", u"رقم جواز السفر", FieldKind::text, {}, false},
    {"birthDate", u"تاريخ الميلاد", FieldKind::date, {}, false},
    {"gender", u"النوع", FieldKind::text, {}, false},
    {"job", u"المهنة", FieldKind::text, {}, false},
    {"company", u"جهة العمل", FieldKind::text, {}, false},
    {"notes", u"الملاحظات", FieldKind::multiline, {}, false},
};
// One phone per form. The type is free text with no choice list, and the number has the phone
// kind, which the phone column of the clients list does not.
constexpr FieldSpec kFields_clientPhones[] = {
    {"type", u"نوع الهاتف", FieldKind::text, {}, false},
    {"number", u"رقم الهاتف", FieldKind::phone, {}, false},
};
// Same shape as the phone form, but the address itself is multiline so that a long one can keep
// its line breaks.
constexpr FieldSpec kFields_clientAddresses[] = {
    {"type", u"نوع العنوان", FieldKind::text, {}, false},
    {"address", u"العنوان", FieldKind::multiline, {}, false},
};
// A company is described by its own keys and does not reuse the individual client's list; only the
// key name is common to both, and its label differs.
constexpr FieldSpec kFields_corporateClient[] = {
    {"name", u"اسم الشركة", FieldKind::text, {}, false},
    {"contract", u"عقد الشركة", FieldKind::text, {}, false},
    {"law", u"القانون", FieldKind::text, {}, false},
    {"unifiedNumber", u"الرقم الموحد", FieldKind::text, {}, false},
};
// The choices are bare display texts with no separate code beside them, so changing a wording here
// changes the option itself, not just its caption. The array must stand before the field list that
// refers to it.
constexpr QStringView kOptions1[] = {u"بشخصه", u"بصفته", u"بشخصه وصفته"};
// poaAttribute is the one choice field of this list and takes its options from the array above.
// customAttribute is an independent text field: nothing in the table ties it to a particular
// choice, so a link between the two has to be made by the code that uses the form. The year is a
// number, while number and letter stay text.
constexpr FieldSpec kFields_poa[] = {
    {"type", u"نوع التوكيل", FieldKind::text, {}, false},
    {"number", u"رقم التوكيل", FieldKind::text, {}, false},
    {"letter", u"الحرف", FieldKind::text, {}, false},
    {"year", u"السنة", FieldKind::number, {}, false},
    {"authentication", u"مكتب التوثيق", FieldKind::text, {}, false},
    {"poaAttribute", u"صفة التوكيل", FieldKind::choice, kOptions1, false},
    {"customAttribute", u"الصفة المخصصة", FieldKind::text, {}, false},
};
// The extension is a column of its own, apart from the title, so the title need not end in it.
constexpr FieldSpec kFields_clientDocuments[] = {
    {"title", u"اسم المستند", FieldKind::text, {}, false},
    {"extension", u"الامتداد", FieldKind::text, {}, false},
    {"category", u"التصنيف", FieldKind::text, {}, false},
};
// Columns of the opponents list. The edit form has the same seven keys in the same order but in a
// separate array, so a key added or renamed here must be carried over there by hand.
constexpr FieldSpec kFields_opponents[] = {
    {"name", u"الاسم", FieldKind::text, {}, false},
    {"title", u"الصفة", FieldKind::text, {}, false},
    {"nationalId", u"الرقم القومي", FieldKind::text, {}, false},
    {"nationality", u"الجنسية", FieldKind::text, {}, false},
    {"passportNumber", u"رقم جواز السفر", FieldKind::text, {}, false},
    {"job", u"المهنة", FieldKind::text, {}, false},
    {"company", u"جهة العمل", FieldKind::text, {}, false},
};
// Differs from the list above only in the passport label, which is shorter here. That difference
// is why the two screens cannot share one array, as employees and employeeEdit do.
constexpr FieldSpec kFields_opponentEdit[] = {
    {"name", u"الاسم", FieldKind::text, {}, false},
    {"title", u"الصفة", FieldKind::text, {}, false},
    {"nationalId", u"الرقم القومي", FieldKind::text, {}, false},
    {"nationality", u"الجنسية", FieldKind::text, {}, false},
    {"passportNumber", u"جواز السفر", FieldKind::text, {}, false},
    {"job", u"المهنة", FieldKind::text, {}, false},
    {"company", u"جهة العمل", FieldKind::text, {}, false},
};
// Go by the label and not the key when reading a column: the value under lawyer is labelled as the
// type of the case. The year is a number here but case_number is text, so a case number may hold
// characters other than digits. Both hearing dates have the date kind. The longer texts, from
// outcome to pending_documents, are multiline, except pending_status.
constexpr FieldSpec kFields_cases[] = {
    {"case_title", u"اسم القضية", FieldKind::text, {}, false},
    {"lawyer", u"نوع القضية", FieldKind::text, {}, false},
    {"court_degree_type", u"درجة التقاضي", FieldKind::text, {}, false},
    {"case_number", u"رقم القضية", FieldKind::text, {}, false},
    {"year", u"السنة", FieldKind::number, {}, false},
    {"status", u"حالة القضية", FieldKind::text, {}, false},
    {"client", u"الموكل", FieldKind::text, {}, false},
    {"client_type", u"نوع الموكل", FieldKind::text, {}, false},
    {"opponent", u"الخصم", FieldKind::text, {}, false},
    {"court", u"المحكمة", FieldKind::text, {}, false},
    {"chamber", u"الدائرة", FieldKind::text, {}, false},
    {"judge", u"القاضي", FieldKind::text, {}, false},
    {"prev_date", u"الجلسة السابقة", FieldKind::date, {}, false},
    {"next_date", u"الجلسة القادمة", FieldKind::date, {}, false},
    {"client_subject", u"صفة الموكل", FieldKind::text, {}, false},
    {"opponent_subject", u"صفة الخصم", FieldKind::text, {}, false},
    {"outcome", u"القرار", FieldKind::multiline, {}, false},
    {"pending_status", u"حالة الرفع", FieldKind::text, {}, false},
    {"subject", u"الموضوع", FieldKind::multiline, {}, false},
    {"details", u"التفاصيل", FieldKind::multiline, {}, false},
    {"notes", u"ملاحظات", FieldKind::multiline, {}, false},
    {"pending_documents", u"مستندات بانتظار الرفع", FieldKind::multiline, {}, false},
};
// One list serves every nature of session, so it also holds the expert's fields and the outgoing
// and incoming numbers with their dates. A given record may therefore leave many of them empty.
// Only the date has the date kind: session_time and expert_work_days are text and cannot be sorted
// or added up as numbers without parsing.
constexpr FieldSpec kFields_sessions[] = {
    {"session_title", u"الجلسة", FieldKind::text, {}, false},
    {"session_nature", u"طبيعة الجلسة", FieldKind::text, {}, false},
    {"session_date", u"التاريخ", FieldKind::date, {}, false},
    {"client", u"الموكل", FieldKind::text, {}, false},
    {"case_number", u"رقم القضية", FieldKind::text, {}, false},
    {"case_title", u"اسم القضية", FieldKind::text, {}, false},
    {"client_subject", u"صفة الموكل", FieldKind::text, {}, false},
    {"opponent", u"الخصم", FieldKind::text, {}, false},
    {"opponent_subject", u"صفة الخصم", FieldKind::text, {}, false},
    {"court", u"المحكمة", FieldKind::text, {}, false},
    {"chamber", u"الدائرة", FieldKind::text, {}, false},
    {"session_time", u"الوقت", FieldKind::text, {}, false},
    {"requirements", u"الطلبات", FieldKind::multiline, {}, false},
    {"outcome", u"القرار", FieldKind::multiline, {}, false},
    {"expert_name", u"اسم الخبير", FieldKind::text, {}, false},
    {"expert_place", u"مكان الخبير", FieldKind::text, {}, false},
    {"expert_work_days", u"أيام عمل الخبير", FieldKind::text, {}, false},
    {"mission", u"المأمورية", FieldKind::multiline, {}, false},
    {"outgoing_number", u"رقم الصادر", FieldKind::text, {}, false},
    {"outgoing_date", u"تاريخ الصادر", FieldKind::date, {}, false},
    {"incoming_number", u"رقم الوارد", FieldKind::text, {}, false},
    {"incoming_date", u"تاريخ الوارد", FieldKind::date, {}, false},
    {"notes", u"ملاحظات", FieldKind::multiline, {}, false},
};
// The parent case is repeated in three text columns, and case_year is text here although the cases
// list has its year as a number. The key is_dane holds the state of execution as text, not as a
// yes or no kind.
constexpr FieldSpec kFields_tasks[] = {
    {"administrative_work_name", u"العمل الإداري", FieldKind::text, {}, false},
    {"client_name", u"الموكل", FieldKind::text, {}, false},
    {"execution_place", u"مكان التنفيذ", FieldKind::text, {}, false},
    {"work_date", u"تاريخ العمل", FieldKind::date, {}, false},
    {"work_type", u"نوع العمل", FieldKind::text, {}, false},
    {"case_title", u"القضية", FieldKind::text, {}, false},
    {"case_number", u"رقم القضية", FieldKind::text, {}, false},
    {"case_year", u"سنة القضية", FieldKind::text, {}, false},
    {"is_dane", u"حالة التنفيذ", FieldKind::text, {}, false},
    {"requirements", u"الطلبات", FieldKind::multiline, {}, false},
    {"notes", u"ملاحظات", FieldKind::multiline, {}, false},
};
// The key is_dane appears again, but here its label is the state of receipt and not of execution,
// so a label must be looked up within its own list and never in a map shared by all lists. Three
// separate dates are kept: delivery, receipt and the session.
constexpr FieldSpec kFields_reports[] = {
    {"notice_type", u"نوع الإعلان", FieldKind::text, {}, false},
    {"notice_number", u"رقم الإعلان", FieldKind::text, {}, false},
    {"court_department", u"قسم المحكمة", FieldKind::text, {}, false},
    {"officer_pen", u"قلم المحضرين", FieldKind::text, {}, false},
    {"delivery_date", u"تاريخ التسليم", FieldKind::date, {}, false},
    {"receiving_date", u"تاريخ الاستلام", FieldKind::date, {}, false},
    {"session_date", u"تاريخ الجلسة", FieldKind::date, {}, false},
    {"client_name", u"الموكل", FieldKind::text, {}, false},
    {"case_title", u"القضية", FieldKind::text, {}, false},
    {"case_number", u"رقم القضية", FieldKind::text, {}, false},
    {"case_year", u"سنة القضية", FieldKind::text, {}, false},
    {"is_dane", u"حالة الاستلام", FieldKind::text, {}, false},
    {"notes", u"ملاحظات", FieldKind::multiline, {}, false},
};
// Used twice in the catalog, for the employees list and for the employeeEdit form, so a change
// here alters the columns and the form together. The flag on name travels with it to both. Phone
// and email have their own kinds, while the address is a single line, unlike a client's address.
constexpr FieldSpec kFields_employees[] = {
    {"name", u"الاسم", FieldKind::text, {}, true},
    {"syndicate", u"النقابة", FieldKind::text, {}, false},
    {"degree_of_restriction", u"درجة القيد", FieldKind::text, {}, false},
    {"degree_of_number", u"رقم القيد", FieldKind::text, {}, false},
    {"department", u"القسم", FieldKind::text, {}, false},
    {"phone", u"الهاتف", FieldKind::phone, {}, false},
    {"national_id", u"الرقم القومي", FieldKind::text, {}, false},
    {"birth_date", u"تاريخ الميلاد", FieldKind::date, {}, false},
    {"address", u"العنوان", FieldKind::text, {}, false},
    {"email", u"البريد الإلكتروني", FieldKind::email, {}, false},
};
// The amount is a number without a currency or a sign rule, and the type of the transaction is
// free text with no fixed choices.
constexpr FieldSpec kFields_employeeFinance[] = {
    {"type", u"نوع المعاملة", FieldKind::text, {}, false},
    {"amount", u"المبلغ", FieldKind::number, {}, false},
    {"notes", u"ملاحظات", FieldKind::multiline, {}, false},
};
// The keys are in camel case here, caseNumber and caseYear, where the tasks and reports lists have
// case_number and case_year. Values copied from one of those records must be mapped key by key,
// since the same spelling will not be found. The label of roll says that it is entered by hand.
constexpr FieldSpec kFields_portfolio[] = {
    {"court", u"المحكمة", FieldKind::text, {}, false},
    {"circuit", u"الدائرة", FieldKind::text, {}, false},
    {"roll", u"الرول — إدخال يدوي", FieldKind::text, {}, false},
    {"clientName", u"اسم الموكل", FieldKind::text, {}, false},
    {"clientCapacity", u"صفة الموكل", FieldKind::text, {}, false},
    {"opponentName", u"اسم الخصم", FieldKind::text, {}, false},
    {"opponentCapacity", u"صفة الخصم", FieldKind::text, {}, false},
    {"caseNumber", u"رقم القضية", FieldKind::text, {}, false},
    {"caseYear", u"سنة القضية", FieldKind::text, {}, false},
    {"sessionDate", u"تاريخ الجلسة", FieldKind::date, {}, false},
};
// One row of the portfolio. The date is of the text kind on purpose: its label tells the user that
// free text is accepted, which a date kind would contradict. The number and the count are text as
// well.
constexpr FieldSpec kFields_portfolioRow[] = {
    {"number", u"رقم المستند", FieldKind::text, {}, false},
    {"count", u"عدد المستندات", FieldKind::text, {}, false},
    {"date", u"تاريخ المستند — يقبل نصًا حرًا", FieldKind::text, {}, false},
    {"statement", u"بيان المستند", FieldKind::multiline, {}, false},
};
// Apart from the multiline notes and additions, each column is text, including court_number,
// numeric_jurisdiction and updated_at. Sorting by one of them therefore compares characters: as
// text, "10" comes before "9".
constexpr FieldSpec kFields_judicial[] = {
    {"court_name", u"المحكمة", FieldKind::text, {}, false},
    {"court_number", u"رقم الدائرة", FieldKind::text, {}, false},
    {"court_type", u"نوع الدائرة", FieldKind::text, {}, false},
    {"court_degree", u"درجة المحكمة", FieldKind::text, {}, false},
    {"meeting_days", u"أيام الانعقاد", FieldKind::text, {}, false},
    {"week", u"الأسبوع", FieldKind::text, {}, false},
    {"period", u"الفترة", FieldKind::text, {}, false},
    {"meeting_place", u"مكان الانعقاد", FieldKind::text, {}, false},
    {"numeric_jurisdiction", u"الاختصاص الرقمي", FieldKind::text, {}, false},
    {"qualitative_jurisdiction", u"الاختصاص النوعي", FieldKind::text, {}, false},
    {"judge_name", u"القاضي", FieldKind::text, {}, false},
    {"right_member_name", u"العضو اليمين", FieldKind::text, {}, false},
    {"left_member_name", u"العضو اليسار", FieldKind::text, {}, false},
    {"secretary_name", u"سكرتير الجلسة", FieldKind::text, {}, false},
    {"secretary_office", u"مكتب السكرتارية", FieldKind::text, {}, false},
    {"notes", u"ملاحظات إضافية", FieldKind::multiline, {}, false},
    {"additions", u"الإضافات", FieldKind::multiline, {}, false},
    {"updated_at", u"آخر تحديث", FieldKind::text, {}, false},
};
// The link and the creation time are both plain text; no field kind used in these lists marks a
// web address, so whoever shows the link decides whether it can be opened.
constexpr FieldSpec kFields_judicialAgendas[] = {
    {"name", u"العنوان", FieldKind::text, {}, false},
    {"type", u"النوع", FieldKind::text, {}, false},
    {"link", u"الرابط", FieldKind::text, {}, false},
    {"created_at", u"تاريخ الإضافة", FieldKind::text, {}, false},
};
// These url values come with the records of the list. They are separate from the outside address
// that a catalog entry itself can carry, which is set by the build.
constexpr FieldSpec kFields_platforms[] = {
    {"name", u"اسم المنصة", FieldKind::text, {}, false},
    {"description", u"الوصف", FieldKind::multiline, {}, false},
    {"category", u"التصنيف", FieldKind::text, {}, false},
    {"url", u"الرابط", FieldKind::text, {}, false},
};
// Options of the category field of a job.
constexpr QStringView kOptions2[] = {u"وظائف المحاماة", u"وظائف مساعدة قانونية", u"وظائف تدريبية"};
// Options of the job_type field. Like the other option lists, they are the texts shown, and their
// order here is the order in which the table offers them.
constexpr QStringView kOptions3[] = {u"دوام كامل", u"دوام جزئي", u"عقد"};
// Shared by three catalog entries, jobs, jobEdit and myOffers, so an edit reaches all of them. The
// first five fields carry the closing flag and the two choice fields do not, so code that reads a
// job must cope with a category or a job type that was never picked. The salary is text and can
// hold a range or a phrase.
constexpr FieldSpec kFields_jobs[] = {
    {"job_title", u"عنوان الوظيفة", FieldKind::text, {}, true},
    {"office_name", u"اسم المكتب", FieldKind::text, {}, true},
    {"location", u"الموقع", FieldKind::text, {}, true},
    {"phone", u"رقم الهاتف", FieldKind::phone, {}, true},
    {"email", u"البريد الإلكتروني", FieldKind::email, {}, true},
    {"category", u"التصنيف", FieldKind::choice, kOptions2, false},
    {"job_type", u"نوع الدوام", FieldKind::choice, kOptions3, false},
    {"experience", u"الخبرة المطلوبة", FieldKind::text, {}, false},
    {"salary", u"الراتب", FieldKind::text, {}, false},
    {"description", u"وصف الوظيفة", FieldKind::multiline, {}, false},
    {"requirements", u"المتطلبات", FieldKind::multiline, {}, false},
};
// notes is single-line text here, although most lists make it multiline; the kind is decided per
// list and does not follow from the key.
constexpr FieldSpec kFields_jobApplications[] = {
    {"user_name", u"اسم المتقدم", FieldKind::text, {}, false},
    {"status", u"الحالة", FieldKind::text, {}, false},
    {"notes", u"الملاحظات", FieldKind::text, {}, false},
    {"created_at", u"تاريخ التقدم", FieldKind::text, {}, false},
};
// session_date is text in this list but a date in the cooperationSession form, so the two cannot
// share one parser chosen by key. The two status columns are ready-made text, and total_fee is the
// one number.
constexpr FieldSpec kFields_cooperationRequests[] = {
    {"reference_number", u"رقم الطلب", FieldKind::text, {}, false},
    {"service_label", u"الخدمة", FieldKind::text, {}, false},
    {"client_status_label", u"حالة الطلب", FieldKind::text, {}, false},
    {"session_date", u"تاريخ الجلسة", FieldKind::text, {}, false},
    {"total_fee", u"إجمالي الرسوم", FieldKind::number, {}, false},
    {"payment_status", u"حالة الدفع", FieldKind::text, {}, false},
};
// case_year is a number here and in the prosecution form, but text in the tasks and reports lists,
// so a year taken from one of those has to be converted before it is filled in.
constexpr FieldSpec kFields_cooperationSession[] = {
    {"session_date", u"تاريخ الجلسة", FieldKind::date, {}, false},
    {"required_action", u"الإجراء المطلوب", FieldKind::multiline, {}, false},
    {"case_number", u"رقم القضية", FieldKind::text, {}, false},
    {"case_year", u"سنة القضية", FieldKind::number, {}, false},
    {"roll_number", u"رقم الرول", FieldKind::text, {}, false},
    {"case_description", u"وصف القضية", FieldKind::multiline, {}, false},
};
// A form may consist of one field; code that lays out forms must not expect at least two.
constexpr FieldSpec kFields_signatureRequest[] = {
    {"lawyer_notes", u"ملاحظات المحامي", FieldKind::multiline, {}, false},
};
// The case is identified by number, year, schedule and offices, with no date among them. Only the
// year is a number.
constexpr FieldSpec kFields_prosecution[] = {
    {"case_number", u"رقم القضية", FieldKind::text, {}, false},
    {"case_year", u"سنة القضية", FieldKind::number, {}, false},
    {"schedule", u"الجدول", FieldKind::text, {}, false},
    {"police_station", u"قسم الشرطة", FieldKind::text, {}, false},
    {"full_prosecution", u"النيابة الكلية", FieldKind::text, {}, false},
    {"partial_prosecution", u"النيابة الجزئية", FieldKind::text, {}, false},
};
// A contact request needs no case, so neither of the two fields refers to one, and neither has the
// closing flag.
constexpr FieldSpec kFields_cooperationLead[] = {
    {"phone", u"رقم الهاتف", FieldKind::phone, {}, false},
    {"description", u"وصف الطلب", FieldKind::multiline, {}, false},
};
// The case and court details are columns of the row itself, so a row can be shown without looking
// the case up. applicants_count is a plain number; the applicants are on a separate screen, named
// in this screen's related list.
constexpr FieldSpec kFields_attendance[] = {
    {"session_title", u"عنوان الجلسة", FieldKind::text, {}, false},
    {"case_title", u"عنوان القضية", FieldKind::text, {}, false},
    {"case_number", u"رقم القضية", FieldKind::text, {}, false},
    {"court_name", u"المحكمة", FieldKind::text, {}, false},
    {"court_number", u"رقم الدائرة", FieldKind::text, {}, false},
    {"session_date", u"تاريخ الجلسة", FieldKind::date, {}, false},
    {"session_time", u"الوقت", FieldKind::text, {}, false},
    {"applicants_count", u"عدد المتقدمين", FieldKind::number, {}, false},
};
// Says nothing about which session the applicants belong to, so the screen must get the session
// from the code that opens it.
constexpr FieldSpec kFields_attendanceApplicants[] = {
    {"user_name", u"المحامي", FieldKind::text, {}, false},
    {"notes", u"ملاحظات", FieldKind::text, {}, false},
    {"created_at", u"تاريخ التقدم", FieldKind::text, {}, false},
};
// The list and the edit form are separate arrays because the list also has createdAt, which a user
// does not enter. createdAt has the date kind here, while created_at in other lists is text.
constexpr FieldSpec kFields_reminders[] = {
    {"title", u"العنوان", FieldKind::text, {}, true},
    {"description", u"التفاصيل", FieldKind::multiline, {}, false},
    {"deadline", u"الموعد النهائي", FieldKind::date, {}, false},
    {"startDate", u"تاريخ البدء", FieldKind::date, {}, false},
    {"location", u"المكان", FieldKind::text, {}, false},
    {"requirements", u"المتطلبات", FieldKind::multiline, {}, false},
    {"createdAt", u"تاريخ الإنشاء", FieldKind::date, {}, false},
};
// The first six rows repeat the reminder list exactly, flag on title included; a field added for
// editing must be added to both arrays to be shown in the list too.
constexpr FieldSpec kFields_reminderEdit[] = {
    {"title", u"العنوان", FieldKind::text, {}, true},
    {"description", u"التفاصيل", FieldKind::multiline, {}, false},
    {"deadline", u"الموعد النهائي", FieldKind::date, {}, false},
    {"startDate", u"تاريخ البدء", FieldKind::date, {}, false},
    {"location", u"المكان", FieldKind::text, {}, false},
    {"requirements", u"المتطلبات", FieldKind::multiline, {}, false},
};
// The body is multiline, as a notice can run over several lines; the time stays text and is not
// parsed by kind.
constexpr FieldSpec kFields_notifications[] = {
    {"title", u"العنوان", FieldKind::text, {}, false},
    {"body", u"التفاصيل", FieldKind::multiline, {}, false},
    {"created_at", u"التاريخ", FieldKind::text, {}, false},
};
// All five columns are text, so the action and the record type are shown as they are delivered,
// without a fixed set of choices to check them against.
constexpr FieldSpec kFields_activity[] = {
    {"description", u"وصف النشاط", FieldKind::text, {}, false},
    {"action_type", u"الإجراء", FieldKind::text, {}, false},
    {"entity_type", u"نوع السجل", FieldKind::text, {}, false},
    {"performer_name", u"المستخدم", FieldKind::text, {}, false},
    {"created_at", u"وقت النشاط", FieldKind::text, {}, false},
};
// phone and mobile share the phone kind but remain two keys. The website and the four social links
// are plain text, so nothing in this table checks that they are web addresses.
constexpr FieldSpec kFields_officeProfile[] = {
    {"name", u"اسم المكتب", FieldKind::text, {}, false},
    {"subtitle", u"وصف المكتب", FieldKind::text, {}, false},
    {"email", u"البريد الإلكتروني", FieldKind::email, {}, false},
    {"phone", u"الهاتف", FieldKind::phone, {}, false},
    {"mobile", u"المحمول", FieldKind::phone, {}, false},
    {"address", u"العنوان", FieldKind::text, {}, false},
    {"website", u"الموقع الإلكتروني", FieldKind::text, {}, false},
    {"assistant_lawyers", u"المحامون المساعدون", FieldKind::text, {}, false},
    {"facebook_url", u"فيسبوك", FieldKind::text, {}, false},
    {"youtube_url", u"يوتيوب", FieldKind::text, {}, false},
    {"tiktok_url", u"تيك توك", FieldKind::text, {}, false},
    {"whatsapp_url", u"واتساب", FieldKind::text, {}, false},
};
// The secret kind sets these fields apart from ordinary text for the code that draws them, and it
// must be kept if a field is added. The table holds no rule that the new password equals its
// confirmation; that comparison belongs to whoever handles the form.
constexpr FieldSpec kFields_password[] = {
    {"current_password", u"كلمة المرور الحالية", FieldKind::secret, {}, false},
    {"new_password", u"كلمة المرور الجديدة", FieldKind::secret, {}, false},
    {"new_password_confirmation", u"تأكيد كلمة المرور", FieldKind::secret, {}, false},
};
// Has the same key as the problem form below, so the content alone does not tell an idea from a
// problem; the screen id does.
constexpr FieldSpec kFields_supportIdea[] = {
    {"content", u"اقتراحك", FieldKind::multiline, {}, true},
};
// Kept apart from the idea form because the label differs; key, kind and flag are the same.
constexpr FieldSpec kFields_supportProblem[] = {
    {"content", u"وصف المشكلة", FieldKind::multiline, {}, true},
};
// The related lists hold screen ids, not pointers, and the compiler does not check them: a
// misspelt id builds and then resolves to nullptr in screenById. After renaming a screen, search
// these arrays as well as the table.
constexpr QStringView kRelated_office[] = {u"clients", u"opponents", u"cases", u"sessions", u"tasks", u"reports"};
// clientEdit is also the separate single id in the clients entry, so that screen can be reached
// from the entry in two ways. Removing it here leaves the other in place.
constexpr QStringView kRelated_clients[] = {u"clientEdit", u"corporateClient", u"poa", u"clientDocuments", u"clientAccount"};
// poa is listed here and under clients as well: a screen may have several parents, so the links
// form a graph and not a tree, and no single parent can be derived from an id.
constexpr QStringView kRelated_clientEdit[] = {u"clientPhones", u"clientAddresses", u"poa"};
constexpr QStringView kRelated_employees[] = {u"employeeEdit", u"permissions", u"employeeFinance"};
constexpr QStringView kRelated_forms[] = {u"settlement", u"portfolio", u"documents", u"templates"};
// Both screens also belong to other places: clientAccount is related to clients and settings too.
// Its breadcrumb still shows the section of its own entry, not the way by which it was opened.
constexpr QStringView kRelated_accounts[] = {u"employees", u"clientAccount"};
// The order of the ids is independent of the table, where assistant comes before legalAssistant.
constexpr QStringView kRelated_ai[] = {u"legalAssistant", u"assistant", u"analysis"};
constexpr QStringView kRelated_daily[] = {u"judicial", u"judicialAgendas"};
// news is the one id in these lists that the table does not hold. screenById returns nullptr for
// it, so code that follows this list must take that id from newsScreen() instead of treating the
// null as an unknown screen.
constexpr QStringView kRelated_community[] = {u"lawyerResources", u"news", u"platforms", u"jobs"};
constexpr QStringView kRelated_digitalEgypt[] = {u"signatureRequest", u"civilRequest"};
constexpr QStringView kRelated_attendance[] = {u"attendanceApplicants"};
// help is itself a hub with a related list, so hubs can nest. privacy and terms stand here and
// again under help, which means that a walk through related ids meets them twice and must not
// count screens that way.
constexpr QStringView kRelated_settings[] = {u"officeProfile", u"preferences", u"notificationSettings", u"password", u"clientAccount", u"myFinance", u"help", u"privacy", u"terms", u"deleteAccount"};
constexpr QStringView kRelated_help[] = {u"supportIdea", u"supportProblem", u"privacy", u"terms"};

// Ids must be unique, since the lookup returns the first match. CatalogFrame also builds its
// object name from the id and its breadcrumb from section and title. Sections are not contiguous:
// accounts and ai, of the office section, stand between templates and daily, so group by value and
// not by runs. A form can have no fields, as caseCreate does, and a notice can have them, as jobs
// does. The u prefix joined to each address macro makes the whole literal UTF-16, so the build
// must define the macros as plain quoted string literals.
constexpr ScreenSpec kCatalog[] = {
    {u"office", u"المكتب", u"المكتب", u"موكلوك وفريقك وأعمال مكتبك في مساحة واحدة.", u"work_outline", ScreenLayout::hub, {}, kRelated_office, std::nullopt, std::nullopt, false},
    {u"clients", u"الموكلون", u"المكتب", u"", u"people_outline", ScreenLayout::records, kFields_clients, kRelated_clients, QStringView(u"clientEdit"), std::nullopt, false},
    {u"clientEdit", u"بيانات الموكل الفرد", u"المكتب", u"", u"person_outline", ScreenLayout::form, kFields_clientEdit, kRelated_clientEdit, std::nullopt, std::nullopt, false},
    {u"clientPhones", u"هواتف الموكل", u"المكتب", u"", u"phone", ScreenLayout::form, kFields_clientPhones, {}, std::nullopt, std::nullopt, false},
    {u"clientAddresses", u"عناوين الموكل", u"المكتب", u"", u"location_on", ScreenLayout::form, kFields_clientAddresses, {}, std::nullopt, std::nullopt, false},
    {u"corporateClient", u"الموكلون من الشركات", u"المكتب", u"", u"business", ScreenLayout::form, kFields_corporateClient, {}, std::nullopt, std::nullopt, false},
    {u"poa", u"التوكيلات", u"المكتب", u"", u"verified_user", ScreenLayout::form, kFields_poa, {}, std::nullopt, std::nullopt, false},
    {u"clientDocuments", u"مستندات الموكل", u"المكتب", u"", u"folder_open", ScreenLayout::records, kFields_clientDocuments, {}, std::nullopt, std::nullopt, false},
    {u"clientAccount", u"إدارة الموكل", u"المكتب", u"حسابات دخول الموكلين، وتُنشأ من صفحة كل موكل.", u"manage_accounts", ScreenLayout::custom, {}, {}, std::nullopt, std::nullopt, false},
    {u"opponents", u"الخصوم", u"المكتب", u"", u"person_off", ScreenLayout::records, kFields_opponents, {}, QStringView(u"opponentEdit"), std::nullopt, false},
    {u"opponentEdit", u"بيانات الخصم", u"المكتب", u"", u"person_remove", ScreenLayout::form, kFields_opponentEdit, {}, std::nullopt, std::nullopt, false},
    {u"cases", u"القضايا", u"المكتب", u"", u"account_balance", ScreenLayout::records, kFields_cases, {}, QStringView(u"caseCreate"), std::nullopt, false},
    {u"caseCreate", u"إضافة قضية", u"المكتب", u"", u"create_new_folder", ScreenLayout::form, {}, {}, std::nullopt, std::nullopt, false},
    {u"sessions", u"الجلسات", u"المكتب", u"", u"gavel", ScreenLayout::records, kFields_sessions, {}, std::nullopt, std::nullopt, false},
    {u"tasks", u"الأعمال الإدارية", u"المكتب", u"", u"assignment", ScreenLayout::records, kFields_tasks, {}, QStringView(u"taskEdit"), std::nullopt, false},
    {u"taskEdit", u"إضافة عمل إداري", u"المكتب", u"", u"assignment_add", ScreenLayout::form, {}, {}, std::nullopt, std::nullopt, false},
    {u"reports", u"المحضرين", u"المكتب", u"", u"markunread_mailbox", ScreenLayout::records, kFields_reports, {}, QStringView(u"reportEdit"), std::nullopt, false},
    {u"reportEdit", u"إضافة محضر", u"المكتب", u"", u"mail_outline", ScreenLayout::form, {}, {}, std::nullopt, std::nullopt, false},
    {u"employees", u"إدارة المحامين والموظفين", u"المكتب", u"أضف المحامين والموظفين، وحدّد صلاحياتهم ومتابعة عهدهم.", u"badge", ScreenLayout::records, kFields_employees, kRelated_employees, QStringView(u"employeeEdit"), std::nullopt, false},
    {u"employeeEdit", u"بيانات الموظف", u"المكتب", u"", u"person_add", ScreenLayout::form, kFields_employees, {}, std::nullopt, std::nullopt, false},
    {u"permissions", u"صلاحيات الموظف", u"المكتب", u"", u"admin_panel_settings", ScreenLayout::custom, {}, {}, std::nullopt, std::nullopt, false},
    {u"employeeFinance", u"معاملة مالية للموظف", u"المكتب", u"", u"payments", ScreenLayout::form, kFields_employeeFinance, {}, std::nullopt, std::nullopt, false},
    {u"staffAccounts", u"حسابات الموظفين والمحامين", u"المكتب", u"", u"supervisor_account", ScreenLayout::notice, {}, {}, std::nullopt, std::nullopt, false},
    {u"forms", u"النماذج القانونية", u"المعرفة والخدمات", u"اختيار النموذج وتجهيز البيانات ومراجعة المستند.", u"description", ScreenLayout::hub, {}, kRelated_forms, std::nullopt, std::nullopt, false},
    {u"drafting", u"الصياغة القانونية", u"المعرفة والخدمات", u"", u"edit_note", ScreenLayout::conversation, {}, {}, std::nullopt, std::nullopt, false},
    {u"settlement", u"تجهيز ملف تسوية أسرة", u"المعرفة والخدمات", u"", u"family_restroom", ScreenLayout::custom, {}, {}, std::nullopt, std::nullopt, false},
    {u"portfolio", u"حافظة المستندات", u"المعرفة والخدمات", u"", u"folder_copy", ScreenLayout::form, kFields_portfolio, {}, std::nullopt, std::nullopt, false},
    {u"portfolioRow", u"بيان مستند في الحافظة", u"المعرفة والخدمات", u"", u"post_add", ScreenLayout::form, kFields_portfolioRow, {}, std::nullopt, std::nullopt, false},
    {u"documents", u"ضغط وتجهيز ملفات مصر الرقمية", u"المعرفة والخدمات", u"صغّر ملفات الـPDF وادمجها لتقبلها بوابة مصر الرقمية من أول مرة.", u"picture_as_pdf", ScreenLayout::custom, {}, {}, std::nullopt, std::nullopt, false},
    {u"templates", u"كتابة النماذج القانونية", u"المعرفة والخدمات", u"", u"article", ScreenLayout::conversation, {}, {}, std::nullopt, std::nullopt, false},
    {u"accounts", u"إدارة المستخدمين والحسابات", u"المكتب", u"فريق المكتب وحسابات الدخول للموكلين والموظفين والمحامين.", u"manage_accounts", ScreenLayout::hub, {}, kRelated_accounts, std::nullopt, std::nullopt, false},
    {u"ai", u"الذكاء الاصطناعي", u"المكتب", u"المساعدات الذكية وتحليل القضايا والعقود وكتابتها.", u"auto_awesome", ScreenLayout::hub, {}, kRelated_ai, std::nullopt, std::nullopt, false},
    {u"daily", u"خدمات يومية", u"المعرفة والخدمات", u"", u"today", ScreenLayout::hub, {}, kRelated_daily, std::nullopt, std::nullopt, false},
    {u"judicial", u"التوزيعات القضائية", u"المعرفة والخدمات", u"", u"account_tree", ScreenLayout::records, kFields_judicial, {}, std::nullopt, std::nullopt, false},
    {u"judicialAgendas", u"الأجندات القضائية وقرارات المحاكم", u"المعرفة والخدمات", u"", u"event_note", ScreenLayout::records, kFields_judicialAgendas, {}, std::nullopt, std::nullopt, false},
    {u"tax", u"الإقرارات الضريبية", u"المعرفة والخدمات", u"", u"receipt_long", ScreenLayout::notice, {}, {}, std::nullopt, std::nullopt, false},
    {u"community", u"مجتمع المحامين", u"المجتمع والتعاون", u"", u"groups", ScreenLayout::hub, {}, kRelated_community, std::nullopt, std::nullopt, false},
    {u"lawyerResources", u"كل ما يهم المحامي", u"المجتمع والتعاون", u"", u"library_books", ScreenLayout::notice, {}, {}, std::nullopt, QStringView(u"" CORVEL_LAWYER_RESOURCES_URL), false},
    {u"platforms", u"المنصات الحكومية", u"المجتمع والتعاون", u"", u"public", ScreenLayout::records, kFields_platforms, {}, std::nullopt, std::nullopt, false},
    {u"jobs", u"الوظائف والعروض", u"المجتمع والتعاون", u"", u"work", ScreenLayout::notice, kFields_jobs, {}, std::nullopt, std::nullopt, true},
    {u"jobEdit", u"إضافة وظيفة", u"المجتمع والتعاون", u"", u"add_business", ScreenLayout::form, kFields_jobs, {}, std::nullopt, std::nullopt, true},
    {u"myOffers", u"عروضي", u"المجتمع والتعاون", u"", u"local_offer", ScreenLayout::records, kFields_jobs, {}, std::nullopt, std::nullopt, true},
    {u"jobApplications", u"المتقدمون للوظائف", u"المجتمع والتعاون", u"", u"how_to_reg", ScreenLayout::records, kFields_jobApplications, {}, std::nullopt, std::nullopt, true},
    {u"cooperation", u"منصة التعاون", u"المجتمع والتعاون", u"رابط مستقل يفتح موقع منصة التعاون خارج أقسام مجتمع المحامين.", u"handshake", ScreenLayout::notice, {}, {}, std::nullopt, QStringView(u"" CORVEL_COOPERATION_URL), false},
    {u"cooperationRequests", u"طلباتي", u"المجتمع والتعاون", u"", u"list_alt", ScreenLayout::records, kFields_cooperationRequests, {}, std::nullopt, std::nullopt, false},
    {u"cooperationSession", u"طلب حضور جلسة", u"المجتمع والتعاون", u"", u"event_available", ScreenLayout::form, kFields_cooperationSession, {}, std::nullopt, std::nullopt, false},
    {u"digitalEgypt", u"مصر الرقمية", u"المجتمع والتعاون", u"", u"language", ScreenLayout::hub, {}, kRelated_digitalEgypt, std::nullopt, std::nullopt, false},
    {u"signatureRequest", u"دعوى صحة توقيع", u"المجتمع والتعاون", u"", u"draw", ScreenLayout::form, kFields_signatureRequest, {}, std::nullopt, std::nullopt, false},
    {u"civilRequest", u"دعوى مدنية", u"المجتمع والتعاون", u"", u"balance", ScreenLayout::notice, {}, {}, std::nullopt, std::nullopt, true},
    {u"prosecution", u"خدمات النيابة", u"المجتمع والتعاون", u"", u"local_police", ScreenLayout::form, kFields_prosecution, {}, std::nullopt, std::nullopt, false},
    {u"cooperationLead", u"طلب خدمة وتواصل", u"المجتمع والتعاون", u"", u"support_agent", ScreenLayout::form, kFields_cooperationLead, {}, std::nullopt, std::nullopt, false},
    {u"cooperationPayment", u"دفع طلب التعاون", u"المجتمع والتعاون", u"", u"credit_card", ScreenLayout::notice, {}, {}, std::nullopt, std::nullopt, false},
    {u"attendance", u"إنابة حضور الجلسات", u"المجتمع والتعاون", u"", u"how_to_vote", ScreenLayout::records, kFields_attendance, kRelated_attendance, std::nullopt, std::nullopt, false},
    {u"attendanceApplicants", u"المتقدمون لحضور الجلسة", u"المجتمع والتعاون", u"", u"group_add", ScreenLayout::records, kFields_attendanceApplicants, {}, std::nullopt, std::nullopt, false},
    {u"assistant", u"المساعد الذكي", u"المساعدات", u"", u"smart_toy", ScreenLayout::conversation, {}, {}, std::nullopt, std::nullopt, false},
    {u"legalAssistant", u"المساعد القانوني", u"المساعدات", u"", u"psychology", ScreenLayout::conversation, {}, {}, std::nullopt, std::nullopt, false},
    {u"analysis", u"تحليل وكتابة", u"المساعدات", u"", u"analytics", ScreenLayout::custom, {}, {}, std::nullopt, std::nullopt, false},
    {u"caseAnalysis", u"تحليل القضايا", u"المساعدات", u"", u"plagiarism", ScreenLayout::custom, {}, {}, std::nullopt, std::nullopt, false},
    {u"contractAnalysis", u"تحليل العقود", u"المساعدات", u"", u"fact_check", ScreenLayout::custom, {}, {}, std::nullopt, std::nullopt, false},
    {u"contractWriting", u"كتابة العقود", u"المساعدات", u"", u"history_edu", ScreenLayout::conversation, {}, {}, std::nullopt, std::nullopt, false},
    {u"reminders", u"التذكيرات الشخصية", u"الحساب والمتابعة", u"", u"alarm", ScreenLayout::records, kFields_reminders, {}, QStringView(u"reminderEdit"), std::nullopt, false},
    {u"reminderEdit", u"إضافة وتعديل تذكير", u"الحساب والمتابعة", u"", u"alarm_add", ScreenLayout::form, kFields_reminderEdit, {}, std::nullopt, std::nullopt, false},
    {u"notifications", u"الإشعارات", u"الحساب والمتابعة", u"", u"notifications", ScreenLayout::records, kFields_notifications, {}, std::nullopt, std::nullopt, false},
    {u"activity", u"سجل النشاطات", u"الحساب والمتابعة", u"", u"history", ScreenLayout::records, kFields_activity, {}, std::nullopt, std::nullopt, false},
    {u"settings", u"الإعدادات", u"الحساب والمتابعة", u"إدارة بيانات المكتب والحساب والتفضيلات.", u"settings", ScreenLayout::hub, {}, kRelated_settings, std::nullopt, std::nullopt, false},
    {u"officeProfile", u"بيانات المكتب", u"الحساب والمتابعة", u"", u"store", ScreenLayout::form, kFields_officeProfile, {}, std::nullopt, std::nullopt, false},
    {u"myFinance", u"عهدتي", u"الحساب والمتابعة", u"العهد والمصروفات المسجّلة لك في المكتب.", u"account_balance_wallet", ScreenLayout::custom, {}, {}, std::nullopt, std::nullopt, false},
    {u"notificationSettings", u"إعدادات الإشعارات", u"الحساب والمتابعة", u"ما يصلك من تنبيهات، ووقت ملخّص الشغل اليومي.", u"notifications_active", ScreenLayout::custom, {}, {}, std::nullopt, std::nullopt, false},
    {u"preferences", u"المظهر واللغة", u"الحساب والمتابعة", u"", u"palette", ScreenLayout::preferences, {}, {}, std::nullopt, std::nullopt, false},
    {u"password", u"تغيير كلمة المرور", u"الحساب والمتابعة", u"", u"lock", ScreenLayout::form, kFields_password, {}, std::nullopt, std::nullopt, false},
    {u"help", u"الدليل والدعم", u"الحساب والمتابعة", u"", u"help_outline", ScreenLayout::hub, {}, kRelated_help, std::nullopt, std::nullopt, false},
    {u"supportIdea", u"اقتراح ميزة", u"الحساب والمتابعة", u"", u"lightbulb", ScreenLayout::form, kFields_supportIdea, {}, std::nullopt, std::nullopt, false},
    {u"supportProblem", u"الإبلاغ عن مشكلة", u"الحساب والمتابعة", u"", u"report_problem", ScreenLayout::form, kFields_supportProblem, {}, std::nullopt, std::nullopt, false},
    {u"privacy", u"سياسة الخصوصية", u"الحساب والمتابعة", u"", u"privacy_tip", ScreenLayout::notice, {}, {}, std::nullopt, std::nullopt, false},
    {u"terms", u"شروط الاستخدام", u"الحساب والمتابعة", u"", u"gavel", ScreenLayout::notice, {}, {}, std::nullopt, std::nullopt, false},
    {u"deleteAccount", u"إدارة حذف الحساب", u"الحساب والمتابعة", u"", u"delete_outline", ScreenLayout::notice, {}, {}, std::nullopt, std::nullopt, false},
};

// Only the first six members are given; the others take their defaults. Because it is not in the
// table, a walk over screenCatalog() never yields it, although its section is the same office text
// that table entries use, and it must be added separately wherever it should appear.
constexpr ScreenSpec kNewsScreen{u"news", u"النشرة القانونية", u"المكتب", u"", u"newspaper", ScreenLayout::records};

}  // namespace

// Returns a view of the static table, not a copy, so it is cheap to call repeatedly and may be
// kept. The order is the order of declaration.
std::span<const ScreenSpec> screenCatalog() { return kCatalog; }

// Compares the whole id, case included, and returns the address of the table's own entry, which
// the caller must neither delete nor change. For example, "clients" fails against office and
// matches the second entry, while "Clients" runs through the table without a match.
const ScreenSpec* screenById(QStringView id) {
  // Seventy-six entries: a walk is as quick as an index and needs nothing built at start-up.
  for (const ScreenSpec& screen : kCatalog)
    if (screen.id == id) return &screen;
  // An empty or unknown id ends here, and so does "news". Callers must test the pointer before
  // using it, above all for ids that come from outside the table.
  return nullptr;
}

// Gives a reference and so needs no null test, unlike the lookup by id. This is the way to reach
// the news screen from the related list that names it.
const ScreenSpec& newsScreen() { return kNewsScreen; }

}  // namespace desktop_workspace
