#pragma once
// Texts that anyone who can write a name may hand the application: words far too long to fit
// (no blank to wrap at), Arabic and Latin mixed over several lines with emoji, and markup that
// must show as typed. A FIFO stands in for a local file that a rendered <img> would try to read:
// opening it for reading would block, so a watcher notices any such read and lets it go.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <thread>

namespace corvel::testing::hostile {

// One unbroken word of `length` characters, Arabic and Latin letters mixed.
inline QString longWord(int length = 3000) {
  static const QString piece = QStringLiteral("عبدالرحمنAbdelrahmanالمستشارCounsellor");
  QString word;
  word.reserve(length);
  while (word.size() < length) word += piece;
  word.truncate(length);
  return word;
}

// Lines of Arabic and Latin words with emoji, a link too long for a line and a long word.
inline QString mixedText() {
  return QStringLiteral("موكل 👨‍⚖️ Client محترم 🇪🇬\nالسطر الثاني second line ✅\n"
                        "https://example.org/") +
         longWord(190) + u'\n' + longWord(400) + QStringLiteral(" نهاية 🙂");
}

// A name written as markup that shows a picture from a local path when rendered.
inline QString markupName(const QString& picturePath) {
  return QStringLiteral("<b>x</b><img src=\"") + picturePath + QStringLiteral("\">");
}

// A FIFO in a folder of its own, and a watcher that notices whether anything opened it for
// reading. Anything that does gets end-of-file at once, so a faulty screen does not hang.
class FifoTrap {
 public:
  FifoTrap() : path_(dir_.filePath(QStringLiteral("picture"))) {
    ok_ = ::mkfifo(QFile::encodeName(path_).constData(), 0600) == 0;
    if (!ok_) return;
    watcher_ = std::thread([this] {
      const QByteArray name = QFile::encodeName(path_);
      // Each open blocks until a reader opens the FIFO: a screen, or release() below.
      while (!released_) {
        const int fd = ::open(name.constData(), O_WRONLY);
        if (!released_) read_ = true;
        if (fd >= 0) ::close(fd);
      }
    });
  }
  ~FifoTrap() { release(); }
  FifoTrap(const FifoTrap&) = delete;
  FifoTrap& operator=(const FifoTrap&) = delete;

  bool ok() const { return ok_; }
  QString path() const { return path_; }
  // Whether anything opened the FIFO for reading before release().
  bool wasRead() {
    release();
    return read_;
  }

 private:
  void release() {
    if (!watcher_.joinable()) return;
    released_ = true;
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK);
    watcher_.join();
    if (fd >= 0) ::close(fd);
  }

  QTemporaryDir dir_;
  QString path_;
  bool ok_ = false;
  std::atomic<bool> released_{false};
  std::atomic<bool> read_{false};
  std::thread watcher_;
};

}  // namespace corvel::testing::hostile
