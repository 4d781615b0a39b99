#pragma once
// The page a legal document will be printed on: a white sheet with the office's letterhead and
// the subject column when the document's category calls for them, and the document as its body.
// The sheet is paper, so it keeps its own white and near-black whatever the theme.

#include <QWidget>
#include <optional>

#include "corvel/features/ai_writing/data/models/office_data_model.h"
#include "desktop_workspace/src/design/metrics.h"

class QLabel;

namespace corvel {

class LegalPaper : public QWidget {
  Q_OBJECT
 public:
  // Takes ownership of body.
  LegalPaper(QWidget* body, const QString& subject, const std::optional<OfficeDataModel>& officeData,
             bool subjectSidebar, const desktop_workspace::Metrics& metrics = {}, QWidget* parent = nullptr);

  // Only https addresses are loaded, through the frame's image loader (without the session's
  // token); any other address, or a load that fails, keeps the icon circle.
  static bool loadsLogo(const std::optional<QString>& logo);
  // Whether the logo picture is shown (false: the icon circle).
  bool showsLogoImage() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* letterhead(const std::optional<OfficeDataModel>& office);
  QWidget* subjectColumn(const QString& subject, const std::optional<OfficeDataModel>& office);
  void loadLogo(const QString& address);

  desktop_workspace::Metrics metrics_;
  QLabel* logo_ = nullptr;
  bool logoImage_ = false;
};

}  // namespace corvel
