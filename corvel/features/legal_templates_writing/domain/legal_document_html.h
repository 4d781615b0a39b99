#pragma once
// The text functions of the legal writer's documents: Arabic-Indic digits, HTML escaping, the
// rule that gives a document the letterhead and subject column, HTML to plain text and back, the
// cleaning of server HTML before it goes into a file, and the Word-compatible file itself.

#include <QString>
#include <optional>

#include "corvel/features/ai_writing/data/models/office_data_model.h"

namespace corvel {

// The letterhead values of one file; the empty text stands for an absent value.
struct LegalDocumentOffice {
  QString officeName;
  QString firmName;
  QString address;
  QString phone;
  QString assistantLawyers;
  QString poaNumber;
  QString logo;

  // The phone is the office's phone, or its mobile only when the phone is absent.
  static LegalDocumentOffice from(const std::optional<OfficeDataModel>& office);
};

namespace LegalDocumentHtml {

QString arabicDigits(const QString& text);
// &, <, > and the double quote; single quotes stay.
QString escape(const QString& text);
// Notices, warnings, petitions, appeals and powers of attorney carry the letterhead and the
// subject column; so does a document without a category.
bool usesSubjectSidebar(const std::optional<QString>& categoryName);
QString toPlainText(const QString& html);
QString fromPlainText(const QString& text);

// Server HTML reduced to plain formatting markup: scripts, styles, frames, objects, comments
// and field codes go with their content; links, images and other tags go but keep their text;
// the kept tags keep only layout attributes, and styles lose Office-only and dangerous rules.
QString sanitize(const QString& html);
// The cleaned content with justified text set right and the visible digits made Arabic-Indic.
QString forExport(const QString& html);

QString wordDocument(const QString& content, const QString& lawyerName, const LegalDocumentOffice& office,
                     const QString& subject, bool subjectSidebar, const QString& title);

// The suggested name of a saved file: the characters a file system refuses become "_".
QString wordFileName(const QString& documentName);

}  // namespace LegalDocumentHtml

}  // namespace corvel
