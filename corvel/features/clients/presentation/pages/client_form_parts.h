#pragma once
// What the two client form pages share: reading a stored date, keeping a stored value that the
// form's options do not list, and the image rows.

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "corvel/core/forms/entry_values.h"
#include "corvel/core/services/local_client_storage.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/widgets/entry_form_shell.h"

namespace corvel {

namespace client_form {

// The part of a stored date before its first "T"; the empty text for the epoch's first day.
QString storedDate(const QString& stored);

// The options with every non-empty stored value they lack added after them, so that opening an
// edit and saving it sends back what was stored.
QStringList withStoredValues(QStringList options, const QStringList& stored);

// The record's "id" as text ("null" when absent), as the form's key and the edit's id.
QString recordId(const std::optional<Json>& record);

// The stored powers of attorney as form rows; an empty attribute reads "بشخصه".
QList<PoaEntry> poaEntriesOf(const QList<ClientPOA>& stored);
QStringList typesOf(const QList<ContactEntry>& rows);

const QStringList& phoneTypes();
const QStringList& addressTypes();

// One image row: the file's name or "لم يُختر ملف", with pick ("اختيار ملف"/"تغيير") and remove.
// `path` belongs to `page`: a pick that ends after the page went away changes nothing.
QWidget* imageRow(QWidget* page, const QString& label, std::optional<QString>* path, const QStringList& extensions,
                  bool enabled, std::function<void()> redraw);

// A half-width section of repeatable rows under one "add another" button; `addRow` adds the row
// and redraws the form.
EntryFormSection rowsSection(const QString& title, const QString& subtitle, const QString& hint, const QString& icon,
                             QList<QWidget*> fields, const QString& addLabel, bool busy, std::function<void()> addRow);

}  // namespace client_form

}  // namespace corvel
