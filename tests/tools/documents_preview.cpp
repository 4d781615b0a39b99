// Shows the documents tab of a made-up case or the portfolio screen filled from a case, for a
// person to look at (not installed).
//   documents_preview [panel|list|dialog|portfolio] [--width W --height H] [--snapshot file.png]

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/documents_panel/documents_panel.h"
#include "desktop_workspace/src/portfolio_page/portfolio_page.h"

namespace dw = desktop_workspace;
using dw::Json;

// Builds either the documents panel or the portfolio screen from case JSON held in the code, puts
// it in a scroll area and shows it. The callbacks that return data answer with finished futures,
// so the portfolio rows can be filled by direct calls before the window is shown. With a snapshot
// path, two nested timers take over: the first presses or opens what the mode asks for, the second
// grabs the result and quits.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const QStringList args = app.arguments();
  const QString mode = args.size() > 1 && !args[1].startsWith(QLatin1String("--")) ? args[1] : QStringLiteral("panel");
  auto value = [&](const QString& flag, const QString& fallback) {
    const auto at = args.indexOf(flag);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
  };
  const int width = value("--width", "1440").toInt();
  const int height = value("--height", "900").toInt();
  const QString snapshot = value("--snapshot", {});

  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  auto* layout = new QVBoxLayout(&window);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  layout->addWidget(scroll);
  QWidget* content = nullptr;
  if (mode == u"portfolio") {
    dw::PortfolioConfig config;
    const Json row = Json::parse(R"({"id": 7, "case_title": "دعوى إخلاء — شقة المعادي", "case_number": "1520 لسنة 2024",
        "court": "محكمة جنوب القاهرة الابتدائية", "chamber": "الدائرة 12 إيجارات", "client": "أحمد محمود عبد الرحمن",
        "client_subject": "مؤجر", "opponent": "شركة النيل للتجارة", "opponent_subject": "مستأجر",
        "next_date": "2025-02-03T09:00:00"})");
    // The query text is ignored: any search yields this one case, from a copy of the row.
    config.loader = [row](const QString&) { return dw::readyFuture(QList<Json>{row}); };
    auto* screen = new dw::PortfolioDesign(config);
    screen->chooseCase(row);
    auto rows = screen->rowEditors();
    // No row has been added yet, so the screen must already hold at least one editor after
    // chooseCase.
    rows[0]->number()->setText("1");
    rows[0]->count()->setText("3");
    rows[0]->date()->setText("2024-01-10");
    rows[0]->statement()->setPlainText(QStringLiteral("صورة ضوئية من عقد الإيجار المؤرخ"));
    screen->addRow();
    // rows is a copy taken before addRow, so the new editor has to come from a fresh rowEditors
    // call. The count is typed with an Arabic-Indic two here and a Western 3 in the first row.
    screen->rowEditors()[1]->count()->setText(QStringLiteral("٢"));
    screen->rowEditors()[1]->statement()->setPlainText(QStringLiteral("إنذار على يد محضر"));
    screen->addRow();
    content = screen;
  } else {
    // The documents differ in what they carry: 3 has no path or description, 4 also lacks a size,
    // and 5 has a description but no size or path.
    const Json row = Json::parse(R"({"id": 42, "case_title": "دعوى تعويض", "documents": [
        {"id": 1, "name": "صحيفة الدعوى", "type": "pdf", "size": "1.2 MB", "description": "الصحيفة بعد القيد", "path": "https://files.example/1.pdf"},
        {"id": 2, "name": "عقد البيع", "type": "docx", "size": "84 KB", "path": "https://files.example/2.docx"},
        {"id": 3, "name": "صورة المعاينة", "type": "jpg", "size": "2.0 MB"},
        {"id": 4, "name": "كشف الحساب", "type": "xlsx"},
        {"id": 5, "name": "محضر الشرطة", "type": "pdf", "description": "محضر رقم ٥٥ إداري"}]})");
    dw::DocumentActions actions;
    actions.upload = [](const QString&, const dw::PickedFile&) { return dw::readyFuture(QList<Json>{}); };
    actions.deleteDocument = [](const Json&) { return dw::readyFuture(QList<Json>{}); };
    auto* panel = new dw::DocumentsPanel(actions, dw::DocumentOwner::caseFile, row,
                                         [](const QStringList&, bool) { return dw::readyFuture(QList<dw::PickedFile>{}); },
                                         [](const QString&) {});
    if (mode == u"list") panel->findChild<QAbstractButton*>("documents-view-list")->click();
    content = panel;
  }
  scroll->setWidget(content);
  dw::applyTheme(&window, dw::workspaceTheme());
  window.resize(width, height);
  window.show();
  if (!snapshot.isEmpty()) {
    QTimer::singleShot(600, &window, [&] {
      if (mode == u"list") window.findChild<QAbstractButton*>("documents-view-list")->click();
      // The second timer below is set after this call, so openAddDialog has to return while the
      // dialog is still open.
      if (mode == u"dialog") window.findChild<dw::DocumentsPanel*>()->openAddDialog();
      QTimer::singleShot(300, &window, [&] {
        QWidget* shown = &window;
        // The dialog is a window of its own, so grabbing the main window would miss it; the lookup
        // finds it as a descendant of the main window.
        if (mode == u"dialog") shown = window.findChild<QDialog*>();
        shown->grab().save(snapshot);
        app.quit();
      });
    });
  }
  return app.exec();
}
