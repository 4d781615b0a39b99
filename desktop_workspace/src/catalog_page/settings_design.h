#pragma once
// The settings hub: the signed-in account's card, the settings sections as tiles, the items of an
// opened section, and the sign-out and delete-account buttons. It reaches no server and no storage:
// items open workspace screens, and sharing and the social links fall back to the clipboard. While
// a section is open the shell's Back closes it first.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/workspace/workspace_host.h"

class QBoxLayout;
class QCheckBox;
class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace desktop_workspace {

class PageBackHandler;

struct SettingsItem {
  std::optional<QString> target;
  QString title;
  QString subtitle;
  MaterialIcon icon;
};

struct SettingsSection {
  QString id;
  QString title;
  QString subtitle;
  MaterialIcon icon;
  std::vector<SettingsItem> items;
  std::optional<QString> badge;
};

// The sections in order, each keeping the items without a target and those the account may open.
std::vector<SettingsSection> visibleSettingsSections(const std::function<bool(const QString&)>& canOpen);
// A tile's badge: the section's own, else the count of its visible items + " عناصر".
QString settingsBadge(const SettingsSection& section);
// The avatar's letter: the first grapheme of the trimmed name, "م" without one.
QString settingsInitial(const QString& displayName);
// The card's second line: the registration degree, else the office, else the notice.
QString settingsAccountLine(const WorkspaceIdentity& identity);
// The invitation that sharing hands on (store addresses from the build).
QString settingsInvitation();

struct SocialAccount {
  QString label;
  QString line;
  QString link;
  MaterialIcon icon;
};
const std::vector<SocialAccount>& socialAccounts();

struct SettingsInputs {
  WorkspaceIdentity identity;
  std::function<void(const QString& screenId)> open;
  std::function<bool(const QString& screenId)> canOpen;
  bool darkMode = false;
  std::function<void(bool)> setDarkMode;
  std::function<QFuture<void>(const QString& address)> openLink;
  std::function<QFuture<void>()> logout;
  std::function<QFuture<void>(const QString& text)> shareText;  // may be missing
};

class SettingsDesign : public QWidget {
  Q_OBJECT
 public:
  explicit SettingsDesign(SettingsInputs inputs, const Metrics& metrics = {}, QWidget* parent = nullptr);
  ~SettingsDesign() override;

  // New inputs from the page (a changed dark mode): the open section stays.
  void setInputs(SettingsInputs inputs);

  std::optional<QString> openSection() const { return open_; }
  void tapSection(const QString& id);
  // The back step: closes the open section; false when none is open.
  bool closeOpenSection();
  QDialog* openDialog() const { return dialog_; }
  void shareApp();
  void showSocialDialog();
  void confirmLogout(bool switching);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void redraw();
  QWidget* hub();
  QWidget* detail(const SettingsSection& section);
  QWidget* accountCard(int height);
  QWidget* itemCard(const SettingsItem& item);
  QWidget* footer();
  void tapItem(const SettingsItem& item);
  void releaseBack();
  void trackDialog(QDialog* dialog);

  SettingsInputs inputs_;
  Metrics metrics_;
  std::optional<QString> open_;
  PageBackHandler* back_ = nullptr;
  QVBoxLayout* layout_;
  QWidget* content_ = nullptr;
  int drawnWidth_ = -1;
  QPointer<QDialog> dialog_;
};

}  // namespace desktop_workspace
