#pragma once
// The court document portfolio screen: link it to a case, whose court, circuit, parties, number,
// year and next session then fill the form, or type everything by hand; edit the documents (add,
// move, remove, number automatically); watch a live preview of the sheet; and ask the host to
// generate the PDF. The host loads the cases and generates; without a generate callback the
// button only shows what would be produced.

#include <QFrame>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/design/outlined_group.h"
#include "desktop_workspace/src/portfolio_page/portfolio_rules.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace desktop_workspace {

class ListSearchField;
class PortfolioSheet;

struct PortfolioConfig {
  // Given a kind of rows ("cases"), the row maps.
  std::function<QFuture<QList<Json>>(const QString& kind)> loader;
  std::optional<QString> logoAddress;
  // Given the values map, the document rows and the linked case row; answers a text to show.
  std::function<QFuture<std::optional<QString>>(const Json& values, const QList<Json>& rows,
                                                const std::optional<Json>& caseRow)>
      generate;
};

class PortfolioRowEditor;

class PortfolioDesign : public QWidget {
  Q_OBJECT
 public:
  enum class Source { none, fromCase, manual };
  explicit PortfolioDesign(PortfolioConfig config, const Metrics& metrics = {}, QWidget* parent = nullptr);
  ~PortfolioDesign() override;

  Source source() const { return source_; }
  bool generating() const { return generating_; }
  const std::optional<Json>& linkedCase() const { return linkedCase_; }
  QString fieldText(const QString& key) const;
  QLineEdit* field(const QString& key) const { return fields_.value(key); }
  QList<PortfolioRowEditor*> rowEditors() const { return rows_; }
  QList<PortfolioRowTexts> rowTexts() const;
  PortfolioSheet* sheet() const { return sheet_; }
  bool sideBySide() const { return sideBySide_; }

  void chooseCase(const Json& caseRow);
  void setManual();
  void setLinkMode();
  void addRow();
  void moveRow(PortfolioRowEditor* row, int by);
  void removeRow(PortfolioRowEditor* row);
  void autoNumber();
  void generate();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* sourceBar();
  QWidget* sourceToggle();
  QWidget* casePicker();
  QWidget* form();
  QWidget* documentsCard();
  QWidget* lineEdit(const QString& key, const QString& label, bool required, bool date = false);
  QWidget* pair(QWidget* first, QWidget* second);
  QWidget* previewPanel();
  void showCases();
  void fillCaseList();
  void refresh();
  void arrange();
  bool validate();
  void runGenerate();
  void pickDate(QLineEdit* edit);

  PortfolioConfig config_;
  Metrics metrics_;
  Source source_ = Source::none;
  bool generating_ = false;
  std::optional<Json> linkedCase_;
  std::optional<QList<Json>> cases_;
  bool casesAsked_ = false;

  QHash<QString, QLineEdit*> fields_;
  QHash<QString, QLabel*> errors_;
  QList<PortfolioRowEditor*> rows_;
  QList<QBoxLayout*> pairs_;

  QLabel* sourceLine_ = nullptr;
  QPushButton* linkSegment_ = nullptr;
  QPushButton* manualSegment_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QWidget* pickerPage_ = nullptr;
  QVBoxLayout* pickerBody_ = nullptr;
  ListSearchField* caseSearch_ = nullptr;
  QListWidget* caseList_ = nullptr;
  QWidget* caseEmpty_ = nullptr;
  QWidget* caseNoMatch_ = nullptr;
  QWidget* editorPage_ = nullptr;
  QBoxLayout* editorLayout_ = nullptr;
  QLabel* formLine_ = nullptr;
  QVBoxLayout* rowsLayout_ = nullptr;
  QPushButton* autoNumber_ = nullptr;
  QPushButton* generate_ = nullptr;
  PortfolioSheet* sheet_ = nullptr;
  bool sideBySide_ = true;
};

// One document being edited; keeps its identity when it moves.
class PortfolioRowEditor : public OutlinedGroup {
  Q_OBJECT
 public:
  PortfolioRowEditor(PortfolioDesign* screen, const Metrics& metrics);
  PortfolioRowTexts texts() const;
  QLineEdit* number() const { return number_; }
  QLineEdit* count() const { return count_; }
  QLineEdit* date() const { return date_; }
  QPlainTextEdit* statement() const { return statement_; }
  // Redraws the header for the row's place among `total` rows.
  void place(int index, int total);
  QLabel* heading() const { return heading_; }
  QWidget* emptyTag() const { return emptyTag_; }
  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }
  QToolButton* removeButton() const { return remove_; }

 private:
  QLineEdit* number_;
  QLineEdit* count_;
  QLineEdit* date_;
  QPlainTextEdit* statement_;
  QLabel* heading_;
  QWidget* emptyTag_;
  QToolButton* up_;
  QToolButton* down_;
  QToolButton* remove_;
};

// The preview sheet: painted from the screen's texts on each change.
class PortfolioSheet : public QWidget {
  Q_OBJECT
 public:
  struct Model {
    QString roll;
    QList<std::pair<QString, QString>> fields;  // label, value; in reading order, two per line
    QList<PortfolioRowTexts> rows;              // filled rows
    std::optional<QString> summary;
  };
  PortfolioSheet(std::optional<QString> logoAddress, const Metrics& metrics, QWidget* parent = nullptr);
  void setModel(Model model);
  const Model& model() const { return model_; }
  bool showsLogo() const { return !logo_.isNull(); }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Model model_;
  QImage logo_;
  Metrics metrics_;
};

}  // namespace desktop_workspace
