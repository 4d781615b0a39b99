#pragma once
// The application's base style: Fusion, with the check box, which the style sheet could only draw
// from picture files, painted from the tokens, the text of a right-to-left choice field put at its
// right, and the text areas of a right-to-left window written from the right.

class QStyle;
class QTextDocument;

namespace desktop_workspace {

QStyle* makeBaseStyle();

// Lines of the document start at the right, whatever their first letter.
void rightToLeftDocument(QTextDocument* document);

}  // namespace desktop_workspace
