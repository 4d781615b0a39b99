#pragma once
// The application's base style: Fusion, with the check box, which the style sheet could only draw
// from picture files, painted from the tokens, and the text of a right-to-left choice field put
// at its right.

class QStyle;

namespace desktop_workspace {

QStyle* makeBaseStyle();

}  // namespace desktop_workspace
